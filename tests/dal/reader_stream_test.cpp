// The read thread against a bare card end: byte streams fed in chunks (each chunk one read)
// and the records they give, on the manual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dal/dal.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_charset.h"
#include "dal/dal_evt_payloads.h"
#include "dal/dal_payloads.h"
#include "dal/dal_reader.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "tests/dal/cops_answers.h"
#include "tests/dal/pair_card.h"
#include "tests/dal/reader_test_util.h"

using namespace reader_test;

namespace {

// The same name goes to dalOpen and to card_'s calls, so what card_ sends, receives or hangs up on
// is the interface the DAL has open.
constexpr const char* kCtrl = "qorww_CTRL0";
constexpr uint32_t kIoctlGetCardStatus = 0x1B2014;

// Counts from one character past each hit, so overlapping matches count too: "aa" stands twice in
// "aaa".
size_t Count(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Fixture that opens the DAL on one end of card_ and lets a test play the card by hand. Start puts
// a command in flight, Feed sends the bytes that answer it, and the record helpers collect what
// the read thread made of them. The clock moves just when a test advances it, so DAL time-outs and
// pauses are stepped through, while the helpers' own waits are bounded by real time. TearDown
// closes the DAL before the trace, clock and card members are destroyed.
class ReaderStream : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before dalOpen so that it is in place from the start. It looks up
    // cardStatusAnswer_ at each call, which lets a test change the answer between commands. Other
    // codes succeed with the output untouched.
    card_.SetIoctlHandler([this](const std::string&, uint32_t code, const std::string&, std::string* out) {
      if (code != kIoctlGetCardStatus) return true;
      *out = cardStatusAnswer_;
      return true;
    });
    ASSERT_EQ(dalOpen(dal_test::CountingNotify, kCtrl), DAL_OK);
  }
  void TearDown() override {
    dalClose();
    // Records left over after the close are taken here, so that they don't turn up in the next
    // test.
    TakeQueued();
  }

  // Queues a command and waits until its line reached the card (what the card sends from
  // then on can answer it).
  void Start(const DalCmdRecord& cmd, const std::string& line) {
    // Several tests send the same line more than once; without the clearing, an earlier copy would
    // satisfy the wait below. A failed ASSERT leaves just this helper, and the test body goes on.
    card_.ClearReceived();
    ASSERT_EQ(dalSendCmd(&cmd), DAL_OK);
    ASSERT_TRUE(card_.WaitReceived(kCtrl, line)) << line;
  }
  // Sends each chunk once the read thread has read the one before.
  void Feed(const std::vector<std::string>& chunks) {
    for (const std::string& chunk : chunks) {
      // Each traced read has one " bytes:\n" heading, so a higher count means a new read. The
      // count is taken before sending; taken afterwards, it could already include a quick read,
      // and the wait would then run out for nothing.
      const size_t reads = Count(trace_.Text(), " bytes:\n");
      card_.Send(kCtrl, chunk);
      // Real time, because the manual clock stands still here and could not end the wait.
      auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (Count(trace_.Text(), " bytes:\n") == reads && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_GT(Count(trace_.Text(), " bytes:\n"), reads) << "chunk not read";
    }
  }
  // Advances the clock in steps until a record of kind/id has come.
  std::vector<Record> StepUntil(int32_t kind, int32_t id, int64_t maxMs, int64_t stepMs = 10) {
    std::vector<Record> out;
    // The bound is inclusive, so a full run advances the clock one step beyond maxMs: 11000 in
    // steps of 250 makes 45 steps, 11250 ms in all. A 10 s time-out is due after the 40th.
    for (int64_t t = 0; t <= maxMs; t += stepMs) {
      // After each step the DAL's threads get about 5 ms of real time to wake and queue their
      // records before the clock moves again.
      for (int i = 0; i < 5; ++i) {
        for (Record& r : TakeQueued()) out.push_back(r);
        // Compares the newest record alone. Callers check the size of the result as well, so an
        // unexpected record ahead of the wanted one fails the test.
        if (!out.empty() && out.back().Is(kind, id)) return out;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      clock_->Advance(platform::Milliseconds(stepMs));
    }
    // Without a match the records taken so far are returned, so callers must check what they got.
    return out;
  }

  // Bounded real-time wait until the trace holds `text` (a read is traced before its lines
  // are handled).
  bool Traced(const std::string& text) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!trace_.Contains(text) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return trace_.Contains(text);
  }

  platform::TraceCapture trace_;
  platform::ScopedManualClock clock_;
  dal_test::PairCard card_;
  // The explicit length keeps the three zero bytes, which would otherwise end the string after the
  // first byte. With this answer the status macro reports card status 2.
  std::string cardStatusAnswer_ = std::string("\x03\x00\x00\x00", 4);
};

DalCmdRecord Cmd(int32_t id) { return dal_test::Cmd(id); }

TEST_F(ReaderStream, RegistrationLineIsAnEventWithoutACommandAndAnAnswerWithOne) {
  // Cut inside the code and between \r and \n, so a line has to be put together across three
  // reads. With no command in flight, the single number is the status itself.
  Feed({"\r\n+CR", "EG: 1\r", "\n"});
  std::vector<Record> evt = TakeRecords(1);
  ASSERT_EQ(evt.size(), 1u);
  EXPECT_TRUE(evt[0].Is(DAL_KIND_EVENT, DAL_EVT_GSM_REG_STATUS));
  EXPECT_EQ(evt[0].word(0), 1);

  Start(Cmd(DAL_CMD_GET_GSM_REG_STATUS), "AT+CREG?\r\n");
  // In an answer the notification setting comes first and the status second, so "2,1" gives status
  // 1. The two strings are the area code and the cell id, and the final OK is cut in half as well.
  Feed({"\r\n+CREG: 2,", "1,\"00C3\",\"1A2B\"\r\n\r\nO", "K\r\n"});
  std::vector<Record> rs = TakeRecords(2);
  ASSERT_EQ(rs.size(), 2u) << Describe(rs);
  ASSERT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_GSM_REG_STATUS));
  EXPECT_EQ(rs[0].As<DalRegPart>().status, 1);
  EXPECT_STREQ(rs[0].As<DalRegPart>().cellId, "1A2B");
  EXPECT_TRUE(rs[1].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE));
  EXPECT_EQ(rs[1].word(0), DAL_CMD_GET_GSM_REG_STATUS);
  // The +CREG line served as the answer and did not give an event too.
  EXPECT_TRUE(TakeQueued().empty());
}

// A standard modem's operator scan: 13 operators on one line of more than 800 bytes, read
// in pieces, give one entry per operator; the one-operator-a-line form still works.
TEST_F(ReaderStream, OperatorScanOnOneLineAndOneOperatorALine) {
  const std::string line = "+COPS: " + dal_test::StandardOperatorScan(13) + "\r\n";
  ASSERT_GT(line.size(), 800u);
  Start(Cmd(DAL_CMD_GET_NET_OP), "AT+COPS=?\r\n");
  std::vector<std::string> chunks = {"\r\n"};
  // Pieces of 300 characters: a line of more than 800 takes at least three, and the cuts fall
  // wherever they happen to, inside names or numbers too.
  for (size_t at = 0; at < line.size(); at += 300) chunks.push_back(line.substr(at, 300));
  chunks.push_back("\r\nOK\r\n");
  Feed(chunks);
  std::vector<Record> rs = TakeRecords(2);
  ASSERT_EQ(rs.size(), 2u) << Describe(rs);
  ASSERT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_NET_OP));
  // Refers into the copy held by rs[0], so it must not be used once rs is assigned again below.
  const auto& nets = rs[0].As<DalNetOpPayload>();
  ASSERT_EQ(nets.count, 13);
  EXPECT_EQ(nets.entry[0].status, 2);
  // Entries count from 0 and the scan's operators from 1, so entry 12 is operator 13, the last.
  EXPECT_EQ(nets.entry[12].longName, dal_test::ScanOperatorName(13));
  EXPECT_STREQ(nets.entry[12].numeric, "26213");
  EXPECT_TRUE(rs[1].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE));

  Start(Cmd(DAL_CMD_GET_NET_OP), "AT+COPS=?\r\n");
  // Both lines go into one record. The lists after the empty field are the supported modes and
  // formats, not operators, so the count stays 2.
  Feed({"\r\n+COPS: (2,\"One\",\"O1\",\"26201\")\r\n+COPS: (1,\"Two\",\"O2\",\"26202\"),,(0-4),(0-2)\r\n\r\nOK\r\n"});
  rs = TakeRecords(2);
  ASSERT_EQ(rs.size(), 2u) << Describe(rs);
  ASSERT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_NET_OP));
  EXPECT_EQ(rs[0].As<DalNetOpPayload>().count, 2);
  EXPECT_STREQ(rs[0].As<DalNetOpPayload>().entry[1].numeric, "26202");
}

TEST_F(ReaderStream, StatusMacroGivesOneRecordAndOneComplete) {
  Start(Cmd(DAL_CMD_GET_STATUS_MACRO), "AT+CFUN?;+CSQ;+CREG?;+CGREG?;+COPS?\r\n");
  // Five queries went out on one command line, so five answers share a single OK. They are
  // gathered into one record instead of one for each part.
  Feed({"\r\n+CFUN: 1\r\n\r\n+CSQ: 17,99\r\n", "\r\n+CREG: 0,1\r\n\r\n+CGREG: 0,1\r\n",
        "\r\n+COPS: 0,0,\"SimNet\"\r\n\r\nOK\r\n"});
  std::vector<Record> rs = TakeRecords(2);
  ASSERT_EQ(rs.size(), 2u) << Describe(rs);
  ASSERT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_STATUS_MACRO));
  const auto& m = rs[0].As<DalStatusMacroRecord>();
  EXPECT_EQ(m.lastPart, DAL_RSP_CUR_REG_NET_OP);
  EXPECT_EQ(m.functionality, 1);
  EXPECT_EQ(m.quality, 17);
  EXPECT_EQ(m.gsmReg.status, 1);
  EXPECT_EQ(m.gprsReg.status, 1);
  // None of the fed lines carries this; it comes from the ioctl answer the fixture supplies.
  EXPECT_EQ(m.cardStatus, 2);
  EXPECT_TRUE(rs[1].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE));
  EXPECT_TRUE(TakeQueued().empty());
}

TEST_F(ReaderStream, StatusMacroWithoutNetworkDeliversTheOperatorFallback) {
  // The error takes the place of the +COPS answer, the macro's last part. The macro then still
  // completes, with an empty operator name and a mode that depends on the error number.
  struct Case {
    int error;
    int mode;
  } cases[] = {{14, 6}, {256, 5}};
  cardStatusAnswer_ = std::string("\x03\x00", 2);  // a short answer: the card status stays as it was
  for (const Case& c : cases) {
    Start(Cmd(DAL_CMD_GET_STATUS_MACRO), "AT+CFUN?");
    Feed({"\r\n+CFUN: 1\r\n\r\n+CSQ: 5,99\r\n\r\n+CREG: 0,2\r\n\r\n+CGREG: 0,0\r\n",
          "\r\n+CME ERROR: " + std::to_string(c.error) + "\r\n"});
    // A CME error is held back by a pause on the manual clock, so the clock has to be stepped
    // before the records come.
    std::vector<Record> rs = StepUntil(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE, 1000);
    ASSERT_EQ(rs.size(), 2u) << Describe(rs);
    ASSERT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_STATUS_MACRO));
    EXPECT_EQ(rs[0].As<DalStatusMacroRecord>().op.mode, c.mode);
    EXPECT_EQ(rs[0].As<DalStatusMacroRecord>().op.format, 3);
    EXPECT_STREQ(rs[0].As<DalStatusMacroRecord>().op.name, "");
    EXPECT_EQ(rs[0].As<DalStatusMacroRecord>().cardStatus, 0);
  }
  // The same error at another part is an error response.
  Start(Cmd(DAL_CMD_GET_STATUS_MACRO), "AT+CFUN?");
  // Here the error stands where the +CSQ answer belongs. The functionality already read is not
  // delivered: the single record is the error, with the command's id and the error number.
  Feed({"\r\n+CFUN: 1\r\n\r\n+CME ERROR: 14\r\n"});
  std::vector<Record> rs = StepUntil(DAL_KIND_RESPONSE, DAL_RSP_CME_ERROR, 1000);
  ASSERT_EQ(rs.size(), 1u) << Describe(rs);
  EXPECT_EQ(rs[0].word(0), DAL_CMD_GET_STATUS_MACRO);
  EXPECT_EQ(rs[0].word(1), 14);
}

TEST_F(ReaderStream, BusyCardIsResentWithinTwentySecondsOfTheFirstWrite) {
  Start(Cmd(DAL_CMD_GET_SMS_SRV_CTR_NUM), "AT+CSCA?\r\n");  // 60 s time-out
  clock_->Advance(platform::Milliseconds(5000));
  // Forgets the first write, so that the waits below can be met just by the resend.
  card_.ClearReceived();
  Feed({"\r\n+CME ERROR: 513\r\n"});
  // No record; the same line is written again.
  for (int64_t t = 0; t < 1000 && !card_.WaitReceived(kCtrl, "AT+CSCA?\r\n", 2); t += 10)
    clock_->Advance(platform::Milliseconds(10));
  EXPECT_TRUE(card_.WaitReceived(kCtrl, "AT+CSCA?\r\n", 1000));
  EXPECT_TRUE(TakeQueued().empty());
  EXPECT_TRUE(trace_.Contains("*** dalReadThread: Retrying command due to CME ERROR: 513"));

  // 25 s after the first write the error is the answer.
  clock_->Advance(platform::Milliseconds(20000));
  Feed({"\r\n+CME ERROR: 513\r\n"});
  std::vector<Record> rs = StepUntil(DAL_KIND_RESPONSE, DAL_RSP_CME_ERROR, 1000);
  ASSERT_EQ(rs.size(), 1u) << Describe(rs);
  EXPECT_EQ(rs[0].word(0), DAL_CMD_GET_SMS_SRV_CTR_NUM);
  EXPECT_EQ(rs[0].word(1), 513);
}

TEST_F(ReaderStream, ErrorsWithoutANumberCarryMinusOne) {
  struct Case {
    const char* line;
    int32_t rsp;
  } cases[] = {{"+CME ERROR:\r\n", DAL_RSP_CME_ERROR},
               {"+CME ERROR: \r\n", DAL_RSP_CME_ERROR},
               {"+CMS ERROR: x\r\n", DAL_RSP_CMS_ERROR},
               {"+CME ERROR: 0\r\n", DAL_RSP_CME_ERROR}};
  for (const Case& c : cases) {
    Start(Cmd(DAL_CMD_GET_GSM_REG_STATUS), "AT+CREG?");
    Feed({std::string("\r\n") + c.line});
    std::vector<Record> rs = StepUntil(DAL_KIND_RESPONSE, c.rsp, 1000);
    ASSERT_EQ(rs.size(), 1u) << c.line << Describe(rs);
    // The last row shows why the missing number is -1: a 0 sent by the card must stay
    // distinguishable from no number at all.
    EXPECT_EQ(rs[0].word(1), std::strcmp(c.line, "+CME ERROR: 0\r\n") == 0 ? 0 : -1) << c.line;
  }
}

TEST_F(ReaderStream, ListEndsWithCmsError303AndSimFullDoesNotEndACommand) {
  Start(dal_test::IntCmd(DAL_CMD_LIST_SIM_SMS_MSG, 4), "AT+CMGF=0;+CMGL=");
  // Error 303 after the entries acts like an OK: the list is delivered and a complete record
  // follows, with no error record and no clock step needed.
  Feed({"\r\n+CMGL: 1,1,,24\r\n07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37\r\n",
        "\r\n+CMS ERROR: 303\r\n"});
  std::vector<Record> rs = TakeRecords(2);
  ASSERT_EQ(rs.size(), 2u) << Describe(rs);
  ASSERT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_LIST_SIM_SMS_MSG));
  EXPECT_EQ(rs[0].As<DalSmsListPayload>().count, 1);
  EXPECT_EQ(rs[0].As<DalSmsListPayload>().entry[0].simIndex, 1);
  EXPECT_TRUE(rs[1].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE));

  Start(Cmd(DAL_CMD_NOP), "AT\r\n");
  Feed({"\r\n+CMS ERROR: 322\r\n"});
  rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_EVENT, DAL_EVT_SIM_FULL));
  // The NOP was still in flight after the event, so this OK can complete it.
  Feed({"\r\nOK\r\n"});
  rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE));
}

TEST_F(ReaderStream, PlainAnswerIsQueuedBeforeTheOk) {
  Start(Cmd(DAL_CMD_GET_DEV_SER_NUM), "AT+CGSN\r\n");
  // The OK is held back until the record has been taken, which proves that the answer doesn't wait
  // for it. The two pieces join to 351234567890123.
  Feed({"\r\n35123456", "7890123\r\n"});
  std::vector<Record> rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u);
  ASSERT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_DEV_SER_NUM));
  EXPECT_STREQ(rs[0].As<DalTextPayload>().text, "351234567890123");
  Feed({"\r\nOK\r\n"});
  rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE));
}

TEST_F(ReaderStream, MenuAnswerCollectsItsItemsUntilOk) {
  Start(Cmd(DAL_CMD_GET_STK_SETUP_MENU), "AT*MTMENU?\r\n");
  // The header and the item lines, cut between two reads, end up in one record ahead of the
  // complete.
  Feed({"\r\n*MTSMENU: \"Menu\",0,2\r\n1:\"News\"\r\n", "2:\"Games\"\r\n\r\nOK\r\n"});
  std::vector<Record> rs = TakeRecords(2);
  ASSERT_EQ(rs.size(), 2u) << Describe(rs);
  ASSERT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_STK_SETUP_MENU));
  EXPECT_EQ(rs[0].As<DalMenuRecord>().itemCount, 2);
  EXPECT_EQ(rs[0].As<DalMenuRecord>().itemsReceived, 2);
  EXPECT_EQ(rs[0].As<DalMenuRecord>().item[1].id, 2);
}

TEST_F(ReaderStream, DisplayTextBlockIsHandedOnWhole) {
  Start(Cmd(DAL_CMD_NOP), "AT\r\n");
  // The text spans lines and holds what looks like results and call codes.
  Feed({"\r\n*MTDISP: 1,0,0\r\n\"Hello\r\nO", "K\r\nRING\r\nCONNECT\"\r\n"});
  std::vector<Record> rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u) << Describe(rs);
  ASSERT_TRUE(rs[0].Is(DAL_KIND_EVENT, DAL_EVT_STK_DISP_TEXT));
  EXPECT_STREQ(rs[0].As<DalStkDisplayText>().text, "Hello\r\nOK\r\nRING\r\nCONNECT");
  // The NOP is in flight, so an OK wrongly recognised inside the quotes would complete it here,
  // and the RING would give a call event.
  EXPECT_TRUE(TakeRecords(1, 200).empty());
  Feed({"\r\nOK\r\n"});
  rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE));
}

TEST_F(ReaderStream, CommandEchoEndsADisplayTextBlockEarly) {
  // The text's closing quote never comes. The line starting with AT ends the block instead, and
  // neither that line nor the line end before it becomes part of the text.
  Feed({"\r\n*MTDISP: 1,0,0\r\n\"Partial\r", "\nAT+CSQ\r\n"});
  std::vector<Record> rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u) << Describe(rs);
  ASSERT_TRUE(rs[0].Is(DAL_KIND_EVENT, DAL_EVT_STK_DISP_TEXT));
  EXPECT_STREQ(rs[0].As<DalStkDisplayText>().text, "Partial");
  EXPECT_TRUE(trace_.Contains("Unexpected AT Command echo"));
  // Normal mode again.
  Feed({"\r\nRING\r\n"});
  rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_EVENT, DAL_EVT_CALL_INCOMING));
}

// Text after a code is treated differently from code to code: "RING." still counts as RING, while
// "CONNECT 9600" is dropped although a bare CONNECT gives an event.
TEST_F(ReaderStream, BareCodesAndCodesWithoutColon) {
  struct Case {
    const char* line;
    int32_t evt;  // -1: dropped
  } cases[] = {
      {"*MRDY", -1},
      {"*MRDY: 1", DAL_EVT_CARD_RESET_INITIATED},
      {"CONNECT 9600", -1},
      {"CONNECT", DAL_EVT_CALL_CONNECT},
      {"NO CARRIER", DAL_EVT_CALL_NO_CARRIER},
      {"BUSY", DAL_EVT_CALL_BUSY},
      {"RING", DAL_EVT_CALL_INCOMING},
      {"RING.", DAL_EVT_CALL_INCOMING},
      {"+CRING: VOICE", DAL_EVT_CALL_MODE_VOICE},
      {"+CMTI: \"SM\",3", DAL_EVT_SMS_MSG_RCV},
      {"garbage", -1},
      {"+NOCODE: 1", -1},
  };
  for (const Case& c : cases) {
    Feed({std::string("\r\n") + c.line + "\r\n"});
    // Proving that nothing comes means waiting out the whole time, so dropped lines get 100 ms; an
    // expected event ends its wait as soon as it is there.
    std::vector<Record> rs = TakeRecords(1, c.evt < 0 ? 100 : 5000);
    if (c.evt < 0) {
      EXPECT_TRUE(rs.empty()) << c.line << " " << Describe(rs);
    } else {
      ASSERT_EQ(rs.size(), 1u) << c.line;
      EXPECT_TRUE(rs[0].Is(DAL_KIND_EVENT, c.evt)) << c.line << " " << Describe(rs);
    }
  }
}

TEST_F(ReaderStream, SecondSmsHeaderIsDroppedAndTheFirstCompletes) {
  // The second header arrives where the message data is awaited. It is skipped along with the
  // blank line, and the data still belongs to the first header.
  Feed({"\r\n+CMT: ,24\r\n\r\n+CMT: ,24\r\n",
        "07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37\r\n"});
  std::vector<Record> rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u);
  ASSERT_TRUE(rs[0].Is(DAL_KIND_EVENT, DAL_EVT_SMS_MSG));
  EXPECT_STREQ(rs[0].As<DalSmsRecord>().text, "hellohello");
  EXPECT_TRUE(TakeRecords(1, 200).empty());
}

// A secret command's arguments are masked wherever its text stands in a traced read: after
// noise bytes, behind another command of the line.
TEST_F(ReaderStream, SecretEchoesAreMaskedWhereverTheyStand) {
  // The first literal is split because "\x01AT" would take the A as another hex digit. The last
  // chunk has no line end: masking must work on the bytes as read, not on finished lines.
  Feed({"\x01" "AT+CPIN=98765\r\n", "xxAT+CLCK=\"SC\",1,\"86420\"\r\n", "AT;+CPWD=\"P2\",\"13579\",\"24680\"\r\n",
        "AT+CPIN=11223"});
  EXPECT_TRUE(Traced("+CPIN="));
  for (const char* secret : {"98765", "86420", "13579", "24680", "11223"}) EXPECT_FALSE(trace_.Contains(secret)) << secret;
  EXPECT_TRUE(trace_.Contains("AT+CPIN=" + std::string(platform::kSecretMask)));
}

TEST_F(ReaderStream, FullBufferWithoutALineEndIsTossed) {
  Feed({std::string(4096, 'x')});  // the read buffer's size; may take several reads
  EXPECT_TRUE(Traced("Tossing read data due to buffer overflow"));
  // The event shows that the reader finds lines again after throwing the full buffer away.
  Feed({"\r\n+CREG: 5\r\n"});
  std::vector<Record> rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_EVENT, DAL_EVT_GSM_REG_STATUS));
  EXPECT_EQ(rs[0].word(0), 5);
}

TEST_F(ReaderStream, ErrorOfACommandThatTimesOutDuringThePauseDoesNotEndTheNext) {
  Start(Cmd(DAL_CMD_NOP), "AT\r\n");  // 10 s time-out
  // If the clock moved before the write side had begun its wait, the times below would not hold.
  ASSERT_TRUE(clock_->WaitForWaiters(1));  // the write side waits for the answer from now on
  DalCmdRecord next = Cmd(DAL_CMD_GET_GSM_REG_STATUS);
  ASSERT_EQ(dalSendCmd(&next), DAL_OK);  // queued behind the NOP
  // In clock time from the write: the error arrives at 9950 ms and its pause runs to 10050. The
  // NOP times out at 10000, within the step to 10010, and the step to 10110 then ends the pause
  // with the +CREG command in flight.
  clock_->Advance(platform::Milliseconds(9950));
  // The error comes just before the NOP's time-out; its 100 ms pause outlasts the command.
  Feed({"\r\n+CME ERROR: 3\r\n"});
  ASSERT_TRUE(clock_->WaitForWaiters(2));  // the write side's wait and the read side's pause
  card_.ClearReceived();
  clock_->Advance(platform::Milliseconds(60));  // the NOP times out; the next command is written
  ASSERT_TRUE(card_.WaitReceived(kCtrl, "AT+CREG?\r\n"));
  clock_->Advance(platform::Milliseconds(100));  // the pause ends while the next command is in flight
  std::vector<Record> rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u) << Describe(rs);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_TIMEOUT)) << Describe(rs);
  EXPECT_EQ(rs[0].word(0), DAL_CMD_NOP);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // A dropped result gives no record, so the trace is the one sign that the read side has got past
  // it.
  while (!trace_.Contains("dropping a final result") && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(trace_.Contains("dalReadThread: dropping a final result of a command that has ended"));
  EXPECT_TRUE(TakeRecords(1, 300).empty());
  Feed({"\r\n+CREG: 0,1\r\n\r\nOK\r\n"});
  rs = TakeRecords(2);
  ASSERT_EQ(rs.size(), 2u) << Describe(rs);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_GSM_REG_STATUS));
  EXPECT_TRUE(rs[1].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE));
  EXPECT_EQ(rs[1].word(0), DAL_CMD_GET_GSM_REG_STATUS);
}

TEST_F(ReaderStream, LateFinalBetweenCommandsIsIgnoredAndTheNextWorks) {
  Start(Cmd(DAL_CMD_NOP), "AT\r\n");
  ASSERT_EQ(StepUntil(DAL_KIND_RESPONSE, DAL_RSP_CMD_TIMEOUT, 11000, 250).size(), 1u);
  Feed({"\r\nOK\r\n"});
  // Waiting for this makes sure the late OK has been used up; still unread, it could end the
  // command started next.
  EXPECT_TRUE(Traced("dalReadThread: Ignoring OK"));
  Start(Cmd(DAL_CMD_GET_GSM_REG_STATUS), "AT+CREG?\r\n");
  Feed({"\r\n+CREG: 0,1\r\n\r\nOK\r\n"});
  std::vector<Record> rs = TakeRecords(2);
  ASSERT_EQ(rs.size(), 2u) << Describe(rs);
  EXPECT_TRUE(rs[1].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE));
}

TEST_F(ReaderStream, NeverAnsweredCommandDoesNotHoldUpTheNext) {
  Start(Cmd(DAL_CMD_NOP), "AT\r\n");
  ASSERT_EQ(StepUntil(DAL_KIND_RESPONSE, DAL_RSP_CMD_TIMEOUT, 11000, 250).size(), 1u);
  // Unlike in the test before, the NOP's answer never comes, so the first OK after its time-out
  // must count for this command.
  Start(Cmd(DAL_CMD_SET_GSM_REG_NOTIFY), "AT+CREG=");
  Feed({"\r\nOK\r\n"});
  std::vector<Record> rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u) << Describe(rs);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE));
  EXPECT_EQ(rs[0].word(0), DAL_CMD_SET_GSM_REG_NOTIFY);
}

TEST_F(ReaderStream, ReadFailureEjectsTheCardOnce) {
  Start(Cmd(DAL_CMD_NOP), "AT\r\n");
  card_.Hangup(kCtrl);
  // The read side reports the removal and the write side the time-out, in either order.
  std::vector<Record> rs = TakeRecords(2);
  ASSERT_EQ(rs.size(), 2u) << Describe(rs);
  const bool ejectFirst = rs[0].Is(DAL_KIND_EVENT, DAL_EVT_CARD_EJECT);
  const Record& eject = ejectFirst ? rs[0] : rs[1];
  const Record& timeout = ejectFirst ? rs[1] : rs[0];
  EXPECT_TRUE(eject.Is(DAL_KIND_EVENT, DAL_EVT_CARD_EJECT)) << Describe(rs);
  EXPECT_TRUE(timeout.Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_TIMEOUT)) << Describe(rs);
  EXPECT_EQ(timeout.word(0), DAL_CMD_NOP);
  DalCmdRecord again = Cmd(DAL_CMD_GET_GSM_REG_STATUS);
  // Sending is still accepted after the removal, and the command ends in a time-out record. As
  // that is the single record taken, the eject was not reported again.
  ASSERT_EQ(dalSendCmd(&again), DAL_OK);
  rs = TakeUntil(DAL_KIND_RESPONSE, DAL_RSP_CMD_TIMEOUT);
  ASSERT_EQ(rs.size(), 1u) << Describe(rs);
  EXPECT_EQ(rs[0].word(0), DAL_CMD_GET_GSM_REG_STATUS);
}

TEST_F(ReaderStream, ReadFailureWhileSuspendedIsIgnored) {
  ASSERT_EQ(dalSuspend(), DAL_OK);
  card_.Hangup(kCtrl);
  // The hang-up is not lost, merely unreported: the eject comes once the DAL is resumed.
  EXPECT_TRUE(TakeRecords(1, 300).empty());
  ASSERT_EQ(dalResume(), DAL_OK);
  clock_->Advance(platform::Milliseconds(200));  // lets the read side look again
  std::vector<Record> rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_EVENT, DAL_EVT_CARD_EJECT));
}

TEST_F(ReaderStream, ReadTraceMasksSecretEchoesAndEscapesControlCharacters) {
  // The card echoes a PIN entry.
  Start(Cmd(DAL_CMD_NOP), "AT\r\n");
  Feed({"AT+CPIN=9876\r\r\nOK\r\n"});
  ASSERT_EQ(TakeRecords(1).size(), 1u);
  const std::string text = trace_.Text();
  EXPECT_EQ(text.find("9876"), std::string::npos) << text;
  EXPECT_NE(text.find("AT+CPIN=****"), std::string::npos) << text;
  // A raw escape character could steer the terminal that shows the trace, so it must not appear
  // there as it is.
  Feed({"\r\n+CREG: 1\x1b[2J\r\n"});
  EXPECT_EQ(trace_.Text().find('\x1b'), std::string::npos);
}

}  // namespace

namespace {

// The card's character set follows an accepted +CSCS change, stays after a refused one, and
// is the card's default (GSM) again after the DAL is opened anew.
TEST_F(ReaderStream, AcceptedCharacterSetChangeIsFollowed) {
  DalCmdRecord ucs2 = dal_test::IntCmd(DAL_CMD_SET_CHARACTER_SET, DAL_CHARSET_UCS2);
  Start(ucs2, "AT+CSCS=\"UCS2\"\r\n");
  EXPECT_EQ(dalGetCardCharset(), DAL_CHARSET_GSM);  // not before the card has taken it
  Feed({"\r\nOK\r\n"});
  std::vector<Record> rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE));
  EXPECT_EQ(dalGetCardCharset(), DAL_CHARSET_UCS2);

  Start(dal_test::IntCmd(DAL_CMD_SET_CHARACTER_SET, DAL_CHARSET_PCCP437), "AT+CSCS=\"PCCP437\"\r\n");
  // A plain ERROR is answered without stepping the clock, unlike the CME errors above.
  Feed({"\r\nERROR\r\n"});
  rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_AT_PARSER_ERROR));
  EXPECT_EQ(dalGetCardCharset(), DAL_CHARSET_UCS2);

  // Text going to the card uses the set now in force.
  DalCmdRecord match = Cmd(DAL_CMD_GET_PHBK_ENTRIES_MATCH);
  std::strcpy(DalArgs<DalQuotedTextArgs>(&match)->text, "A");
  // "A" is U+0041, sent as four hex digits because UCS2 is still in force after the refused
  // change.
  Start(match, "AT+CPBF=\"0041\"\r\n");
  Feed({"\r\nOK\r\n"});
  ASSERT_EQ(TakeRecords(1).size(), 1u);

  ASSERT_EQ(dalClose(), DAL_OK);
  ASSERT_EQ(dalOpen(dal_test::CountingNotify, kCtrl), DAL_OK);
  EXPECT_EQ(dalGetCardCharset(), DAL_CHARSET_GSM);
}

// A command ended by a suspension never answers; the next command of the same kind, written
// at the same clock time after the resume, is still ended by its own answer.
TEST_F(ReaderStream, CommandCutShortBySuspendDoesNotHoldUpTheNext) {
  Start(Cmd(DAL_CMD_NOP), "AT\r\n");
  ASSERT_EQ(dalSuspend(), DAL_OK);
  std::vector<Record> rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_TIMEOUT));
  ASSERT_EQ(dalResume(), DAL_OK);
  // The clock stands still throughout, so these commands have the same kind and the same write
  // time as the one cut short. Neither can serve to tell them apart.
  for (int i = 0; i < 3; ++i) {
    Start(Cmd(DAL_CMD_NOP), "AT\r\n");
    Feed({"\r\nOK\r\n"});
    rs = TakeRecords(1);
    ASSERT_EQ(rs.size(), 1u) << i;
    EXPECT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE)) << i << Describe(rs);
  }
  // No late record for the suspended command, and no second complete for the others.
  EXPECT_TRUE(TakeRecords(1, 200).empty());
}

}  // namespace
