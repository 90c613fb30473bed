// The unsolicited-code handlers called directly: a code's text to its event payload, and
// the continuation lines of the held events.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "dal/dal_codec.h"
#include "dal/dal_evt_payloads.h"
#include "dal/dal_payloads.h"
#include "dal/dal_unsol.h"

namespace {

// Exercises the decoding of unsolicited codes without a port or threads: each test hands a code's
// text to its handler and reads the payload the handler filled in. This helper clears the record
// first, so a field no handler wrote reads 0 or empty, and an id without a handler leaves the
// payload blank. For held events the tests then pass further lines to dalContinueHeldEvent, which
// answers pending, complete or malformed and fills the same record. Payload pointers taken through
// DalPayload point into that record, so they show later changes and must not outlive it.
std::unique_ptr<DalRspEvtRecord> Event(int32_t id, const char* text) {
  auto evt = std::make_unique<DalRspEvtRecord>();
  std::memset(evt.get(), 0, sizeof *evt);
  evt->kind = DAL_KIND_EVENT;
  evt->id = id;
  if (DalEvtHandler h = dalEvtHandlerFor(id)) h(evt.get(), text);
  return evt;
}

// The two id lists cover 0 to 31 once each, so giving a code a handler or taking one away means
// moving its id from one list to the other. The ids -1 and 32 check that the lookup answers null
// outside that range.
TEST(UnsolHandlers, RowsWithoutPayloadHaveNoHandler) {
  for (int32_t id : {5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 22, 29, 30, 31, -1, 32})
    EXPECT_EQ(dalEvtHandlerFor(id), nullptr) << id;
  for (int32_t id : {0, 1, 2, 3, 4, 6, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 28})
    EXPECT_NE(dalEvtHandlerFor(id), nullptr) << id;
  // Held events are a subset of those with a handler: their first line fills part of the payload
  // and the rest comes from continuation lines.
  for (int32_t id = 0; id < DAL_EVT_COUNT; ++id)
    EXPECT_EQ(dalEvtIsHeld(id), id == 3 || id == 6 || id == 18 || id == 19 || id == 20 || id == 23 || id == 28);
}

// The area and cell codes may be quoted and split by a comma, or bare and split by a dot. A
// further value after them is ignored, and empty text gives status 0 with both strings empty.
TEST(UnsolHandlers, Registration) {
  struct Case {
    const char* text;
    int32_t status;
    const char* lac;
    const char* cell;
  } cases[] = {
      {"1", 1, "", ""},
      {"5,\"00C3\",\"0010\"", 5, "00C3", "0010"},
      {"2,00C3.0A1B", 2, "00C3", "0A1B"},
      {"1,\"00C3\",\"0010\",2", 1, "00C3", "0010"},
      {"", 0, "", ""},
  };
  for (const Case& c : cases) {
    // Both registration codes must parse alike into the same payload type, so each text runs
    // through both ids.
    for (int32_t id : {DAL_EVT_GSM_REG_STATUS, DAL_EVT_GPRS_REG_STATUS}) {
      auto evt = Event(id, c.text);
      const auto* p = DalPayload<DalRegStatusEvent>(evt.get());
      EXPECT_EQ(p->status, c.status) << c.text;
      EXPECT_STREQ(p->lac, c.lac) << c.text;
      EXPECT_STREQ(p->cellId, c.cell) << c.text;
    }
  }
}

// Storage is 1 for SM and 0 for ME. Since 0 is also what a cleared record holds, an unknown
// storage has to be marked with -1.
TEST(UnsolHandlers, NewMessageAndStatusReportIndexes) {
  auto sm = Event(DAL_EVT_SMS_MSG_RCV, "\"SM\",3");
  EXPECT_EQ(DalPayload<DalSmsReceivedEvent>(sm.get())->storage, 1);
  EXPECT_EQ(DalPayload<DalSmsReceivedEvent>(sm.get())->simIndex, 3);
  auto me = Event(DAL_EVT_SMS_MSG_RCV, "\"ME\",12");
  EXPECT_EQ(DalPayload<DalSmsReceivedEvent>(me.get())->storage, 0);
  EXPECT_EQ(DalPayload<DalSmsReceivedEvent>(me.get())->simIndex, 12);
  auto unknown = Event(DAL_EVT_SMS_MSG_RCV, "\"MT\",3");
  EXPECT_EQ(DalPayload<DalSmsReceivedEvent>(unknown.get())->storage, -1);
  // The text carried index 3, but with an unknown storage the index is not reported and stays 0.
  EXPECT_EQ(DalPayload<DalSmsReceivedEvent>(unknown.get())->simIndex, 0);

  auto report = Event(DAL_EVT_SMS_STATUS_REPORT, "\"SR\",7");
  EXPECT_EQ(DalPayload<DalStatusReportEvent>(report.get())->simIndex, 7);
  // Without a second value the index reads 0 instead of failing.
  auto bare = Event(DAL_EVT_SMS_STATUS_REPORT, "\"SR\"");
  EXPECT_EQ(DalPayload<DalStatusReportEvent>(bare.get())->simIndex, 0);
}

TEST(UnsolHandlers, VoiceMailFiveValuesInOrder) {
  auto evt = Event(DAL_EVT_VOICE_MAIL_INDICATION, "1,2,3,4,5");
  const auto* p = DalPayload<DalVoiceMailEvent>(evt.get());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p->values[i], i + 1);
  // A line with fewer than five values fills the leading ones and leaves the rest at 0.
  auto shortLine = Event(DAL_EVT_VOICE_MAIL_INDICATION, "7,8");
  p = DalPayload<DalVoiceMailEvent>(shortLine.get());
  EXPECT_EQ(p->values[0], 7);
  EXPECT_EQ(p->values[1], 8);
  EXPECT_EQ(p->values[2], 0);
}

// "Hello world" packed as GSM 7-bit septets (11 septets in 10 octets).
constexpr const char* kHelloPacked = "C8329BFD06DDDF723619";

// The first line only opens the event; sender, time and text all come from the PDU line that
// follows.
TEST(UnsolHandlers, DirectSmsIsCompletedByItsPdu) {
  // The announced length does not decide completion: the PDU below has 30 octets, counting the
  // leading 00, and is still accepted against 24.
  auto evt = Event(DAL_EVT_SMS_MSG, ",24");
  // No service centre; SMS-DELIVER from +447123456789; GSM 7-bit; "Hello world".
  std::string pdu = std::string("00040C91447121436587000021101231540040") + "0B" + kHelloPacked;
  ASSERT_EQ(dalContinueHeldEvent(evt.get(), pdu.c_str()), kDalHeldComplete);
  const auto* sms = DalPayload<DalSmsRecord>(evt.get());
  EXPECT_EQ(sms->simIndex, 0);
  EXPECT_EQ(sms->status, 0);
  // Address digits are stored with each pair swapped: 44 71 21 43 65 87 reads as 44 17 12 34 56
  // 78, and type 91 adds the plus sign.
  EXPECT_STREQ(sms->originator, "+441712345678");
  EXPECT_STREQ(sms->text, "Hello world");
  // The time stamp swaps its digits as well: 21 10 12 gives year 12, month 01, day 21.
  EXPECT_EQ(sms->timeStamp.year, 12);
  EXPECT_EQ(sms->timeStamp.month, 1);
  EXPECT_EQ(sms->timeStamp.day, 21);
}

TEST(UnsolHandlers, DirectSmsWithoutPduIsDropped) {
  // In order: no hexadecimal, an odd number of digits, nothing at all, a blank between octets, and
  // another header where the PDU should be.
  for (const char* line : {"NOT A PDU", "0004A", "", "00 04", "+CMT: ,24"}) {
    auto evt = Event(DAL_EVT_SMS_MSG, ",24");
    EXPECT_EQ(dalContinueHeldEvent(evt.get(), line), kDalHeldMalformed) << line;
  }
}

TEST(UnsolHandlers, DirectSmsClaimingMoreThanPresentStaysInside) {
  // The user-data length claims 160 septets over 10 octets: only what is there is read.
  auto evt = Event(DAL_EVT_SMS_MSG, ",24");
  // A0 is 160, which would need 140 octets of packed septets. The 10 octets present hold at most
  // 11, and the message still completes instead of being refused.
  std::string pdu = std::string("00040C91447121436587000021101231540040") + "A0" + kHelloPacked;
  EXPECT_EQ(dalContinueHeldEvent(evt.get(), pdu.c_str()), kDalHeldComplete);
  EXPECT_LE(std::strlen(DalPayload<DalSmsRecord>(evt.get())->text), 200u);
}

// A cell-broadcast page: serial 0x4151 (scope 1, code 21, update 1), id 50, the given
// coding scheme, page 1 of 1, then the content.
std::string Page(const char* dcs, const std::string& content) {
  // The serial splits by bits: 0x4151 has 01 on top (scope 1), then ten bits 0000010101 (code 21),
  // then 0001 (update 1). The 11 after the coding scheme holds the page number and the page count,
  // four bits each.
  return std::string("41510032") + dcs + "11" + content;
}

TEST(UnsolHandlers, CellBroadcastPageHeaderFields) {
  // The first line carries just the page length, which ends up in pageLength; the other header
  // fields come from the page itself.
  auto evt = Event(DAL_EVT_BCAST_MSG, "10");
  ASSERT_EQ(dalContinueHeldEvent(evt.get(), Page("0F", kHelloPacked).c_str()), kDalHeldComplete);
  const auto* page = DalPayload<DalCellBroadcastPage>(evt.get());
  EXPECT_EQ(page->geographicalScope, 1);
  EXPECT_EQ(page->messageCode, 21);
  EXPECT_EQ(page->updateNumber, 1);
  EXPECT_EQ(page->messageId, 50);
  EXPECT_EQ(page->pageNumber, 1);
  EXPECT_EQ(page->pageCount, 1);
  EXPECT_EQ(page->pageLength, 10);
  // Only the first ten characters are compared, because the announced length is 10 while the
  // packed octets hold an eleventh.
  EXPECT_EQ(std::string(page->text).rfind("Hello worl", 0), 0u) << page->text;
}

TEST(UnsolHandlers, CellBroadcastTextOnlyFor7BitPagesBelow83) {
  struct Case {
    const char* header;
    const char* dcs;
    // The length expected in the payload, which differs from the header only where the header
    // exceeds 255.
    int pageLength;
    bool text;
  } cases[] = {
      {"10", "0F", 10, true},
      {"10", "1F", 10, false},   // coding bits 5-4 = 01
      {"10", "2F", 10, false},   // 10
      {"10", "3F", 10, false},   // 11
      {"83", "0F", 83, false},
      {"255", "0F", 255, false},  // claims 255 over 10 octets of content
      {"300", "0F", 255, false},  // held at 255, not wrapped to 44
  };
  for (const Case& c : cases) {
    auto evt = Event(DAL_EVT_BCAST_MSG, c.header);
    ASSERT_EQ(dalContinueHeldEvent(evt.get(), Page(c.dcs, kHelloPacked).c_str()), kDalHeldComplete);
    const auto* page = DalPayload<DalCellBroadcastPage>(evt.get());
    EXPECT_EQ(page->pageLength, c.pageLength) << c.header << " " << c.dcs;
    // A page whose text is not decoded still completes with its header fields set; an empty text
    // is the only sign.
    EXPECT_EQ(page->text[0] != 0, c.text) << c.header << " " << c.dcs;
  }
}

TEST(UnsolHandlers, CellBroadcastPageLengthBeyondContentIsBounded) {
  // 82 announced, 2 octets of content: only those are unpacked.
  auto evt = Event(DAL_EVT_BCAST_MSG, "82");
  ASSERT_EQ(dalContinueHeldEvent(evt.get(), Page("0F", "C834").c_str()), kDalHeldComplete);
  // Two octets are 16 bits, enough for two septets, so a longer text would mean reading past the
  // content.
  EXPECT_LE(std::strlen(DalPayload<DalCellBroadcastPage>(evt.get())->text), 2u);
}

TEST(UnsolHandlers, CellBroadcastWithoutPageIsDropped) {
  // The page header takes six octets. The first line has five, so its page octet is missing; the
  // last has non-hex digits where the coding scheme belongs.
  for (const char* line : {"4151003211", "XYZ", "", "41510032ZZ11C832"}) {
    auto evt = Event(DAL_EVT_BCAST_MSG, "10");
    EXPECT_EQ(dalContinueHeldEvent(evt.get(), line), kDalHeldMalformed) << line;
  }
}

TEST(UnsolHandlers, GetInputTakesPromptThenDefaultText) {
  // The values are kind, coding, echo, minimum and maximum length, in that order.
  auto evt = Event(DAL_EVT_STK_GET_INPUT, "2,0,1,4,8");
  const auto* p = DalPayload<DalStkGetInput>(evt.get());
  EXPECT_EQ(p->inputKind, 2);
  EXPECT_EQ(p->coding, 0);
  EXPECT_EQ(p->echo, 1);
  EXPECT_EQ(p->minLength, 4);
  EXPECT_EQ(p->maxLength, 8);
  // This event needs two more lines, told apart only by their order, so the first must leave it
  // pending.
  EXPECT_EQ(dalContinueHeldEvent(evt.get(), "\"Enter code\""), kDalHeldPending);
  EXPECT_EQ(dalContinueHeldEvent(evt.get(), "\"1234\""), kDalHeldComplete);
  EXPECT_STREQ(p->prompt, "Enter code");
  EXPECT_STREQ(p->defaultText, "1234");
}

TEST(UnsolHandlers, DisplayTextAndInkeyDecodeByCoding) {
  auto disp = Event(DAL_EVT_STK_DISP_TEXT, "1,0,8");
  const auto* d = DalPayload<DalStkDisplayText>(disp.get());
  EXPECT_EQ(d->first, 1);
  EXPECT_EQ(d->coding, 8);
  // Coding 8 means four hex digits per UCS-2 character: 0048 is H and 00E9 is é, stored as the
  // UTF-8 bytes C3 A9.
  EXPECT_EQ(dalContinueHeldEvent(disp.get(), "\"004800E9\""), kDalHeldComplete);
  EXPECT_STREQ(d->text, "H\xC3\xA9");

  // With no coding 8 in the header, the prompt below is taken as plain text.
  auto key = Event(DAL_EVT_STK_GET_INKEY, "1,0");
  EXPECT_EQ(dalContinueHeldEvent(key.get(), "\"Yes?\""), kDalHeldComplete);
  EXPECT_STREQ(DalPayload<DalStkGetInkey>(key.get())->prompt, "Yes?");
  EXPECT_EQ(DalPayload<DalStkGetInkey>(key.get())->inputKind, 1);
}

TEST(UnsolHandlers, OddOrNonHexUcs2TextStopsInside) {
  // The text is the last bytes of its buffer, so a read past its end shows under ASan.
  for (const char* text : {"0041004", "00410G42", "0", "ZZ"}) {
    auto evt = Event(DAL_EVT_STK_DISP_TEXT, "1,0,8");
    size_t n = std::strlen(text) + 1;
    // An allocation of exactly the text and its terminator leaves no slack behind it; a string
    // literal or std::string might hide an overrun.
    auto copy = std::make_unique<char[]>(n);
    std::memcpy(copy.get(), text, n);
    EXPECT_EQ(dalContinueHeldEvent(evt.get(), copy.get()), kDalHeldComplete);
    const char* out = DalPayload<DalStkDisplayText>(evt.get())->text;
    // Decoded as far as it is hexadecimal, or taken as it stands: never more than the text.
    std::string got(out);
    // For 0041004 the decoder may keep A from the first four digits and drop the incomplete 004,
    // or hand back the text unchanged. The test allows either.
    EXPECT_TRUE(got.empty() || got == "A" || got == text) << text << " -> " << got;
  }
}

TEST(UnsolHandlers, MenuQueuedWithItsLastAnnouncedItem) {
  auto evt = Event(DAL_EVT_STK_SELECT_ITEM, "\"Services\",0,3");
  const auto* m = DalPayload<DalMenuRecord>(evt.get());
  EXPECT_STREQ(m->title, "Services");
  EXPECT_EQ(m->itemCount, 3);
  EXPECT_EQ(dalContinueHeldEvent(evt.get(), "1:\"News\""), kDalHeldPending);
  EXPECT_EQ(dalContinueHeldEvent(evt.get(), "2:\"Weather\""), kDalHeldPending);
  // The third item completes the menu because three were announced. Its id 7 is kept as sent,
  // while its place in the array follows arrival.
  EXPECT_EQ(dalContinueHeldEvent(evt.get(), "7:\"Sport\""), kDalHeldComplete);
  EXPECT_EQ(m->itemsReceived, 3);
  EXPECT_EQ(m->item[0].id, 1);
  EXPECT_STREQ(m->item[1].text, "Weather");
  EXPECT_EQ(m->item[2].id, 7);
}

TEST(UnsolHandlers, MenuEndedByALineThatIsNoItem) {
  // An item id of 0, a line of another form and an empty line each end the list early. The menu
  // then completes with the two items it has, although five were announced.
  for (const char* end : {"0:\"Zero\"", "END", ""}) {
    auto evt = Event(DAL_EVT_STK_SETUP_MENU, "\"Main\",0,5");
    EXPECT_EQ(dalContinueHeldEvent(evt.get(), "1:\"A\""), kDalHeldPending);
    EXPECT_EQ(dalContinueHeldEvent(evt.get(), "2:\"B\""), kDalHeldPending);
    EXPECT_EQ(dalContinueHeldEvent(evt.get(), end), kDalHeldComplete) << end;
    EXPECT_EQ(DalPayload<DalMenuRecord>(evt.get())->itemsReceived, 2);
  }
}

TEST(UnsolHandlers, MenuNeverHoldsMoreThanItsRoom) {
  auto evt = Event(DAL_EVT_STK_SETUP_MENU, "\"Big\",0,25");
  const auto* m = DalPayload<DalMenuRecord>(evt.get());
  // The announced 25 is cut to the room in the record, so completion is reached at that count and
  // never waits for items that could not be stored.
  EXPECT_EQ(m->itemCount, kDalMenuItemMax);
  int result = kDalHeldPending;
  int lines = 0;
  // The bound of 25 lines keeps the loop finite if the event should stay pending.
  while (result == kDalHeldPending && lines < 25) {
    std::string line = std::to_string(lines + 1) + ":\"Item\"";
    result = dalContinueHeldEvent(evt.get(), line.c_str());
    ++lines;
  }
  EXPECT_EQ(result, kDalHeldComplete);
  EXPECT_EQ(lines, kDalMenuItemMax);
  EXPECT_EQ(m->itemsReceived, kDalMenuItemMax);
  EXPECT_EQ(m->item[19].id, 20);
}

TEST(UnsolHandlers, MenuItemsDecodeUcs2) {
  // The coding from the first line applies to the title and also to the item lines that come
  // later.
  auto evt = Event(DAL_EVT_STK_SELECT_ITEM, "\"00540056\",8,1");
  const auto* m = DalPayload<DalMenuRecord>(evt.get());
  EXPECT_STREQ(m->title, "TV");
  EXPECT_EQ(dalContinueHeldEvent(evt.get(), "4:\"0041\""), kDalHeldComplete);
  EXPECT_STREQ(m->item[0].text, "A");
  EXPECT_EQ(m->item[0].id, 4);
}

TEST(UnsolHandlers, PlayToneSendSmsCallAndStrings) {
  // The comma inside the quotes belongs to the text and must not shift the values after it.
  auto tone = Event(DAL_EVT_STK_PLAY_TONE, "\"Hi, you\",0,3,500");
  const auto* t = DalPayload<DalStkPlayTone>(tone.get());
  EXPECT_STREQ(t->text, "Hi, you");
  EXPECT_EQ(t->coding, 0);
  EXPECT_EQ(t->tone, 3);
  EXPECT_EQ(t->duration, 500);

  // A text of a single blank comes out as an empty string.
  auto sms = Event(DAL_EVT_STK_SEND_SMS, "\" \",0,2");
  EXPECT_STREQ(DalPayload<DalStkSendSms>(sms.get())->text, "");
  EXPECT_EQ(DalPayload<DalStkSendSms>(sms.get())->third, 2);
  auto sms2 = Event(DAL_EVT_STK_SEND_SMS, "\"0053\",8,1");
  EXPECT_STREQ(DalPayload<DalStkSendSms>(sms2.get())->text, "S");

  auto call = Event(DAL_EVT_STK_SETUP_CALL, "1,\"Call home\",0,\"+4412345\",2");
  const auto* c = DalPayload<DalStkSetupCall>(call.get());
  EXPECT_EQ(c->first, 1);
  EXPECT_STREQ(c->text, "Call home");
  EXPECT_STREQ(c->number, "+4412345");
  EXPECT_EQ(c->fifth, 2);

  for (int32_t id : {DAL_EVT_STK_SEND_SUP_SRV, DAL_EVT_STK_SEND_USSD}) {
    // Only the text follows the coding: 0042 becomes B, while the string to send keeps its
    // characters as they are.
    auto ss = Event(id, "\"0042\",8,\"*100#\"");
    const auto* s = DalPayload<DalStkSendString>(ss.get());
    EXPECT_STREQ(s->text, "B");
    EXPECT_EQ(s->coding, 8);
    EXPECT_STREQ(s->data, "*100#");
  }
}

TEST(UnsolHandlers, LongTextsAreCutInsideTheirFields) {
  std::string longText(1000, 'x');
  auto tone = Event(DAL_EVT_STK_PLAY_TONE, ("\"" + longText + "\",0,1,1").c_str());
  // 199 characters remain, with the terminator after them.
  EXPECT_EQ(std::strlen(DalPayload<DalStkPlayTone>(tone.get())->text), 199u);
  // Cutting the stored text must not stop the parsing: the values behind the long string are still
  // found.
  EXPECT_EQ(DalPayload<DalStkPlayTone>(tone.get())->tone, 1);
  auto reg = Event(DAL_EVT_GSM_REG_STATUS, ("1," + longText).c_str());
  EXPECT_EQ(std::strlen(DalPayload<DalRegStatusEvent>(reg.get())->lac), 199u);
}

}  // namespace
