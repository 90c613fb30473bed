// The DAL over the tty backend: rv40sim serves the simulated card on ptys, the device map
// sends the control interface to the pty it printed, and the DAL's writer and reader roads
// that need no driver I/O controls run through a real serial line discipline.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dal/dal.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_payloads.h"
#include "platform/clock.h"
#include "tests/dal/e2e_client.h"
#include "tests/dal/rv40sim_process.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using e2e::Got;

constexpr const char* kCtrl = "qorww_CTRL0";

using ptytest::Rv40Sim;

// The DAL opened on qorww_CTRL0 mapped to a pty of rv40sim, in a private installation root.
class DalOnPty : public ::testing::Test {
 protected:
  // Prepares a private root before the DAL is opened, because the device map that Open writes has
  // to be found there. The previous QORWW_ROOT is kept for TearDown.
  void SetUp() override {
    if (const char* old = getenv("QORWW_ROOT")) oldRoot_ = old;
    // The process id keeps test processes that run side by side out of each other's directories.
    root_ = fs::temp_directory_path() / ("qorww-pty-test-" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left behind.
    fs::remove_all(root_);
    fs::create_directories(root_ / "links");
    setenv("QORWW_ROOT", root_.c_str(), 1);
  }
  void TearDown() override {
    // The DAL is closed before the simulator stops. The other way round, the vanishing pty would
    // look like a pulled card and queue another event.
    dalClose();
    std::vector<Got> rest;
    // Empties the queue so that records left over from this test do not turn up in the next one.
    e2e::TakeQueued(&rest);
    sim_.Stop();
    if (oldRoot_)
      setenv("QORWW_ROOT", oldRoot_->c_str(), 1);
    else
      unsetenv("QORWW_ROOT");
    // The overload with an error code does not throw, so a failed clean-up cannot upset the
    // teardown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Starts rv40sim, maps the control interface to `target` (the printed pty path when empty)
  // and opens the DAL on it.
  void Open(const std::vector<std::string>& args = {}, bool throughLink = false) {
    std::string error;
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--links", (root_ / "links").string()});
    ASSERT_TRUE(sim_.Start(all, &error)) << error;
    // The link path stays valid across a replug, whereas the printed path names one particular
    // pty. The removal test needs the link, as it opens again without rewriting the map.
    std::string target = throughLink ? (root_ / "links" / kCtrl).string() : sim_.Path(kCtrl);
    // Searching backwards from position 0 can match only at the start, so this asks for an
    // absolute path. An empty path fails as well.
    ASSERT_EQ(target.rfind("/", 0), 0u) << target;
    // The stream is a temporary that closes at the end of the statement, so the whole map is on
    // disk before dalOpen runs.
    std::ofstream(root_ / "devices.ini") << "[Devices]\r\n" << kCtrl << "=" << target << "\r\n";
    ASSERT_EQ(dalOpen(e2e::Notify, kCtrl), DAL_OK) << "the DAL does not open " << target;
  }

  // Sends the command and returns its records up to and including its final one.
  static std::vector<Got> Exchange(const DalCmdRecord& cmd) {
    EXPECT_EQ(dalSendCmd(&cmd), DAL_OK);
    return e2e::TakeFinals(1, 10000);
  }

  // The same, keeping a copy of the first data record's payload.
  template <class T>
  static std::vector<Got> ExchangeKeeping(const DalCmdRecord& cmd, int32_t rspId, T* payload) {
    EXPECT_EQ(dalSendCmd(&cmd), DAL_OK);
    std::vector<Got> out;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      // A null pointer means that the queue is empty for now. A record that does come belongs to
      // this loop until dalFreeRspEvt.
      DalRspEvtRecord* r = dalGetRspEvt();
      if (!r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      Got g{r->kind, r->id, 0, 0};
      // Copies the first two payload words out as bytes, because the record is freed before the
      // caller looks at them.
      std::memcpy(&g.w0, r->payload, 4);
      std::memcpy(&g.w1, r->payload + 4, 4);
      // This copy has to come before the free below. If no record matches, the caller's struct
      // keeps its old contents, and a second match would overwrite the first.
      if (r->kind == DAL_KIND_RESPONSE && r->id == rspId) std::memcpy(payload, r->payload, sizeof *payload);
      dalFreeRspEvt(r);
      out.push_back(g);
      if (e2e::IsFinal(g)) break;
    }
    return out;
  }

  // Reduces records to kind and id, so a test can compare the whole sequence, its order and its
  // length in one check.
  static std::vector<std::pair<int32_t, int32_t>> IdsOf(const std::vector<Got>& recs) {
    std::vector<std::pair<int32_t, int32_t>> ids;
    for (const Got& g : recs) ids.emplace_back(g.kind, g.id);
    return ids;
  }

  // Declared before driver_, which is built from it. Members are destroyed in reverse order, so
  // the driver is gone before the clock it moves.
  platform::ScopedManualClock clock_;
  e2e::ClockDriver driver_{clock_.get()};
  Rv40Sim sim_;
  fs::path root_;
  // Empty means the variable was not set at all, which TearDown restores with unsetenv. A variable
  // set to an empty string is put back as such.
  std::optional<std::string> oldRoot_;
};

using Ids = std::vector<std::pair<int32_t, int32_t>>;
constexpr int32_t R = DAL_KIND_RESPONSE;
constexpr int32_t E = DAL_KIND_EVENT;

TEST_F(DalOnPty, NopAndRadioOnComplete) {
  Open();
  std::vector<Got> recs = Exchange(e2e::Command(DAL_CMD_NOP));
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_CMD_COMPLETE}}));
  EXPECT_EQ(recs.back().w0, DAL_CMD_NOP);

  std::string status;
  ASSERT_TRUE(sim_.Do("", &status));
  recs = Exchange(e2e::IntCommand(DAL_CMD_SET_OP_STATE, 4));
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_CMD_COMPLETE}}));
  ASSERT_TRUE(sim_.Do("", &status));
  // This is the simulator's own view of the card. It shows that the setting arrived there, which
  // the completion record alone would not prove.
  EXPECT_NE(status.find("cfun=4"), std::string::npos) << status;
  recs = Exchange(e2e::IntCommand(DAL_CMD_SET_OP_STATE, 1));
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_CMD_COMPLETE}}));
  EXPECT_EQ(recs.back().w0, DAL_CMD_SET_OP_STATE);
  ASSERT_TRUE(sim_.Do("", &status));
  EXPECT_NE(status.find("cfun=1"), std::string::npos) << status;
}

TEST_F(DalOnPty, StatusMacroGathersItsFiveAnswersIntoOneRecord) {
  Open();
  // The values differ within each pair, so swapped fields would show: 17 and 3 must come back as
  // quality and error rate, 5 and 1 as the GSM and GPRS registration.
  ASSERT_TRUE(sim_.Do("signal 17 3"));
  ASSERT_TRUE(sim_.Do("reg 5 1"));
  DalStatusMacroRecord macro{};
  std::vector<Got> recs = ExchangeKeeping(e2e::Command(DAL_CMD_GET_STATUS_MACRO), DAL_RSP_STATUS_MACRO, &macro);
  // A +CREG code that the registration change sent before the command is an event.
  std::vector<Got> answer;
  for (const Got& g : recs)
    if (g.kind == R) answer.push_back(g);
  EXPECT_EQ(IdsOf(answer), (Ids{{R, DAL_RSP_STATUS_MACRO}, {R, DAL_RSP_CMD_COMPLETE}}));
  EXPECT_EQ(macro.functionality, 1);
  EXPECT_EQ(macro.quality, 17);
  EXPECT_EQ(macro.bitErrorRate, 3);
  EXPECT_EQ(macro.gsmReg.status, 5);
  EXPECT_EQ(macro.gprsReg.status, 1);
  EXPECT_STREQ(macro.op.name, "SimNet");
}

// A failed command ends with its error record alone, with no completion after it. Word 0 names the
// command, and for a CME error word 1 adds the card's code.
TEST_F(DalOnPty, ErrorAndCmeErrorEndTheCommand) {
  Open();
  ASSERT_TRUE(sim_.Do("fault line error"));
  std::vector<Got> recs = Exchange(e2e::Command(DAL_CMD_GET_OP_STATE));
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_AT_PARSER_ERROR}}));
  EXPECT_EQ(recs.back().w0, DAL_CMD_GET_OP_STATE);

  ASSERT_TRUE(sim_.Do("fault +CSQ cme 30"));
  recs = Exchange(e2e::Command(DAL_CMD_GET_SIGNAL_STRENGTH));
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_CME_ERROR}}));
  EXPECT_EQ(recs.back().w0, DAL_CMD_GET_SIGNAL_STRENGTH);
  EXPECT_EQ(recs.back().w1, 30);

  // The next command is answered as usual.
  recs = Exchange(e2e::Command(DAL_CMD_GET_SIGNAL_STRENGTH));
  // A normal answer to the same command shows that the fault was used up and that the error left
  // nothing behind in the reader.
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_SIGNAL_STRENGTH}, {R, DAL_RSP_CMD_COMPLETE}}));
}

// Follows a locked card in order: the IMSI is refused, a wrong PIN is refused with another code,
// the right PIN completes, and the IMSI can then be read.
TEST_F(DalOnPty, PinRoadWithTheCardsOwnCmeErrors) {
  Open({"--pin", "2468"});
  std::vector<Got> recs = Exchange(e2e::Command(DAL_CMD_GET_SIM_ISMI));
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_CME_ERROR}}));
  EXPECT_EQ(recs.back().w1, 11);  // SIM PIN required

  DalCmdRecord pin = e2e::Command(DAL_CMD_ENTER_PIN);
  std::strcpy(DalArgs<DalPinArgs>(&pin)->pin, "1111");
  recs = Exchange(pin);
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_CME_ERROR}}));
  EXPECT_EQ(recs.back().w1, 16);  // incorrect password

  std::strcpy(DalArgs<DalPinArgs>(&pin)->pin, "2468");
  recs = Exchange(pin);
  ASSERT_FALSE(recs.empty());
  // Only the last record is checked, so events that arrive along with the unlocking do not matter.
  EXPECT_EQ(recs.back().id, DAL_RSP_CMD_COMPLETE);

  recs = Exchange(e2e::Command(DAL_CMD_GET_SIM_ISMI));
  std::vector<Got> answer;
  for (const Got& g : recs)
    if (g.kind == R) answer.push_back(g);
  EXPECT_EQ(IdsOf(answer), (Ids{{R, DAL_RSP_SIM_ISMI}, {R, DAL_RSP_CMD_COMPLETE}}));
}

// Each fault is set just before the command it is meant for, and each answer must still be the
// usual data record and completion. The reader has to join the pieces, pass over the foreign line
// and ignore its own echoed command.
TEST_F(DalOnPty, SplitAndNoisyAnswersStillParse) {
  Open();
  ASSERT_TRUE(sim_.Do("fault line split 2"));
  std::vector<Got> recs = Exchange(e2e::Command(DAL_CMD_GET_STATUS_MACRO));
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_STATUS_MACRO}, {R, DAL_RSP_CMD_COMPLETE}}));
  ASSERT_TRUE(sim_.Do("fault line garbage #@! line noise"));
  recs = Exchange(e2e::Command(DAL_CMD_GET_OP_STATE));
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_OP_STATE}, {R, DAL_RSP_CMD_COMPLETE}}));
  ASSERT_TRUE(sim_.Do("fault line echo"));
  recs = Exchange(e2e::Command(DAL_CMD_GET_PIN_STATUS));
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_PIN_STATUS}, {R, DAL_RSP_CMD_COMPLETE}}));
}

TEST_F(DalOnPty, SmsSendWritesItsPduAfterThePause) {
  Open();
  DalCmdRecord send = e2e::Command(DAL_CMD_SEND_SMS_MSG);
  DalSmsSubmit* sms = DalArgs<DalSmsSubmit>(&send);
  sms->scaType = 129;
  // The destination is written without a plus sign. Type 145 marks it as an international number.
  sms->destType = 145;
  std::strcpy(sms->dest, "491701234567");
  sms->validity = 2;
  std::strcpy(sms->text, "Hello from the pty");
  std::vector<Got> recs = Exchange(send);
  // The exchange has two steps on the wire, the command and then the PDU, but the caller sees one
  // data record and one completion.
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_SEND_SMS_MSG}, {R, DAL_RSP_CMD_COMPLETE}}));
  EXPECT_EQ(recs.back().w0, DAL_CMD_SEND_SMS_MSG);
}

// A plain tty answers no driver control: every driver query fails with its own failure value.
TEST_F(DalOnPty, DriverQueriesFailCleanlyOnAPlainTty) {
  Open();
  EXPECT_EQ(dalGetDriverVersion(), "");
  // The starting values show which outputs are written on failure. dalGetGprsState sets both of
  // its own, to 8 and 0, while dalGetCardStatus further down leaves the 42 alone.
  int32_t state = -1, error = -1;
  EXPECT_EQ(dalGetGprsState(&state, &error), 0);
  EXPECT_EQ(state, 8);
  EXPECT_EQ(error, 0);
  uint32_t address = 7;
  EXPECT_EQ(dalGetIpAddress(&address), 0);
  // Failure is -1 here, yet 0 for the calls around it and 4 for the card status, so callers cannot
  // use one common test.
  EXPECT_EQ(dalGetRadioOnInsert(), -1);
  EXPECT_EQ(dalSetRadioOnInsert(1), 0);
  int32_t status = 42;
  EXPECT_EQ(dalGetCardStatus(&status), 4);
  EXPECT_EQ(status, 42);
  DalCmdRecord reset = e2e::Command(DAL_CMD_RESET_CARD);
  // The reset is refused by dalSendCmd itself, so there is no record to wait for.
  EXPECT_EQ(dalSendCmd(&reset), DAL_ERR_BAD_COMMAND);

  // The status macro still comes, with the card status it could not read left at zero.
  DalStatusMacroRecord macro{};
  // Starts at -1 so that the 0 checked below must have come from the copied record.
  macro.cardStatus = -1;
  std::vector<Got> recs = ExchangeKeeping(e2e::Command(DAL_CMD_GET_STATUS_MACRO), DAL_RSP_STATUS_MACRO, &macro);
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_STATUS_MACRO}, {R, DAL_RSP_CMD_COMPLETE}}));
  EXPECT_EQ(macro.cardStatus, 0);
}

TEST_F(DalOnPty, UnsolicitedCodeBetweenCommandsIsAnEvent) {
  Open();
  ASSERT_TRUE(sim_.Do("urc +CMTI: \"SM\",3"));
  std::vector<Got> recs = Exchange(e2e::Command(DAL_CMD_NOP));
  // The code was sent before the command, so its event comes first, and it must not be taken for
  // part of the command's answer.
  EXPECT_EQ(IdsOf(recs), (Ids{{E, DAL_EVT_SMS_MSG_RCV}, {R, DAL_RSP_CMD_COMPLETE}}));
}

TEST_F(DalOnPty, HangUpIsACardRemovalAndTheReplugOpensAgain) {
  Open({}, /*throughLink=*/true);
  std::vector<Got> recs = Exchange(e2e::Command(DAL_CMD_NOP));
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_CMD_COMPLETE}}));

  ASSERT_TRUE(sim_.Do("pull"));
  recs = e2e::TakeFinals(0);
  // The removal is noticed on another thread, so the queue is polled for up to 500 times 10 ms,
  // about five seconds of real time.
  for (int i = 0; i < 500 && recs.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    e2e::TakeQueued(&recs);
  }
  EXPECT_EQ(IdsOf(recs), (Ids{{E, DAL_EVT_CARD_EJECT}}));
  // After the removal a command is still accepted by dalSendCmd. It ends with a time-out record
  // instead of an error at the call.
  recs = Exchange(e2e::Command(DAL_CMD_NOP));
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_CMD_TIMEOUT}}));
  // The DAL stays open after a removal, so it is closed here before the second dalOpen.
  ASSERT_EQ(dalClose(), DAL_OK);

  std::string error;
  ASSERT_TRUE(sim_.Plug(&error)) << error;
  ASSERT_EQ(dalOpen(e2e::Notify, kCtrl), DAL_OK);
  recs = Exchange(e2e::Command(DAL_CMD_NOP));
  EXPECT_EQ(IdsOf(recs), (Ids{{R, DAL_RSP_CMD_COMPLETE}}));
}

}  // namespace
