// The adapter monitor's test bench: a fake card driver in the layer state, a recording
// status callback, and fixture IP Helper tables in place of the host's (a loopback, a host
// Ethernet and a WLAN interface, the card's adapter, a default route on each of the last
// three), on the manual clock. Nothing here reaches a host interface.
#pragma once

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/str_util.h"
#include "dun/driver_source.h"
#include "dun/layer_state.h"
#include "platform/clock.h"
#include "platform/iphlp/net_tables.h"

namespace duntest {

namespace ip = platform::iphlp;

inline constexpr const char* kNic = "RV40 Adapter";
inline constexpr uint32_t kCardIndex = 0x10;
inline constexpr uint32_t kEthIndex = 2;
inline constexpr uint32_t kWlanIndex = 3;
inline constexpr ip::Ipv4 kDriverIp = ip::MakeIpv4(10, 64, 12, 7);

struct FakeDriver final : DunDriverSource {
  bool stateAnswers = true;
  int32_t state = 0;
  int32_t subCode = 0;
  uint32_t requests = 0;
  bool ipQuery = true;  // false: a driver too old to answer the IP query
  uint32_t ip = kDriverIp;
  int stateReads = 0;

  int GetGprsState(int32_t* s, int32_t* e) override {
    ++stateReads;
    *s = RV40_GPRS_UNKNOWN;
    *e = 0;
    if (!stateAnswers) return 0;
    *s = state;
    *e = subCode;
    return 1;
  }
  uint32_t GetGprsRequestCount() override { return requests; }
  int GetIpAddress(uint32_t* address) override {
    if (!ipQuery) return 0;
    *address = ip;
    return 1;
  }
};

// The statuses reported so far (any thread).
class StatusLog {
 public:
  static void Record(DunStatus status) {
    std::lock_guard<std::mutex> g(Get().m_);
    Get().statuses_.push_back(status);
  }
  static std::vector<int> Take() {
    std::lock_guard<std::mutex> g(Get().m_);
    std::vector<int> out;
    out.swap(Get().statuses_);
    return out;
  }
  static std::vector<int> Peek() {
    std::lock_guard<std::mutex> g(Get().m_);
    return Get().statuses_;
  }

 private:
  static StatusLog& Get() {
    static StatusLog log;
    return log;
  }
  std::mutex m_;
  std::vector<int> statuses_;
};

inline ip::NetInterface Interface(uint32_t index, const std::string& name, const std::string& description) {
  ip::NetInterface nif;
  nif.index = index;
  nif.name = name;
  nif.description = description;
  return nif;
}

inline ip::NetRoute DefaultRoute(uint32_t ifIndex, ip::Ipv4 nextHop, uint32_t metric) {
  ip::NetRoute r;
  r.nextHop = nextHop;
  r.ifIndex = ifIndex;
  r.metric = metric;
  return r;
}

// Three default routes: the card's and the Ethernet's at metric 1, the WLAN's at 5.
inline ip::NetTables FixtureTables(bool cardAddress) {
  ip::NetTables t;
  ip::NetInterface lo = Interface(1, "lo", "Software Loopback Interface");
  lo.type = ip::IF_TYPE_SOFTWARE_LOOPBACK;
  lo.dhcp = false;
  lo.addresses.push_back({ip::MakeIpv4(127, 0, 0, 1), ip::MakeIpv4(255, 0, 0, 0)});
  ip::NetInterface eth = Interface(kEthIndex, "eth0", "Host Ethernet Controller");
  eth.addresses.push_back({ip::MakeIpv4(192, 168, 7, 20), ip::MakeIpv4(255, 255, 255, 0), true});
  ip::NetInterface wlan = Interface(kWlanIndex, "wlan0", "Host Wireless Controller");
  ip::NetInterface card = Interface(kCardIndex, "{card}", std::string("Quillon ") + kNic + " #2");
  if (cardAddress) card.addresses.push_back({kDriverIp, ip::MakeIpv4(255, 255, 255, 255)});
  t.interfaces = {lo, eth, wlan, card};
  t.routes = {DefaultRoute(kEthIndex, ip::MakeIpv4(192, 168, 7, 1), 1),
              DefaultRoute(kWlanIndex, ip::MakeIpv4(192, 168, 9, 1), 5),
              DefaultRoute(kCardIndex, kDriverIp, 1)};
  return t;
}

// The fixture's interface of `index` as writes left it.
inline ip::NetInterface FixtureInterface(uint32_t index) {
  const std::optional<ip::NetTables> tables = ip::FixtureTables();
  for (const ip::NetInterface& nif : tables->interfaces) {
    if (nif.index == index) return nif;
  }
  ADD_FAILURE() << "no interface " << index;
  return {};
}

inline uint32_t FixtureMetric(uint32_t ifIndex) {
  const std::optional<ip::NetTables> tables = ip::FixtureTables();
  for (const ip::NetRoute& r : tables->routes) {
    if (r.ifIndex == ifIndex && r.destination == 0 && r.mask == 0) return r.metric;
  }
  return 0;
}

// Reports the Windows version `text` names to the layer (empty: the default, XP).
inline void UseWindowsVersion(const char* text) {
  if (*text) ::setenv("QORWW_OS_VERSION", text, 1);
  else ::unsetenv("QORWW_OS_VERSION");
  DunReadWindowsVersion();
}

class MonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ip::SetFixtureTables(FixtureTables(false));
    DunLayerState& s = DunLayer();
    BoundedStrCopy(s.nicName, kNic, sizeof s.nicName);
    s.driverSource = &driver_;
    s.statusCallback = StatusLog::Record;
    s.fixMetric = false;
    UseWindowsVersion("");
    StatusLog::Take();
  }
  void TearDown() override {
    DunLayerState& s = DunLayer();
    s.driverSource = nullptr;
    s.statusCallback = nullptr;
    s.fixMetric = false;
    s.nicName[0] = '\0';
    s.gprsState = RV40_GPRS_UNKNOWN;
    s.gprsSubCode = 0;
    UseWindowsVersion("");
    ip::ClearFixtureTables();
    StatusLog::Take();
  }

  platform::ScopedManualClock clock_;
  FakeDriver driver_;
};

}  // namespace duntest
