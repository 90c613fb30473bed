// The link's direct commands: each wrapper's command records (class word, command, the whole
// argument area) as a stand-in for the DAL's send captures them, the SMS-SUBMIT block of a
// message fragment, and the GSM text test.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "dal/dal_arg_blocks.h"
#include "dal/dal_fw.h"
#include "document/modem_link.h"
#include "document/sms_message.h"
#include "platform/trace.h"
#include "tests/document/modem_link_fixture.h"

using namespace linktest;

namespace {

// Every record the link hands to the DAL; each send answers 100 + its position.
std::vector<DalCmdRecord>& Captured() {
  // CaptureSend is handed nothing but the record, so the captures live in one static list that the
  // tests share. It outlasts each test, which is why SetUp and the row loop empty it.
  static std::vector<DalCmdRecord> records;
  return records;
}
int CaptureSend(const DalCmdRecord* record) {
  // The record is copied by value, so a capture keeps what it held at the moment of the send,
  // whatever the link does with its own record afterwards.
  Captured().push_back(*record);
  // The size already counts the new record, so the first send after a clear answers 100 and the
  // second 101. A wrapper's return value therefore shows which send's answer it passed on.
  return 100 + static_cast<int>(Captured().size()) - 1;
}

// One field of an expected argument area: a word, or a text with its terminator.
struct Field {
  // Counted in bytes from the start of the argument area. Offset plus length has to stay inside
  // the area, because Build copies without checking.
  size_t offset;
  std::variant<int32_t, std::string> value;
};
struct Golden {
  int32_t classWord;
  int32_t cmdId;
  std::vector<Field> fields;
};

// The expected record: zero everywhere but the listed fields.
DalCmdRecord Build(const Golden& g) {
  DalCmdRecord r{};
  r.classWord = g.classWord;
  r.cmdId = g.cmdId;
  // Fields are written in list order, so where two overlap the later one wins.
  for (const Field& f : g.fields) {
    // Copying bytes puts the word down in the machine's own byte order and needs no alignment of
    // the offset. A text takes its size plus one byte, for the terminator.
    if (const auto* w = std::get_if<int32_t>(&f.value)) std::memcpy(r.args + f.offset, w, sizeof *w);
    else std::memcpy(r.args + f.offset, std::get<std::string>(f.value).c_str(), std::get<std::string>(f.value).size() + 1);
  }
  return r;
}

void ExpectRecords(const std::vector<Golden>& expected, const std::string& label) {
  // A wrong count leaves this function only, so the caller still goes on to its next row. It also
  // makes indexing both lists by the same position valid below.
  ASSERT_EQ(Captured().size(), expected.size()) << label;
  for (size_t i = 0; i < expected.size(); ++i) {
    const DalCmdRecord want = Build(expected[i]);
    const DalCmdRecord& got = Captured()[i];
    EXPECT_EQ(got.classWord, want.classWord) << label << " record " << i;
    EXPECT_EQ(got.cmdId, want.cmdId) << label << " record " << i;
    // The whole area is compared and not just the listed fields, so a stray non-zero byte in an
    // unlisted field or in padding fails as well.
    for (size_t b = 0; b < sizeof want.args; ++b) {
      if (got.args[b] == want.args[b]) continue;
      ADD_FAILURE() << label << " record " << i << ": byte " << b << " is " << int(got.args[b]) << ", wanted "
                    << int(want.args[b]);
      // One differing byte is reported per record, since a shifted field would otherwise give a
      // failure for each byte after it.
      break;
    }
  }
}

// Puts CaptureSend in place of the link's send for the length of one test. The link and document
// come from LinkBench.
class ModemLinkCommands : public LinkBench {
 protected:
  void SetUp() override {
    // The bench starts before the capture is installed, so nothing sent during the start can show
    // up among a test's records.
    Start();
    Captured().clear();
    // The procedure that was installed before is kept, and TearDown puts it back so that later
    // tests do not send into the capture.
    previous_ = SetModemLinkSend(CaptureSend);
  }
  void TearDown() override { SetModemLinkSend(previous_); }
  ModemLinkSendProc previous_ = nullptr;
};

// Text offsets are taken from the DAL's own argument structs, so the expected rows follow those
// structs if a field before the text changes size.
constexpr size_t kNewPinOffset = offsetof(DalNewPinArgs, newPin);
constexpr size_t kCbmIdsOffset = offsetof(DalCbmTypesArgs, messageIds);

// A wrapper with one record returns that send's answer, 100, and one with two records the last
// answer, 101. GetFwVersion and RequestSimInfo return a fixed 0 and 1 whatever their sends answer.
TEST_F(ModemLinkCommands, EachWrapperSendsItsGoldenRecords) {
  struct Row {
    const char* name;
    // The document is passed along with the link because some rows must set a flag on it before
    // they call the wrapper.
    std::function<int(CModemLink&, FakeDoc&)> call;
    int result;
    std::vector<Golden> records;
  };
  // Five bytes do not fill whole words: 1, 2, 3, 4 are expected as the little-endian word
  // 0x04030201, and the 5 as a one-character text at offset 4.
  const uint8_t block[] = {1, 2, 3, 4, 5};
  // The enabled broadcast row also shows the filtering of the id list: digits, commas and hyphens
  // stay, everything else goes. The input's "50,60-70" is kept, the quote, semicolon, line end and
  // "+CFUN=" drop out, and the last 4 joins on to give "50,60-704". A disabling record goes out
  // before the one with the list.
  const std::vector<Row> rows = {
      {"SendCommand", [&](CModemLink& l, FakeDoc&) { return l.SendCommand(DAL_CMD_SET_SMS_CONFIG, block, sizeof block); },
       100, {{0, DAL_CMD_SET_SMS_CONFIG, {{0, int32_t{0x04030201}}, {4, std::string("\x05")}}}}},
      {"ResetCard", [](CModemLink& l, FakeDoc&) { return l.ResetCard(); }, 100, {{0, DAL_CMD_RESET_CARD, {}}}},
      {"SetDownloadMode", [](CModemLink& l, FakeDoc&) { return l.SetDownloadMode(); }, 100,
       {{0, DAL_CMD_SET_DOWNLOAD_MODE, {}}}},
      {"EnterPin", [](CModemLink& l, FakeDoc&) { return l.EnterPin("2468"); }, 100,
       {{0, DAL_CMD_ENTER_PIN, {{0, std::string("2468")}}}}},
      {"SetNewPin", [](CModemLink& l, FakeDoc&) { return l.SetNewPin("13572468", "9753"); }, 100,
       {{0, DAL_CMD_SET_NEW_PIN, {{0, std::string("13572468")}, {kNewPinOffset, std::string("9753")}}}}},
      {"GetPhonebookMemSelect", [](CModemLink& l, FakeDoc&) { return l.GetPhonebookMemSelect(); }, 100,
       {{2, DAL_CMD_GET_PHBK_MEM_SELECT, {}}}},
      {"SetSmsStorageType", [](CModemLink& l, FakeDoc&) { return l.SetSmsStorageType(1); }, 100,
       {{1, DAL_CMD_SET_SMS_STORAGE_TYPE, {{0, 1}, {4, 4}, {8, 4}}}}},
      {"SetSmsNotifyStatus on", [](CModemLink& l, FakeDoc&) { return l.SetSmsNotifyStatus(true); }, 100,
       {{1, DAL_CMD_SET_SMS_NOTIFY_STATUS, {{0, 2}, {4, 1}, {8, 2}, {12, 2}, {16, 0}}}}},
      {"SetSmsNotifyStatus off", [](CModemLink& l, FakeDoc&) { return l.SetSmsNotifyStatus(false); }, 100,
       {{1, DAL_CMD_SET_SMS_NOTIFY_STATUS, {{0, 2}, {4, 1}, {8, 0}, {12, 2}, {16, 0}}}}},
      {"SetCbmSelectedTypes disabled", [](CModemLink& l, FakeDoc&) { return l.SetCbmSelectedTypes("50", false); },
       100, {{1, DAL_CMD_SET_CBM_SELECTED_TYPES, {{0, 1}}}}},
      {"SetCbmSelectedTypes enabled",
       [](CModemLink& l, FakeDoc&) { return l.SetCbmSelectedTypes(" 50,60-70\";\r\n+CFUN=4", true); }, 101,
       {{1, DAL_CMD_SET_CBM_SELECTED_TYPES, {{0, 1}}},
        {1, DAL_CMD_SET_CBM_SELECTED_TYPES, {{0, 0}, {kCbmIdsOffset, std::string("50,60-704")}}}}},
      {"SetSmsConfig", [](CModemLink& l, FakeDoc&) { return l.SetSmsConfig(3, 1); }, 100,
       {{1, DAL_CMD_SET_SMS_CONFIG, {{0, 3}, {4, 1}}}}},
      {"ModSmsMsgStatus", [](CModemLink& l, FakeDoc&) { return l.ModSmsMsgStatus(7); }, 100,
       {{1, DAL_CMD_MOD_SMS_MSG_STATUS, {{0, 7}}}}},
      {"GetVoiceMailStatus", [](CModemLink& l, FakeDoc&) { return l.GetVoiceMailStatus(2); }, 100,
       {{1, DAL_CMD_GET_VOICE_MAIL_STATUS, {{0, 2}}}}},
      {"SetGprsAttach on", [](CModemLink& l, FakeDoc&) { return l.SetGprsAttach(true); }, 100,
       {{3, DAL_CMD_SET_GPRS_ATTACH, {{0, 1}}}}},
      {"SetGprsAttach off", [](CModemLink& l, FakeDoc&) { return l.SetGprsAttach(false); }, 100,
       {{3, DAL_CMD_SET_GPRS_ATTACH, {}}}},
      {"SetOpState on, attach on connect",
       [](CModemLink& l, FakeDoc& d) {
         d.attachGprsOnConnect = true;
         // State 1 with the flag set sends the same record as SetSmsConfig(3, 1) first and the
         // state second, so the result is the second answer, 101.
         return l.SetOpState(1);
       },
       101, {{1, DAL_CMD_SET_SMS_CONFIG, {{0, 3}, {4, 1}}}, {1, DAL_CMD_SET_OP_STATE, {{0, 1}}}}},
      {"SetOpState off, attach on connect",
       [](CModemLink& l, FakeDoc& d) {
         // The flag is set here to show that it has no effect for state 4: a single record goes
         // out.
         d.attachGprsOnConnect = true;
         return l.SetOpState(4);
       },
       100, {{1, DAL_CMD_SET_OP_STATE, {{0, 4}}}}},
      {"SetOpState on", [](CModemLink& l, FakeDoc&) { return l.SetOpState(1); }, 100,
       {{1, DAL_CMD_SET_OP_STATE, {{0, 1}}}}},
      {"GetOpState", [](CModemLink& l, FakeDoc&) { return l.GetOpState(); }, 100, {{1, DAL_CMD_GET_OP_STATE, {}}}},
      {"GetFwVersion", [](CModemLink& l, FakeDoc&) { return l.GetFwVersion(); }, 0,
       {{1, DAL_CMD_GET_DEV_SER_NUM, {}}, {1, DAL_CMD_GET_DEV_SW_REV, {}}, {1, DAL_CMD_GET_DEV_MODEL_ID, {}}}},
      {"RequestSimInfo", [](CModemLink& l, FakeDoc&) { return l.RequestSimInfo(); }, 1,
       {{1, DAL_CMD_GET_SIM_ISMI, {}}, {1, DAL_CMD_GET_SIM_SRV_PRV_NAME, {}}, {1, DAL_CMD_GET_SIM_ICCID, {}}}},
      {"RequestSimInfo, character set confirmed",
       [](CModemLink& l, FakeDoc& d) {
         // A confirmed character set adds one command, and its place matters: after the ISMI
         // request and before the provider name is asked for.
         d.charsetConfirmed = true;
         return l.RequestSimInfo();
       },
       1,
       {{1, DAL_CMD_GET_SIM_ISMI, {}},
        {1, DAL_CMD_SET_CHARACTER_SET, {{0, 9}}},
        {1, DAL_CMD_GET_SIM_SRV_PRV_NAME, {}},
        {1, DAL_CMD_GET_SIM_ICCID, {}}}},
      {"OpenPassthrough",
       [](CModemLink& l, FakeDoc&) { return l.OpenPassthrough("C:\\Fw\\rv40.bin", 2, "qorww_PASSTHRU0", "qorww_LOG0"); },
       100,
       {{0, DAL_CMD_OPEN_PASSTHROUGH,
         {{0, std::string("C:\\Fw\\rv40.bin")},
          {offsetof(DalOpenPassthroughArgs, passthroughName), std::string("qorww_PASSTHRU0")},
          {offsetof(DalOpenPassthroughArgs, legacyName), std::string("qorww_LOG0")},
          {offsetof(DalOpenPassthroughArgs, flashType), 2}}}}},
      {"ClosePassthrough", [](CModemLink& l, FakeDoc&) { return l.ClosePassthrough(); }, 100,
       {{0, DAL_CMD_CLOSE_PASSTHROUGH, {}}}},
      {"FirmwareDownload", [](CModemLink& l, FakeDoc&) { return l.FirmwareDownload(); }, 100,
       {{0, DAL_CMD_FIRMWARE_DOWNLOAD, {}}}},
  };
  // The capture has to start before the first row, so that the PIN rows run under it.
  platform::TraceCapture trace;
  for (const Row& row : rows) {
    // Emptying the list restarts the answers at 100, and both document flags go back to false
    // because rows set them and the document is shared by all rows.
    Captured().clear();
    doc_->attachGprsOnConnect = false;
    doc_->charsetConfirmed = false;
    EXPECT_EQ(row.call(*link_, *doc_), row.result) << row.name;
    ExpectRecords(row.records, row.name);
  }
  // The codes went to the card only: no trace line names them.
  EXPECT_FALSE(trace.Contains("2468"));
  // This code ends in 2468, so a trace line holding it would fail the check above too.
  EXPECT_FALSE(trace.Contains("13572468"));
  EXPECT_FALSE(trace.Contains("9753"));
}

TEST_F(ModemLinkCommands, RequestSimInfoStoresTheDriverVersion) {
  link_->RequestSimInfo();
  EXPECT_EQ(doc_->driverVersion, "");  // the DAL is not open: no version
}

// The submit block of one fragment.
const DalSmsSubmit& SubmitOf(const DalCmdRecord& record) { return *DalArgs<DalSmsSubmit>(&record); }

CSmsMessage Message(const std::vector<std::string>& parts) {
  CSmsMessage m;
  // Clearing first makes fragment i exactly parts[i], with no fragment left from the message's
  // construction.
  m.ClearFragments();
  // AddFragment returns the index of the new fragment, which is where the text is then put.
  for (const std::string& p : parts) m.SetFragmentText(m.AddFragment(), p);
  return m;
}

TEST_F(ModemLinkCommands, SendSmsFillsTheSubmitBlock) {
  // A plain message with its own centre: no concatenation, numbers as written.
  CSmsMessage plain = Message({"Hello"});
  plain.SetServiceCenterNum("07700900001");
  plain.SetRecipient("+447700900123");
  plain.SetValidityIndex(2);
  plain.SetEncodeFormat(2);
  plain.SetNoSim(true);
  // A centre that differs from the message's own, so the record shows which of the two was used:
  // the message's own goes first.
  doc_->serviceCentre = "+449999999999";
  ASSERT_EQ(link_->SendSms(plain, 0), 100);

  // Three parts, the own centre empty: the document's, "+" removed; validity 7 gives 4.
  CSmsMessage split = Message({"one", "two", "three"});
  split.SetRecipient("07700900123");
  split.SetConcatRefNum(42);
  split.SetValidityIndex(7);
  doc_->serviceCentre = "+447000000001";
  // Fragment indexes count from 0 and the sequence in the block from 1, so index 1 must give
  // sequence 2 of 3 and the text "two".
  ASSERT_EQ(link_->SendSms(split, 1), 101);

  ASSERT_EQ(Captured().size(), 2u);
  for (const DalCmdRecord& r : Captured()) {
    EXPECT_EQ(r.classWord, 1);
    EXPECT_EQ(r.cmdId, DAL_CMD_SEND_SMS_MSG);
  }
  const DalSmsSubmit& a = SubmitOf(Captured()[0]);
  EXPECT_EQ(std::vector<int32_t>({a.concatenated, a.concatRef, a.totalParts, a.sequence}),
            std::vector<int32_t>({0, 0, 0, 0}));
  // The type follows from how the number is written: 129 without a leading "+", 145 with one. The
  // "+" itself is not sent, as the destination below shows.
  EXPECT_EQ(a.scaType, 129);
  EXPECT_STREQ(a.sca, "07700900001");
  EXPECT_EQ(a.destType, 145);
  EXPECT_STREQ(a.dest, "447700900123");
  EXPECT_EQ(a.validity, 2);
  EXPECT_EQ(a.coding, 2);
  // The value set through SetNoSim arrives in this field; the second message leaves it alone and
  // gets 0.
  EXPECT_EQ(a.statusReport, 1);
  EXPECT_STREQ(a.text, "Hello");

  const DalCmdRecord& raw = Captured()[1];
  int32_t scaType = 0;
  // Read at fixed byte offsets and not through the struct, so a change in the block's layout is
  // caught even though link and test share the struct. The type sits at byte 16 and the centre's
  // text at byte 20.
  std::memcpy(&scaType, raw.args + 16, sizeof scaType);
  EXPECT_EQ(scaType, 145);
  EXPECT_STREQ(reinterpret_cast<const char*>(raw.args + 20), "447000000001");
  const DalSmsSubmit& b = SubmitOf(raw);
  EXPECT_EQ(std::vector<int32_t>({b.concatenated, b.concatRef, b.totalParts, b.sequence}),
            std::vector<int32_t>({1, 42, 3, 2}));
  EXPECT_EQ(b.destType, 129);
  EXPECT_STREQ(b.dest, "07700900123");
  EXPECT_EQ(b.validity, 4);
  EXPECT_EQ(b.statusReport, 0);
  EXPECT_STREQ(b.text, "two");
}

TEST_F(ModemLinkCommands, SendSmsBoundsItsTexts) {
  // A fragment the message does not have: nothing is sent.
  CSmsMessage m = Message({"only"});
  // The only valid index of a one-part message is 0, so both the index just past the end and a
  // negative one are refused.
  EXPECT_EQ(link_->SendSms(m, 1), DAL_ERR_BAD_COMMAND);
  EXPECT_EQ(link_->SendSms(m, -1), DAL_ERR_BAD_COMMAND);
  EXPECT_TRUE(Captured().empty());

  // More than the codec's longest part (160 septets, at most three bytes a character) fits whole.
  std::string widest;
  // Each round adds the three bytes of one euro sign, 480 bytes in all.
  for (int i = 0; i < 160; ++i) widest += "\xE2\x82\xAC";
  CSmsMessage wide = Message({widest});
  ASSERT_EQ(link_->SendSms(wide, 0), 100);
  // Building the string stops at the first zero byte, so equality also proves that the text is
  // terminated right after its last character.
  EXPECT_EQ(std::string(SubmitOf(Captured()[0]).text), widest);

  // A body beyond the field is cut at a character boundary, never inside one.
  std::string longer;
  for (int i = 0; i < 400; ++i) longer += "\xE2\x82\xAC";
  CSmsMessage overlong = Message({longer});
  ASSERT_EQ(link_->SendSms(overlong, 0), 101);
  const std::string kept = SubmitOf(Captured()[1]).text;
  // Every character here has three bytes, so a length divisible by three means none was split. The
  // next two checks rule out a cut below 480 bytes and any change to the part that was kept.
  EXPECT_EQ(kept.size() % 3, 0u);
  EXPECT_GT(kept.size(), widest.size());
  EXPECT_EQ(kept, longer.substr(0, kept.size()));
}

TEST(ModemLinkGsmText, TellsGsmTextFromOtherText) {
  // An empty text has no character outside the alphabet, so it counts as GSM text.
  EXPECT_TRUE(CModemLink::IsGsmText(""));
  EXPECT_TRUE(CModemLink::IsGsmText("Hello @ 10:00"));
  EXPECT_TRUE(CModemLink::IsGsmText("\xC3\xBC \xE2\x82\xAC [x]"));  // "ü €": the default and its extension
  EXPECT_FALSE(CModemLink::IsGsmText("\xE4\xB8\xAD"));             // a CJK character
  // A lead byte with nothing after it makes the answer false; it is not skipped.
  EXPECT_FALSE(CModemLink::IsGsmText("\xC3"));                     // broken UTF-8
}

}  // namespace
