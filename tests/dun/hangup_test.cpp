// The hang-up thread: the road the driver's last GPRS state chooses, a call that does not
// end (a new hang-up every 3 s on the manual clock), one thread at a time, and the layer's
// stop in the middle of a hang-up, of a dial and of a notification.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "dal/dal.h"
#include "platform/ras/ras.h"
#include "tests/dun/csd_fixture.h"

namespace {

using namespace duntest;
using namespace platform;

int GprsDisconnects(sim::Card& card) {
  int n = 0;
  for (const sim::IoctlCall& c : card.IoctlLog()) n += c.code == sim::kIoctlGprsDisconnect;
  return n;
}

size_t Count(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

TEST_F(CsdTest, TheDriversLastStateChoosesTheRoad) {
  ASSERT_EQ(dalOpen(dal_test::CountingNotify, kCtrl), DAL_OK);
  struct Case {
    const char* what;
    int32_t lastState;  // the layer's last look at the driver
    bool refuse;        // the driver refuses its disconnect control
    int disconnects;    // driver disconnects sent
    std::vector<int32_t> statuses;
    int result;
  } cases[] = {
      // 8 (no answer yet): the remote-access road, even while the card has a GPRS call up.
      {"unknown", kDunGprsUnknown, false, 0, {DUN_STATUS_DISCONNECTING, DUN_STATUS_DISCONNECTED}, DUN_OK},
      {"idle", kDunGprsIdle, false, 0, {DUN_STATUS_DISCONNECTING, DUN_STATUS_DISCONNECTED}, DUN_OK},
      // Up: the driver's disconnect; the monitor reports the end.
      {"connected", kDunGprsConnected, false, 1, {DUN_STATUS_DISCONNECTING}, DUN_OK},
      {"connecting", 3, false, 1, {DUN_STATUS_DISCONNECTING}, DUN_OK},
      {"refused", kDunGprsConnected, true, 1, {DUN_STATUS_DISCONNECTING, DUN_STATUS_DISCONNECTED}, DUN_ERR_DAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    card_->ClearIoctlLog();
    card_->ClearIoctlScripts();
    if (c.refuse) card_->ScriptIoctl(sim::kIoctlGprsDisconnect, sim::IoctlScript::Refuse());
    {
      auto lock = card_->Lock();
      card_->State().driver.gprsState = 1;
    }
    DunLayer().gprsState = c.lastState;
    statuses_.clear();
    ASSERT_EQ(DunDisconnect(), DUN_OK);
    EXPECT_TRUE(TickUntilDone());
    EXPECT_EQ(Statuses(), c.statuses);
    EXPECT_EQ(GprsDisconnects(*card_), c.disconnects);
    EXPECT_EQ(DunLayer().hangupResult.load(), c.result);
  }
}

TEST_F(CsdTest, ACallThatDoesNotEndIsHungUpAgainEveryThreeSeconds) {
  StoreLine();
  DialUp();
  rastest::ScriptHangUpsIgnored(3);  // the first hang-up and the next two do nothing
  TraceCapture trace;
  ASSERT_EQ(DunDisconnect(), DUN_OK);
  Settle();
  for (int poll = 1; poll <= 180; ++poll) {  // 9 s
    Tick();
    ASSERT_EQ(Count(trace.Text(), "Didn't hangup; trying again"), static_cast<size_t>(poll / 60)) << poll;
    ASSERT_FALSE(HangupDone()) << poll;
  }
  // The third new hang-up, at 9 s, takes.
  EXPECT_TRUE(TickUntilDone());
  EXPECT_EQ(Statuses(), (std::vector<int32_t>{DUN_STATUS_DISCONNECTING, DUN_STATUS_DISCONNECTED}));
  EXPECT_FALSE(sim::DataCallUp(*card_));
  EXPECT_TRUE(DialParamsWiped());
}

TEST_F(CsdTest, ASecondDisconnectWhileOneRunsStartsNoOtherThread) {
  StoreLine();
  DialUp();
  rastest::ScriptHangUpsIgnored(1);
  ASSERT_EQ(DunDisconnect(), DUN_OK);
  Settle();
  const std::thread::id first = DunLayer().hangupThread.get_id();
  const int threads = ThreadCount();
  EXPECT_EQ(DunDisconnect(), DUN_OK);
  EXPECT_EQ(DunLayer().hangupThread.get_id(), first);
  EXPECT_LE(ThreadCount(), threads);  // no thread more (others of the test may end meanwhile)
  EXPECT_TRUE(TickUntilDone());
  // Each disconnect said so; the one hang-up ended once.
  EXPECT_EQ(Statuses(),
            (std::vector<int32_t>{DUN_STATUS_DISCONNECTING, DUN_STATUS_DISCONNECTING, DUN_STATUS_DISCONNECTED}));
}

TEST_F(CsdTest, ADisconnectForANewCallWhileAHangupRunsIsTakenNext) {
  StoreLine();
  DialUp();
  rastest::ScriptHangUpsIgnored(1);
  ASSERT_EQ(DunDisconnect(), DUN_OK);
  Settle();
  // A second dial while the first call still holds the card's channel fails, and its
  // notifier asks for a hang-up while the first one runs.
  ASSERT_EQ(DunConnect(kLine, nullptr), DUN_OK);
  ASSERT_TRUE(TickUntilStatuses(3));
  EXPECT_EQ(DunGetLastError(), ERROR_PORT_NOT_AVAILABLE);
  EXPECT_TRUE(TickUntilDone());
  EXPECT_EQ(Statuses(), (std::vector<int32_t>{DUN_STATUS_DISCONNECTING, DUN_STATUS_ERROR, DUN_STATUS_DISCONNECTING,
                                             DUN_STATUS_DISCONNECTED, DUN_STATUS_DISCONNECTED}));
  EXPECT_EQ(rastest::Calls(), 0);  // both calls are gone
  EXPECT_EQ(DunLayer().rasHandle.load(), nullptr);
  EXPECT_TRUE(DialParamsWiped());
}

TEST_F(CsdTest, ShutdownDuringAHangupStopsItAndLeavesNoThread) {
  StoreLine();
  const int before = ThreadCount();
  DialUp();
  rastest::ScriptHangUpsIgnored(1);  // the thread keeps polling
  ASSERT_EQ(DunDisconnect(), DUN_OK);
  Settle();
  Tick();
  EXPECT_GT(ThreadCount(), before);

  DunShutdown();
  EXPECT_FALSE(DunLayer().hangupThread.joinable());
  EXPECT_TRUE(DialParamsWiped());
  // The call the thread was hanging up is hung up once more and goes.
  EXPECT_TRUE(Eventually([&] { return rastest::Calls() == 0; }));
  EXPECT_TRUE(Eventually([&] { return ThreadCount() == before; })) << ThreadCount() << " threads, " << before;
  clock_->Advance(10s);
  EXPECT_EQ(Statuses(), std::vector<int32_t>{DUN_STATUS_DISCONNECTING});  // no end reported after the stop
}

TEST_F(CsdTest, ShutdownDuringADialHangsItUpAndLeavesNoThread) {
  StoreLine();
  const int before = ThreadCount();
  ASSERT_EQ(DunConnect(kLine, nullptr), DUN_OK);
  ASSERT_TRUE(Eventually([&] { return sim::DataCallDialing(*card_); }));
  EXPECT_GT(ThreadCount(), before);

  DunShutdown();
  EXPECT_TRUE(Eventually([&] { return rastest::Calls() == 0; }));
  EXPECT_TRUE(Eventually([&] { return ThreadCount() == before; })) << ThreadCount() << " threads, " << before;
  clock_->Advance(3s);  // the card's answer would have come now
  EXPECT_FALSE(sim::DataCallUp(*card_));
  EXPECT_EQ(Statuses(), std::vector<int32_t>{DUN_STATUS_PORT_OPENED});
  EXPECT_TRUE(DialParamsWiped());
}

TEST_F(CsdTest, ACallThatIsUpOutlivesTheLayersStop) {
  StoreLine();
  DialUp();
  DunShutdown();
  EXPECT_TRUE(sim::DataCallUp(*card_));
  EXPECT_EQ(rastest::Calls(), 1);
  EXPECT_TRUE(DialParamsWiped());
  // The next start finds it.
  ASSERT_EQ(Init(), DUN_OK);
  EXPECT_EQ(DunCheckConnection(), DUN_OK);
  EXPECT_NE(DunLayer().rasHandle.load(), nullptr);
}

// A status callback that holds the notifier inside the layer until the test lets it go.
struct Gate {
  static inline std::mutex m;
  static inline std::condition_variable cv;
  static inline bool inside = false;
  static inline bool open = false;
  static void Callback(DunStatus) {
    std::unique_lock<std::mutex> lock(m);
    inside = true;
    cv.notify_all();
    cv.wait(lock, [] { return open; });
  }
};

TEST_F(CsdTest, ShutdownWaitsForANotificationInsideBeforeItClearsTheState) {
  StoreLine();
  Gate::inside = Gate::open = false;
  ASSERT_EQ(DunInit(program_, sim::kFriendlyName, kNic, &Gate::Callback, kInstallKey), DUN_OK);
  ASSERT_EQ(DunConnect(kLine, nullptr), DUN_OK);
  {
    std::unique_lock<std::mutex> lock(Gate::m);
    ASSERT_TRUE(Gate::cv.wait_for(lock, 5s, [] { return Gate::inside; }));  // port opened
  }
  std::atomic<bool> stopped{false};
  std::thread stop([&] {
    DunShutdown();
    stopped = true;
  });
  EXPECT_FALSE(Eventually([&] { return stopped.load(); }, 100ms));
  EXPECT_STRNE(DunLayer().modemName, "");  // nothing cleared yet
  {
    std::lock_guard<std::mutex> g(Gate::m);
    Gate::open = true;
  }
  Gate::cv.notify_all();
  stop.join();
  EXPECT_TRUE(stopped);
  EXPECT_STREQ(DunLayer().modemName, "");
  EXPECT_TRUE(Eventually([&] { return rastest::Calls() == 0; }));
}

}  // namespace
