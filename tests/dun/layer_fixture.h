// The dial-up layer on the simulated card: a temporary registry with the installation's
// scrambling key and the manager's profile key, the manual clock, the card (its modem the
// one remote-access device), the DAL open on the card's control interface, and a status
// callback that only posts WM_DUN_NOTIFY to a message target that the test pumps.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dal/dal.h"
#include "dun/connections.h"
#include "dun/dialup.h"
#include "dun/dun_result.h"
#include "dun/layer_state.h"
#include "dun/password_scramble.h"
#include "platform/clock.h"
#include "platform/message_target.h"
#include "platform/ras/ras_devices.h"
#include "platform/registry.h"
#include "sim/card.h"
#include "sim/net_adapter.h"
#include "tests/dal/pair_card.h"
#include "tests/dun/store_fixture.h"
#include "tests/platform/registry_test_util.h"

namespace duntest {

inline constexpr const char* kCtrl = "qorww_CTRL0";
// The card adapter's description, as the network-adapter monitor finds it.
inline constexpr const char* kNic = sim::kAdapterDescription;

// The target the status callback posts to (the main window's stand-in).
inline std::atomic<platform::TargetHandle>& StatusTarget() {
  static std::atomic<platform::TargetHandle> target{platform::kNullTarget};
  return target;
}
inline void PostStatus(int32_t status) { platform::PostMessage(StatusTarget().load(), WM_DUN_NOTIFY, 0, status); }

class LayerTest : public ::testing::Test {
 protected:
  LayerTest()
      : devices_({platform::RasDevice{"modem", sim::kFriendlyName, "qorww_LOG0"}}),
        target_([this](const platform::Message& m) {
          EXPECT_EQ(m.message, WM_DUN_NOTIFY);
          EXPECT_EQ(m.wParam, 0u);
          statuses_.push_back(static_cast<int32_t>(m.lParam));
        }) {
    StatusTarget() = target_.Handle();
  }
  ~LayerTest() override {
    StatusTarget() = platform::kNullTarget;
    DunShutdown();
    dalClose();
    dal_test::TakeAll();
    if (program_) platform::RegCloseKey(program_);
  }

  void SetUp() override {
    ASSERT_EQ(DunProvisionScrambleKey(kInstallKey, kTestScrambleKey), 0);
    ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kProgramKey, platform::KEY_ALL_ACCESS,
                                       &program_, nullptr),
              platform::ERROR_SUCCESS);
    ASSERT_EQ(dalOpen(dal_test::CountingNotify, kCtrl), DAL_OK);
  }

  int Init(const char* modem = sim::kFriendlyName) {
    return DunInit(program_, modem, kNic, &PostStatus, kInstallKey);
  }

  // A stored GPRS profile named `name`, made from the blank one by `edit`.
  template <class F>
  void StoreGprs(const char* name, F edit) {
    DunConnectionProfile p;
    DunInitGprsProfile(&p);
    edit(p);
    ASSERT_EQ(DunSetConnection(name, &p), DUN_OK);
  }

  // Every response record up to the completion (or failure) of command `id`.
  std::vector<dal_test::Rec> UntilDone(int32_t id) {
    std::vector<dal_test::Rec> out;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      for (const dal_test::Rec& r : dal_test::Take(1, 20)) {
        out.push_back(r);
        if (r.kind == DAL_KIND_RESPONSE && r.id >= DAL_RSP_AT_PARSER_ERROR && r.id <= DAL_RSP_CMD_TIMEOUT &&
            r.w0 == id)
          return out;
      }
    }
    return out;
  }

  // The connect blocks the card's driver was handed, once `n` have come: the write thread
  // pauses a second three times around the driver call, and the clock is moved on for it.
  std::vector<std::string> ConnectRequests(size_t n) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      {
        auto lock = card_->Lock();
        const auto& log = card_->State().driver.connectRequests;
        if (log.size() >= n || std::chrono::steady_clock::now() > end) return log;
      }
      platform::SteadyTime next;
      if (clock_->NextDeadline(&next) && next - clock_->SteadyNow() <= std::chrono::milliseconds(1000)) {
        clock_->AdvanceToNextDeadline();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::vector<int32_t> Statuses() {
    target_.Pump();
    return statuses_;
  }

  platform::ScopedManualClock clock_;
  regtest::TempRegistryHome home_;
  sim::ScopedCard card_;
  platform::ScopedRasDevices devices_;
  platform::MessageTarget target_;
  std::vector<int32_t> statuses_;
  platform::HKEY program_ = nullptr;
};

}  // namespace duntest
