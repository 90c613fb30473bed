// The write thread on the manual clock, against a bare card end: the bytes of each command,
// the records that follow the card's answer, and when the next command is written.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "dal/dal.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_codec.h"
#include "dal/dal_core_internal.h"
#include "dal/dal_fw.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "tests/dal/pair_card.h"

using namespace dal_test;

namespace {

constexpr const char* kCtrl = "qorww_CTRL0";

bool IsFinal(const Rec& r) {
  return r.kind == DAL_KIND_RESPONSE && r.id >= DAL_RSP_AT_PARSER_ERROR && r.id <= DAL_RSP_CMD_TIMEOUT;
}

// The final records among the next records, until `n` finals came.
std::vector<Rec> TakeFinals(int n, int timeoutMs = 5000) {
  std::vector<Rec> out;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (static_cast<int>(out.size()) < n && std::chrono::steady_clock::now() < end) {
    for (const Rec& r : Take(1, 20))
      if (IsFinal(r)) out.push_back(r);
  }
  return out;
}

DalCmdRecord SmsSend() {
  DalCmdRecord r = Cmd(DAL_CMD_SEND_SMS_MSG);
  auto* sms = DalArgs<DalSmsSubmit>(&r);
  sms->scaType = 129;
  sms->destType = 145;
  std::strcpy(sms->dest, "491701234567");
  sms->validity = 4;
  sms->coding = 0;
  std::strcpy(sms->text, "Hello");
  return r;
}

class DalWriter : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(dalOpen(CountingNotify, kCtrl), DAL_OK); }
  void TearDown() override {
    dalClose();
    TakeAll();
  }
  int64_t Now() { return clock_->SteadyMillis(); }
  // Advances the clock in small steps until pred() holds (at most maxMs of clock time).
  template <class Pred>
  bool StepUntil(Pred pred, int64_t maxMs) {
    for (int64_t t = 0; t <= maxMs; t += 10) {
      for (int i = 0; i < 20; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      clock_->Advance(platform::Milliseconds(10));
    }
    return pred();
  }
  // The clock time left to the earliest waiter, once it is `expected` (a bounded real-time
  // poll: the write thread may still be on its way into the wait); else what it was last.
  int64_t WaitLeft(int64_t expected) { return ClockTimeLeft(clock_.get(), expected); }

  platform::ScopedManualClock clock_;
  PairCard card_;
};

struct Road {
  const char* what;
  DalCmdRecord cmd;
  std::string written;  // the command line
  std::string answer;   // the card's answer; empty: no answer
  Rec final;            // the final record
  int64_t nextWriteAfterMs;  // clock time from the line to the next command's line
};

TEST_F(DalWriter, CommandRoads) {
  const Road roads[] = {
      {"nop", Cmd(DAL_CMD_NOP), "AT\r\n", "\r\nOK\r\n", Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_NOP), 0},
      {"radio on", IntCmd(DAL_CMD_SET_OP_STATE, 1), "AT+CFUN=1\r\n", "\r\nOK\r\n",
       Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_SET_OP_STATE), 0},
      {"error", Cmd(DAL_CMD_GET_SIM_ICCID), "AT*MICID\r\n", "\r\nERROR\r\n",
       Rsp(DAL_RSP_AT_PARSER_ERROR, DAL_CMD_GET_SIM_ICCID), 0},
      {"no answer", Cmd(DAL_CMD_GET_OP_STATE), "AT+CFUN?\r\n", "", Rsp(DAL_RSP_CMD_TIMEOUT, DAL_CMD_GET_OP_STATE),
       20000},
      {"no answer, long", Cmd(DAL_CMD_GET_NET_OP), "AT+COPS=?\r\n", "", Rsp(DAL_RSP_CMD_TIMEOUT, DAL_CMD_GET_NET_OP),
       120000},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    card_.ClearReceived();
    ASSERT_EQ(dalSendCmd(&road.cmd), DAL_OK);
    DalCmdRecord nop = Cmd(DAL_CMD_NOP);
    ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
    ASSERT_TRUE(card_.WaitReceived(kCtrl, road.written));
    const int64_t t0 = Now();
    if (road.answer.empty()) {
      EXPECT_EQ(WaitLeft(road.nextWriteAfterMs), road.nextWriteAfterMs);
      // Nothing but the command line until the time-out.
      clock_->Advance(platform::Milliseconds(road.nextWriteAfterMs - 1));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_EQ(card_.Received(kCtrl), road.written);
      EXPECT_TRUE(TakeAll().empty());
      clock_->Advance(platform::Milliseconds(1));
    } else {
      card_.Send(kCtrl, road.answer);
    }
    EXPECT_EQ(TakeFinals(1), std::vector<Rec>{road.final});
    ASSERT_TRUE(card_.WaitReceived(kCtrl, road.written + "AT\r\n"));
    EXPECT_EQ(Now() - t0, road.nextWriteAfterMs);
    EXPECT_EQ(card_.Received(kCtrl), road.written + "AT\r\n");
    card_.Send(kCtrl, "OK\r\n");
    EXPECT_EQ(TakeFinals(1), std::vector<Rec>{Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_NOP)});
    EXPECT_TRUE(TakeAll().empty());
  }
}

TEST_F(DalWriter, SmsPduFollowsThreeSecondsAfterTheCommandLine) {
  DalCmdRecord send = SmsSend();
  char hex[kDalSmsPduHexSize] = {};
  int tpdu = 0;
  ASSERT_EQ(dalEncodeSmsSubmit(DalArgs<DalSmsSubmit>(&send), hex, sizeof hex, &tpdu), DAL_OK);
  const std::string line = "AT+CMGF=0;+CMGS=" + std::to_string(tpdu) + "\r\n\r\n";

  ASSERT_EQ(dalSendCmd(&send), DAL_OK);
  ASSERT_TRUE(card_.WaitReceived(kCtrl, line));
  const int64_t t0 = Now();
  EXPECT_EQ(WaitLeft(3000), 3000);
  clock_->Advance(platform::Milliseconds(2999));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(card_.Received(kCtrl), line);
  clock_->Advance(platform::Milliseconds(1));
  ASSERT_TRUE(card_.WaitReceived(kCtrl, line + hex + "\x1A"));
  EXPECT_EQ(Now() - t0, 3000);
  EXPECT_EQ(WaitLeft(60000), 60000);  // then the row's time-out
  card_.Send(kCtrl, "\r\n+CMGS: 7\r\n\r\nOK\r\n");
  EXPECT_EQ(TakeFinals(1), std::vector<Rec>{Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_SEND_SMS_MSG)});
}

// The card's "> " prompt ends the pause at once: the PDU follows it, not the full 3 s.
TEST_F(DalWriter, SmsPduFollowsTheCardsPrompt) {
  for (DalCmdRecord cmd : {SmsSend(), Cmd(DAL_CMD_WRITE_SIM_SMS_MSG)}) {
    if (cmd.cmdId == DAL_CMD_WRITE_SIM_SMS_MSG) {
      DalCmdRecord send = SmsSend();
      DalArgs<DalSmsWriteArgs>(&cmd)->sms = *DalArgs<DalSmsSubmit>(&send);
    }
    card_.ClearReceived();
    ASSERT_EQ(dalSendCmd(&cmd), DAL_OK);
    ASSERT_TRUE(card_.WaitReceived(kCtrl, "\r\n\r\n"));
    const int64_t t0 = Now();
    EXPECT_EQ(WaitLeft(3000), 3000);
    card_.Send(kCtrl, "\r\n> ");
    ASSERT_TRUE(card_.WaitReceived(kCtrl, "\x1A"));
    EXPECT_EQ(Now(), t0);
    EXPECT_EQ(WaitLeft(60000), 60000);
    card_.Send(kCtrl, "\r\n+CMGS: 7\r\n\r\nOK\r\n");
    EXPECT_EQ(TakeFinals(1), std::vector<Rec>{Rsp(DAL_RSP_CMD_COMPLETE, cmd.cmdId)});
  }
}

// What ends the pause before the PDU: the command ends there, and the PDU is never written.
TEST_F(DalWriter, SmsPauseEndsWithItsCommand) {
  enum What { kError, kSuspend, kClose };
  const struct {
    const char* what;
    What how;
    std::vector<Rec> records;
  } cases[] = {
      {"card answers ERROR", kError, {Rsp(DAL_RSP_AT_PARSER_ERROR, DAL_CMD_SEND_SMS_MSG)}},
      {"suspend", kSuspend, {Rsp(DAL_RSP_CMD_TIMEOUT, DAL_CMD_SEND_SMS_MSG)}},
      {"close", kClose, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    card_.ClearReceived();
    DalCmdRecord send = SmsSend();
    ASSERT_EQ(dalSendCmd(&send), DAL_OK);
    ASSERT_TRUE(card_.WaitReceived(kCtrl, "\r\n\r\n"));
    const std::string line = card_.Received(kCtrl);
    EXPECT_EQ(WaitLeft(3000), 3000);
    const int64_t t0 = Now();
    switch (c.how) {
      case kError:
        card_.Send(kCtrl, "\r\nERROR\r\n");
        break;
      case kSuspend:
        EXPECT_EQ(dalSuspend(), DAL_OK);
        break;
      case kClose:
        EXPECT_EQ(dalClose(), DAL_OK);
        break;
    }
    EXPECT_EQ(c.how == kClose ? std::vector<Rec>{} : TakeFinals(1), c.records);
    EXPECT_EQ(Now(), t0);  // at once, with the clock standing still
    // Even once the pause would be over, no PDU follows; after an answer only ESC, which
    // ends a text entry the card may have begun.
    clock_->Advance(platform::Milliseconds(5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(card_.Received(kCtrl), c.how == kError ? line + "\x1b" : line);
    if (c.how == kSuspend) {
      EXPECT_EQ(dalResume(), DAL_OK);
    } else if (c.how == kClose) {
      EXPECT_EQ(dalClose(), DAL_ERR_NOT_OPEN);
    }
  }
}

// A write the card does not take cannot hold up dalClose.
TEST_F(DalWriter, CloseDuringAStalledWriteReturns) {
  card_.SetStalledWrites(true);
  DalCmdRecord nop = Cmd(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (card_.Writes(kCtrl) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(card_.Writes(kCtrl), 1);
  std::atomic<bool> closed{false};
  std::thread closer([&] {
    EXPECT_EQ(dalClose(), DAL_OK);
    closed = true;
  });
  end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!closed && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(closed) << "dalClose waits for the stalled write";
  card_.SetStalledWrites(false);
  closer.join();
}

TEST_F(DalWriter, BusyCardAnswerResendsTheSameLine) {
  DalCmdRecord get = Cmd(DAL_CMD_GET_OP_STATE);
  ASSERT_EQ(dalSendCmd(&get), DAL_OK);
  ASSERT_TRUE(card_.WaitReceived(kCtrl, "AT+CFUN?\r\n"));
  const int64_t t0 = Now();
  card_.Send(kCtrl, "\r\n+CME ERROR: 513\r\n");
  ASSERT_TRUE(StepUntil([&] { return card_.Received(kCtrl) == "AT+CFUN?\r\nAT+CFUN?\r\n"; }, 2000));
  EXPECT_LT(Now() - t0, 2000);
  card_.Send(kCtrl, "\r\n+CFUN: 1\r\n\r\nOK\r\n");
  EXPECT_EQ(TakeFinals(1), std::vector<Rec>{Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_GET_OP_STATE)});
  EXPECT_TRUE(TakeAll().empty());
}

TEST_F(DalWriter, ShortWriteIsTracedAndStillWaits) {
  platform::TraceCapture trace;
  card_.SetShortWrites(true);
  DalCmdRecord nop = Cmd(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  ASSERT_TRUE(card_.WaitReceived(kCtrl, "AT"));
  EXPECT_EQ(WaitLeft(10000), 10000);
  EXPECT_TRUE(trace.Contains("dalWriteThreadProc: ERR: bytesReqTx = 4, bytesTx = 2"));
  card_.Send(kCtrl, "OK\r\n");
  EXPECT_EQ(TakeFinals(1), std::vector<Rec>{Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_NOP)});
}

TEST_F(DalWriter, InterfaceGoneAnswersEveryCommandUnwritten) {
  card_.Hangup(kCtrl);
  EXPECT_EQ(Take(1), std::vector<Rec>{Evt(DAL_EVT_CARD_EJECT)});
  const int writes = card_.Writes(kCtrl);
  for (int32_t id : {DAL_CMD_NOP, DAL_CMD_GET_OP_STATE, DAL_CMD_GET_OPERATOR_LIST}) {
    DalCmdRecord cmd = Cmd(id);
    ASSERT_EQ(dalSendCmd(&cmd), DAL_OK);
    EXPECT_EQ(TakeFinals(1), std::vector<Rec>{Rsp(DAL_RSP_CMD_TIMEOUT, id)});
  }
  EXPECT_EQ(card_.Writes(kCtrl), writes);
  EXPECT_TRUE(TakeAll().empty());  // one eject event only
}

TEST_F(DalWriter, RefusedArgumentIsAnsweredUnwritten) {
  DalCmdRecord charset = IntCmd(DAL_CMD_SET_CHARACTER_SET, 99);  // no such character set
  ASSERT_EQ(dalSendCmd(&charset), DAL_OK);
  EXPECT_EQ(TakeFinals(1), std::vector<Rec>{Rsp(DAL_RSP_AT_PARSER_ERROR, DAL_CMD_SET_CHARACTER_SET)});
  DalCmdRecord nop = Cmd(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  ASSERT_TRUE(card_.WaitReceived(kCtrl, "AT\r\n"));
  EXPECT_EQ(card_.Received(kCtrl), "AT\r\n");
}

TEST(DalWriterLine, LineEndsInsideALineAreFound) {
  struct Case {
    int32_t id;
    const char* line;
    bool stray;
  } cases[] = {
      {DAL_CMD_NOP, "AT\r\n", false},
      {DAL_CMD_GET_PHBK_ENTRIES_MATCH, "AT+CPBF=\"a\rb\"\r\n", true},
      {DAL_CMD_GET_PHBK_ENTRIES_MATCH, "AT+CPBF=\"a\nb\"\r\n", true},
      {DAL_CMD_STK_TERMINAL_RSP, "AT*MTRES=1,0,\"x\x1A\"\r\n", true},
      {DAL_CMD_GET_PHBK_ENTRIES_MATCH, "AT+CPBF=\"ab\"\r\n\r\n", true},
      {DAL_CMD_SEND_SMS_MSG, "AT+CMGF=0;+CMGS=23\r\n\r\n", false},
      {DAL_CMD_WRITE_SIM_SMS_MSG, "AT+CMGF=0;+CMGW=23\r\n\r\n", false},
      {DAL_CMD_SEND_SMS_MSG, "AT+CMGF=0;+CMGS=2\r3\r\n\r\n", true},
      {DAL_CMD_SEND_SMS_MSG, "AT+CMGF=0;+CMGS=23\r\n\r\n\r\n", true},
  };
  for (const Case& c : cases) EXPECT_EQ(dalLineHasStrayLineEnd(c.id, c.line), c.stray) << platform::TraceEscape(c.line);
}

TEST_F(DalWriter, SecretArgumentsAreMaskedInTheTrace) {
  platform::TraceCapture trace;
  DalCmdRecord pin = Cmd(DAL_CMD_ENTER_PIN);
  std::strcpy(DalArgs<DalPinArgs>(&pin)->pin, "4711");
  ASSERT_EQ(dalSendCmd(&pin), DAL_OK);
  ASSERT_TRUE(card_.WaitReceived(kCtrl, "4711"));
  card_.Send(kCtrl, "OK\r\n");
  EXPECT_EQ(TakeFinals(1), std::vector<Rec>{Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_ENTER_PIN)});
  EXPECT_TRUE(trace.Contains("cmdId = 11:DAL_CMD_ENTER_PIN: AT+CPIN=****"));
  EXPECT_FALSE(trace.Contains("4711"));
}

TEST_F(DalWriter, ClosePassthroughThatCannotReopenCountsTheCardAsGone) {
  // Control interface open: nothing to re-open, success.
  DalCmdRecord close = Cmd(DAL_CMD_CLOSE_PASSTHROUGH);
  ASSERT_EQ(dalSendCmd(&close), DAL_OK);
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_CLOSE_PASSTHROUGH, 1)});
  EXPECT_EQ(card_.Opens(kCtrl), 1);

  // Open the passthrough (the control interface closes), then make the re-open fail.
  DalCmdRecord open = Cmd(DAL_CMD_OPEN_PASSTHROUGH);
  auto* args = DalArgs<DalOpenPassthroughArgs>(&open);
  std::strcpy(args->passthroughName, "qorww_PASSTHRU0");
  std::strcpy(args->legacyName, kCtrl);
  ASSERT_EQ(dalSendCmd(&open), DAL_OK);
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_OPEN_PASSTHROUGH, 1, 0)});
  EXPECT_FALSE(card_.IsOpen(kCtrl));
  EXPECT_TRUE(card_.IsOpen("qorww_PASSTHRU0"));
  // While suspended for the passthrough, commands time out unwritten.
  DalCmdRecord nop = Cmd(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  EXPECT_EQ(TakeFinals(1), std::vector<Rec>{Rsp(DAL_RSP_CMD_TIMEOUT, DAL_CMD_NOP)});

  // The re-open fails: the card counts as gone, as after a removal.
  card_.Refuse(kCtrl);
  ASSERT_EQ(dalSendCmd(&close), DAL_OK);
  EXPECT_EQ(Take(2), (std::vector<Rec>{Rsp(DAL_RSP_CLOSE_PASSTHROUGH, 0), Evt(DAL_EVT_CARD_EJECT)}));
  EXPECT_FALSE(card_.IsOpen("qorww_PASSTHRU0"));

  // Every later command is answered at once, unwritten, while the clock stands still; a
  // further close does not bring the card back (only a new dalOpen does).
  card_.Allow(kCtrl);
  const int64_t before = Now();
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  EXPECT_EQ(TakeFinals(1), std::vector<Rec>{Rsp(DAL_RSP_CMD_TIMEOUT, DAL_CMD_NOP)});
  ASSERT_EQ(dalSendCmd(&close), DAL_OK);
  Take(1);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  EXPECT_EQ(TakeFinals(1), std::vector<Rec>{Rsp(DAL_RSP_CMD_TIMEOUT, DAL_CMD_NOP)});
  EXPECT_EQ(Now(), before);
  EXPECT_EQ(card_.Received(kCtrl).find("AT\r\n"), std::string::npos);
  EXPECT_TRUE(TakeAll().empty());  // one eject only

  ASSERT_EQ(dalClose(), DAL_OK);
  ASSERT_EQ(dalOpen(CountingNotify, kCtrl), DAL_OK);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  ASSERT_TRUE(card_.WaitReceived(kCtrl, "AT\r\n"));
  card_.Send(kCtrl, "OK\r\n");
  std::vector<Rec> finals;
  EXPECT_TRUE(StepUntil(
      [&] {
        for (const Rec& r : TakeAll())
          if (IsFinal(r)) finals.push_back(r);
        return !finals.empty();
      },
      2000));
  EXPECT_EQ(finals, std::vector<Rec>{Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_NOP)});
}

}  // namespace
