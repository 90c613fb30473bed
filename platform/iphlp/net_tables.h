// The network model behind IP Helper: interfaces with their addresses and DNS servers,
// routes, the system's DNS. It comes from three sources, merged at every call:
//  - the host (getifaddrs, /proc/net/route, /etc/resolv.conf), read only;
//  - or, in tests, a fixture given in code in place of the host's tables;
//  - the simulated adapters that sim/ installs (the card's network adapter), always added.
// Writes (route metrics, DHCP release and renew) go to the source that owns the interface:
// the simulated adapter, the fixture (unless it marks the interface read-only), never the host.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/iphlp/iphlp.h"

namespace platform::iphlp {

struct NetAddress {
  Ipv4 address = 0;
  Ipv4 mask = 0;
  bool broadcast = false;
  uint16_t type = MIB_IPADDR_PRIMARY;
};

struct NetRoute {
  Ipv4 destination = 0;
  Ipv4 mask = 0;
  Ipv4 nextHop = 0;
  uint32_t ifIndex = 0;
  uint32_t metric = 1;
  uint32_t type = MIB_IPROUTE_TYPE_INDIRECT;
  uint32_t proto = MIB_IPPROTO_NETMGMT;
};

struct NetInterface {
  uint32_t index = 0;
  std::string name;         // the adapter name ("eth0", a GUID); GetInterfaceInfo prefixes "\DEVICE\TCPIP_"
  std::string description;  // may be longer than the table's field
  uint32_t type = IF_TYPE_ETHERNET_CSMACD;
  uint32_t mtu = 1500;
  uint32_t speed = 0;
  std::vector<uint8_t> physAddr;
  uint32_t adminStatus = MIB_IF_ADMIN_STATUS_UP;
  uint32_t operStatus = MIB_IF_OPER_STATUS_OPERATIONAL;
  uint32_t inOctets = 0, inPackets = 0, inErrors = 0;
  uint32_t outOctets = 0, outPackets = 0, outErrors = 0;
  bool dhcp = true;  // listed by GetInterfaceInfo
  std::vector<NetAddress> addresses;
  std::vector<Ipv4> dnsServers;  // GetPerAdapterInfo's list
  // Fixture only: false makes every write to it fail with ERROR_ACCESS_DENIED, as on the host;
  // the counters tell how many releases and renews it took.
  bool writable = true;
  int releases = 0, renews = 0;
};

struct NetTables {
  std::vector<NetInterface> interfaces;
  std::vector<NetRoute> routes;
  std::vector<Ipv4> dnsServers;  // the system's (GetNetworkParams)
  std::string hostName;
  std::string domainName;
};

// ---- the host ----

// The host's tables; false (with tables untouched) only when the interfaces cannot be
// listed. A missing route or resolver file gives no routes or no DNS servers.
bool ReadHostTables(NetTables* out);
// The parsers behind it, for the file texts. Routes name interfaces; `indexOf` maps a name
// to its index (0: unknown, the route is dropped).
std::vector<NetRoute> ParseProcNetRoute(std::string_view text, uint32_t (*indexOf)(const char* name));
void ParseResolvConf(std::string_view text, std::vector<Ipv4>* servers, std::string* domain);

// ---- the fixture ----

// Tests: these tables stand in for the host's until ClearFixtureTables.
void SetFixtureTables(NetTables tables);
void ClearFixtureTables();
// The fixture as writes left it; nullopt when none is set.
std::optional<NetTables> FixtureTables();

class ScopedFixtureTables {
 public:
  explicit ScopedFixtureTables(NetTables tables) { SetFixtureTables(std::move(tables)); }
  ~ScopedFixtureTables() { ClearFixtureTables(); }
  ScopedFixtureTables(const ScopedFixtureTables&) = delete;
  ScopedFixtureTables& operator=(const ScopedFixtureTables&) = delete;
};

// ---- simulated adapters ----

// A simulated adapter source. Calls come from any thread, never with the layer's lock held.
class SimulatedAdapters {
 public:
  virtual ~SimulatedAdapters() = default;
  // Adds its interfaces (with addresses and DNS servers) and its routes as they are now.
  virtual void AddTo(NetTables* tables) = 0;
  // True when the interface of `index` is one of its own.
  virtual bool Owns(uint32_t index) = 0;
  // Writes to its own interfaces; Windows result codes (see iphlp.h).
  virtual uint32_t SetRouteMetric(const NetRoute& route, uint32_t metric) = 0;
  virtual uint32_t Release(uint32_t index) = 0;
  virtual uint32_t Renew(uint32_t index) = 0;
};

// Installs (or, with null, removes) the source known by `key`.
void SetSimulatedAdapters(const std::string& key, std::shared_ptr<SimulatedAdapters> source);

// Every table as the calls see them now (fixture or host, then the simulated adapters).
bool CurrentTables(NetTables* out);

}  // namespace platform::iphlp
