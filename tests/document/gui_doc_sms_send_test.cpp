// The document's SMS sending over a recording link: the texts and attempts that each send
// result leaves, the rotation of messages in error, what stops a send, a long message sent
// part by part, results that find nothing to book, the service-centre number and the
// periodic step's requests.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/modem_config.h"
#include "common/options.h"
#include "dal/dal.h"
#include "dal/dal_core_internal.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "document/gui_doc_messages.h"
#include "document/sms_folder.h"
#include "platform/trace.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/fake_link.h"
#include "tests/shipped_resources.h"

using namespace doctest;

namespace {

// Drives the document's outbox with no modem behind it: the fixture writes registration and
// service centre straight into the data items, queues messages and then plays the answers itself.
// Send results go in through UpdateMessageSent, answers to other commands as records through the
// link's hook. What went out is read back from the link's lists, and the rest from the Unsent and
// Sent folders, the trace and the log of file saves. At most one part is in flight, so each result
// must be booked before the next send can be expected.
constexpr int32_t kViewUnsent = 3;
using Sends = std::vector<std::pair<int, int>>;

// Holds one document at a time together with everything it is given. A test that needs a clean
// start in mid-run, such as one row of a table, calls Fresh.
class GuiDocSmsSend : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(texts_.Loaded());
    // Set before Fresh, since the document gets the configuration when it is built. Saves looks
    // for this same folder in the log, so the two must change together.
    config_.DataFolder = "/data";
    Fresh();
  }
  void TearDown() override { doc_.reset(); }

  // Destroys the old document before building the next, so that two never share the fakes. The
  // trace is cleared last and holds nothing from the construction. The parts' log, logSeen_ and
  // the options carry over, which is why tests call Saves() once just to skip earlier lines.
  void Fresh(bool demo = false) {
    doc_.reset();
    doc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, demo);
    // Passed by address: a test may change options_ after this call and the document goes by the
    // new value.
    doc_->SetOptions(&options_);
    trace_.Clear();
  }
  // Looks the link up through the maker on each call, so a reference kept across Fresh could
  // belong to the previous document.
  FakeDocLink& Link() { return *maker_.link; }
  CSmsFolder& Unsent() { return *doc_->UnsentFolder(); }
  CSmsFolder& Sent() { return *doc_->SentFolder(); }
  // The save lines of the mailbox files in the parts' log, since the last call.
  std::vector<std::string> Saves() {
    std::vector<std::string> out;
    // The prefix "Save /data/" is 11 characters long, so substr(11) leaves the bare file name:
    // "Save /data/Unsent.mbx" gives "Unsent.mbx". Other log lines are skipped but still count as
    // seen.
    for (size_t i = logSeen_; i < maker_.log.size(); ++i)
      if (maker_.log[i].rfind("Save /data/", 0) == 0) out.push_back(maker_.log[i].substr(11));
    logSeen_ = maker_.log.size();
    return out;
  }

  // Status data with this GSM registration status.
  void Registration(int32_t status) {
    // Writes the answer in place and marks it valid, as if the status had been read. No request
    // goes over the link, so Link().sent stays as it was.
    CDalData& item = doc_->Item(GUIDOC_ITEM_STATUS);
    item.response.As<DalStatusMacroRecord>()->gsmReg.status = status;
    item.getState = DALDATA_VALID;
  }
  void Centre(const char* number, int32_t type) {
    CDalData& item = doc_->Item(GUIDOC_ITEM_SMS_CENTRE);
    auto* p = item.response.As<DalSmscPayload>();
    // Copies without a length check, so the number given must fit the payload's field with its
    // terminator.
    std::strcpy(p->number, number);
    p->type = type;
    item.getState = DALDATA_VALID;
  }
  // The two conditions a send needs: registered on the home network (status 1) and a known service
  // centre.
  void Ready() {
    Registration(1);
    Centre("+4479000", 145);
  }
  // An outgoing message of `parts` parts ("part 1", ...), every part unsent.
  static std::unique_ptr<CSmsMessage> Outgoing(int parts, int attempts = kSmsSendAttempts) {
    // Parts are indexed from 0 but numbered from 1, so index 2 holds "part 3" with sequence number
    // 3. An attempts value of 0 builds a message that already counts as in error.
    auto m = std::make_unique<CSmsMessage>();
    m->SetRecipient("+4479111");
    for (int i = 0; i < parts; ++i) {
      const int f = m->AddFragment();
      m->SetFragmentText(f, "part " + std::to_string(i + 1));
      m->SetFragmentSeqNum(f, i + 1);
      m->SetFragmentStatus(f, kSmsStatusUnsent);
    }
    // A single part gets no reference and no expected count; only a message of several parts is
    // set up as concatenated.
    if (parts > 1) {
      m->SetConcatRefNum(7);
      m->SetExpectedFragments(parts);
    }
    m->SetAttemptsLeft(attempts);
    return m;
  }
  void Deliver(DalRspEvtRecord* record) {
    // A hook that returns true has taken the record over. On false it still belongs to the caller
    // and is freed here.
    if (!Link().hook(record)) dalFreeRspEvt(record);
  }
  bool ViewsRefreshed() {
    for (const platform::Message& m : ui_.Posted())
      if (m.message == WM_UPDATE_ALL_VIEWS) return true;
    return false;
  }

  testutil::ShippedResources texts_;  // the shipped resource library
  FakeGuiDocUi ui_;
  FakeGuiDocMaker maker_;
  CModemConfig config_;
  COptions options_;
  platform::TraceCapture trace_;
  // Declared after the fakes, configuration and options it is given, so it is destroyed before
  // them even without TearDown.
  std::unique_ptr<CGuiDoc> doc_;
  // Index of the first log line that Saves has not looked at yet.
  size_t logSeen_ = 0;
};

// Three outcomes are told apart. A barred code (8, 50), another CMS code (500) or a CME error uses
// up all attempts at once. A retry code (41, 513), a time-out or an unexpected answer costs one. A
// retry code on the last attempt ends like a final failure: 1 goes to 0 and " - SMS failed" is
// added. With ShowSendErrors off the number is dropped, which leaves a retry's text empty.
TEST_F(GuiDocSmsSend, EachFailedResultLeavesItsTextAndAttempts) {
  struct Row {
    const char* name;
    bool showErrors;
    int attemptsBefore;
    int32_t rspId;
    int32_t error;
    const char* text;
    int attemptsAfter;
  } rows[] = {
      {"CMS barred", true, 5, DAL_RSP_CMS_ERROR, 8, "CMS 8 - SMS barred", 0},
      {"CMS barred, no numbers", false, 5, DAL_RSP_CMS_ERROR, 50, "SMS barred", 0},
      {"CMS retry with attempts left", true, 5, DAL_RSP_CMS_ERROR, 41, "CMS 41", 4},
      {"CMS retry, no numbers", false, 3, DAL_RSP_CMS_ERROR, 513, "", 2},
      {"CMS retry on the last attempt", true, 1, DAL_RSP_CMS_ERROR, 41, "CMS 41 - SMS failed", 0},
      {"CMS other", true, 5, DAL_RSP_CMS_ERROR, 500, "CMS 500 - SMS failed", 0},
      {"CME", true, 5, DAL_RSP_CME_ERROR, 21, "CME 21 - SMS failed", 0},
      {"CME, no numbers", false, 5, DAL_RSP_CME_ERROR, 21, "SMS failed", 0},
      {"time-out", true, 5, DAL_RSP_CMD_TIMEOUT, -1, "Timeout", 4},
      {"time-out, no numbers", false, 5, DAL_RSP_CMD_TIMEOUT, -1, "", 4},
      {"ERROR", false, 5, DAL_RSP_AT_PARSER_ERROR, -1, "AT Parse Error", 4},
      {"another answer", false, 2, DAL_RSP_CMD_COMPLETE, -1, "***", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Fresh();
    options_.ShowSendErrors = r.showErrors ? 1 : 0;
    Ready();
    doc_->SendMessage(Outgoing(1, r.attemptsBefore));
    // Gives the failed message something to go behind; alone in the folder, its move to the end
    // could not be seen.
    doc_->SendMessage(Outgoing(1));  // queued behind it
    ASSERT_EQ(Link().smsSent, (Sends{{0, 0}}));
    Saves();

    doc_->UpdateMessageSent(false, r.rspId, r.error);
    ASSERT_EQ(Unsent().GetCount(), 2);
    const CSmsMessage& failed = *Unsent().GetAt(1);  // behind the other now
    EXPECT_EQ(failed.GetId(), 0);
    EXPECT_EQ(failed.GetFragment(0)->Status, kSmsStatusUnsent);
    EXPECT_EQ(failed.GetFragment(0)->StatusText, r.text);
    EXPECT_EQ(failed.GetAttemptsLeft(), r.attemptsAfter);
    EXPECT_EQ(doc_->GetFragmentInFlight(), -1);
    EXPECT_EQ(Saves(), std::vector<std::string>{"Unsent.mbx"});
    EXPECT_TRUE(trace_.Contains("  Setting status to '" + std::string(r.text) + "'\n"));
    EXPECT_EQ(Link().smsSent.size(), 1u) << "a failure waits for the next periodic step";
  }
}

TEST_F(GuiDocSmsSend, RefusedSendMarksEveryFragmentAndKeepsTheHead) {
  Ready();
  // The link refuses the send itself, so no result will follow and the failure has to be booked at
  // once. The refused try is still recorded in smsSent, hence {0, 0} twice further down.
  Link().smsResult = DAL_ERR_NOT_OPEN;
  doc_->SendMessage(Outgoing(2));
  // Added to the folder directly, as SendMessage would also run the outbox and try the head again.
  Unsent().Add(Outgoing(1));
  const CSmsMessage& head = *Unsent().GetAt(0);
  EXPECT_EQ(head.GetId(), 0);
  EXPECT_EQ(head.GetFragment(0)->StatusText, "DAL Failure");
  EXPECT_EQ(head.GetFragment(1)->StatusText, "DAL Failure");
  // One refusal costs one attempt for the whole message, although both parts get the text.
  EXPECT_EQ(head.GetAttemptsLeft(), kSmsSendAttempts - 1);
  EXPECT_EQ(doc_->GetFragmentInFlight(), -1);
  EXPECT_TRUE(trace_.Contains("  DAL Failure\n"));

  // The next periodic step tries the same message again; a send that goes out costs no
  // attempt.
  Link().smsResult = 0;
  doc_->ProcessSendMessageTimer();
  EXPECT_EQ(Link().smsSent, (Sends{{0, 0}, {0, 0}}));
  EXPECT_EQ(doc_->GetFragmentInFlight(), 0);
  doc_->UpdateMessageSent(true, -1, 0);
  EXPECT_EQ(Link().smsSent, (Sends{{0, 0}, {0, 0}, {0, 1}}));
  EXPECT_EQ(Unsent().GetAt(0)->GetAttemptsLeft(), kSmsSendAttempts - 1);
}

// Messages without attempts left move to the end until a sendable one is at the head: bad1, bad2,
// good becomes good, bad1, bad2. The order among those in error is kept.
TEST_F(GuiDocSmsSend, MessagesInErrorGoBehindTheGoodOne) {
  ui_.messagesViewActive = ui_.hasMessagesView = true;
  doc_->SetMessagesViewFolder(kViewUnsent);
  // Queued while not registered: nothing goes out.
  doc_->SendMessage(Outgoing(1, 0));
  doc_->SendMessage(Outgoing(1, 0));
  doc_->SendMessage(Outgoing(1));
  EXPECT_TRUE(Link().smsSent.empty());
  EXPECT_TRUE(trace_.Contains("  Not registered on the network\n"));
  const int bad1 = Unsent().GetAt(0)->GetId(), bad2 = Unsent().GetAt(1)->GetId(), good = Unsent().GetAt(2)->GetId();

  Ready();
  ui_.Posted();
  doc_->ProcessOutBox();
  EXPECT_EQ(Link().smsSent, (Sends{{good, 0}}));
  EXPECT_EQ(Unsent().GetAt(0)->GetId(), good);
  EXPECT_EQ(Unsent().GetAt(1)->GetId(), bad1);
  EXPECT_EQ(Unsent().GetAt(2)->GetId(), bad2);
  EXPECT_TRUE(trace_.Contains("  Message ID:" + std::to_string(bad1) + " in error, ignoring\n"));
  EXPECT_TRUE(ViewsRefreshed());
  EXPECT_TRUE(ui_.Called("MessagesView.RefreshMessage 0"));

  // Sent: only the two in error are left, and they are passed over in their order.
  doc_->UpdateMessageSent(true, -1, 0);
  ASSERT_EQ(Unsent().GetCount(), 2);
  trace_.Clear();
  // With no good message left, the pass must end after going round once; the order is then the
  // same as before.
  doc_->ProcessOutBox();
  EXPECT_EQ(Link().smsSent.size(), 1u);
  EXPECT_TRUE(trace_.Contains("  No messages to send\n"));
  EXPECT_EQ(Unsent().GetAt(0)->GetId(), bad1);
  EXPECT_EQ(Unsent().GetAt(1)->GetId(), bad2);
}

TEST_F(GuiDocSmsSend, WhatStopsASend) {
  // No status has been read at all yet, which stops the send just as status 2 does below.
  doc_->SendMessage(Outgoing(1));
  Registration(2);  // searching
  doc_->ProcessOutBox();
  EXPECT_TRUE(trace_.Contains("  Not registered on the network\n"));

  // Roaming counts as registered; without the service centre its get is queued once.
  Registration(5);
  trace_.Clear();
  doc_->ProcessOutBox();
  // The second pass finds the get still outstanding and must not queue another.
  doc_->ProcessOutBox();
  EXPECT_EQ(Link().sent, std::vector<int32_t>{DAL_CMD_GET_SMS_SRV_CTR_NUM}) << "one get while it is outstanding";
  EXPECT_TRUE(trace_.Contains("  Waiting for Service Center Number\n"));
  EXPECT_TRUE(Link().smsSent.empty());

  Centre("4479000", 145);
  doc_->ProcessOutBox();
  EXPECT_EQ(Link().smsSent, (Sends{{0, 0}}));
  // Queued, but not sent: the first message's part has had no result yet.
  doc_->SendMessage(Outgoing(1));
  EXPECT_TRUE(trace_.Contains("  Message already being sent\n"));
  EXPECT_EQ(Link().smsSent.size(), 1u);
}

// The first message after the start finds no service centre yet: the outbox asks for it and
// sends as soon as the number comes, not at the next periodic step 90 seconds later. A get
// that fails leaves the message to the periodic step.
TEST_F(GuiDocSmsSend, SendsOnceTheServiceCentreComes) {
  for (const bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "the number comes" : "the get fails");
    Fresh();
    Registration(1);
    doc_->SendMessage(Outgoing(1));
    ASSERT_EQ(Link().sent, std::vector<int32_t>{DAL_CMD_GET_SMS_SRV_CTR_NUM});
    if (answered) {
      // The number comes as a record of its own and the completion of the command follows it. Both
      // are delivered before the send is checked.
      DalRspEvtRecord* number = dalAllocRspEvt(DAL_KIND_RESPONSE, DAL_RSP_SMS_SRV_CTR_NUM);
      DalSmscPayload centre{};
      std::strcpy(centre.number, "+4479000");
      centre.type = 145;
      std::memcpy(number->payload, &centre, sizeof centre);
      Deliver(number);
      Deliver(FakeLink::Record(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE, {DAL_CMD_GET_SMS_SRV_CTR_NUM, 0}));
      EXPECT_EQ(Link().smsSent, (Sends{{0, 0}})) << "sent without waiting for the periodic step";
    } else {
      Deliver(FakeLink::Record(DAL_KIND_RESPONSE, DAL_RSP_CMD_TIMEOUT, {DAL_CMD_GET_SMS_SRV_CTR_NUM, 0}));
      EXPECT_TRUE(Link().smsSent.empty());
      EXPECT_EQ(Link().sent.size(), 1u) << "no second get until the periodic step";
    }
  }
}

// Seven parts take ids 0 to 6, and the message goes by the first, 0. Two parts succeed, the third
// fails, and the folder becomes single, long. The single message goes out as {7, 0}; the long one
// then resumes with {0, 2}, not with its first part.
TEST_F(GuiDocSmsSend, LongMessageGoesPartByPartAndWhole) {
  Ready();
  ui_.messagesViewActive = true;
  doc_->SetMessagesViewFolder(kViewUnsent);
  doc_->SendMessage(Outgoing(7));
  Saves();
  // The third part fails once: the message goes behind the next one and resumes there.
  doc_->UpdateMessageSent(true, -1, 0);
  doc_->UpdateMessageSent(true, -1, 0);
  doc_->SendMessage(Outgoing(1));  // waits: a part is in flight
  doc_->UpdateMessageSent(false, DAL_RSP_CMS_ERROR, 41);
  EXPECT_EQ(Unsent().GetAt(1)->GetFragment(1)->Status, kSmsStatusSent);
  doc_->ProcessOutBox();
  doc_->UpdateMessageSent(true, -1, 0);  // the single message is sent and moves
  // A result for a part sends the next part of the same message, but a message sent whole does not
  // start the one behind it. That takes another pass of the outbox.
  doc_->ProcessOutBox();
  // Five results for parts 3 to 7: the first four each send the next part, the last one moves the
  // message to Sent.
  for (int i = 0; i < 5; ++i) doc_->UpdateMessageSent(true, -1, 0);

  const int single = 7;  // the ids of the long message are 0 to 6
  EXPECT_EQ(Link().smsSent,
            (Sends{{0, 0}, {0, 1}, {0, 2}, {single, 0}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}));
  EXPECT_EQ(Unsent().GetCount(), 0);
  ASSERT_EQ(Sent().GetCount(), 2);
  const CSmsMessage& whole = *Sent().GetAt(1);
  EXPECT_EQ(whole.GetFragmentCount(), 7);
  EXPECT_EQ(whole.FindUnsentFragment(), -1);
  EXPECT_EQ(whole.GetAttemptsLeft(), kSmsSendAttempts - 1) << "only the failed try counted";
  EXPECT_TRUE(ViewsRefreshed());
  EXPECT_TRUE(trace_.Contains("  Sending message ID:6 C:7:7 Len:6\n"));
  EXPECT_TRUE(trace_.Contains("  Moving message to sent items\n"));
  std::vector<std::string> saves = Saves();
  ASSERT_GE(saves.size(), 2u);
  // Keeps the last two saves only, as earlier results may have saved the Unsent file as well.
  saves.erase(saves.begin(), saves.end() - 2);
  EXPECT_EQ(saves, (std::vector<std::string>{"Unsent.mbx", "Sent.mbx"})) << "both, once the message moved";
}

TEST_F(GuiDocSmsSend, TheTraceNamesNoRecipientNorBody) {
  Ready();
  std::unique_ptr<CSmsMessage> message = Outgoing(3);
  // Taken before the move below, after which the pointer is empty.
  const std::string length = std::to_string(message->GetBodyText(false).size());
  doc_->SendMessage(std::move(message));
  doc_->UpdateMessageSent(true, -1, 0);
  // Together with the success above, this takes the trace through queuing, sending, a booked part
  // and a final error.
  doc_->UpdateMessageSent(false, DAL_RSP_CMS_ERROR, 8);
  const std::string text = trace_.Text();
  EXPECT_EQ(text.find("4479111"), std::string::npos);
  EXPECT_EQ(text.find("part "), std::string::npos);
  EXPECT_TRUE(trace_.Contains("SendMessage: Len: " + length + "\n"));
}

TEST_F(GuiDocSmsSend, ResultsWithNothingToBookAreIgnored) {
  Ready();
  doc_->UpdateMessageSent(true, -1, 0);
  EXPECT_TRUE(trace_.Contains("UpdateMessaegSent: No message being sent???\n"));

  doc_->SendMessage(Outgoing(1));
  ASSERT_EQ(doc_->GetFragmentInFlight(), 0);
  // The part is still in flight but its message is gone. The result must clear the in-flight mark
  // all the same, or the outbox would take every later message as waiting behind it.
  Unsent().RemoveAt(0);  // deleted by the user while its send was out
  Saves();
  doc_->UpdateMessageSent(false, DAL_RSP_CMS_ERROR, 8);
  EXPECT_TRUE(trace_.Contains("UpdateMessaegSent: Unable to find fragment ID: 0\n"));
  EXPECT_EQ(doc_->GetFragmentInFlight(), -1);
  EXPECT_EQ(Sent().GetCount(), 0);
  EXPECT_TRUE(Saves().empty());

  // The next message goes out.
  doc_->SendMessage(Outgoing(1));
  EXPECT_EQ(Link().smsSent.size(), 2u);
}

// Type 145 is the international format and gets a "+" unless the number already has one. Type 129
// is left as stored, and an empty number stays empty rather than turning into a lone "+".
TEST_F(GuiDocSmsSend, ServiceCentreNumber) {
  struct Row {
    const char* number;
    int32_t type;
    const char* text;
  } rows[] = {
      {"4479000", 145, "+4479000"},
      {"+4479000", 145, "+4479000"},
      {"079000", 129, "079000"},
      {"", 145, ""},
  };
  for (const Row& r : rows) {
    Centre(r.number, r.type);
    EXPECT_EQ(doc_->GetServiceCenterNumber(), r.text) << r.number << " " << r.type;
  }
}

TEST_F(GuiDocSmsSend, PeriodicStepAsksForWhatIsNeeded) {
  // A failed slot count and a failed phone-book size are asked for again.
  doc_->RequestSimSlotStatus();
  ASSERT_EQ(Link().sent, std::vector<int32_t>{DAL_CMD_GET_SMS_STORAGE_TYPE});
  Deliver(FakeLink::Record(DAL_KIND_RESPONSE, DAL_RSP_CMS_ERROR, {DAL_CMD_GET_SMS_STORAGE_TYPE, 500}));
  EXPECT_EQ(doc_->GetSlotStatusState(), SMS_REQ_NEEDED);
  doc_->ResetPhonebookMem();
  trace_.Clear();

  doc_->ProcessSendMessageTimer();
  const std::string text = trace_.Text();
  const size_t called = text.find("ProcessSendMessageTimer called\n");
  const size_t slots = text.find("ProcessSendMessageTimer: RequestSimSlotStatus\n");
  const size_t book = text.find("ProcessSendMessageTimer: RequestPhonebookMem\n");
  const size_t outbox = text.find("ProcessOutBox called\n");
  // A text not found gives npos, the largest size_t. The rising chain together with the last check
  // that outbox is not npos therefore proves that all four lines are there, in this order.
  EXPECT_LT(called, slots);
  EXPECT_LT(slots, book);
  EXPECT_LT(book, outbox);
  EXPECT_NE(outbox, std::string::npos);
  EXPECT_EQ(text.find("RetrieveUnreadMessages"), std::string::npos) << "the list was never read";
  EXPECT_EQ(doc_->GetSlotStatusState(), SMS_REQ_OUTSTANDING);
  EXPECT_EQ(doc_->GetPhonebookMemState(), SMS_REQ_OUTSTANDING);
  // Both requests count as outstanding, but only one is on the link at a time. The answer to the
  // first, even an error, lets the phone-book request go out.
  Deliver(FakeLink::Record(DAL_KIND_RESPONSE, DAL_RSP_CMS_ERROR, {DAL_CMD_GET_SMS_STORAGE_TYPE, 500}));
  EXPECT_EQ(Link().sent, (std::vector<int32_t>{DAL_CMD_GET_SMS_STORAGE_TYPE, DAL_CMD_GET_SMS_STORAGE_TYPE,
                                               DAL_CMD_GET_PHBK_MEM_SELECT}));
}

TEST_F(GuiDocSmsSend, PeriodicStepReadsUnreadMessagesOnceTheListIsRead) {
  Fresh(true);  // demo: the list counts as read
  doc_->ProcessSendMessageTimer();
  const CDalData& list = doc_->Item(GUIDOC_ITEM_SIM_SMS_LIST);
  // The first parameter word selects the messages: 0 lists the unread ones here, while the whole
  // list in the next test asks with 4.
  EXPECT_EQ(ParamWord(list.getParams, 0), 0) << "unread";
  EXPECT_NE(list.flags & DALDATA_VOLATILE, 0u);
  EXPECT_EQ(Link().sent, std::vector<int32_t>{DAL_CMD_LIST_SIM_SMS_MSG});
  EXPECT_TRUE(trace_.Contains("ProcessSendMessageTimer: RetrieveUnreadMessages\n"));
}

// The inbox is emptied when the list is requested, not when it arrives: no answer is delivered
// here and the count is already 0. The second call changes nothing, so one configuration and one
// list command are recorded.
TEST_F(GuiDocSmsSend, WholeListEmptiesTheInboxAndConfiguresFirst) {
  CSmsFolder& inbox = *doc_->SimInboxFolder();
  inbox.Add(Outgoing(1));
  doc_->RetrieveMessageData();
  doc_->RetrieveMessageData();  // outstanding: not again
  EXPECT_EQ(inbox.GetCount(), 0);
  EXPECT_EQ(doc_->GetSimMessageListState(), SMS_REQ_OUTSTANDING);
  EXPECT_EQ(Link().smsConfigs, (std::vector<std::pair<int32_t, int32_t>>{{2, 0}}));
  EXPECT_EQ(ParamWord(doc_->Item(GUIDOC_ITEM_SIM_SMS_LIST).getParams, 0), 4) << "all";
  EXPECT_EQ(Link().sent, std::vector<int32_t>{DAL_CMD_LIST_SIM_SMS_MSG});
}

}  // namespace
