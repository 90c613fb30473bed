// The adapter monitor's thread against the simulated card and its network adapter, through
// the DAL, on the manual clock: a GPRS connect reported step by step until the renewed lease
// brings the driver's address, and the kill event that ends the thread without a wait.
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/str_util.h"
#include "dal/dal.h"
#include "dal/dal_gprs_request.h"
#include "dun/dun_status.h"
#include "dun/layer_state.h"
#include "dun/ndis_monitor.h"
#include "platform/clock.h"
#include "platform/iphlp/net_tables.h"
#include "sim/card.h"
#include "sim/net_adapter.h"
#include "tests/dun/monitor_fixture.h"
#include "tests/platform/registry_test_util.h"

namespace {

using namespace duntest;

void DropRecord(DalRspEvtRecord*) {}

class MonitorThread : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the host's tables are replaced: the card's adapter joins them as on a real host.
    ip::NetTables host = FixtureTables(false);
    host.interfaces.pop_back();
    host.routes.pop_back();
    ip::SetFixtureTables(host);
    card_->SetRegistration(1, 1);
    {
      auto lock = card_->Lock();
      card_->State().driver.connectSteps = 1;
    }
    ASSERT_EQ(dalOpen(DropRecord, "qorww_CTRL0"), 0);
    DunLayerState& s = DunLayer();
    BoundedStrCopy(s.nicName, sim::kAdapterDescription, sizeof s.nicName);
    s.statusCallback = StatusLog::Record;
    UseWindowsVersion("");
    StatusLog::Take();
  }
  void TearDown() override {
    DunNDISShutdown();
    DunLayerState& s = DunLayer();
    s.statusCallback = nullptr;
    s.nicName[0] = '\0';
    dalClose();
    while (DalRspEvtRecord* r = dalGetRspEvt()) dalFreeRspEvt(r);
    ip::ClearFixtureTables();
    StatusLog::Take();
  }

  // Moves the clock on, deadline by deadline, until `done` (bounded in steps and real time).
  bool AdvanceUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int step = 0; step < 2000 && std::chrono::steady_clock::now() < end; ++step) {
      if (done()) return true;
      clock_->AdvanceToNextDeadline();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  // Real-time wait, bounded, until the driver has answered a state query: the thread's
  // first look at the driver is behind it.
  bool StateQueried() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      for (const sim::IoctlCall& c : card_->IoctlLog()) {
        if (c.code == sim::kIoctlGetGprsState) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  regtest::TempRegistryHome home_;  // the default device map: every interface on the simulated card
  platform::ScopedManualClock clock_;
  sim::ScopedCard card_;
};

TEST_F(MonitorThread, GprsConnectIsConnectedOnceTheRenewBringsTheAddress) {
  ASSERT_EQ(DunNDISInit(), 1);
  ASSERT_TRUE(StateQueried());  // the connect comes after the thread's first look

  DalCmdRecord connect{};
  connect.classWord = 3;
  connect.cmdId = DAL_CMD_GPRS_CONNECT;
  std::strcpy(DalArgs<DalGprsConnectRequest>(&connect)->dialText, "*99***2#");
  ASSERT_EQ(dalSendCmd(&connect), 0);

  auto connected = [] {
    std::vector<int> got = StatusLog::Peek();
    return !got.empty() && got.back() == DUN_STATUS_CONNECTED;
  };
  ASSERT_TRUE(AdvanceUntil(connected)) << ::testing::PrintToString(StatusLog::Peek());
  EXPECT_EQ(StatusLog::Take(), (std::vector<int>{DUN_STATUS_PORT_OPENED, DUN_STATUS_CONNECTED_CHECKING_IP,
                                                 DUN_STATUS_CONNECTED}));
  EXPECT_EQ(DunLayer().gprsState, 1);
  {
    auto lock = card_->Lock();
    const sim::NetAdapterState& a = sim::NetAdapter(*card_);
    EXPECT_TRUE(a.leased);
    EXPECT_EQ(a.renews, 1);
  }

  // The kill event ends the thread at once: no clock time passes.
  const int64_t before = clock_->SteadyMillis();
  DunNDISShutdown();
  EXPECT_EQ(clock_->SteadyMillis(), before);
  EXPECT_TRUE(StatusLog::Take().empty());
}

TEST_F(MonitorThread, DoesNotStartWithoutTheAdapter) {
  BoundedStrCopy(DunLayer().nicName, "No Such Adapter", sizeof DunLayer().nicName);
  EXPECT_EQ(DunNDISInit(), 0);
  EXPECT_EQ(DunLayer().gprsState, RV40_GPRS_UNKNOWN);
  DunNDISShutdown();  // nothing to stop
}

}  // namespace
