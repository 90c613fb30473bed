/*
 * Checks the queue behind a message target: a post stores the message and calls the wake callback,
 * and the handler runs only when the owner pumps. Posts go by handle, so they can fail cleanly
 * once the target is gone. The later tests cover posts from several threads and a target destroyed
 * while its wake runs.
 */
#include "platform/message_target.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::Message;
using platform::MessageTarget;
using platform::PostMessage;

TEST(MessageTargetTest, PostsArriveInOrderOnlyWhenPumped) {
  std::vector<uint32_t> got;
  MessageTarget target([&](const Message& m) {
    got.push_back(m.message);
    if (m.message == 1) PostMessage(target.Handle(), 9, 0, 0);  // waits for the next pump
  });
  int wakes = 0;
  target.SetWake([&] { ++wakes; });
  EXPECT_TRUE(platform::IsTarget(target.Handle()));
  ASSERT_TRUE(PostMessage(target.Handle(), 1, 2, -3));
  ASSERT_TRUE(PostMessage(target.Handle(), 4, 0, 0));
  // One wake for each post, even though nothing was pumped between them.
  EXPECT_EQ(wakes, 2);
  EXPECT_TRUE(got.empty());
  // A pump takes only what was queued when it began, so a handler that posts to its own target
  // can't keep one pump running forever.
  EXPECT_EQ(target.Pump(), 2);
  EXPECT_EQ(got, (std::vector<uint32_t>{1, 4}));
  EXPECT_EQ(target.Pending(), 1u);
  EXPECT_EQ(target.Pump(), 1);
  EXPECT_EQ(got.back(), 9u);
}

TEST(MessageTargetTest, NullAndDestroyedTargetsDropPosts) {
  EXPECT_FALSE(PostMessage(platform::kNullTarget, 1, 0, 0));
  EXPECT_FALSE(platform::IsTarget(platform::kNullTarget));
  platform::TargetHandle stale;
  {
    MessageTarget target([](const Message&) { FAIL() << "delivered after destruction"; });
    stale = target.Handle();
    ASSERT_TRUE(PostMessage(stale, 1, 0, 0));  // queued, then dropped with the target
  }
  EXPECT_FALSE(PostMessage(stale, 2, 0, 0));
  EXPECT_FALSE(platform::IsTarget(stale));
  MessageTarget newer([](const Message&) {});
  // A reused handle would let posts meant for the dead target reach the new one.
  EXPECT_NE(newer.Handle(), stale);
}

TEST(MessageTargetTest, PostsFromManyThreadsAllArrive) {
  std::atomic<int> delivered{0};
  // Each post carries wParam 1, so the sum equals the number of handler calls.
  MessageTarget target([&](const Message& m) { delivered += static_cast<int>(m.wParam); });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) PostMessage(target.Handle(), 7, 1, 0);
    });
  int pumped = 0;
  while (pumped < 4000) pumped += target.Pump();
  for (auto& th : threads) th.join();
  EXPECT_EQ(delivered.load(), 4000);
}

}  // namespace

TEST(MessageTargetTest, TheEndOfATargetWaitsForAWakeStillRunning) {
  std::atomic<bool> wakeStarted{false};
  std::atomic<bool> wakeEnded{false};
  auto target = std::make_unique<MessageTarget>([](const Message&) {});
  target->SetWake([&] {
    wakeStarted = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    wakeEnded = true;
  });
  const platform::TargetHandle handle = target->Handle();
  std::thread poster([&] { PostMessage(handle, platform::kWmUser, 0, 0); });
  while (!wakeStarted) std::this_thread::yield();
  // The wake has begun by now and sleeps 50 ms, so a destructor that didn't wait would leave
  // wakeEnded false.
  target.reset();
  EXPECT_TRUE(wakeEnded);
  poster.join();

  // A wake may end its own target without waiting for itself.
  MessageTarget* self = new MessageTarget([](const Message&) {});
  // The delete runs inside PostMessage on this thread, and the post must still return true.
  self->SetWake([&] { delete self; });
  EXPECT_TRUE(PostMessage(self->Handle(), platform::kWmUser, 0, 0));
}
