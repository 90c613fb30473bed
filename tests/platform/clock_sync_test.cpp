#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/sync.h"

namespace {

using platform::Milliseconds;
using platform::WaitResult;

// An event wait, a mutex wait and a sleep on three threads, released strictly in
// deadline order as the test advances the manual clock; nothing sleeps for real.
TEST(ManualClock, ReleasesWaitsInDeadlineOrder) {
  platform::ScopedManualClock clock;
  platform::Event never(true, false);
  platform::Mutex held;
  std::atomic<bool> ownerReady{false}, releaseOwner{false};
  std::thread owner([&] {
    held.Lock(platform::kInfinite);
    ownerReady = true;
    while (!releaseOwner) std::this_thread::yield();
    held.Unlock();
  });
  while (!ownerReady) std::this_thread::yield();

  std::mutex orderMutex;
  std::vector<int> order;
  auto note = [&](int id) {
    std::lock_guard<std::mutex> g(orderMutex);
    order.push_back(id);
  };
  WaitResult eventResult{}, mutexResult{};
  std::thread a([&] { eventResult = never.Wait(300); note(3); });
  std::thread b([&] { mutexResult = held.Lock(100); note(1); });
  std::thread c([&] { clock->SleepFor(Milliseconds(200)); note(2); });
  ASSERT_TRUE(clock->WaitForWaiters(3));

  auto released = [&] {
    std::lock_guard<std::mutex> g(orderMutex);
    return order.size();
  };
  clock->Advance(Milliseconds(99));
  ASSERT_TRUE(clock->WaitForWaiters(3));
  EXPECT_EQ(released(), 0u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(clock->AdvanceToNextDeadline());
    // the released thread notes itself; wait for it without advancing time
    while (released() < static_cast<size_t>(i + 1)) std::this_thread::yield();
  }
  a.join();
  b.join();
  c.join();
  releaseOwner = true;
  owner.join();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(eventResult, WaitResult::Timeout);
  EXPECT_EQ(mutexResult, WaitResult::Timeout);
}

TEST(Event, AutoResetReleasesOneWaitAndStaysSetWithoutWaiter) {
  platform::Event autoEvent(false, false);
  autoEvent.Set();
  EXPECT_EQ(autoEvent.Wait(0), WaitResult::Signaled);
  EXPECT_EQ(autoEvent.Wait(0), WaitResult::Timeout);

  platform::Event manual(true, true);
  EXPECT_EQ(manual.Wait(0), WaitResult::Signaled);
  EXPECT_EQ(manual.Wait(0), WaitResult::Signaled);
  manual.Reset();
  EXPECT_EQ(manual.Wait(0), WaitResult::Timeout);
}

// A Set releases the thread that waits at that moment even when a Reset follows at once;
// for an auto-reset event it releases exactly one of them.
TEST(Event, SetReleasesItsWaitersEvenWhenAResetFollows) {
  platform::ScopedManualClock clock;
  for (bool manual : {false, true}) {
    platform::Event event(manual, false);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
      waiters.emplace_back([&] {
        if (event.Wait(60000) == WaitResult::Signaled) ++released;
      });
    ASSERT_TRUE(clock->WaitForWaiters(2));
    event.Set();
    event.Reset();
    int expected = manual ? 2 : 1;
    while (released < expected) std::this_thread::yield();
    clock->Advance(Milliseconds(60000));  // the rest time out
    for (auto& t : waiters) t.join();
    EXPECT_EQ(released, expected) << (manual ? "manual-reset" : "auto-reset");
    EXPECT_FALSE(event.IsSet());
  }
}

TEST(Event, SetWakesWaiterBeforeDeadline) {
  platform::ScopedManualClock clock;
  platform::Event e(false, false);
  WaitResult r{};
  std::thread t([&] { r = e.Wait(platform::kInfinite); });
  ASSERT_TRUE(clock->WaitForWaiters(1));
  e.Set();
  t.join();
  EXPECT_EQ(r, WaitResult::Signaled);
}

TEST(Mutex, RecursiveForOwnerAndUnlockByOtherThreadRefused) {
  platform::Mutex m;
  EXPECT_EQ(m.Lock(0), WaitResult::Signaled);
  EXPECT_EQ(m.Lock(0), WaitResult::Signaled);
  bool otherUnlock = true;
  WaitResult otherLock{};
  std::thread t([&] {
    otherUnlock = m.Unlock();
    otherLock = m.Lock(0);
  });
  t.join();
  EXPECT_FALSE(otherUnlock);
  EXPECT_EQ(otherLock, WaitResult::Timeout);
  EXPECT_TRUE(m.Unlock());
  EXPECT_TRUE(m.Unlock());
  EXPECT_FALSE(m.Unlock());
}

// Timed waits on the manual clock let go of the caller's lock while they leave; a mutex
// taken that way must still have one owner at a time.
TEST(Mutex, TimedLocksOnTheManualClockNeverShareOwnership) {
  platform::ScopedManualClock clock;
  platform::Mutex m;
  std::atomic<int> inside{0};
  std::atomic<bool> shared{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        if (m.Lock(1000) != WaitResult::Signaled) continue;
        if (inside.fetch_add(1) != 0) shared = true;
        std::this_thread::yield();
        inside.fetch_sub(1);
        m.Unlock();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_FALSE(shared);
}

TEST(NamedObjects, SameNameSameObject) {
  auto a = platform::CreateNamedEvent("dalCmdRspEvt", false, false);
  auto b = platform::CreateNamedEvent("dalCmdRspEvt", false, false);
  EXPECT_EQ(a.get(), b.get());
  auto c = platform::CreateNamedMutex("");
  auto d = platform::CreateNamedMutex("");
  EXPECT_NE(c.get(), d.get());
}

}  // namespace
