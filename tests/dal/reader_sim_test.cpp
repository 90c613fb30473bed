// The read thread against the simulated card: echo, a busy card, a busy SIM, a pulled card,
// and the status macro with the card-status control, on the manual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dal/dal.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_payloads.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "sim/card.h"
#include "tests/dal/pair_card.h"
#include "tests/dal/reader_test_util.h"

using namespace reader_test;

namespace {

constexpr const char* kCtrl = "qorww_CTRL0";

// Adds to the shared fixture an Ask that moves the manual clock itself. Pauses on the read side
// end only when that clock advances, so merely waiting would leave a retry hanging.
class ReaderOnCard : public OnCardTest {
 protected:
  // Sends a command and takes every record up to its final one, advancing the clock in
  // 10 ms steps meanwhile (for the read side's pauses).
  std::vector<Record> Ask(const DalCmdRecord& cmd, int64_t maxClockMs = 2000) {
    EXPECT_EQ(dalSendCmd(&cmd), DAL_OK);
    std::vector<Record> out;
    // With the default limit this makes 201 steps of 10 ms on the manual clock. Each takes about 5
    // ms of real time, so a missing answer costs roughly one second.
    for (int64_t t = 0; t <= maxClockMs; t += 10) {
      // Five short real sleeps per step give the DAL's threads time to act before the clock moves
      // on.
      for (int i = 0; i < 5; ++i) {
        for (Record& r : TakeQueued()) {
          out.push_back(r);
          if (IsFinal(r)) return out;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      clock_->Advance(platform::Milliseconds(10));
    }
    return out;
  }

  platform::TraceCapture trace_;
};

TEST_F(ReaderOnCard, EchoedCommandsAreAnsweredAndSecretsStayOutOfTheTrace) {
  // The count of -1 keeps the echo on beyond the first command, so the PIN line below is echoed
  // too.
  card_->InjectFault(sim::kAnyLine, sim::Fault::Echo().Times(-1));
  std::vector<Record> rs = Ask(dal_test::Cmd(DAL_CMD_GET_GSM_REG_STATUS));
  // The echoed line must not become a record of its own, hence exactly two.
  ASSERT_EQ(rs.size(), 2u) << Describe(rs);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_GSM_REG_STATUS));
  EXPECT_EQ(rs[0].As<DalRegPart>().status, 1);
  EXPECT_TRUE(rs[1].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE));

  DalCmdRecord pin = dal_test::Cmd(DAL_CMD_ENTER_PIN);
  std::strcpy(DalArgs<DalPinArgs>(&pin)->pin, "4711");
  rs = Ask(pin);
  ASSERT_FALSE(rs.empty());
  // The card must get the real digits while the trace shows only stars. The last check covers the
  // echo as well, since the PIN comes back on the line that the reader traces.
  EXPECT_TRUE(card_->WaitReceived(kCtrl, "AT+CPIN=4711"));
  EXPECT_TRUE(trace_.Contains("AT+CPIN=****"));
  EXPECT_FALSE(trace_.Contains("4711"));
}

// The card refuses once with code 513. The caller must see only the normal answer, with no sign of
// the refusal.
TEST_F(ReaderOnCard, BusyCardIsAskedAgain) {
  card_->InjectFault("+CSQ", sim::Fault::Cme(513).Times(1));
  std::vector<Record> rs = Ask(dal_test::Cmd(DAL_CMD_GET_SIGNAL_STRENGTH));
  ASSERT_EQ(rs.size(), 2u) << Describe(rs);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_SIGNAL_STRENGTH));
  EXPECT_EQ(rs[0].As<DalSignalPayload>().quality, 20);
  EXPECT_TRUE(rs[1].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE));
  const std::string sent = card_->Received(kCtrl);
  size_t writes = 0;
  // Counts the command in everything the card received: one write that was refused and one repeat.
  for (size_t at = sent.find("AT+CSQ"); at != std::string::npos; at = sent.find("AT+CSQ", at + 1)) ++writes;
  EXPECT_EQ(writes, 2u);
}

TEST_F(ReaderOnCard, BusySimIsAnErrorResponse) {
  {
    // The inner scope gives the lock back before Ask, because the card needs its state to answer.
    auto lock = card_->Lock();
    card_->State().sim.busy = true;
  }
  std::vector<Record> rs = Ask(dal_test::Cmd(DAL_CMD_GET_SIM_ISMI));
  ASSERT_EQ(rs.size(), 1u) << Describe(rs);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_CME_ERROR));
  EXPECT_EQ(rs[0].word(0), DAL_CMD_GET_SIM_ISMI);
  // 14 is the CME code for a busy SIM. Unlike 513 in the test above, it goes straight to the
  // caller.
  EXPECT_EQ(rs[0].word(1), 14);
}

TEST_F(ReaderOnCard, PulledCardEjectsAndTimesOutTheCommand) {
  // Without an answer the command is still pending when the card is pulled.
  card_->InjectFault("+CREG", sim::Fault::NoAnswer());
  DalCmdRecord cmd = dal_test::Cmd(DAL_CMD_GET_GSM_REG_STATUS);
  ASSERT_EQ(dalSendCmd(&cmd), DAL_OK);
  // Waits until the command has reached the card, so that the pull is sure to hit a command in
  // progress.
  ASSERT_TRUE(card_->WaitReceived(kCtrl, "AT+CREG?"));
  card_->Pull();
  // The removal and the time-out, in either order.
  std::vector<Record> rs = TakeRecords(2);
  ASSERT_EQ(rs.size(), 2u) << Describe(rs);
  const bool ejectFirst = rs[0].Is(DAL_KIND_EVENT, DAL_EVT_CARD_EJECT);
  EXPECT_TRUE((ejectFirst ? rs[0] : rs[1]).Is(DAL_KIND_EVENT, DAL_EVT_CARD_EJECT)) << Describe(rs);
  EXPECT_TRUE((ejectFirst ? rs[1] : rs[0]).Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_TIMEOUT)) << Describe(rs);
  EXPECT_EQ((ejectFirst ? rs[1] : rs[0]).word(0), DAL_CMD_GET_GSM_REG_STATUS);
  // Nothing may follow: the removal is reported once and the command ends once.
  EXPECT_TRUE(TakeRecords(1, 200).empty());
}

TEST_F(ReaderOnCard, StatusMacroReadsTheCardStatus) {
  std::vector<Record> rs = Ask(dal_test::Cmd(DAL_CMD_GET_STATUS_MACRO));
  ASSERT_EQ(rs.size(), 2u) << Describe(rs);
  ASSERT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_STATUS_MACRO));
  const auto& m = rs[0].As<DalStatusMacroRecord>();
  // The operator answer is the last part gathered, so its id here shows that the macro ran to its
  // end.
  EXPECT_EQ(m.lastPart, DAL_RSP_CUR_REG_NET_OP);
  EXPECT_EQ(m.functionality, 1);
  EXPECT_EQ(m.quality, 20);
  EXPECT_EQ(m.gsmReg.status, 1);
  EXPECT_EQ(m.gprsReg.status, 1);
  EXPECT_STREQ(m.op.name, "SimNet");
  EXPECT_EQ(m.cardStatus, 1);  // powered, no data connection

  // While the driver has a GPRS connection up, the card reports it (2).
  {
    // Changes the driver's state under the card's lock, and the scope ends before the next command
    // is sent.
    auto lock = card_->Lock();
    card_->State().driver.gprsState = 1;
  }
  rs = Ask(dal_test::Cmd(DAL_CMD_GET_STATUS_MACRO));
  ASSERT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_STATUS_MACRO));
  EXPECT_EQ(rs[0].As<DalStatusMacroRecord>().cardStatus, 2);

  // A card-status answer of two bytes is a failed control: the card status stays 0.
  card_->ScriptIoctl(sim::kIoctlGetCardStatus, sim::IoctlScript::Answer(std::string("\x03\x00", 2)));
  rs = Ask(dal_test::Cmd(DAL_CMD_GET_STATUS_MACRO));
  ASSERT_EQ(rs.size(), 2u) << Describe(rs);
  EXPECT_EQ(rs[0].As<DalStatusMacroRecord>().cardStatus, 0);
  // The failed control costs only its own field. The parts read over the command line are still
  // there.
  EXPECT_EQ(rs[0].As<DalStatusMacroRecord>().quality, 20);
}

TEST_F(ReaderOnCard, StatusMacroWithoutNetwork) {
  card_->SetRegistration(2, 0);
  card_->InjectFault("+COPS", sim::Fault::Cme(14));
  std::vector<Record> rs = Ask(dal_test::Cmd(DAL_CMD_GET_STATUS_MACRO));
  // The card's error to +COPS does not end the macro. It still gives its data record and a
  // completion.
  ASSERT_EQ(rs.size(), 2u) << Describe(rs);
  ASSERT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_STATUS_MACRO));
  // The card sent no operator data, so mode 6 and format 3 are the DAL's own marks for a missing
  // operator.
  EXPECT_EQ(rs[0].As<DalStatusMacroRecord>().op.mode, 6);
  EXPECT_EQ(rs[0].As<DalStatusMacroRecord>().op.format, 3);
  EXPECT_EQ(rs[0].As<DalStatusMacroRecord>().gsmReg.status, 2);
  EXPECT_TRUE(rs[1].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE));
}

}  // namespace
