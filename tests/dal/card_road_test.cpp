// The write thread and the driver queries against the simulated card, over real file
// descriptors, on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "dal/dal.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_core_ioctl.h"
#include "dal/dal_gprs_request.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "sim/card.h"
#include "tests/dal/pair_card.h"

using namespace dal_test;

namespace {

constexpr const char* kCtrl = "qorww_CTRL0";

// Every command ends in one record from this range of response ids, so the test depends on those
// ids staying contiguous.
bool IsFinal(const Rec& r) {
  return r.kind == DAL_KIND_RESPONSE && r.id >= DAL_RSP_AT_PARSER_ERROR && r.id <= DAL_RSP_CMD_TIMEOUT;
}

// The clock and the simulated card are members, so they exist before SetUp opens the card and are
// destroyed only after TearDown has closed it.
class DalOnCard : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestDeviceMap();
    ASSERT_EQ(dalOpen(CountingNotify, kCtrl), DAL_OK);
  }
  void TearDown() override {
    dalClose();
    // The received records are shared between tests, so leftovers are dropped here before the next
    // one starts.
    TakeAll();
  }
  // Every record up to and including the next final one.
  std::vector<Rec> UntilFinal(int timeoutMs = 5000) {
    // The deadline uses the real clock, since the manual one stands still until a test advances
    // it. When it passes, whatever has arrived is returned, possibly without a final record.
    std::vector<Rec> out;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      for (const Rec& r : Take(1, 20)) {
        out.push_back(r);
        if (IsFinal(r)) return out;
      }
    }
    return out;
  }
  Rec Final(int timeoutMs = 5000) {
    std::vector<Rec> all = UntilFinal(timeoutMs);
    // With nothing received this gives a default record, so a missing answer shows up as a failed
    // comparison and not as a hang.
    return all.empty() ? Rec{} : all.back();
  }
  // Clock time the earliest waiter has left, once it is `ms` (bounded real-time poll).
  bool PauseIs(int64_t ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      platform::SteadyTime next;
      // Waits until the other thread is really pausing with exactly this much time left. Advancing
      // the clock earlier would move it before the pause began, and the pause would then end later
      // than the test expects.
      if (clock_->NextDeadline(&next) &&
          std::chrono::duration_cast<platform::Milliseconds>(next - clock_->SteadyNow()).count() == ms)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  platform::ScopedManualClock clock_;
  sim::ScopedCard card_;
};

TEST_F(DalOnCard, CommandsAnswersAndTimeOuts) {
  DalCmdRecord nop = Cmd(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  EXPECT_EQ(Final(), Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_NOP));

  DalCmdRecord off = IntCmd(DAL_CMD_SET_OP_STATE, 4);
  ASSERT_EQ(dalSendCmd(&off), DAL_OK);
  EXPECT_EQ(Final(), Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_SET_OP_STATE));
  {
    auto lock = card_->Lock();
    EXPECT_EQ(card_->State().cfun, 4);
  }

  DalCmdRecord get = Cmd(DAL_CMD_GET_OP_STATE);
  ASSERT_EQ(dalSendCmd(&get), DAL_OK);
  // The query gives two records, first the value and then the completion, and only the second one
  // is final.
  std::vector<Rec> got = UntilFinal();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].id, DAL_RSP_OP_STATE);
  EXPECT_EQ(got[1], Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_GET_OP_STATE));

  // Class -1 never reaches the card.
  card_->ClearReceived();
  DalCmdRecord dropped = Cmd(DAL_CMD_GET_SIGNAL_STRENGTH, -1);
  ASSERT_EQ(dalSendCmd(&dropped), DAL_OK);
  // The NOP acts as a marker: once its completion arrives, the dropped command ahead of it has
  // been dealt with, so the missing +CSQ is not just a matter of timing.
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  EXPECT_EQ(Final(), Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_NOP));
  EXPECT_EQ(card_->Received(kCtrl).find("+CSQ"), std::string::npos);

  card_->InjectFault("+CSQ", sim::Fault::Error());
  DalCmdRecord csq = Cmd(DAL_CMD_GET_SIGNAL_STRENGTH);
  ASSERT_EQ(dalSendCmd(&csq), DAL_OK);
  EXPECT_EQ(Final(), Rsp(DAL_RSP_AT_PARSER_ERROR, DAL_CMD_GET_SIGNAL_STRENGTH));

  // No answer: one time-out after the row's 20 s, and only then the next line.
  card_->InjectFault("+CSQ", sim::Fault::NoAnswer());
  card_->ClearReceived();
  ASSERT_EQ(dalSendCmd(&csq), DAL_OK);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  // Both waits are needed before the clock moves: the line has reached the card, and the full
  // 20000 ms time-out is running.
  ASSERT_TRUE(card_->WaitReceived(kCtrl, "AT+CSQ\r"));
  ASSERT_TRUE(PauseIs(20000));
  const int64_t t0 = clock_->SteadyMillis();
  // One millisecond short of the time-out. The real sleep gives the write thread a chance to send
  // the NOP too early, which the next check would catch.
  clock_->Advance(platform::Milliseconds(19999));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(card_->Received(kCtrl), "AT+CSQ\r\n");
  clock_->Advance(platform::Milliseconds(1));
  EXPECT_EQ(Final(), Rsp(DAL_RSP_CMD_TIMEOUT, DAL_CMD_GET_SIGNAL_STRENGTH));
  EXPECT_EQ(Final(), Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_NOP));
  // The difference is exactly the time-out, so the NOP that followed took no clock time.
  EXPECT_EQ(clock_->SteadyMillis() - t0, 20000);
  EXPECT_EQ(card_->Received(kCtrl), "AT+CSQ\r\nAT\r\n");
}

TEST_F(DalOnCard, PulledCardEndsTheCommandAndEveryLaterOne) {
  card_->InjectFault("+COPN", sim::Fault::NoAnswer());
  DalCmdRecord list = Cmd(DAL_CMD_GET_OPERATOR_LIST);
  ASSERT_EQ(dalSendCmd(&list), DAL_OK);
  ASSERT_TRUE(card_->WaitReceived(kCtrl, "AT+COPN\r"));
  card_->Pull();
  // The eject event and the command's time-out, in either order.
  std::vector<Rec> got = Take(2);
  // The two records come from independent sources, so sorting by kind gives a fixed order to
  // compare, with the response ahead of the event.
  std::sort(got.begin(), got.end(), [](const Rec& a, const Rec& b) { return a.kind < b.kind; });
  EXPECT_EQ(got, (std::vector<Rec>{Rsp(DAL_RSP_CMD_TIMEOUT, DAL_CMD_GET_OPERATOR_LIST), Evt(DAL_EVT_CARD_EJECT)}));
  // The clock is never advanced in this test, so both time-outs are reported because the card is
  // gone and not because a wait ran out.
  DalCmdRecord nop = Cmd(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  EXPECT_EQ(Final(), Rsp(DAL_RSP_CMD_TIMEOUT, DAL_CMD_NOP));
}

TEST_F(DalOnCard, GprsConnectAndDriverQueries) {
  {
    auto lock = card_->Lock();
    // Raises the carrier first, so that clearing DTR has something to drop; the trace check for
    // "DCD low" depends on it.
    card_->State().driver.dcd = true;
    // Forgets the calls made while opening, so the log compared below holds just those of the
    // connect request.
    card_->ClearIoctlLog();
  }
  const uint32_t before = dalGetGprsRequestCount();
  DalCmdRecord connect = Cmd(DAL_CMD_GPRS_CONNECT, 3);
  auto* q = DalArgs<DalGprsConnectRequest>(&connect);
  std::strcpy(q->dialText, "*99***2#");
  std::strcpy(q->userName, "user");
  std::strcpy(q->password, "topsecret");
  q->options = kGprsOptStaticIp | kGprsOptHeaderCompression;
  q->staticIp = 172 | 16u << 8 | 5u << 16 | 9u << 24;
  // Starts capturing before the command is sent, so the check for the password covers the whole
  // request.
  platform::TraceCapture trace;
  ASSERT_EQ(dalSendCmd(&connect), DAL_OK);
  // The connect goes through three pauses of 1000 ms, one after another. Each must have begun
  // before the clock moves, so a single step of 3000 ms would not do.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(PauseIs(1000)) << i;
    clock_->Advance(platform::Milliseconds(1000));
  }
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_GPRS_CONNECT, 1)});
  // Only an accepted connect raises the count here; the refused one further down leaves it as it
  // is.
  EXPECT_EQ(dalGetGprsRequestCount(), before + 1);
  EXPECT_FALSE(trace.Contains("topsecret"));
  EXPECT_TRUE(trace.Contains("DCD low"));  // clearing DTR dropped the carrier

  std::vector<std::pair<std::string, uint32_t>> calls;
  for (const sim::IoctlCall& c : card_->IoctlLog()) calls.emplace_back(c.interfaceName, c.code);
  using Call = std::pair<std::string, uint32_t>;
  // The order counts: DTR is cleared and the modem status read on the LOG interface before the
  // connect request goes out on the control interface.
  EXPECT_EQ(calls, (std::vector<Call>{{"qorww_LOG0", IOCTL_SERIAL_CLR_DTR},
                                      {"qorww_LOG0", IOCTL_SERIAL_GET_MODEMSTATUS},
                                      {kCtrl, IOCTL_RV40_GPRS_CONNECT}}));
  std::string sent;
  {
    auto lock = card_->Lock();
    ASSERT_EQ(card_->State().driver.connectRequests.size(), 1u);
    sent = card_->State().driver.connectRequests[0];
  }
  // The driver expects a block of fixed layout: dial text at 0, user name at 129, password at 169,
  // then the options at 212 and the address at 216, four bytes each. Moving any field would change
  // what the driver reads.
  ASSERT_EQ(sent.size(), 228u);
  EXPECT_EQ(sent.substr(0, 9), std::string("*99***2#\0", 9));
  EXPECT_EQ(sent.substr(129, 5), std::string("user\0", 5));
  EXPECT_EQ(sent.substr(169, 10), std::string("topsecret\0", 10));
  EXPECT_EQ(sent.substr(212, 8), std::string("\x0a\x00\x00\x00\xac\x10\x05\x09", 8));

  int32_t state = -1, error = -1, status = -1;
  EXPECT_EQ(dalGetGprsState(&state, &error), 1);
  EXPECT_EQ(state, 1);  // connected: the card is registered for GPRS
  EXPECT_EQ(dalGetCardStatus(&status), DAL_OK);
  EXPECT_EQ(status, 2);
  uint32_t ip = 0;
  EXPECT_EQ(dalGetIpAddress(&ip), 1);
  // Again lowest byte first, so this is 10.64.12.7.
  EXPECT_EQ(ip, 10u | 64u << 8 | 12u << 16 | 7u << 24);
  EXPECT_EQ(dalGetDriverVersion(), "RV40 simulated driver 1.0");
  EXPECT_EQ(dalSetRadioOnInsert(4), 1);
  EXPECT_EQ(dalGetRadioOnInsert(), 0);

  // With an answer of just two bytes the query returns 4 and leaves the caller's 9 untouched, so
  // the status may be used only after DAL_OK.
  card_->ScriptIoctl(sim::kIoctlGetCardStatus, sim::IoctlScript::Answer(std::string("\x03\x00", 2)));
  status = 9;
  EXPECT_EQ(dalGetCardStatus(&status), 4);
  EXPECT_EQ(status, 9);
  // An answer of 100 bytes, 99 characters and the terminator, comes back whole and without the
  // terminator.
  card_->ScriptIoctl(sim::kIoctlGetDriverVersion, sim::IoctlScript::Answer(std::string(99, 'x') + '\0'));
  EXPECT_EQ(dalGetDriverVersion(), std::string(99, 'x'));

  // A refusal by the driver comes after the same three pauses and still produces a response, with
  // 0 in place of 1.
  card_->ScriptIoctl(sim::kIoctlGprsConnect, sim::IoctlScript::Refuse());
  ASSERT_EQ(dalSendCmd(&connect), DAL_OK);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(PauseIs(1000)) << i;
    clock_->Advance(platform::Milliseconds(1000));
  }
  EXPECT_EQ(Take(1), std::vector<Rec>{Rsp(DAL_RSP_GPRS_CONNECT, 0)});
  EXPECT_EQ(dalGetGprsRequestCount(), before + 1);

  DalCmdRecord disconnect = Cmd(DAL_CMD_GPRS_DISCONNECT, 3);
  EXPECT_EQ(dalSendCmd(&disconnect), DAL_OK);
  // No wait or clock step lies between, so the disconnect is already counted when dalSendCmd
  // returns.
  EXPECT_EQ(dalGetGprsRequestCount(), before + 2);
}

TEST(DalOnCardOpen, SecondInterfaceWhenTheFirstIsTaken) {
  UseTestDeviceMap();
  platform::ScopedManualClock clock;
  sim::ScopedCard card;
  // Keeps the first interface occupied until the test ends. The failed open must leave nothing
  // half open: sending is refused, and a second open under another name works.
  auto holder = card->Open(kCtrl);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(dalOpen(CountingNotify, kCtrl), DAL_ERR_OPEN_FAILED);
  DalCmdRecord nop = Cmd(DAL_CMD_NOP);
  EXPECT_EQ(dalSendCmd(&nop), DAL_ERR_NOT_OPEN);
  ASSERT_EQ(dalOpen(CountingNotify, "qorww_CTRL1"), DAL_OK);
  EXPECT_EQ(dalSendCmd(&nop), DAL_OK);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::vector<Rec> got;
  while (got.empty() && std::chrono::steady_clock::now() < end) got = Take(1, 20);
  EXPECT_EQ(got, std::vector<Rec>{Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_NOP)});
  EXPECT_EQ(dalClose(), DAL_OK);
  // This test runs without the fixture, so it has to drop the remaining records itself.
  TakeAll();
}

// A late answer to a timed-out command, taken for the SMS send that followed, ends the send
// before its PDU went, while the card already waits for the PDU's text: the send cancels that
// text entry, so the card answers the next commands instead of swallowing them.
TEST_F(DalOnCard, SmsSendEndedByALateAnswerLeavesTheCardAnswering) {
  // The answer comes 21000 ms after the command, 1000 ms past its time-out, and the fault applies
  // once, so later commands are answered normally.
  card_->InjectFault("+CSQ", sim::Fault::Delay(platform::Milliseconds(21000)).Times(1));
  DalCmdRecord csq = Cmd(DAL_CMD_GET_SIGNAL_STRENGTH);
  ASSERT_EQ(dalSendCmd(&csq), DAL_OK);
  ASSERT_TRUE(card_->WaitReceived(kCtrl, "AT+CSQ\r"));
  ASSERT_TRUE(PauseIs(20000));
  // The clock now stands at the time-out, with the late answer due in another 1000 ms, which is as
  // long as the send's pause for its prompt.
  clock_->Advance(platform::Milliseconds(20000));
  EXPECT_EQ(Final(), Rsp(DAL_RSP_CMD_TIMEOUT, DAL_CMD_GET_SIGNAL_STRENGTH));

  DalCmdRecord send = Cmd(DAL_CMD_SEND_SMS_MSG);
  auto* sms = DalArgs<DalSmsSubmit>(&send);
  sms->destType = 145;
  std::strcpy(sms->dest, "491701234567");
  sms->validity = 4;
  std::strcpy(sms->text, "Hello");
  ASSERT_EQ(dalSendCmd(&send), DAL_OK);
  // The card has to have the +CMGS line before the clock moves, since only then is it waiting for
  // the message text when the late answer arrives.
  ASSERT_TRUE(card_->WaitReceived(kCtrl, "+CMGS="));
  ASSERT_TRUE(PauseIs(1000));  // the signal's answer is due before the pause for the prompt ends
  clock_->Advance(platform::Milliseconds(1000));
  EXPECT_EQ(Final(), Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_SEND_SMS_MSG));

  // The card answers again: each command gets an answer without any time passing.
  DalCmdRecord nop = Cmd(DAL_CMD_NOP);
  // A card still in text entry would take these lines as message text and stay silent. Two rounds
  // are run so that one leftover answer cannot pass for a card that responds again.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
    EXPECT_EQ(Final(), Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_NOP)) << i;
  }
}

}  // namespace
