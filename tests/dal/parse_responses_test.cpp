// Answer lines to payloads, through the parser table.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dal/dal_charset.h"
#include "dal/dal_parsers.h"
#include "tests/dal/cops_answers.h"

namespace {

// Owns one record on the heap for the length of a test. As() gives a reference into that record,
// so a test either copies the payload with plain `auto` in the same statement as Parse, or keeps
// the Parsed itself alive while it uses a reference.
struct Parsed {
  std::unique_ptr<DalRspEvtRecord> rec = std::make_unique<DalRspEvtRecord>();
  template <class T>
  const T& As() const {
    return *DalPayload<T>(rec.get());
  }
};

// Looks the parser up by response id and feeds it the lines one after the other into the same
// record. A list answer therefore builds up across calls: two lines give two entries, not the last
// one alone.
Parsed Parse(int32_t rspId, const std::vector<std::string>& lines) {
  Parsed p;
  p.rec->kind = DAL_KIND_RESPONSE;
  p.rec->id = rspId;
  DalRspParser parser = dalRspParserFor(rspId);
  EXPECT_NE(parser, nullptr) << rspId;
  for (const std::string& line : lines) parser(p.rec.get(), line.c_str());
  return p;
}

// Walks the text character by character, taking each length from its lead byte. A text cut in the
// middle of a character fails, because the terminating zero is no continuation byte; the walk
// stops there and does not read past the end.
bool ValidUtf8(const char* s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte such as 0x80 matches no pattern and gives 0, which is refused below.
    int n = *p < 0x80 ? 1 : (*p >> 5) == 6 ? 2 : (*p >> 4) == 14 ? 3 : (*p >> 3) == 30 ? 4 : 0;
    if (n == 0) return false;
    for (int k = 1; k < n; ++k)
      if ((p[k] & 0xC0) != 0x80) return false;
    p += n;
  }
  return true;
}

// Restores the card's character set after a test changes it.
struct CharsetGuard {
  // Read when the guard is constructed, so the guard has to be declared before the test changes
  // the set. The destructor also runs when an ASSERT leaves the test early, which keeps the change
  // out of the tests that follow.
  int saved = dalGetCardCharset();
  ~CharsetGuard() { dalSetCardCharset(saved); }
};

// A text state must match exactly, case included, or it gives -1, while a number that can't be
// read gives 0. Further values after a comma are ignored ("3,1" gives 3). For a slot range the
// upper end counts: "(1-32)" gives 32, and "(1)", having no upper end, gives 0.
TEST(ParseResponses, EnumerationsGiveTheirIndexOrMinusOne) {
  struct Case {
    int32_t rsp;
    const char* text;
    int32_t want;
  } cases[] = {
      {DAL_RSP_PIN_STATUS, "SIM PIN", 1},
      {DAL_RSP_PIN_STATUS, "READY", 0},
      {DAL_RSP_PIN_STATUS, "PH-CORP PUK", 15},
      {DAL_RSP_PIN_STATUS, "sim pin", -1},
      {DAL_RSP_PIN_STATUS, "NO SUCH STATE", -1},
      {DAL_RSP_PIN_STATUS, "", -1},
      {DAL_RSP_OP_STATE, "1", 1},
      {DAL_RSP_OP_STATE, "x", 0},
      {DAL_RSP_SMS_MSG_FORMAT, "0", 0},
      {DAL_RSP_FREQ_BAND, "3,1", 3},
      {DAL_RSP_WRITE_SIM_SMS_MSG, "17", 17},
      {DAL_RSP_SEND_SMS_MSG, "255", 255},
      {DAL_RSP_SIM_PREFER_NET_NUM_SLOT, "(1-32)", 32},
      {DAL_RSP_SIM_PREFER_NET_NUM_SLOT, "(1)", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Parse(c.rsp, {c.text}).As<DalIntPayload>().value, c.want) << c.rsp << " " << c.text;
}

// Parsing this answer has a side effect beyond the record: it switches the set that later texts
// are decoded with, hence the guard.
TEST(ParseResponses, CharacterSetAnswerAlsoSetsTheCardSet) {
  CharsetGuard guard;
  EXPECT_EQ(Parse(DAL_RSP_CHARACTER_SET, {"\"UCS2\""}).As<DalIntPayload>().value, 9);
  EXPECT_EQ(dalGetCardCharset(), DAL_CHARSET_UCS2);
  // An unknown set is reported as -1 in the payload but leaves the set from the previous answer in
  // force.
  EXPECT_EQ(Parse(DAL_RSP_CHARACTER_SET, {"\"KOI8\""}).As<DalIntPayload>().value, -1);
  EXPECT_EQ(dalGetCardCharset(), DAL_CHARSET_UCS2);
}

TEST(ParseResponses, NumbersSaturate) {
  auto sig = Parse(DAL_RSP_SIGNAL_STRENGTH, {"99999999999999999999,-99999999999999"}).As<DalSignalPayload>();
  EXPECT_EQ(sig.quality, INT32_MAX);
  EXPECT_EQ(sig.bitErrorRate, INT32_MIN);
  // These two fields are 16 bits wide, so the limits are those of int16_t. Plain truncation would
  // turn 70000 into 4464 and -40000 into 25536, both believable values.
  auto pb = Parse(DAL_RSP_PHBK_ENTRIES, {"70000,\"1\",-40000,\"a\""}).As<DalPhbkPayload>();
  EXPECT_EQ(pb.entry[0].index, INT16_MAX);
  EXPECT_EQ(pb.entry[0].type, INT16_MIN);
}

TEST(ParseResponses, RegistrationTextsOnlyWithModeTwo) {
  auto r = Parse(DAL_RSP_GSM_REG_STATUS, {"2,1,\"00C3\",\"1A2B\""}).As<DalRegPart>();
  EXPECT_EQ(r.n, 2);
  EXPECT_EQ(r.status, 1);
  EXPECT_STREQ(r.lac, "00C3");
  EXPECT_STREQ(r.cellId, "1A2B");
  // The same texts are present in the line, but with mode 0 they are left out of the payload; the
  // status is still taken.
  auto r0 = Parse(DAL_RSP_GPRS_REG_STATUS, {"0,1,\"00C3\",\"1A2B\""}).As<DalRegPart>();
  EXPECT_EQ(r0.status, 1);
  EXPECT_STREQ(r0.lac, "");
  EXPECT_STREQ(r0.cellId, "");
}

TEST(ParseResponses, ListsStopAtTheirRoom) {
  std::vector<std::string> lines;
  // Line i carries class i + 1, so the class shows which line an entry came from. With ten entries
  // of room, class 10 in the last one proves that the eleventh line was dropped and did not
  // overwrite it.
  for (int i = 0; i < 11; ++i) lines.push_back("1," + std::to_string(i + 1) + ",\"+4912345\",145");
  auto fwd = Parse(DAL_RSP_CALL_FWD_CONFIG, lines).As<DalCallFwdPayload>();
  ASSERT_EQ(fwd.count, 10);
  EXPECT_EQ(fwd.entry[9].serviceClass, 10);
  EXPECT_STREQ(fwd.entry[0].number, "+4912345");
  EXPECT_EQ(fwd.entry[0].type, 145);

  // The third line has no class; it still makes an entry, with class 0.
  auto lock = Parse(DAL_RSP_LOCK_STATUS, {"1,1", "0,2", "0"}).As<DalLockPayload>();
  ASSERT_EQ(lock.count, 3);
  EXPECT_EQ(lock.entry[1].serviceClass, 2);
  EXPECT_EQ(lock.entry[2].serviceClass, 0);
}

TEST(ParseResponses, MsisdnConfigFlagsOnlyZeroToThree) {
  // Each number in the list is the index of a flag to set: 0, 2 and 3 set theirs, while -1, 7 and
  // 4 lie outside the four flags and must write nothing. Index 1 is not listed and stays 0.
  auto f = Parse(DAL_RSP_SIM_MSISDN_CONFIG, {"(0,2,-1,7,4,3)"}).As<DalMsisdnConfigPayload>();
  EXPECT_EQ(f.flag[0], 1);
  EXPECT_EQ(f.flag[1], 0);
  EXPECT_EQ(f.flag[2], 1);
  EXPECT_EQ(f.flag[3], 1);
  // The sign has to be read as part of the number; skipping it would set flag 3.
  auto g = Parse(DAL_RSP_SIM_MSISDN_CONFIG, {"(-3)"}).As<DalMsisdnConfigPayload>();
  EXPECT_EQ(g.flag[0] + g.flag[1] + g.flag[2] + g.flag[3], 0);
}

TEST(ParseResponses, PhoneBookNameKeepsCommasAndIsCutAtACharacter) {
  CharsetGuard guard;
  dalSetCardCharset(DAL_CHARSET_IRA);
  // The comma inside the quotes belongs to the name, so fields can't be split at every comma.
  auto pb = Parse(DAL_RSP_PHBK_ENTRIES, {"3,\"+49171\",145,\"Smith, J\"", "4,\"0301\",129,\"Bob\""})
                .As<DalPhbkPayload>();
  ASSERT_EQ(pb.count, 2);
  EXPECT_EQ(pb.entry[0].index, 3);
  EXPECT_STREQ(pb.entry[0].number, "+49171");
  EXPECT_EQ(pb.entry[0].type, 145);
  EXPECT_STREQ(pb.entry[0].name, "Smith, J");
  EXPECT_STREQ(pb.entry[1].name, "Bob");

  // 300 characters of two bytes each, sent by a card in UCS2.
  dalSetCardCharset(DAL_CHARSET_UCS2);
  // Four hexadecimal digits per character, so 1200 digits that become 600 bytes of UTF-8 before
  // the cut.
  std::string hex;
  for (int i = 0; i < 300; ++i) hex += "00FC";
  auto longName = Parse(DAL_RSP_PHBK_ENTRIES_MATCH, {"1,\"1\",129,\"" + hex + "\""}).As<DalPhbkPayload>();
  EXPECT_TRUE(ValidUtf8(longName.entry[0].name));
  // strlen counts bytes: 86 characters of two bytes are 172.
  EXPECT_EQ(std::strlen(longName.entry[0].name), 86u * 2);

  // An ASCII name of 300 characters keeps 86.
  dalSetCardCharset(DAL_CHARSET_IRA);
  auto ascii = Parse(DAL_RSP_PHBK_ENTRIES, {"1,\"1\",129,\"" + std::string(300, 'x') + "\""}).As<DalPhbkPayload>();
  // The same 86 with one-byte characters shows that the limit counts characters, not bytes.
  EXPECT_EQ(std::strlen(ascii.entry[0].name), 86u);
}

TEST(ParseResponses, LongTextsAreBoundedAndValid) {
  // A 5000-byte identity line with invalid bytes fits its field as valid UTF-8.
  std::string line(5000, 'A');
  // Index 198 is the last byte that fits, as the text keeps 199 bytes and a terminator. The broken
  // character therefore sits right at the cut, where replacing it and shortening the text have to
  // work together.
  line[198] = '\xC3';  // a lead byte without its continuation
  auto t = Parse(DAL_RSP_DEV_SER_NUM, {line}).As<DalTextPayload>();
  EXPECT_TRUE(ValidUtf8(t.text));
  EXPECT_EQ(std::strlen(t.text), 199u);
  EXPECT_EQ(t.text[198], '?');
  // The quotes are dropped wherever they stand, also the pair in the middle, which joins the two
  // halves.
  auto iccid = Parse(DAL_RSP_SIM_ICCID, {"\"8949\"\"0000\""}).As<DalTextPayload>();
  EXPECT_STREQ(iccid.text, "89490000");
}

TEST(ParseResponses, SmsStorageStopsAtAnUnknownName) {
  // The storage indexes do not follow the order in the line: SM is 1, SR is 2 and ME is 0.
  auto ok = Parse(DAL_RSP_SMS_STORAGE_TYPE, {"\"SM\",3,20,\"SR\",1,10,\"ME\",0,5"}).As<DalSmsStoragePayload>();
  EXPECT_EQ(ok.part[0].storage, 1);
  EXPECT_EQ(ok.part[0].used, 3);
  EXPECT_EQ(ok.part[1].storage, 2);
  EXPECT_EQ(ok.part[1].total, 10);
  EXPECT_EQ(ok.part[2].storage, 0);
  EXPECT_EQ(ok.part[2].total, 5);
  auto bad = Parse(DAL_RSP_SMS_STORAGE_TYPE, {"\"SM\",3,20,\"XX\",1,10,\"ME\",0,5"}).As<DalSmsStoragePayload>();
  EXPECT_EQ(bad.part[0].total, 20);
  EXPECT_EQ(bad.part[1].storage, -1);
  EXPECT_EQ(bad.part[1].used, 0);
  // Storage 0 is also the index of ME, so this line alone does not show that parsing stopped. The
  // total does: it is 0 here, not the 5 from the line.
  EXPECT_EQ(bad.part[2].storage, 0);
  EXPECT_EQ(bad.part[2].total, 0);
}

TEST(ParseResponses, OperatorsAndSettings) {
  CharsetGuard guard;
  dalSetCardCharset(DAL_CHARSET_IRA);
  // One group per line here. The second has a comma inside its name and an extra number after the
  // numeric code; neither may shift the other fields.
  auto nets = Parse(DAL_RSP_NET_OP, {"(2,\"Net One\",\"N1\",\"26201\")", "(1,\"Two, Ltd\",\"N2\",\"26202\",2)"})
                  .As<DalNetOpPayload>();
  ASSERT_EQ(nets.count, 2);
  EXPECT_EQ(nets.entry[0].status, 2);
  EXPECT_STREQ(nets.entry[0].longName, "Net One");
  EXPECT_STREQ(nets.entry[0].shortName, "N1");
  EXPECT_STREQ(nets.entry[0].numeric, "26201");
  EXPECT_STREQ(nets.entry[1].longName, "Two, Ltd");
  EXPECT_STREQ(nets.entry[1].numeric, "26202");
}

// The standard operator scan: one line, one entry per group; the mode and format ranges
// after the empty element are no operators.
TEST(ParseResponses, OperatorScanOnOneLine) {
  CharsetGuard guard;
  dalSetCardCharset(DAL_CHARSET_IRA);
  auto nets = Parse(DAL_RSP_NET_OP, {dal_test::StandardOperatorScan(13)}).As<DalNetOpPayload>();
  ASSERT_EQ(nets.count, 13);
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(nets.entry[i].status, i == 0 ? 2 : 1) << i;
    EXPECT_EQ(nets.entry[i].longName, dal_test::ScanOperatorName(i + 1)) << i;
    // Numbers are padded to two digits: i = 8 gives "09" and i = 9 gives "10".
    EXPECT_EQ(nets.entry[i].shortName, "OPNET" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1)) << i;
    EXPECT_EQ(nets.entry[i].numeric, "262" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1)) << i;
  }
  const struct {
    const char* line;
    int count;
    const char* lastNumeric;
  } cases[] = {
      {",,(0-4),(0-2)", 0, ""},                                        // no network found
      {"(1,\"A\",\"A\",\"26201\"),(3,\"B\",\"B\",\"26202\")", 2, "26202"},  // without the ranges
      {"(1,\"A\",\"A\",\"26201\"),,(0,1,2,3,4),(0,1,2)", 1, "26201"},       // ranges as lists
      {"(1,\"A\",\"A\",\"26201\"),(2,\"B\",\"B\",\"262", 2, "262"},       // cut off by the line end
  };
  for (const auto& c : cases) {
    auto p = Parse(DAL_RSP_NET_OP, {c.line}).As<DalNetOpPayload>();
    EXPECT_EQ(p.count, c.count) << c.line;
    // With no entries there is no last one, and the index would be -1.
    if (c.count > 0) {
      EXPECT_STREQ(p.entry[c.count - 1].numeric, c.lastNumeric) << c.line;
    }
  }
  // More groups than the list holds: the first 20.
  auto many = Parse(DAL_RSP_NET_OP, {dal_test::StandardOperatorScan(25)}).As<DalNetOpPayload>();
  EXPECT_EQ(many.count, kDalNetOpMax);
  // The code of the twentieth group: later groups are dropped and do not replace the last entry.
  EXPECT_STREQ(many.entry[kDalNetOpMax - 1].numeric, "26220");

  auto cur = Parse(DAL_RSP_CUR_REG_NET_OP, {"0,0,\"Net One\""}).As<DalOperatorPart>();
  EXPECT_EQ(cur.format, 0);
  EXPECT_STREQ(cur.name, "Net One");
  auto spn = Parse(DAL_RSP_SIM_SRV_PRV_NAME, {"\"Provider\""}).As<DalSpnPayload>();
  EXPECT_STREQ(spn.name, "Provider");
  // The answer holds just the name, so the condition reads 0.
  EXPECT_EQ(spn.displayCondition, 0);

  auto mem = Parse(DAL_RSP_PHBK_MEM_SELECT, {"\"SM\",12,250"}).As<DalPhbkMemPayload>();
  // Phone-book memories have their own numbering: "SM" is 2 here but 1 among the SMS storages.
  EXPECT_EQ(mem.memory, 2);
  EXPECT_EQ(mem.used, 12);
  EXPECT_EQ(mem.total, 250);
  EXPECT_EQ(Parse(DAL_RSP_PHBK_MEM_SELECT, {"\"ZZ\",1,2"}).As<DalPhbkMemPayload>().memory, -1);

  auto ctx = Parse(DAL_RSP_GPRS_CONTEXT, {"1,\"IP\",\"internet.example\",\"0.0.0.0\",0,1"}).As<DalPdpContextPayload>();
  ASSERT_EQ(ctx.count, 1);
  EXPECT_STREQ(ctx.entry[0].apn, "internet.example");
  // Taken from the last number in the line, not from the 0 before it.
  EXPECT_EQ(ctx.entry[0].headerCompression, 1);

  auto cbm = Parse(DAL_RSP_CBM_SELECTED_TYPES, {"0,\"0,1,50-60\",\"0-3\""}).As<DalCbmTypesPayload>();
  // A quoted list stays one text; its commas and ranges are not split or expanded.
  EXPECT_STREQ(cbm.messageIds, "0,1,50-60");
  EXPECT_STREQ(cbm.codingSchemes, "0-3");

  auto notify = Parse(DAL_RSP_SMS_NOTIFY_STATUS, {"2,1,0,2,0"}).As<DalSmsNotifyPayload>();
  EXPECT_EQ(notify.mode, 2);
  EXPECT_EQ(notify.ds, 2);
  auto vm = Parse(DAL_RSP_VOICE_MAIL_SRV_CTR_NUM, {"1,\"+4917722\",145"}).As<DalVoiceMailNumberPayload>();
  EXPECT_STREQ(vm.number, "+4917722");
  EXPECT_EQ(vm.type, 145);
  auto pins = Parse(DAL_RSP_PINPUK_REMAINING, {"3,10,3,10"}).As<DalIntsPayload>();
  EXPECT_EQ(pins.value[1], 10);
  EXPECT_EQ(pins.value[3], 10);
  auto pn = Parse(DAL_RSP_SIM_PREFER_NET, {"1,\"26201\"", "2,\"23203\""}).As<DalPreferNetPayload>();
  ASSERT_EQ(pn.count, 2);
  EXPECT_STREQ(pn.entry[1].name, "23203");
}

// Each part is parsed under its own response id into the one record. The checks come after the
// last call, so they also show that a later part leaves the fields of the earlier ones alone.
TEST(ParseResponses, StatusMacroFilledPartByPart) {
  auto rec = std::make_unique<DalRspEvtRecord>();
  rec->id = DAL_RSP_STATUS_MACRO;
  dalParseStatusMacroPart(rec.get(), DAL_RSP_OP_STATE, "1");
  dalParseStatusMacroPart(rec.get(), DAL_RSP_SIGNAL_STRENGTH, "17,99");
  dalParseStatusMacroPart(rec.get(), DAL_RSP_GSM_REG_STATUS, "2,1,\"00C3\",\"1A2B\"");
  dalParseStatusMacroPart(rec.get(), DAL_RSP_GPRS_REG_STATUS, "0,5");
  dalParseStatusMacroPart(rec.get(), DAL_RSP_CUR_REG_NET_OP, "0,2,\"26201\"");
  const auto& m = *DalPayload<DalStatusMacroRecord>(rec.get());
  EXPECT_EQ(m.lastPart, 19);
  EXPECT_EQ(m.functionality, 1);
  EXPECT_EQ(m.quality, 17);
  EXPECT_EQ(m.bitErrorRate, 99);
  EXPECT_STREQ(m.gsmReg.cellId, "1A2B");
  EXPECT_EQ(m.gprsReg.status, 5);
  EXPECT_EQ(m.op.format, 2);
  EXPECT_STREQ(m.op.name, "26201");
}

TEST(ParseResponses, OperatorListHoldsItsRowsInOrder) {
  CharsetGuard guard;
  dalSetCardCharset(DAL_CHARSET_IRA);
  std::vector<std::string> lines;
  for (int i = 0; i < 40; ++i)
    lines.push_back("\"" + std::to_string(20000 + i) + "\",\"Operator number " + std::to_string(i) + "\"");
  Parsed first = Parse(DAL_RSP_GET_OPERATOR_LIST, lines);
  // Parsed before the first list is checked, so rows kept in storage common to both records would
  // show up as changed.
  Parsed second = Parse(DAL_RSP_GET_OPERATOR_LIST, {"\"99999\",\"Other\""});
  const auto& list = first.As<DalOperatorListPayload>();
  ASSERT_EQ(list.count, 40);
  EXPECT_EQ(list.dropped, 0);
  for (int i = 0; i < 40; ++i) {
    const char *numeric = nullptr, *name = nullptr;
    ASSERT_TRUE(dalOperatorListRow(&list, i, &numeric, &name)) << i;
    EXPECT_EQ(std::string(numeric), std::to_string(20000 + i));
    EXPECT_EQ(std::string(name), "Operator number " + std::to_string(i));
  }
  // The index equal to the count is already out of range and is refused.
  EXPECT_FALSE(dalOperatorListRow(&list, 40, nullptr, nullptr));
  EXPECT_EQ(second.As<DalOperatorListPayload>().count, 1);
  // The first record is untouched by the second list.
  const char* name = nullptr;
  // An output the caller does not want may be passed as null.
  ASSERT_TRUE(dalOperatorListRow(&list, 39, nullptr, &name));
  EXPECT_STREQ(name, "Operator number 39");
}

TEST(ParseResponses, OperatorListKeepsItsRowsWhenFull) {
  CharsetGuard guard;
  dalSetCardCharset(DAL_CHARSET_IRA);
  Parsed p;
  p.rec->id = DAL_RSP_GET_OPERATOR_LIST;
  DalRspParser parser = dalRspParserFor(DAL_RSP_GET_OPERATOR_LIST);
  // Both texts are longer than a row keeps, so the cut is tested together with the full list.
  const std::string line = "\"123456789\",\"" + std::string(400, 'n') + "\"";
  int lines = 0;
  // Adds rows until the first one is dropped. The bound on the lines ends the loop should that not
  // happen.
  while (p.As<DalOperatorListPayload>().dropped == 0 && lines < 100000) {
    parser(p.rec.get(), line.c_str());
    ++lines;
  }
  const auto& list = p.As<DalOperatorListPayload>();
  // The last line sent is the dropped one; all those before it must be stored.
  EXPECT_EQ(list.count, lines - 1);
  EXPECT_LE(static_cast<size_t>(list.used), kDalOperatorListBytes);
  const char *numeric = nullptr, *name = nullptr;
  // The last stored row must be whole and readable. Its limits include the terminator: 8 leaves 7
  // digits and 150 leaves 149 letters.
  ASSERT_TRUE(dalOperatorListRow(&list, list.count - 1, &numeric, &name));
  EXPECT_STREQ(numeric, "1234567");  // text 8
  EXPECT_EQ(std::strlen(name), 149u);  // text 150
}

TEST(ParseResponses, MenuHeaderAndItems) {
  // The header has to come first: it sets the title, the coding and the announced item count, and
  // the items are then added to the same record.
  Parsed p = Parse(DAL_RSP_STK_SETUP_MENU, {"\"Services\",0,3"});
  dalParseMenuItem(p.rec.get(), "1:\"News\"");
  dalParseMenuItem(p.rec.get(), "2:\"Games, fun\"");
  // Id 0 is not stored as an item, so two are received although the header announced three.
  dalParseMenuItem(p.rec.get(), "0:\"not an item\"");
  const auto& m = p.As<DalMenuRecord>();
  EXPECT_EQ(m.coding, 0);
  EXPECT_EQ(m.itemCount, 3);
  ASSERT_EQ(m.itemsReceived, 2);
  EXPECT_EQ(m.item[1].id, 2);
  EXPECT_STREQ(m.title, "Services");
  EXPECT_STREQ(m.item[1].text, "Games, fun");

  // UCS-2 coding: title and items in hexadecimal.
  Parsed u = Parse(DAL_RSP_STK_SETUP_MENU, {"\"004D00FC\",1,1"});
  // The item line does not name its coding; the 1 from the header makes its text be read as
  // hexadecimal.
  dalParseMenuItem(u.rec.get(), "7:\"00E9\"");
  // Two groups of four digits, 004D and 00FC, become "M" and "ü" in UTF-8.
  EXPECT_STREQ(u.As<DalMenuRecord>().title, "Mü");
  EXPECT_STREQ(u.As<DalMenuRecord>().item[0].text, "é");
  EXPECT_EQ(u.As<DalMenuRecord>().item[0].id, 7);

  DalMenuRecord big{};
  dalParseMenuHeader(&big, "\"T\",0,99");
  // The announced 99 is limited to the room in the record.
  EXPECT_EQ(big.itemCount, kDalMenuItemMax);
  // The result says whether the line has the form of an item, not whether it was stored: it is
  // still 1 for the lines that come after the record is full.
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(dalParseMenuItemLine(&big, (std::to_string(i) + ":\"x\"").c_str()), 1);
  EXPECT_EQ(big.itemsReceived, kDalMenuItemMax);
  // Text without a number and a colon gives 0, which lets a caller tell it from an item line.
  EXPECT_EQ(dalParseMenuItemLine(&big, "Back"), 0);
}

}  // namespace
