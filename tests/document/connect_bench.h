// The modem link's connect on the simulated card: the link opened on the card through the
// real DAL, with the real dial-up layer (its connection store in the test's registry, its
// adapter monitor on the manual clock), and a main window that hands WM_DAL_NOTIFY to the
// link's pump and WM_DUN_NOTIFY to its status report, as the main frame and the document do.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dal/dal.h"
#include "dun/connections.h"
#include "dun/dun_status.h"
#include "dun/password_scramble.h"
#include "platform/app_profile.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "sim/card.h"
#include "sim/card_devices.h"
#include "tests/document/modem_link_fixture.h"
#include "tests/dun/store_fixture.h"

namespace linktest {

class ConnectBench : public LinkBench {
 protected:
  ConnectBench()
      : window_([this](const platform::Message& m) {
          if (m.message == WM_DAL_NOTIFY) link_->PumpEvents();
          if (m.message == WM_DUN_NOTIFY) link_->ReportConnectionStatus(static_cast<int>(m.lParam));
        }) {}
  ~ConnectBench() override {
    link_.reset();  // stops the layer's threads while the manual clock is still in place
    doc_.reset();
    SetMainWindow(platform::kNullTarget);
    platform::SetProfileRegistryKey("", "");
  }

  void SetUp() override {
    platform::SetProfileRegistryKey("Quillon", "Kallivo");
    SetDunCalls(nullptr);  // the dial-up layer itself
    ASSERT_EQ(devices_.Result(), platform::ERROR_SUCCESS);
    card_->SetRegistration(1, 1);
    // The installation's key (it holds the store's scrambling key) is named in modems.ini.
    std::string ini = kShippedIni;
    ini.insert(ini.find("\r\n") + 2, "RegistryKey=Quillon\\Kallivo\r\n");
    Ini(ini);
    Start();
    ASSERT_EQ(DunProvisionScrambleKey(DunInstallationKey(doc_->config).c_str(), duntest::kTestScrambleKey), 0);
    SetMainWindow(window_.Handle());
    ASSERT_TRUE(link_->Open());
    ASSERT_TRUE(link_->IsDunInitialised());
  }

  // A stored GPRS profile named `name`, made from the blank one by `edit`.
  template <class F>
  void StoreGprs(const std::string& name, F edit) {
    DunConnectionProfile p;
    DunInitGprsProfile(&p);
    edit(p);
    ASSERT_EQ(DunSetConnection(name.c_str(), &p), 0);
  }
  // Pumps the main window until `done` holds (bounded in real time); with `advance` the
  // clock is moved on to each deadline that is at most a second away (the DAL's pauses
  // around the driver's connect, the adapter monitor's polls).
  bool PumpUntil(const std::function<bool()>& done, bool advance = false) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      window_.Pump();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      platform::SteadyTime next;
      if (advance && clock_->NextDeadline(&next) && next - clock_->SteadyNow() <= std::chrono::milliseconds(1000))
        clock_->AdvanceToNextDeadline();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The connect blocks the card's driver has been handed.
  std::vector<std::string> ConnectBlocks() {
    auto lock = card_->Lock();
    return card_->State().driver.connectRequests;
  }
  // Pumps (moving the clock on) until the driver has had `n` connects.
  bool PumpUntilDialled(size_t n) {
    return PumpUntil([&] { return ConnectBlocks().size() >= n; }, true);
  }
  // Once the dialled connection is up, hangs it up and pumps until the layer reports its
  // end (the simulated driver ends a hang-up with sub-code 0, which the layer reports as
  // 10) and the DAL's writer is past its pauses around the connect.
  bool HangUp() {
    auto last = [&](std::initializer_list<int32_t> any) {
      const std::vector<int32_t>& s = doc_->connectionStatus;
      return !s.empty() && std::find(any.begin(), any.end(), s.back()) != any.end();
    };
    if (!PumpUntil([&] { return last({DUN_STATUS_CONNECTED}); }, true) || !link_->Disconnect()) return false;
    return PumpUntil([&] { return last({DUN_STATUS_DISCONNECTED, DUN_STATUS_FAILED}) && dalCmdQueueEmpty(); }, true);
  }
  // The user name and password fields of a driver connect block.
  static std::string BlockUser(const std::string& block) { return block.substr(129, 40).c_str(); }
  static std::string BlockPassword(const std::string& block) { return block.substr(169, 40).c_str(); }

  platform::ScopedManualClock clock_;
  sim::ScopedCard card_;
  sim::CardDevices devices_{*card_};
  platform::MessageTarget window_;
};

}  // namespace linktest
