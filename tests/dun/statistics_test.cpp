// Connection statistics and IP information: a GPRS connection's counters from the simulated
// card's driver through the DAL with the duration from the monitor's connect time, a CSD
// call's from RAS (and without the RAS function), no connection at all; the card adapter's
// address and DNS servers from its lease, and from fixture tables (the system's servers
// without the per-adapter query, the 199-byte cut, a missing adapter).
#include <chrono>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "common/str_util.h"
#include "dal/dal.h"
#include "dun/dun_result.h"
#include "dun/layer_state.h"
#include "dun/ndis_adapter.h"
#include "dun/ndis_monitor.h"
#include "dun/statistics.h"
#include "dun/statistics_ip_info.h"
#include "platform/iphlp/net_tables.h"
#include "platform/ras/ras_test.h"
#include "sim/net_adapter.h"
#include "sim/sim_data_call.h"
#include "tests/dun/monitor_fixture.h"
#include "tests/ras/ras_fixture.h"

namespace {

using namespace std::chrono_literals;
namespace ip = platform::iphlp;

void DropRecord(DalRspEvtRecord*) {}

DunStatistics Filled(uint32_t v) {
  return {v, v, v, v, v, v, v};
}

std::string Text(const DunStatistics& s) {
  return std::to_string(s.bytesSent) + " " + std::to_string(s.bytesReceived) + " " + std::to_string(s.framesSent) +
         " " + std::to_string(s.framesReceived) + " " + std::to_string(s.errors) + " " + std::to_string(s.speed) +
         " " + std::to_string(s.duration);
}

void ResetLayer() {
  DunLayerState& s = DunLayer();
  s.ready = false;
  s.gprsState = RV40_GPRS_UNKNOWN;
  s.rasHandle = nullptr;
  s.connectTime = 0;
  s.statusCallback = nullptr;
  s.driverSource = nullptr;
  s.nicName[0] = '\0';
  DunReleaseStatisticsBinding();
}

// The simulated card with its modem as the RAS device and the DAL open on it; the host's
// interfaces replaced by fixture ones, the card's adapter joining them.
class CardStatistics : public rastest_util::RasTest {
 protected:
  void SetUp() override {
    ip::NetTables host = duntest::FixtureTables(false);
    host.interfaces.pop_back();
    host.routes.pop_back();
    ip::SetFixtureTables(host);
    ASSERT_EQ(dalOpen(DropRecord, "qorww_CTRL0"), 0);
    DunLayerState& s = DunLayer();
    BoundedStrCopy(s.nicName, sim::kAdapterDescription, sizeof s.nicName);
    s.statusCallback = duntest::StatusLog::Record;
  }
  void TearDown() override {
    ResetLayer();
    dalClose();
    while (DalRspEvtRecord* r = dalGetRspEvt()) dalFreeRspEvt(r);
    ip::ClearFixtureTables();
    duntest::StatusLog::Take();
  }
  void DriverConnected() {
    auto lock = card_->Lock();
    card_->State().driver.gprsState = 1;
  }
};

TEST_F(CardStatistics, GprsDurationRunsFromTheConnectTheMonitorSaw) {
  clock_->SetWallTime(platform::WallTime(std::chrono::seconds(1700000000)));
  {
    auto lock = card_->Lock();
    card_->State().driver.statistics = {1000, 2000, 30, 40, 2, 5};
  }
  DriverConnected();
  DunNDISMonitorState monitor;
  DunNDISMonitorPoll(&monitor);
  ASSERT_EQ(DunLayer().gprsState, 1);
  clock_->Advance(90s);

  DunStatistics s = Filled(7);
  ASSERT_EQ(DunGetStatistics(&s), DUN_OK);
  EXPECT_EQ(Text(s), "1000 2000 30 40 2 7 90000");  // the speed is not written on this path

  // A driver that does not answer leaves the record as it was.
  duntest::FakeDriver silent;
  DunLayer().driverSource = &silent;
  s = Filled(7);
  EXPECT_EQ(DunGetStatistics(&s), DUN_ERR_FAILED);
  EXPECT_EQ(Text(s), Text(Filled(7)));
}

TEST_F(CardStatistics, CsdCallFromRasAndWithoutItsStatisticsFunction) {
  WriteEntry("Office", rastest_util::ModemEntry("0301234567"));
  platform::HRASCONN h = DialConnected("Office");
  ASSERT_NE(h, nullptr);
  DunLayer().rasHandle = h;
  ASSERT_TRUE(sim::SendCallData(*card_, std::string(1000, 'x')));
  clock_->Advance(90s);
  DunStatistics s = Filled(7);
  EXPECT_TRUE(Eventually([&] { return DunGetStatistics(&s) == DUN_OK && s.bytesReceived == 1000; }));
  EXPECT_EQ(Text(s), "0 1000 0 0 0 9600 90000");

  // A system without the function: seven zeros and 1.
  DunReleaseStatisticsBinding();
  platform::rastest::SetStatisticsMissing(true);
  s = Filled(7);
  EXPECT_EQ(DunGetStatistics(&s), DUN_ERR_FAILED);
  EXPECT_EQ(Text(s), Text(Filled(0)));
  platform::rastest::SetStatisticsMissing(false);
  s = Filled(7);
  EXPECT_EQ(DunGetStatistics(&s), DUN_ERR_FAILED) << "the missing binding is kept until the layer stops";
  DunReleaseStatisticsBinding();
  EXPECT_EQ(DunGetStatistics(&s), DUN_OK);

  // A handle that RAS no longer knows is an error that leaves the record.
  ASSERT_EQ(platform::RasHangUpA(h), 0u);
  ASSERT_TRUE(Gone(h));
  s = Filled(7);
  EXPECT_EQ(DunGetStatistics(&s), DUN_ERR_FAILED);
  EXPECT_EQ(Text(s), Text(Filled(7)));
}

TEST_F(CardStatistics, NoConnectionLeavesTheRecordAsItWas) {
  for (int32_t state : {0, 2, 6, 7, RV40_GPRS_UNKNOWN}) {
    DunLayer().gprsState = state;
    DunStatistics s = Filled(7);
    EXPECT_EQ(DunGetStatistics(&s), DUN_ERR_FAILED) << state;
    EXPECT_EQ(Text(s), Text(Filled(7)));
  }
  EXPECT_EQ(DunGetStatistics(nullptr), DUN_ERR_FAILED);
}

TEST_F(CardStatistics, TheAdaptersLeaseGivesItsAddressAndDnsServers) {
  {
    auto lock = card_->Lock();
    sim::NetAdapter(*card_).dnsServers = {{10, 0, 0, 1}, {10, 0, 0, 2}};
  }
  DriverConnected();
  ASSERT_EQ(DunNDISUpdateDHCP(), 0);
  DunLayer().ready = true;
  DunIpInfo info;
  std::memset(&info, 0xEE, sizeof info);
  ASSERT_EQ(DunGetIpInfo(&info), DUN_OK);
  EXPECT_EQ(ip::MakeIpv4(info.ipAddress[0], info.ipAddress[1], info.ipAddress[2], info.ipAddress[3]),
            ip::MakeIpv4(10, 64, 12, 7));
  EXPECT_STREQ(info.dns, "10.0.0.1, 10.0.0.2");
}

// Fixture tables only: the card's interface of the monitor's bench.
class IpInfoTables : public ::testing::Test {
 protected:
  void SetUp() override {
    tables_ = duntest::FixtureTables(true);
    tables_.dnsServers = {ip::MakeIpv4(192, 168, 7, 1)};
    BoundedStrCopy(DunLayer().nicName, duntest::kNic, sizeof DunLayer().nicName);
    DunLayer().ready = true;
  }
  void TearDown() override {
    ResetLayer();
    ip::SetPerAdapterInfoAvailable(true);
    ip::ClearFixtureTables();
  }
  ip::NetInterface& Card() { return tables_.interfaces.back(); }
  int Query(DunIpInfo* info) {
    ip::SetFixtureTables(tables_);
    std::memset(info, 0xEE, sizeof *info);
    return DunGetIpInfo(info);
  }

  ip::NetTables tables_;
};

TEST_F(IpInfoTables, DnsServersPerAdapterOrOfTheSystem) {
  Card().dnsServers = {ip::MakeIpv4(10, 0, 0, 1), ip::MakeIpv4(10, 0, 0, 2), ip::MakeIpv4(10, 0, 0, 3)};
  DunIpInfo info;
  ASSERT_EQ(Query(&info), DUN_OK);
  EXPECT_EQ(info.ipAddress[0], 10);
  EXPECT_EQ(info.ipAddress[3], 7);
  EXPECT_STREQ(info.dns, "10.0.0.1, 10.0.0.2, 10.0.0.3");

  ip::SetPerAdapterInfoAvailable(false);
  ASSERT_EQ(Query(&info), DUN_OK);
  EXPECT_STREQ(info.dns, "192.168.7.1");
  tables_.dnsServers.clear();
  ASSERT_EQ(Query(&info), DUN_OK);
  EXPECT_STREQ(info.dns, "");
}

TEST_F(IpInfoTables, TheDnsTextStopsAt199Bytes) {
  for (uint8_t i = 0; i < 14; ++i) Card().dnsServers.push_back(ip::MakeIpv4(100, 100, 100, 100 + i));
  DunIpInfo info;
  ASSERT_EQ(Query(&info), DUN_OK);
  const std::string dns(info.dns);
  EXPECT_EQ(dns.size(), 199u);
  EXPECT_EQ(dns.rfind("100.100.100.100, 100.100.100.101, ", 0), 0u);
  std::string full;
  for (uint8_t i = 0; i < 14; ++i) full += (i ? ", " : "") + ip::Ipv4Text(ip::MakeIpv4(100, 100, 100, 100 + i));
  EXPECT_EQ(dns, full.substr(0, 199));
}

TEST_F(IpInfoTables, AnAdapterWithoutAddressLeavesTheField) {
  Card().addresses.clear();
  Card().dnsServers = {ip::MakeIpv4(10, 0, 0, 1)};
  DunIpInfo info;
  ASSERT_EQ(Query(&info), DUN_OK);
  EXPECT_EQ(info.ipAddress[0], 0xEE);
  EXPECT_STREQ(info.dns, "10.0.0.1");
}

TEST_F(IpInfoTables, FailuresAnswerOne) {
  DunIpInfo info;
  EXPECT_EQ(DunGetIpInfo(nullptr), DUN_ERR_FAILED);
  DunLayer().ready = false;
  EXPECT_EQ(Query(&info), DUN_ERR_FAILED);
  DunLayer().ready = true;
  tables_.interfaces.pop_back();  // no card adapter
  EXPECT_EQ(Query(&info), DUN_ERR_FAILED);
}

}  // namespace
