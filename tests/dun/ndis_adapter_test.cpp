// The IP Helper side of the adapter monitor on fixture tables: finding the adapter by its
// description, the address check, the DHCP lease helpers and their failures, and the route
// metric rules of each Windows version on one three-route fixture.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dun/dun_status.h"
#include "dun/ndis_adapter.h"
#include "dun/ndis_monitor.h"
#include "platform/trace.h"
#include "tests/dun/monitor_fixture.h"

namespace {

using namespace duntest;

using AdapterTest = MonitorTest;

TEST_F(AdapterTest, FindsTheFirstInterfaceWhoseDescriptionHoldsTheName) {
  ip::NetTables t = FixtureTables(false);
  // A description longer than the table's field: the name inside its first 255 bytes is
  // found, one that starts beyond them is not.
  t.interfaces.push_back(Interface(0x20, "long", std::string(200, 'x') + "Long NIC" + std::string(100, 'y')));
  t.interfaces.push_back(Interface(0x21, "cut", std::string(250, 'x') + "Cut NIC"));
  t.interfaces.push_back(Interface(0x22, "second", std::string("Second ") + kNic));
  ip::SetFixtureTables(t);
  platform::TraceCapture trace;

  struct Case {
    const char* nic;
    int found;
    uint32_t index;
  } cases[] = {
      {kNic, 1, kCardIndex},       // the first of two rows that hold it
      {"Long NIC", 1, 0x20},
      {"Cut NIC", 0, 0},
      {"rv40 adapter", 0, 0},      // case-sensitive
      {"", 0, 0},                  // an empty name names no adapter
      {"Ethernet", 1, kEthIndex},
  };
  for (const Case& c : cases) {
    uint32_t index = 0;
    EXPECT_EQ(DunNDISGetAdapterIndex(c.nic, &index), c.found) << c.nic;
    EXPECT_EQ(index, c.index) << c.nic;
  }
  EXPECT_EQ(DunNDISGetAdapterIndex(kNic, nullptr), 1);
  EXPECT_TRUE(trace.Contains("DunNDISGetAdapterIndex: NIC \"Quillon RV40 Adapter #2\" found with i/f number 0x00000010"));
  EXPECT_TRUE(trace.Contains("DunNDISGetAdapterIndex: Can't find network interface: rv40 adapter"));
}

TEST_F(AdapterTest, AddressCheckLooksAtEveryInterface) {
  EXPECT_EQ(DunNDISVerifyAdapterIpAddr(ip::MakeIpv4(192, 168, 7, 20)), 1);  // the interface is not compared
  EXPECT_EQ(DunNDISVerifyAdapterIpAddr(kDriverIp), 0);
  ip::SetFixtureTables(FixtureTables(true));
  EXPECT_EQ(DunNDISVerifyAdapterIpAddr(kDriverIp), 1);
}

TEST_F(AdapterTest, LeaseHelpersAndTheirFailures) {
  EXPECT_EQ(DunNDISUpdateDHCP(), 0);
  DunNDISReleaseDHCP();
  ip::NetInterface card = FixtureInterface(kCardIndex);
  EXPECT_EQ(card.renews, 1);
  EXPECT_EQ(card.releases, 2);

  struct Case {
    const char* name;
    void (*change)(ip::NetTables*);
    const char* updateTrace;
    const char* releaseTrace;  // null: nothing traced, nothing released
  } cases[] = {
      {"no adapter", [](ip::NetTables* t) { t->interfaces.pop_back(); },
       "DunNDISUpdateDHCP: Error getting adapter index", "DunNDISReleaseDHCP: Error getting adapter index"},
      {"not a DHCP client", [](ip::NetTables* t) { t->interfaces.back().dhcp = false; },
       "DunNDISUpdateDHCP: Unable to locate adapter", nullptr},
      {"renew refused", [](ip::NetTables* t) { t->interfaces.back().writable = false; },
       "DunNDISUpdateDHCP: Error renewing IP address: 5", nullptr},
  };
  for (const Case& c : cases) {
    ip::NetTables t = FixtureTables(false);
    c.change(&t);
    ip::SetFixtureTables(t);
    platform::TraceCapture trace;
    EXPECT_EQ(DunNDISUpdateDHCP(), 1) << c.name;
    EXPECT_TRUE(trace.Contains(c.updateTrace)) << c.name << ": " << trace.Text();
    trace.Clear();
    DunNDISReleaseDHCP();
    if (c.releaseTrace) {
      EXPECT_TRUE(trace.Contains(c.releaseTrace)) << c.name;
    }
    const ip::NetTables now = *ip::FixtureTables();
    for (const ip::NetInterface& nif : now.interfaces) EXPECT_EQ(nif.renews, 0) << c.name;
  }
}

// The metrics of the three default routes (card, Ethernet, WLAN) after a fix.
struct MetricCase {
  const char* version;
  bool fixMetric;
  uint32_t card, eth, wlan;
};

TEST_F(AdapterTest, MetricRulesPerWindowsVersion) {
  const MetricCase cases[] = {
      {"", true, 1, 1, 5},        // XP: nothing is written
      {"5.1", false, 1, 1, 5},
      {"6.1", true, 1, 1, 5},
      {"5.0", false, 2, 1, 5},    // 2000: the card's route yields to the others
      {"4.10", true, 1, 2, 5},    // 98 with the flag: the other metric-1 routes yield
      {"4.10", false, 1, 1, 5},   // 98 without it: nothing
      {"9x:4.0", true, 1, 2, 5},  // 95
  };
  for (const MetricCase& c : cases) {
    ip::SetFixtureTables(FixtureTables(false));
    UseWindowsVersion(c.version);
    DunSetFixMetric(c.fixMetric);
    EXPECT_EQ(DunNDISFixMetric(), 1) << c.version;
    EXPECT_EQ(FixtureMetric(kCardIndex), c.card) << c.version;
    EXPECT_EQ(FixtureMetric(kEthIndex), c.eth) << c.version;
    EXPECT_EQ(FixtureMetric(kWlanIndex), c.wlan) << c.version;
  }
}

TEST_F(AdapterTest, MetricFixWaitsForTheCardsDefaultRoute) {
  ip::NetTables t = FixtureTables(false);
  t.routes.pop_back();  // the card's default route is not there yet
  ip::SetFixtureTables(t);
  UseWindowsVersion("5.0");
  EXPECT_EQ(DunNDISFixMetric(), 0);
  UseWindowsVersion("4.10");
  DunSetFixMetric(1);
  EXPECT_EQ(DunNDISFixMetric(), 0);  // the other route yields once, then there is nothing left to do
  EXPECT_EQ(FixtureMetric(kEthIndex), 2u);
  EXPECT_EQ(DunNDISFixMetric(), 1);
  EXPECT_EQ(FixtureMetric(kEthIndex), 2u);

  // A route that cannot be written is traced and the others still change.
  t = FixtureTables(false);
  t.interfaces[1].writable = false;  // the Ethernet
  t.routes.push_back(DefaultRoute(kWlanIndex, ip::MakeIpv4(192, 168, 9, 2), 1));
  ip::SetFixtureTables(t);
  platform::TraceCapture trace;
  EXPECT_EQ(DunNDISFixMetric(), 1);
  EXPECT_TRUE(trace.Contains("DunNDISFixMetric: Error setting route entry 5"));
  EXPECT_EQ(FixtureMetric(kEthIndex), 1u);
  uint32_t second = 0;
  const ip::NetTables now = *ip::FixtureTables();
  for (const ip::NetRoute& r : now.routes) {
    if (r.nextHop == ip::MakeIpv4(192, 168, 9, 2)) second = r.metric;
  }
  EXPECT_EQ(second, 2u);
}

TEST_F(AdapterTest, MonitorFixesTheMetricOnceOnWindows2000AndNeverOnXp) {
  for (const char* version : {"5.0", "5.1"}) {
    ip::SetFixtureTables(FixtureTables(true));
    UseWindowsVersion(version);
    driver_.state = 0;
    driver_.requests = 0;
    DunNDISMonitorState m;
    DunNDISMonitorBegin(&m);
    driver_.state = 1;
    driver_.requests = 1;
    for (int i = 0; i < 4; ++i) DunNDISMonitorPoll(&m);
    EXPECT_EQ(FixtureMetric(kCardIndex), std::string(version) == "5.0" ? 2u : 1u) << version;
    EXPECT_EQ(FixtureMetric(kEthIndex), 1u) << version;
  }
}

}  // namespace
