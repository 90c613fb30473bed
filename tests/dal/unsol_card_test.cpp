// Unsolicited codes from the simulated card through the DAL's reader to event records:
// sequences of codes, held events with their continuation lines, codes in small writes
// and a code in the middle of a command's answer.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dal/dal.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_codec.h"
#include "dal/dal_evt_payloads.h"
#include "dal/dal_payloads.h"
#include "sim/card.h"
#include "sim/sim_stk.h"
#include "sim/sim_unsolicited.h"
#include "tests/sim/sim_fixture.h"

namespace {

// Makes the simulated card write unsolicited codes to the control channel and checks the ids,
// order and payloads of the event records the DAL queues for them. The DAL's callback only wakes
// the client; the test's own thread then pulls the records, copies and frees them, and hands them
// out in the order queued. Most sequences are closed with a marker code whose event must come
// next, so an extra event shows up as a wrong id instead of going unseen. The fixture opens the
// DAL before each test and closes it afterwards.
constexpr const char* kCtrl = "qorww_CTRL0";

// The DAL's client: every record is copied out and freed as soon as it is queued.
class Client {
 public:
  // The callback takes no context argument, so it finds its client through this one static
  // pointer. That allows one client at a time; the fixture sets it before the open and clears it
  // after the close.
  static Client*& Current() {
    static Client* c = nullptr;
    return c;
  }
  // Ignores the record it is given: Drain fetches records itself through dalGetRspEvt, on the
  // thread that waits in Next.
  static void Notify(DalRspEvtRecord*) {
    if (Client* c = Current()) c->cv_.notify_all();
  }
  using Record = std::unique_ptr<DalRspEvtRecord>;

  // The next record, waiting (bounded, real time) for one to arrive; null when none came.
  Record Next(int timeoutMs = 5000) {
    std::unique_lock<std::mutex> lock(m_);
    // The predicate runs before the first wait and once more at the time-out, so records already
    // queued are returned without a notification. Its result is not needed, as an empty got_ says
    // the same.
    cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return Drain(); });
    if (got_.empty()) return nullptr;
    Record r = std::move(got_.front());
    got_.pop_front();
    return r;
  }
  // The next event, skipping responses.
  Record NextEvent(int timeoutMs = 5000) {
    // Each skipped response starts a fresh time-out, so timeoutMs bounds the gap between records,
    // not the whole call. A null from Next is passed on to the caller.
    for (;;) {
      Record r = Next(timeoutMs);
      if (!r || r->kind == DAL_KIND_EVENT) return r;
    }
  }
  // The marker sent after a sequence is the next event: nothing else came in between.
  void ExpectOnlyMarkerLeft() {
    Record r = NextEvent();
    // An ASSERT in a helper leaves only the helper: the calling test runs on, already marked as
    // failed.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->id, DAL_EVT_CALL_BUSY) << "an event came before the marker";
  }

 private:
  // Called with m_ held. Empties the DAL's queue in one go, so one wake-up may bring several
  // records; it also returns true when got_ still holds records from an earlier call and nothing
  // new came.
  bool Drain() {
    while (DalRspEvtRecord* rec = dalGetRspEvt()) {
      auto copy = std::make_unique<DalRspEvtRecord>();
      // A byte copy of the fixed-size record, so the payload pointers the tests take point into
      // the copy and stay valid after the DAL's record is freed.
      std::memcpy(copy.get(), rec, sizeof *rec);
      dalFreeRspEvt(rec);
      got_.push_back(std::move(copy));
    }
    return !got_.empty();
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<Record> got_;
};

class UnsolCard : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the open, so that even the first notification finds the client.
    Client::Current() = &client_;
    ASSERT_EQ(dalOpen(Client::Notify, kCtrl), 0);
  }
  void TearDown() override {
    // Close first, then clear the pointer: client_ is destroyed after this, and Current() must not
    // be left pointing at it. Records still queued after the close are freed last.
    dalClose();
    Client::Current() = nullptr;
    while (DalRspEvtRecord* r = dalGetRspEvt()) dalFreeRspEvt(r);
  }
  // The code framed as the card frames it, written a few bytes at a time.
  void SendSplit(const std::string& code, size_t chunk = 3) {
    // The last piece may be shorter: "BUSY" with both line ends is 8 bytes, written as 3, 3 and 2.
    // The chunk size must be above zero, or the loop would not advance.
    std::string text = "\r\n" + code + "\r\n";
    for (size_t i = 0; i < text.size(); i += chunk) card_->SendRaw(text.substr(i, chunk), kCtrl);
  }
  // A marker after a sequence: "BUSY" is an event of its own, so every event before it has
  // been read when it arrives.
  void SendMarker() { SendSplit("BUSY"); }

  // Members are built in this order and destroyed in reverse, so the root exists before the card
  // and outlasts it.
  simtest::TempRoot root_;
  sim::ScopedCard card_;
  Client client_;
};

TEST_F(UnsolCard, RegistrationAndNewMessageCodes) {
  SendSplit("+CREG: 1");
  // In an unsolicited code the status comes first, with no mode before it: 5 is the status, then
  // the two quoted strings become lac and cellId.
  SendSplit("+CGREG: 5,\"1A2B\",\"00C3\"");
  SendSplit(sim::NewMessageCode("SM", 3));
  // A storage name the DAL does not know still gives an event, with storage -1, where "SM" gives
  // 1.
  SendSplit(sim::NewMessageCode("XX", 3));
  SendSplit(sim::StatusReportCode(6), 2);
  SendMarker();

  auto creg = client_.NextEvent();
  ASSERT_TRUE(creg);
  EXPECT_EQ(creg->id, DAL_EVT_GSM_REG_STATUS);
  EXPECT_EQ(DalPayload<DalRegStatusEvent>(creg.get())->status, 1);
  // The code carried a status alone, so the location strings must be empty rather than left unset.
  EXPECT_STREQ(DalPayload<DalRegStatusEvent>(creg.get())->lac, "");

  auto cgreg = client_.NextEvent();
  ASSERT_TRUE(cgreg);
  EXPECT_EQ(cgreg->id, DAL_EVT_GPRS_REG_STATUS);
  EXPECT_EQ(DalPayload<DalRegStatusEvent>(cgreg.get())->status, 5);
  EXPECT_STREQ(DalPayload<DalRegStatusEvent>(cgreg.get())->lac, "1A2B");
  EXPECT_STREQ(DalPayload<DalRegStatusEvent>(cgreg.get())->cellId, "00C3");

  auto cmti = client_.NextEvent();
  ASSERT_TRUE(cmti);
  EXPECT_EQ(cmti->id, DAL_EVT_SMS_MSG_RCV);
  EXPECT_EQ(DalPayload<DalSmsReceivedEvent>(cmti.get())->storage, 1);
  EXPECT_EQ(DalPayload<DalSmsReceivedEvent>(cmti.get())->simIndex, 3);
  auto unknown = client_.NextEvent();
  ASSERT_TRUE(unknown);
  EXPECT_EQ(DalPayload<DalSmsReceivedEvent>(unknown.get())->storage, -1);

  auto cdsi = client_.NextEvent();
  ASSERT_TRUE(cdsi);
  EXPECT_EQ(cdsi->id, DAL_EVT_SMS_STATUS_REPORT);
  EXPECT_EQ(DalPayload<DalStatusReportEvent>(cdsi.get())->simIndex, 6);
  client_.ExpectOnlyMarkerLeft();
}

TEST_F(UnsolCard, RegistrationChangesOfTheCard) {
  {
    auto lock = card_->Lock();
    // The two modes differ on purpose: with mode 2 the +CREG event is expected to carry lac and
    // cellId, with mode 1 the +CGREG event is expected to have an empty lac.
    card_->State().network.cregMode = 2;
    card_->State().network.cgregMode = 1;
  }
  // The first value is the status expected in the GSM event, the second the one in the GPRS event,
  // which comes after it.
  card_->SetRegistration(5, 2);
  SendMarker();
  auto creg = client_.NextEvent();
  ASSERT_TRUE(creg);
  EXPECT_EQ(creg->id, DAL_EVT_GSM_REG_STATUS);
  EXPECT_EQ(DalPayload<DalRegStatusEvent>(creg.get())->status, 5);
  EXPECT_STREQ(DalPayload<DalRegStatusEvent>(creg.get())->lac, "1A2B");
  EXPECT_STREQ(DalPayload<DalRegStatusEvent>(creg.get())->cellId, "00C3");
  auto cgreg = client_.NextEvent();
  ASSERT_TRUE(cgreg);
  EXPECT_EQ(cgreg->id, DAL_EVT_GPRS_REG_STATUS);
  EXPECT_EQ(DalPayload<DalRegStatusEvent>(cgreg.get())->status, 2);
  EXPECT_STREQ(DalPayload<DalRegStatusEvent>(cgreg.get())->lac, "");
  client_.ExpectOnlyMarkerLeft();
}

// Seven send calls give eight events, since the incoming call alone makes two, the call mode and
// the caller's number; the marker is the ninth id in the expected list.
TEST_F(UnsolCard, CallAndCardCodes) {
  sim::SendIncomingCall(*card_, "+441234567", true);
  sim::SendCallCode(*card_, "RING");
  sim::SendCallCode(*card_, "CONNECT");
  sim::SendCallCode(*card_, "NO CARRIER");
  sim::SendSimFull(*card_);
  sim::SendCardReady(*card_);
  sim::SendVoiceMail(*card_, {1, 0, 2, 3, 4});
  SendMarker();
  std::vector<int32_t> ids;
  // Collects ids up to and including the marker. If the marker never comes, NextEvent returns null
  // after its time-out and the ASSERT ends the test, so the loop cannot run for ever.
  for (;;) {
    auto e = client_.NextEvent();
    ASSERT_TRUE(e);
    if (e->id == DAL_EVT_VOICE_MAIL_INDICATION) {
      const auto* v = DalPayload<DalVoiceMailEvent>(e.get());
      EXPECT_EQ(v->values[0], 1);
      EXPECT_EQ(v->values[4], 4);
    }
    ids.push_back(e->id);
    if (e->id == DAL_EVT_CALL_BUSY) break;
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{DAL_EVT_CALL_MODE_VOICE, DAL_EVT_CLIP, DAL_EVT_CALL_INCOMING,
                                       DAL_EVT_CALL_CONNECT, DAL_EVT_CALL_NO_CARRIER, DAL_EVT_SIM_FULL,
                                       DAL_EVT_CARD_RESET_INITIATED, DAL_EVT_VOICE_MAIL_INDICATION,
                                       DAL_EVT_CALL_BUSY}));
}

// Ten codes, each expected to give exactly one event in the order sent. Comparing the whole id
// list catches a lost, doubled or reordered event; the payload checks inside the loop run only for
// the ids they name.
TEST_F(UnsolCard, OneLineToolkitAndCallCodes) {
  sim::SendStk(*card_, sim::StkPlayToneCode("Beep", 8, 3, 200));
  sim::SendStk(*card_, sim::StkSendSmsCode("", 0, 1));
  sim::SendStk(*card_, sim::StkSetupCallCode(1, "Call", 0, "+4930123", 2));
  // The first argument picks the code: false is expected to end as SEND_SUP_SRV, true on the next
  // line as SEND_USSD.
  sim::SendStk(*card_, sim::StkSendStringCode(false, "SS", 0, "*21#"));
  sim::SendStk(*card_, sim::StkSendStringCode(true, "USSD", 8, "*100#"));
  sim::SendStk(*card_, sim::StkRefreshCode());
  sim::SendStk(*card_, sim::StkMenuResetCode());
  sim::SendCallWaiting(*card_, "+4930123");
  sim::SendCallMonitor(*card_, 1, 2, 1);
  sim::SendCellBroadcastStored(*card_, 3);
  SendMarker();
  std::vector<int32_t> ids;
  for (;;) {
    auto e = client_.NextEvent();
    ASSERT_TRUE(e);
    ids.push_back(e->id);
    if (e->id == DAL_EVT_STK_PLAY_TONE) {
      EXPECT_STREQ(DalPayload<DalStkPlayTone>(e.get())->text, "Beep");
      EXPECT_EQ(DalPayload<DalStkPlayTone>(e.get())->duration, 200);
    } else if (e->id == DAL_EVT_STK_SEND_SMS) {
      // An empty text must still produce the event, with an empty string in it.
      EXPECT_STREQ(DalPayload<DalStkSendSms>(e.get())->text, "");
    } else if (e->id == DAL_EVT_STK_SETUP_CALL) {
      EXPECT_STREQ(DalPayload<DalStkSetupCall>(e.get())->number, "+4930123");
    } else if (e->id == DAL_EVT_STK_SEND_USSD) {
      EXPECT_STREQ(DalPayload<DalStkSendString>(e.get())->text, "USSD");
      EXPECT_STREQ(DalPayload<DalStkSendString>(e.get())->data, "*100#");
    }
    if (e->id == DAL_EVT_CALL_BUSY) break;
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{DAL_EVT_STK_PLAY_TONE, DAL_EVT_STK_SEND_SMS, DAL_EVT_STK_SETUP_CALL,
                                       DAL_EVT_STK_SEND_SUP_SRV, DAL_EVT_STK_SEND_USSD, DAL_EVT_STK_REFRESH,
                                       DAL_EVT_STK_MENU_RESET, DAL_EVT_CALL_WAITING, DAL_EVT_CALL_MONITOR,
                                       DAL_EVT_BCAST_MSG_RCV, DAL_EVT_CALL_BUSY}));
}

TEST_F(UnsolCard, GetInputWithTwoLinesIsOneEvent) {
  // The fifth argument, 8, is the maximum length read back below; the prompt and the default text
  // must both land in the one record. Writes of 4 bytes break the lines at arbitrary places.
  SendSplit(sim::StkGetInputCode(1, 0, 1, 4, 8, "PIN please", "0000"), 4);
  SendMarker();
  auto e = client_.NextEvent();
  ASSERT_TRUE(e);
  ASSERT_EQ(e->id, DAL_EVT_STK_GET_INPUT);
  const auto* p = DalPayload<DalStkGetInput>(e.get());
  EXPECT_EQ(p->maxLength, 8);
  EXPECT_STREQ(p->prompt, "PIN please");
  EXPECT_STREQ(p->defaultText, "0000");
  client_.ExpectOnlyMarkerLeft();
}

TEST_F(UnsolCard, DisplayTextBlockOverTwoLines) {
  // The quoted text itself holds a line break, so the closing quote is on the third line. The
  // event may be queued only then, with the quotes gone and the CR LF kept inside the text.
  SendSplit("*MTDISP: 1,0,0\r\n\"Line one\r\nline two\"", 5);
  SendMarker();
  auto e = client_.NextEvent();
  ASSERT_TRUE(e);
  ASSERT_EQ(e->id, DAL_EVT_STK_DISP_TEXT);
  EXPECT_STREQ(DalPayload<DalStkDisplayText>(e.get())->text, "Line one\r\nline two");
  client_.ExpectOnlyMarkerLeft();
}

TEST_F(UnsolCard, MenusEndByCountByNonNumericLineOrByItemZero) {
  sim::StkMenu three{"Main", 0, {{1, "A"}, {2, "B"}, {3, "C"}}};
  SendSplit(sim::StkMenuCode(false, three));
  // Announces 5, then a line that is no item: queued with 2, and the line is itself dispatched.
  sim::StkMenu two{"Two", 0, {{1, "X"}, {2, "Y"}}};
  // The menu announces 5 items but brings 2. The +CREG line that cuts it short must not be
  // swallowed: its own event is expected right after the menu's.
  SendSplit(sim::StkMenuCode(true, two, 5) + "\r\n+CREG: 2");
  // An item numbered 0 ends the menu too.
  SendSplit(sim::StkMenuCode(false, sim::StkMenu{"Z", 0, {{1, "One"}, {0, "Zero"}}}, 4));
  SendMarker();

  auto m3 = client_.NextEvent();
  ASSERT_TRUE(m3);
  EXPECT_EQ(m3->id, DAL_EVT_STK_SELECT_ITEM);
  // Complete by count: all three items are in, so the menu is queued without needing a further
  // line. Index 2 is the third item.
  EXPECT_EQ(DalPayload<DalMenuRecord>(m3.get())->itemsReceived, 3);
  EXPECT_STREQ(DalPayload<DalMenuRecord>(m3.get())->item[2].text, "C");

  auto m2 = client_.NextEvent();
  ASSERT_TRUE(m2);
  EXPECT_EQ(m2->id, DAL_EVT_STK_SETUP_MENU);
  EXPECT_EQ(DalPayload<DalMenuRecord>(m2.get())->itemsReceived, 2);
  auto creg = client_.NextEvent();
  ASSERT_TRUE(creg);
  EXPECT_EQ(creg->id, DAL_EVT_GSM_REG_STATUS);

  auto m1 = client_.NextEvent();
  ASSERT_TRUE(m1);
  EXPECT_EQ(m1->id, DAL_EVT_STK_SELECT_ITEM);
  // Four items were announced, but the one numbered 0 only ends the menu and is not counted, which
  // leaves "One".
  EXPECT_EQ(DalPayload<DalMenuRecord>(m1.get())->itemsReceived, 1);
  client_.ExpectOnlyMarkerLeft();
}

TEST_F(UnsolCard, MenuOfTwentyFiveItemsKeepsTwenty) {
  sim::StkMenu big{"Big", 0, {}};
  // Numbering starts at 1 because an item numbered 0 would end the menu early.
  for (int i = 1; i <= 25; ++i) big.items.push_back({i, "Item " + std::to_string(i)});
  SendSplit(sim::StkMenuCode(true, big), 16);
  SendMarker();
  auto m = client_.NextEvent();
  ASSERT_TRUE(m);
  ASSERT_EQ(m->id, DAL_EVT_STK_SETUP_MENU);
  const auto* menu = DalPayload<DalMenuRecord>(m.get());
  // The announced count is cut to the array's size as well, so a client looping up to itemCount
  // stays inside item[]. Index 19 is the last slot kept.
  EXPECT_EQ(menu->itemCount, kDalMenuItemMax);
  EXPECT_EQ(menu->itemsReceived, kDalMenuItemMax);
  EXPECT_STREQ(menu->item[19].text, "Item 20");
  client_.ExpectOnlyMarkerLeft();  // items 21 to 25 make no event
}

TEST_F(UnsolCard, DirectMessageAndItsFaults) {
  // A header followed by a line that is no PDU: nothing; the next message arrives whole.
  SendSplit("+CMT: ,24\r\nTHIS IS NOT HEX");
  // Shows that the failed message before it left no state behind: this header and its PDU must
  // pair up with each other.
  SendSplit(sim::DirectMessageCode(sim::DeliverPdu("447700900123", "See you at 8")), 7);
  SendMarker();
  auto e = client_.NextEvent();
  ASSERT_TRUE(e);
  ASSERT_EQ(e->id, DAL_EVT_SMS_MSG);
  const auto* sms = DalPayload<DalSmsRecord>(e.get());
  // The number was given without a plus; the decoded originator has one.
  EXPECT_STREQ(sms->originator, "+447700900123");
  EXPECT_STREQ(sms->text, "See you at 8");
  // The test passes no time, so this hour comes from the PDU that DeliverPdu builds.
  EXPECT_EQ(sms->timeStamp.hour, 13);
  client_.ExpectOnlyMarkerLeft();
}

TEST_F(UnsolCard, CellBroadcastPages) {
  // 7-bit page: text; coding-scheme bits 5-4 not 00: empty; a length of 255 over 10 octets.
  SendSplit(sim::CellBroadcastCode(sim::CellBroadcastPage(0x4151, 50, 0x0F, 1, 2, "Storm warning")), 6);
  // 0x11 is 0001 0001 in binary, so bits 5-4 are 01 and the text stays empty; the 0x0F of the
  // first page has 00 there and is decoded. The page numbers are still filled in.
  SendSplit(sim::CellBroadcastCode(sim::CellBroadcastPage(0x4151, 50, 0x11, 2, 2, "Storm warning")));
  // Eleven 7-bit characters are 77 bits, packed into 10 octets, far fewer than the 255 announced.
  // The event keeps the announced length but no text, so nothing is read past the content.
  SendSplit("+CBM: 255\r\n" + sim::CellBroadcastPage(0x0010, 7, 0x0F, 1, 1, "0123456789A"));
  SendMarker();

  auto p1 = client_.NextEvent();
  ASSERT_TRUE(p1);
  ASSERT_EQ(p1->id, DAL_EVT_BCAST_MSG);
  const auto* page = DalPayload<DalCellBroadcastPage>(p1.get());
  EXPECT_EQ(page->messageId, 50);
  EXPECT_EQ(page->pageNumber, 1);
  EXPECT_EQ(page->pageCount, 2);
  // "Storm warning" has 13 characters: 13 * 7 = 91 bits, which take 12 octets.
  EXPECT_EQ(page->pageLength, 12);  // the content's octets, as the card counts them
  EXPECT_STREQ(page->text, "Storm warning");

  auto p2 = client_.NextEvent();
  ASSERT_TRUE(p2);
  EXPECT_STREQ(DalPayload<DalCellBroadcastPage>(p2.get())->text, "");
  EXPECT_EQ(DalPayload<DalCellBroadcastPage>(p2.get())->pageNumber, 2);

  auto p3 = client_.NextEvent();
  ASSERT_TRUE(p3);
  EXPECT_EQ(DalPayload<DalCellBroadcastPage>(p3.get())->pageLength, 255);
  EXPECT_STREQ(DalPayload<DalCellBroadcastPage>(p3.get())->text, "");
  client_.ExpectOnlyMarkerLeft();
}

TEST_F(UnsolCard, CodeInTheMiddleOfAListAnswer) {
  std::string pdu = sim::DeliverPdu("4912345", "Hi");
  // A canned answer of two list entries, each a header line and its PDU line, so the result does
  // not depend on the messages the card holds.
  sim::Fault fault = sim::Fault::Lines({"+CMGL: 1,1,,20", pdu, "+CMGL: 2,0,,20", pdu});
  fault.unsolicited = sim::NewMessageCode("SM", 4);
  fault.unsolicitedAfter = 2;
  fault.splitSize = 5;  // the answer, code included, in writes of 5 bytes
  card_->InjectFault(sim::kAnyLine, fault);
  DalCmdRecord cmd{};
  cmd.cmdId = DAL_CMD_LIST_SIM_SMS_MSG;
  int32_t all = 4;
  // The command's argument goes in as raw bytes at the start of args; the rest of the record is
  // zero from its initializer.
  std::memcpy(cmd.args, &all, sizeof all);
  ASSERT_EQ(dalSendCmd(&cmd), 0);

  bool sawEvent = false, sawList = false, sawComplete = false;
  // The order of the event and the list record is left open; only the final record ends the loop.
  // Any other response fails the id check below and ends it too.
  while (!sawComplete) {
    auto r = client_.Next();
    ASSERT_TRUE(r);
    if (r->kind == DAL_KIND_EVENT) {
      EXPECT_EQ(r->id, DAL_EVT_SMS_MSG_RCV);
      EXPECT_EQ(DalPayload<DalSmsReceivedEvent>(r.get())->simIndex, 4);
      sawEvent = true;
    } else if (r->id == DAL_RSP_LIST_SIM_SMS_MSG) {
      EXPECT_EQ(DalPayload<DalSmsListPayload>(r.get())->count, 2);
      // The second entry must still be the one with index 2: the code sent within the answer, with
      // index 4, must not take a place in the list.
      EXPECT_EQ(DalPayload<DalSmsListPayload>(r.get())->entry[1].simIndex, 2);
      sawList = true;
    } else {
      EXPECT_EQ(r->id, DAL_RSP_CMD_COMPLETE);
      sawComplete = true;
    }
  }
  EXPECT_TRUE(sawEvent);
  EXPECT_TRUE(sawList);
}

TEST_F(UnsolCard, MessageFromTheNetworkIsReadBackAtItsAnnouncedIndex) {
  ASSERT_EQ(sim::ReceiveMessage(*card_, sim::DeliverPdu("4917012345", "See you at 8")), 4);
  auto cmti = client_.NextEvent();
  ASSERT_TRUE(cmti);
  ASSERT_EQ(cmti->id, DAL_EVT_SMS_MSG_RCV);
  // Points into the record cmti owns, so cmti has to live until the index has been copied into the
  // read command.
  const auto* rcv = DalPayload<DalSmsReceivedEvent>(cmti.get());
  EXPECT_EQ(rcv->storage, 1);  // "SM"
  ASSERT_EQ(rcv->simIndex, 4);

  DalCmdRecord cmd{};
  cmd.cmdId = DAL_CMD_READ_SIM_SMS_MSG;
  std::memcpy(cmd.args, &rcv->simIndex, sizeof rcv->simIndex);
  ASSERT_EQ(dalSendCmd(&cmd), 0);
  // Next rather than NextEvent, which would skip responses: the message record is expected first,
  // then COMPLETE.
  auto msg = client_.Next();
  ASSERT_TRUE(msg);
  ASSERT_EQ(msg->id, DAL_RSP_READ_SIM_SMS_MSG);
  const auto* sms = DalPayload<DalSmsRecord>(msg.get());
  EXPECT_STREQ(sms->originator, "+4917012345");
  EXPECT_STREQ(sms->text, "See you at 8");
  EXPECT_EQ(sms->status, 0);  // unread until this read
  auto done = client_.Next();
  ASSERT_TRUE(done);
  EXPECT_EQ(done->id, DAL_RSP_CMD_COMPLETE);
}

TEST_F(UnsolCard, ToolkitMenuAnswerSelectionAndResponse) {
  DalCmdRecord get{};
  get.cmdId = DAL_CMD_GET_STK_SETUP_MENU;
  ASSERT_EQ(dalSendCmd(&get), 0);
  auto r = client_.Next();
  ASSERT_TRUE(r);
  ASSERT_EQ(r->id, DAL_RSP_STK_SETUP_MENU);
  const auto* menu = DalPayload<DalMenuRecord>(r.get());
  EXPECT_STREQ(menu->title, "SIM Services");
  EXPECT_EQ(menu->itemsReceived, 3);
  EXPECT_STREQ(menu->item[1].text, "Weather");
  auto done = client_.Next();
  ASSERT_TRUE(done);
  EXPECT_EQ(done->id, DAL_RSP_CMD_COMPLETE);

  DalCmdRecord select{};
  select.cmdId = DAL_CMD_STK_MENU_SELECT;
  int32_t item = 2;
  std::memcpy(select.args, &item, sizeof item);
  ASSERT_EQ(dalSendCmd(&select), 0);
  // A selection has no data record, so the very next record must be COMPLETE.
  auto selected = client_.Next();
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->id, DAL_RSP_CMD_COMPLETE);
  {
    // The card's state is read under its lock, and the inner block releases it before the next
    // command is sent.
    auto lock = card_->Lock();
    EXPECT_EQ(sim::Stk(*card_).selections, std::vector<int>{2});
  }

  // A terminal response: command 4, result 11, no additional information, item 2.
  DalCmdRecord rsp{};
  rsp.cmdId = DAL_CMD_STK_TERMINAL_RSP;
  // A typed view of the command's own arguments: what is written through block is what dalSendCmd
  // passes on, so it must be filled in before the send.
  auto* block = DalArgs<DalTerminalResponseArgs>(&rsp);
  block->command = 4;
  block->result = 11;
  block->additionalInfo = 99;
  block->item = 2;
  ASSERT_EQ(dalSendCmd(&rsp), 0);
  auto answered = client_.Next();
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->id, DAL_RSP_CMD_COMPLETE);
  auto lock = card_->Lock();
  // The value 99 leaves its field empty, and item 2 comes last after the empty fields. Comparing
  // the whole vector also proves that the response reached the card just once.
  EXPECT_EQ(sim::Stk(*card_).responses, std::vector<std::string>{"4,11,,,2"});
}

}  // namespace
