#include "platform/timers.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::ClockTimers;
using platform::Milliseconds;

class TimersTest : public ::testing::Test {
 protected:
  // Runs the due timers and returns the numbers that fired, in order.
  std::vector<uint32_t> Run() {
    fired_.clear();
    int ran = timers_.RunDue();
    EXPECT_EQ(ran, static_cast<int>(fired_.size()));
    return fired_;
  }
  platform::Timers::Callback Note() {
    return [this](uint32_t id) { fired_.push_back(id); };
  }

  platform::ScopedManualClock clock_;
  ClockTimers timers_;
  std::vector<uint32_t> fired_;
};

TEST_F(TimersTest, FireInTimeOrderOnceAPassUntilKilled) {
  ASSERT_TRUE(timers_.SetTimer(5, 100, Note()));
  ASSERT_TRUE(timers_.SetTimer(2, 100, Note()));
  ASSERT_TRUE(timers_.SetTimer(7, 250, Note()));
  ASSERT_TRUE(timers_.SetTimer(9, 0, Note()));  // counts as 10 ms
  EXPECT_EQ(Run(), std::vector<uint32_t>{});
  platform::SteadyTime next;
  ASSERT_TRUE(timers_.NextDue(&next));
  EXPECT_EQ(next, clock_->SteadyNow() + Milliseconds(10));

  clock_->Advance(Milliseconds(100));
  EXPECT_EQ(Run(), (std::vector<uint32_t>{9, 2, 5}));  // 9 late since 10 ms: once
  ASSERT_TRUE(timers_.KillTimer(9));
  // Late ticks are not queued up: each timer fires once and counts on from now.
  clock_->Advance(Milliseconds(200));
  EXPECT_EQ(Run(), (std::vector<uint32_t>{2, 5, 7}));
  EXPECT_EQ(Run(), std::vector<uint32_t>{});
  ASSERT_TRUE(timers_.KillTimer(5));
  EXPECT_FALSE(timers_.KillTimer(5));
  clock_->Advance(Milliseconds(100));
  EXPECT_EQ(Run(), std::vector<uint32_t>{2});
  clock_->Advance(Milliseconds(150));
  EXPECT_EQ(Run(), (std::vector<uint32_t>{2, 7}));
}

TEST_F(TimersTest, CallbacksSetAndKillTimers) {
  EXPECT_FALSE(timers_.SetTimer(1, 50, nullptr));
  EXPECT_FALSE(timers_.NextDue(nullptr));
  // 1 is a one-shot that also stops 3, due at the same time; 2 slows itself down.
  timers_.SetTimer(1, 50, [this](uint32_t id) {
    fired_.push_back(id);
    timers_.KillTimer(1);
    timers_.KillTimer(3);
  });
  timers_.SetTimer(2, 50, [this](uint32_t id) {
    fired_.push_back(id);
    timers_.SetTimer(2, 500, Note());
  });
  timers_.SetTimer(3, 50, Note());
  timers_.SetTimer(4, 10, Note());
  timers_.SetTimer(4, 60, Note());  // a second set restarts the timer with the new interval
  clock_->Advance(Milliseconds(50));
  EXPECT_EQ(Run(), (std::vector<uint32_t>{1, 2}));
  clock_->Advance(Milliseconds(10));
  EXPECT_EQ(Run(), std::vector<uint32_t>{4});
  clock_->Advance(Milliseconds(440));
  EXPECT_EQ(Run(), std::vector<uint32_t>{4});
  clock_->Advance(Milliseconds(60));
  EXPECT_EQ(Run(), (std::vector<uint32_t>{2, 4}));
}

}  // namespace
