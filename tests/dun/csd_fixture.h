// The CSD road's test bench: the layer up on the simulated card with a CSD connection
// "Line" on the card's modem, no adapter monitor (the driver's last GPRS state is the
// test's to set), the DAL closed unless a test opens it (so the hang-up thread is the only
// one waiting on the manual clock), and helpers that move the clock one poll at a time.
#pragma once

#include <dirent.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dun/adapter_monitor.h"
#include "dun/connections.h"
#include "dun/layer_state.h"
#include "platform/ras/ras_test.h"
#include "platform/trace.h"
#include "sim/sim_data_call.h"
#include "tests/dun/layer_fixture.h"

namespace duntest {

using namespace std::chrono_literals;

inline constexpr const char* kLine = "Line";
inline constexpr const char* kNumber = "5551234";

// Threads of this process right now.
inline int ThreadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

// Real-time wait (bounded) for a condition that another thread brings about.
inline bool Eventually(const std::function<bool()>& f, std::chrono::milliseconds bound = 5s) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!f()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class CsdTest : public LayerTest {
 protected:
  static int StartNoMonitor() { return 1; }
  static bool StopNoMonitor() { return true; }

  void SetUp() override {
    LayerTest::SetUp();
    DunSetMonitorFunctions({&StartNoMonitor, &StopNoMonitor});
    dalClose();
    ASSERT_EQ(Init(), DUN_OK);
  }
  void TearDown() override {
    DunShutdown();
    platform::rastest::Reset();
    DunSetMonitorFunctions({});
  }

  // Stores the CSD connection "Line" with `options`, its password saved or not.
  void StoreLine(uint32_t options = 0, bool savePassword = true) {
    DunConnectionProfile p;
    DunInitCsdProfile(&p);
    p.options = options;
    DunSetProfileText(p.csd.phoneNumber, sizeof p.csd.phoneNumber, kNumber);
    DunSetProfileText(p.userName, sizeof p.userName, "stored user");
    DunSetProfileText(p.password, sizeof p.password, "stored pass");
    p.savePassword = savePassword ? 1 : 0;
    ASSERT_EQ(DunCreateConnection(kLine, DUN_PROFILE_CSD), DUN_OK);
    ASSERT_EQ(DunSetConnection(kLine, &p), DUN_OK);
  }

  // The statuses once at least `n` have come (bounded real time).
  std::vector<int32_t> StatusesAfter(size_t n) {
    Eventually([&] { return Statuses().size() >= n; });
    return Statuses();
  }

  // Dials "Line" and lets the card answer: the call is up on return.
  void DialUp(const DunCredentials* credentials = nullptr) {
    ASSERT_EQ(DunConnect(kLine, credentials), DUN_OK);
    ASSERT_TRUE(Eventually([&] { return sim::DataCallDialing(*card_); }));
    clock_->Advance(3s);
    ASSERT_EQ(StatusesAfter(5), (std::vector<int32_t>{DUN_STATUS_PORT_OPENED, DUN_STATUS_LINK_ESTABLISHED,
                                                     DUN_STATUS_AUTHENTICATING, DUN_STATUS_AUTHENTICATED,
                                                     DUN_STATUS_CONNECTED}));
    statuses_.clear();
  }

  static bool HangupDone() {
    DunLayerState& s = DunLayer();
    std::lock_guard<std::mutex> g(s.hangupMutex);
    return s.hangupDone;
  }
  // The hang-up thread waits for its next poll (a deadline one poll ahead), or has ended.
  bool Settled() {
    platform::SteadyTime next;
    return HangupDone() || (clock_->NextDeadline(&next) && next == clock_->SteadyNow() + 50ms);
  }
  void Settle() { ASSERT_TRUE(Eventually([&] { return Settled(); })); }
  // One poll of the hang-up thread.
  void Tick() {
    clock_->Advance(50ms);
    Settle();
  }
  // Polls until the hang-up has ended (at most `polls`: a loaded machine may let a poll
  // pass before the thread waits again, so the bound is generous).
  bool TickUntilDone(int polls = 2000) {
    Settle();
    for (int i = 0; i < polls && !HangupDone(); ++i) Tick();
    return HangupDone();
  }

  // Moves the clock on, a poll at a time, until `n` statuses have come (a hang-up that
  // the notifier starts, whose time on the clock does not matter).
  bool TickUntilStatuses(size_t n) {
    return Eventually([&] {
      if (Statuses().size() >= n) return true;
      clock_->Advance(50ms);
      return false;
    });
  }

  static bool DialParamsWiped() {
    DunLayerState& s = DunLayer();
    std::lock_guard<std::mutex> g(s.dialMutex);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&s.dialParams);
    for (size_t i = sizeof s.dialParams.size; i < sizeof s.dialParams; ++i) {
      if (bytes[i] != 0) return false;
    }
    return true;
  }
};

}  // namespace duntest
