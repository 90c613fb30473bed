// The link's error answers and completions outside the data manager: what each answer to
// each command does to the document, and the trace lines that go with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dal/dal.h"
#include "document/gui_doc_states.h"
#include "document/main_window.h"
#include "document/modem_link.h"
#include "platform/message_target.h"
#include "platform/trace.h"
#include "tests/document/fake_link.h"
#include "tests/document/modem_link_fixture.h"

using namespace linktest;

namespace {

// Passes hand-built response records straight to the link's dalEventCallback, with no DAL opened
// and no card. The link turns an answer into document calls, which FakeDoc records, and into trace
// lines, which a TraceCapture made beforehand collects. Both are read as soon as the callback
// returns, so no message loop is pumped. The window's handler is empty; it only has to exist,
// because without a main window the link handles no error.
class ModemLinkErrors : public LinkBench {
 protected:
  void SetUp() override {
    Start();
    SetMainWindow(window_.Handle());
  }
  // The main window's handle is global, and the base class destroys the link after window_ is
  // gone; clearing it here keeps the link and later tests from finding a dead target.
  void TearDown() override { SetMainWindow(platform::kNullTarget); }

  // Delivers an error answer through the dispatch, as the DAL hands it on.
  void Answer(int32_t rspId, int32_t cmdId, int32_t error) {
    link_->dalEventCallback(doctest::FakeLink::Record(DAL_KIND_RESPONSE, rspId, {cmdId, error}));
  }

  platform::MessageTarget window_{[](const platform::Message&) {}};
};

TEST_F(ModemLinkErrors, ErrorAnswersBecomeDocumentCalls) {
  struct Row {
    const char* name;
    int32_t rspId, cmdId, error;
    std::vector<int32_t> events;
    const char* trace;  // a line expected in the trace, or null
    int phonebookResets = 0, smsConfigFailures = 0;
    std::vector<std::vector<int32_t>> sent = {};
  };
  // The command decides what a code means: CME 10 posts NO_SIM after a radio switch, resets the
  // phone-book memory after its query, and does neither after ENTER_PIN. CME 16 is a bad PUK on
  // SET_NEW_PIN but unhandled on SET_OP_STATE. The 10 in the CMS, time-out and parser rows shows
  // that the CME meaning stays with CME answers; the 77 of the SMS time-out reaches the document
  // as -1.
  const std::vector<Row> rows = {
      {"CME 10 to a radio switch", DAL_RSP_CME_ERROR, DAL_CMD_SET_OP_STATE, 10, {GUIDOC_EV_PIN_STATUS_NO_SIM},
       "*** HandleError: CME Error: 10 (cmdId = 1) "},
      {"CME 5", DAL_RSP_CME_ERROR, DAL_CMD_GET_OP_STATE, 5, {GUIDOC_EV_PIN_STATUS_ERROR_PH_SIM_PIN}, nullptr},
      {"CME 11", DAL_RSP_CME_ERROR, DAL_CMD_GET_OP_STATE, 11, {GUIDOC_EV_PIN_STATUS_ERROR_SIM_PIN}, nullptr},
      {"CME 12", DAL_RSP_CME_ERROR, DAL_CMD_GET_OP_STATE, 12, {GUIDOC_EV_PIN_STATUS_ERROR_SIM_PUK}, nullptr},
      {"CME 250", DAL_RSP_CME_ERROR, DAL_CMD_SET_GPRS_ATTACH, 250, {GUIDOC_EV_SIM_UNREGISTERED}, nullptr},
      {"CME 22, handled silently", DAL_RSP_CME_ERROR, DAL_CMD_GET_OP_STATE, 22, {}, nullptr},
      {"CME 16 on SET_NEW_PIN", DAL_RSP_CME_ERROR, DAL_CMD_SET_NEW_PIN, 16, {GUIDOC_EV_PIN_STATUS_BAD_PUK}, nullptr},
      {"CME 12 on SET_NEW_PIN", DAL_RSP_CME_ERROR, DAL_CMD_SET_NEW_PIN, 12, {}, nullptr},
      {"CME 16 elsewhere", DAL_RSP_CME_ERROR, DAL_CMD_SET_OP_STATE, 16, {}, "*** Unhandled error response: 16\n"},
      {"CME 10 on ENTER_PIN", DAL_RSP_CME_ERROR, DAL_CMD_ENTER_PIN, 10, {}, nullptr},
      {"CMS 10 goes no further", DAL_RSP_CMS_ERROR, DAL_CMD_SET_OP_STATE, 10, {},
       "*** HandleError: CMS Error: 10 (cmdId = 1) "},
      {"time-out", DAL_RSP_CMD_TIMEOUT, DAL_CMD_SET_OP_STATE, 10, {}, "*** HandleError: Timeout (cmdId = 1) "},
      {"parser error", DAL_RSP_AT_PARSER_ERROR, DAL_CMD_SET_OP_STATE, 10, {},
       "*** HandleError: AT Parser Error (cmdId = 1) "},
      {"phone-book memory", DAL_RSP_CME_ERROR, DAL_CMD_GET_PHBK_MEM_SELECT, 10, {}, nullptr, 1},
      {"SMS send, CMS", DAL_RSP_CMS_ERROR, DAL_CMD_SEND_SMS_MSG, 500, {}, nullptr, 0, 0,
       {{0, DAL_RSP_CMS_ERROR, 500}}},
      {"SMS send, CME 10", DAL_RSP_CME_ERROR, DAL_CMD_SEND_SMS_MSG, 10, {}, nullptr, 0, 0,
       {{0, DAL_RSP_CME_ERROR, 10}}},
      {"SMS send, time-out", DAL_RSP_CMD_TIMEOUT, DAL_CMD_SEND_SMS_MSG, 77, {}, nullptr, 0, 0,
       {{0, DAL_RSP_CMD_TIMEOUT, -1}}},
      {"SMS config, parser error", DAL_RSP_AT_PARSER_ERROR, DAL_CMD_SET_SMS_CONFIG, 0, {}, "SetSmsConfigFailed\n", 0,
       1},
      {"SMS config, CME 10", DAL_RSP_CME_ERROR, DAL_CMD_SET_SMS_CONFIG, 10, {}, nullptr},
      {"voice mail, parser error", DAL_RSP_AT_PARSER_ERROR, DAL_CMD_GET_VOICE_MAIL_STATUS, 0, {},
       "VoiceMailModeFailed\n", 0, 1},
      {"voice mail, CME 10", DAL_RSP_CME_ERROR, DAL_CMD_GET_VOICE_MAIL_STATUS, 10, {GUIDOC_EV_PIN_STATUS_NO_SIM},
       nullptr},
  };
  for (const Row& row : rows) {
    FakeDoc& d = *doc_;
    d.events.clear();
    d.sent.clear();
    d.phonebookMemResets = d.smsConfigFailures = 0;
    platform::TraceCapture trace;
    Answer(row.rspId, row.cmdId, row.error);
    EXPECT_EQ(d.events, row.events) << row.name;
    EXPECT_EQ(d.phonebookMemResets, row.phonebookResets) << row.name;
    EXPECT_EQ(d.smsConfigFailures, row.smsConfigFailures) << row.name;
    EXPECT_EQ(d.sent, row.sent) << row.name;
    if (row.trace) {
      EXPECT_TRUE(trace.Contains(row.trace)) << row.name << "\n" << trace.Text();
    }
    // Checked both ways for every row: only CME 16 on SET_OP_STATE may trace "Unhandled", which
    // holds CME 22 to its silence. The null test comes first because a std::string cannot be built
    // from a null pointer.
    EXPECT_EQ(trace.Contains("Unhandled"), row.trace && std::string(row.trace).find("Unhandled") != std::string::npos) << row.name;
  }
}

TEST_F(ModemLinkErrors, AParserErrorOnTheProviderNameEmptiesIt) {
  doc_->providerName = "Operator";
  doc_->providerNamePresent = true;
  // The name is filled in beforehand so that a change shows: this CME error leaves it alone, while
  // the parser error clears both the text and the present flag.
  Answer(DAL_RSP_CME_ERROR, DAL_CMD_GET_SIM_SRV_PRV_NAME, 100);
  EXPECT_EQ(doc_->providerName, "Operator");
  Answer(DAL_RSP_AT_PARSER_ERROR, DAL_CMD_GET_SIM_SRV_PRV_NAME, 0);
  EXPECT_EQ(doc_->providerName, "");
  EXPECT_FALSE(doc_->providerNamePresent);
}

TEST_F(ModemLinkErrors, WithoutAMainWindowNothingHappens) {
  SetMainWindow(platform::kNullTarget);
  platform::TraceCapture trace;
  // In the table above this answer posts NO_SIM; here the link stops before even its HandleError
  // trace line.
  Answer(DAL_RSP_CME_ERROR, DAL_CMD_SET_OP_STATE, 10);
  Answer(DAL_RSP_CMS_ERROR, DAL_CMD_SEND_SMS_MSG, 500);
  EXPECT_TRUE(doc_->events.empty());
  EXPECT_TRUE(doc_->sent.empty());
  EXPECT_FALSE(trace.Contains("HandleError"));
}

TEST_F(ModemLinkErrors, CompletionsAdvanceTheSmsConfiguration) {
  // A completion carries just the command id. The SMS configuration and voice-mail commands each
  // move the configuration on one step, giving 2; the other two leave it where it is.
  for (int32_t cmd : {DAL_CMD_SET_SMS_CONFIG, DAL_CMD_GET_VOICE_MAIL_STATUS, DAL_CMD_SET_OP_STATE, DAL_CMD_NOP})
    link_->dalEventCallback(doctest::FakeLink::Record(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE, {cmd}));
  EXPECT_EQ(doc_->smsConfigSteps, 2);
}

}  // namespace
