// The DAL open on the simulated card with nothing to do: its threads and the card's wait
// without a deadline (the manual clock shows none), and work, a suspend, a card pull and the
// close still end those waits at once with the clock standing still.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "dal/dal.h"
#include "platform/clock.h"
#include "sim/card.h"
#include "tests/dal/pair_card.h"
#include "tests/dal/reader_test_util.h"

using namespace reader_test;
using namespace std::chrono_literals;

namespace {

class IdleDal : public OnCardTest {
 protected:
  // Waits (real time, bounded) until `waiters` threads wait on the clock (the write thread;
  // the read thread too once the card is gone) and the queue-empty flag is set: the DAL has
  // settled after its last command.
  void Settle(int waiters = 1) {
    for (int i = 0; i < 5000 && !(dalCmdQueueEmpty() == 1 && clock_->Waiters() == waiters); ++i)
      std::this_thread::sleep_for(1ms);
    ASSERT_EQ(dalCmdQueueEmpty(), 1);
  }
  // No thread waits with a deadline, looked at a number of times over a short real time.
  void ExpectNoDeadline() {
    int seen = 0;
    for (int i = 0; i < 25; ++i) {
      if (clock_->NextDeadline(nullptr)) ++seen;
      std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(seen, 0) << "a thread of the idle DAL or card waits with a deadline";
  }
  // Sends `id` and takes records up to its final one, with the clock standing still.
  int32_t FinalOf(int32_t id) {
    DalCmdRecord cmd = dal_test::Cmd(id);
    EXPECT_EQ(dalSendCmd(&cmd), DAL_OK);
    for (int i = 0; i < 5000; ++i) {
      for (const Record& r : TakeQueued())
        if (IsFinal(r)) return r.id();
      std::this_thread::sleep_for(1ms);
    }
    return -1;
  }
};

TEST_F(IdleDal, WaitsWithoutADeadlineAndWakesForWorkSuspendAndResume) {
  EXPECT_EQ(FinalOf(DAL_CMD_NOP), DAL_RSP_CMD_COMPLETE);
  Settle();
  ExpectNoDeadline();
  EXPECT_EQ(FinalOf(DAL_CMD_GET_SIGNAL_STRENGTH), DAL_RSP_CMD_COMPLETE);

  ASSERT_EQ(dalSuspend(), DAL_OK);
  Settle();
  ExpectNoDeadline();
  EXPECT_EQ(FinalOf(DAL_CMD_NOP), DAL_RSP_CMD_TIMEOUT);  // answered unwritten
  ASSERT_EQ(dalResume(), DAL_OK);
  EXPECT_EQ(FinalOf(DAL_CMD_NOP), DAL_RSP_CMD_COMPLETE);
}

TEST_F(IdleDal, CardPullEndsTheReadWaitAndTheCloseEndsTheWaitThatFollows) {
  Settle();
  card_->Pull();
  std::vector<Record> rs = TakeUntil(DAL_KIND_EVENT, DAL_EVT_CARD_EJECT);
  ASSERT_FALSE(rs.empty());
  EXPECT_TRUE(rs.back().Is(DAL_KIND_EVENT, DAL_EVT_CARD_EJECT)) << Describe(rs);
  EXPECT_EQ(FinalOf(DAL_CMD_NOP), DAL_RSP_CMD_TIMEOUT);
  Settle(2);
  ExpectNoDeadline();  // the read thread waits for the close, not in steps
  EXPECT_EQ(dalClose(), DAL_OK);
}

// A delayed answer is the earliest deadline on the clock, ahead of the command's time-out:
// advancing to it brings the answer, not the time-out.
TEST_F(IdleDal, DelayedAnswerIsTheNextDeadline) {
  card_->InjectFault(sim::kAnyLine, sim::Fault::Delay(3000ms).Times(1));
  DalCmdRecord nop = dal_test::Cmd(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  ASSERT_TRUE(card_->WaitReceived(kCtrl, "AT\r\n"));
  platform::SteadyTime due{};
  for (int i = 0; i < 5000; ++i) {
    if (clock_->NextDeadline(&due) && due - clock_->SteadyNow() == 3000ms) break;
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(due - clock_->SteadyNow()), 3000ms);
  ASSERT_TRUE(clock_->AdvanceToNextDeadline());
  std::vector<Record> rs = TakeRecords(1);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_TRUE(rs[0].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE)) << Describe(rs);
}

}  // namespace
