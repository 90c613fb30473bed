// Shared set-up of the remote-access tests: a temporary installation root and user hive,
// the manual clock, a simulated card whose modem is the one RAS device, a notifier that
// records the states it is told, and a reset of every call at the end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/ras/ras.h"
#include "platform/ras/ras_devices.h"
#include "platform/ras/ras_test.h"
#include "sim/card.h"
#include "sim/sim_data_call.h"
#include "tests/platform/registry_test_util.h"

namespace rastest_util {

using namespace std::chrono_literals;
using platform::DWORD;
using platform::RASCONNSTATE;

// What the notifier was told, in order. The notifier is a plain function, so the record is
// process-wide; every test starts it afresh.
struct Notes {
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::pair<DWORD, DWORD>> events;  // state, error
  bool resumeWhenPaused = false;
  platform::HRASCONN handle = nullptr;  // the call the notifier resumes
  platform::RasDialParams params;
  DWORD resumeResult = 0xFFFF;
};
inline Notes& TheNotes() {
  static Notes notes;
  return notes;
}

inline void Notifier(unsigned message, RASCONNSTATE state, DWORD error) {
  Notes& n = TheNotes();
  bool resume = false;
  {
    std::lock_guard<std::mutex> g(n.m);
    EXPECT_EQ(message, platform::WM_RASDIALEVENT);
    n.events.emplace_back(state, error);
    resume = n.resumeWhenPaused && (state & platform::RASCS_PAUSED) && error == 0;
  }
  if (resume) {  // a redial from inside the notifier
    platform::HRASCONN handle;
    platform::RasDialParams params;
    {
      std::lock_guard<std::mutex> g(n.m);
      handle = n.handle;
      params = n.params;
    }
    DWORD rc = platform::RasDialA(nullptr, nullptr, &params, 0, &Notifier, &handle);
    std::lock_guard<std::mutex> g(n.m);
    n.resumeResult = rc;
  }
  n.cv.notify_all();
}

inline constexpr const char* kModem = sim::kFriendlyName;

// A CSD entry on the card's modem, as the connection layer writes it.
inline platform::RasEntry ModemEntry(const char* number) {
  platform::RasEntry e;
  e.options = 0x07200110;
  std::strcpy(e.localPhoneNumber, number);
  std::strcpy(e.deviceType, platform::RASDT_Modem);
  std::strcpy(e.deviceName, kModem);
  e.framingProtocol = platform::RASFP_Ppp;
  e.netProtocols = platform::RASNP_Ip;
  return e;
}

class RasTest : public ::testing::Test {
 protected:
  RasTest() : devices_({platform::RasDevice{"modem", kModem, "qorww_LOG0"}}) {
    Notes& n = TheNotes();
    std::lock_guard<std::mutex> g(n.m);
    n.events.clear();
    n.resumeWhenPaused = false;
    n.handle = nullptr;
    n.resumeResult = 0xFFFF;
  }
  ~RasTest() override { platform::rastest::Reset(); }

  static void WriteEntry(const char* name, const platform::RasEntry& e) {
    ASSERT_EQ(platform::RasSetEntryPropertiesA(nullptr, name, &e, sizeof e, nullptr, 0), 0u);
  }
  static platform::RasDialParams Params(const char* name) {
    platform::RasDialParams p;
    std::strcpy(p.entryName, name);
    return p;
  }
  // Waits (bounded real time) until the notifier was told `state` (or any error).
  static bool WaitForState(DWORD state, int timeoutMs = 5000) {
    Notes& n = TheNotes();
    std::unique_lock<std::mutex> lock(n.m);
    return n.cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
      for (auto& [s, e] : n.events)
        if (s == state || e != 0) return true;
      return false;
    });
  }
  static void ClearEvents() {
    Notes& n = TheNotes();
    std::lock_guard<std::mutex> g(n.m);
    n.events.clear();
  }
  // The handle has turned invalid: its hang-up is complete.
  bool Gone(platform::HRASCONN h) {
    return Eventually([&] { return StatusOf(h) == platform::RAS_ERROR_INVALID_HANDLE; });
  }
  static std::vector<std::pair<DWORD, DWORD>> Events() {
    Notes& n = TheNotes();
    std::lock_guard<std::mutex> g(n.m);
    return n.events;
  }
  static std::vector<DWORD> States() {
    std::vector<DWORD> out;
    for (auto& [s, e] : Events()) out.push_back(s);
    return out;
  }
  // Real-time wait (bounded) for a condition that another thread brings about.
  template <class F>
  static bool Eventually(F f, int timeoutMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!f()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // Dials `name` and lets the card's connect delay pass; the call is connected on return.
  platform::HRASCONN DialConnected(const char* name) {
    platform::RasDialParams p = Params(name);
    platform::HRASCONN h = nullptr;
    EXPECT_EQ(platform::RasDialA(nullptr, nullptr, &p, 0, &Notifier, &h), 0u);
    EXPECT_TRUE(Eventually([&] { return sim::DataCallDialing(*card_); }));
    clock_->Advance(3s);
    EXPECT_TRUE(WaitForState(platform::RASCS_Connected));
    return h;
  }
  static DWORD StatusOf(platform::HRASCONN h, platform::RasConnStatus* st = nullptr) {
    platform::RasConnStatus local;
    return platform::RasGetConnectStatusA(h, st ? st : &local);
  }

  platform::ScopedManualClock clock_;
  regtest::TempRegistryHome home_;
  sim::ScopedCard card_;
  platform::ScopedRasDevices devices_;
};

}  // namespace rastest_util
