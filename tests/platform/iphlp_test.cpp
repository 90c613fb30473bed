// IP Helper: the host's tables read and refuse every write; fixture tables in their Windows
// records (size protocol, order, cut descriptions, linked DNS lists) and their writes; the
// host file parsers; the run-time lookup of the per-adapter DNS query.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/iphlp/iphlp.h"
#include "platform/iphlp/net_tables.h"

namespace {

namespace ip = platform::iphlp;

// A record read with the two-call size protocol, as callers do it.
template <class Record, class Call>
std::vector<char> ReadRecord(Call call, uint32_t tooSmall, uint32_t* result) {
  // The first call offers no room and must answer with the caller's `tooSmall` code, which differs
  // between the functions, and with the size needed.
  uint32_t size = 0;
  *result = call(nullptr, &size);
  // Other answers end the read, such as ERROR_NO_DATA for an empty table. The code stays in
  // `result`, and callers must look at it before they use the buffer.
  if (*result != tooSmall) return {};
  std::vector<char> buffer(size);
  *result = call(reinterpret_cast<Record*>(buffer.data()), &size);
  return buffer;
}

// Asks for the sorted table and copies the rows out, because the buffer they lie in ends with this
// function.
std::vector<ip::IfRow> IfRows() {
  uint32_t r = 0;
  auto buf = ReadRecord<ip::IfTable>([](ip::IfTable* t, uint32_t* s) { return ip::GetIfTable(t, s, true); },
                                     ip::ERROR_INSUFFICIENT_BUFFER, &r);
  EXPECT_EQ(r, ip::NO_ERROR);
  if (r != ip::NO_ERROR) return {};
  auto* t = reinterpret_cast<const ip::IfTable*>(buf.data());
  return std::vector<ip::IfRow>(t->table, t->table + t->dwNumEntries);
}

// Does not insist on success, unlike IfRows: a host without routes answers ERROR_NO_DATA. A caller
// that cares passes `result`; the others get an empty list.
std::vector<ip::IpForwardRow> Routes(uint32_t* result = nullptr) {
  uint32_t r = 0;
  auto buf = ReadRecord<ip::IpForwardTable>(
      [](ip::IpForwardTable* t, uint32_t* s) { return ip::GetIpForwardTable(t, s, true); },
      ip::ERROR_INSUFFICIENT_BUFFER, &r);
  if (result) *result = r;
  if (r != ip::NO_ERROR) return {};
  auto* t = reinterpret_cast<const ip::IpForwardTable*>(buf.data());
  return std::vector<ip::IpForwardRow>(t->table, t->table + t->dwNumEntries);
}

// The head entry lies inside the record and the others follow in the same buffer, so
// NextAddrString needs the start of the record to find them. Pass the head by reference from that
// buffer, not a copy, and keep the buffer alive during the walk.
std::vector<std::string> DnsList(const void* record, const ip::IpAddrString& head) {
  std::vector<std::string> out;
  for (const ip::IpAddrString* e = &head; e; e = ip::NextAddrString(record, *e)) {
    // The head is there even with no server, and its text is then empty, so it must not count as
    // an address.
    if (e->IpAddress.String[0]) out.push_back(e->IpAddress.String);
  }
  return out;
}

// Looks the function up by module name at run time and then reads with the size protocol. If the
// lookup finds nothing, `result` is left as it was, so callers should start it with a value of
// their own. This function reports a short buffer as ERROR_BUFFER_OVERFLOW, not
// ERROR_INSUFFICIENT_BUFFER.
std::vector<std::string> PerAdapterDns(uint32_t index, uint32_t* result) {
  auto get = ip::LookupGetPerAdapterInfo("iphlpapi.dll");
  EXPECT_TRUE(get);
  if (!get) return {};
  auto buf = ReadRecord<ip::IpPerAdapterInfo>(
      [&](ip::IpPerAdapterInfo* info, uint32_t* s) { return get(index, info, s); }, ip::ERROR_BUFFER_OVERFLOW, result);
  if (*result != ip::NO_ERROR) return {};
  return DnsList(buf.data(), reinterpret_cast<const ip::IpPerAdapterInfo*>(buf.data())->DnsServerList);
}

// Runs against the machine's own network, so it compares the tables with each other and fixes no
// addresses or counts. It relies on the interfaces and routes staying the same while it runs.
TEST(IpHelperHost, TablesReadAndEveryWriteIsRefused) {
  ip::NetTables host;
  ASSERT_TRUE(ip::ReadHostTables(&host));

  std::vector<ip::IfRow> rows = IfRows();
  EXPECT_EQ(rows.size(), host.interfaces.size());
  // Strictly rising, so the check covers both the order and the absence of duplicate indexes.
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].dwIndex, rows[i].dwIndex);
  uint32_t r = 0;
  ReadRecord<ip::IpAddrTable>([](ip::IpAddrTable* t, uint32_t* s) { return ip::GetIpAddrTable(t, s, false); },
                              ip::ERROR_INSUFFICIENT_BUFFER, &r);
  EXPECT_EQ(r, ip::NO_ERROR);
  ReadRecord<ip::FixedInfo>(ip::GetNetworkParams, ip::ERROR_BUFFER_OVERFLOW, &r);
  EXPECT_EQ(r, ip::NO_ERROR);
  std::vector<ip::IpForwardRow> routes = Routes(&r);
  // ERROR_NO_DATA passes only when the host tables have no routes either, so a failed read is not
  // taken for an empty table.
  EXPECT_TRUE(r == ip::NO_ERROR || (r == ip::ERROR_NO_DATA && host.routes.empty())) << r;
  uint32_t size = 0;
  r = ip::GetInterfaceInfo(nullptr, &size);
  // Which of the two comes back depends on whether the host has an adapter to list.
  EXPECT_TRUE(r == ip::ERROR_INSUFFICIENT_BUFFER || r == ip::ERROR_NO_DATA) << r;

  for (const ip::IfRow& row : rows) {
    EXPECT_LE(row.dwDescrLen, ip::MAXLEN_IFDESCR);
    PerAdapterDns(row.dwIndex, &r);
    EXPECT_EQ(r, ip::NO_ERROR);
    ip::IpAdapterIndexMap map{};
    map.Index = row.dwIndex;
    EXPECT_EQ(ip::IpReleaseAddress(&map), ip::ERROR_ACCESS_DENIED);
    EXPECT_EQ(ip::IpRenewAddress(&map), ip::ERROR_ACCESS_DENIED);
  }
  // Takes each route by value, so `routes` keeps the metrics first read and can be compared with
  // the second read below.
  for (ip::IpForwardRow route : routes) {
    // The metric is changed so that a write that got through in spite of its answer would show in
    // the second read.
    route.dwForwardMetric1 += 1;
    EXPECT_EQ(ip::SetIpForwardEntry(&route), ip::ERROR_ACCESS_DENIED);
  }
  std::vector<ip::IpForwardRow> after = Routes();
  ASSERT_EQ(after.size(), routes.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].dwForwardMetric1, routes[i].dwForwardMetric1);

  ip::IpAdapterIndexMap unknown{};
  unknown.Index = 0x7FFFFFF0;
  // An index that names no interface is a bad parameter, not a denied write, so the interface is
  // checked before the permission.
  EXPECT_EQ(ip::IpRenewAddress(&unknown), ip::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(ip::IpRenewAddress(nullptr), ip::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(ip::SetIpForwardEntry(nullptr), ip::ERROR_INVALID_PARAMETER);
}

// Two adapters, a loopback, default routes of metrics 1 and 20.
ip::NetTables TwoAdapters() {
  // The interfaces stand in the order 7, 3, 1, so a sorted read has to rearrange them. Each has a
  // part to play: lan takes writes, wlan refuses them through `writable`, and lo has `dhcp` off,
  // which keeps it out of the DHCP adapter list.
  ip::NetTables t;
  ip::NetInterface lan;
  lan.index = 7;
  lan.name = "lan0";
  lan.description = "Wired LAN";
  lan.addresses = {{ip::MakeIpv4(192, 168, 1, 20), ip::MakeIpv4(255, 255, 255, 0), true, ip::MIB_IPADDR_PRIMARY}};
  lan.dnsServers = {ip::MakeIpv4(192, 168, 1, 1)};
  ip::NetInterface wlan;
  wlan.index = 3;
  wlan.name = "wlan0";
  wlan.description = "Wireless LAN";
  wlan.writable = false;
  wlan.addresses = {{ip::MakeIpv4(10, 0, 0, 5), ip::MakeIpv4(255, 0, 0, 0), true, ip::MIB_IPADDR_PRIMARY}};
  ip::NetInterface lo;
  lo.index = 1;
  lo.name = "lo";
  lo.description = "lo";
  lo.type = ip::IF_TYPE_SOFTWARE_LOOPBACK;
  lo.dhcp = false;
  lo.addresses = {{ip::MakeIpv4(127, 0, 0, 1), ip::MakeIpv4(255, 0, 0, 0), false, ip::MIB_IPADDR_PRIMARY}};
  t.interfaces = {lan, wlan, lo};
  t.routes = {{0, 0, ip::MakeIpv4(192, 168, 1, 1), 7, 1},
              {0, 0, ip::MakeIpv4(10, 0, 0, 1), 3, 20},
              {ip::MakeIpv4(192, 168, 1, 0), ip::MakeIpv4(255, 255, 255, 0), 0, 7, 1, ip::MIB_IPROUTE_TYPE_DIRECT}};
  t.dnsServers = {ip::MakeIpv4(192, 168, 1, 1)};
  t.hostName = "pc";
  t.domainName = "example.lan";
  return t;
}

// Each table is a 4-byte count followed by fixed rows, so three interfaces need 4 + 3 * 860 = 2584
// bytes, and the DHCP table with its two adapters 4 + 2 * 260 = 524. The network parameters are
// one record of 584 bytes with its first DNS entry built in, which is enough for the fixture's
// single server.
TEST(IpHelperFixture, SizeProtocolOfEveryTable) {
  ip::ScopedFixtureTables fixture(TwoAdapters());
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything. They cast
    // the record to the type each call expects, which lets one loop test them all.
    uint32_t (*call)(void* record, uint32_t* size);
    size_t needed;
    uint32_t tooSmall;
  } cases[] = {
      {"if", [](void* r, uint32_t* s) { return ip::GetIfTable(static_cast<ip::IfTable*>(r), s, false); }, 4 + 3 * 860,
       ip::ERROR_INSUFFICIENT_BUFFER},
      {"addr", [](void* r, uint32_t* s) { return ip::GetIpAddrTable(static_cast<ip::IpAddrTable*>(r), s, false); },
       4 + 3 * 24, ip::ERROR_INSUFFICIENT_BUFFER},
      {"route",
       [](void* r, uint32_t* s) { return ip::GetIpForwardTable(static_cast<ip::IpForwardTable*>(r), s, false); },
       4 + 3 * 56, ip::ERROR_INSUFFICIENT_BUFFER},
      {"dhcp", [](void* r, uint32_t* s) { return ip::GetInterfaceInfo(static_cast<ip::IpInterfaceInfo*>(r), s); },
       4 + 2 * 260, ip::ERROR_INSUFFICIENT_BUFFER},
      {"params", [](void* r, uint32_t* s) { return ip::GetNetworkParams(static_cast<ip::FixedInfo*>(r), s); }, 584,
       ip::ERROR_BUFFER_OVERFLOW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t size = 0;
    EXPECT_EQ(c.call(nullptr, &size), c.tooSmall);
    EXPECT_EQ(size, c.needed);
    // The 8 spare bytes and the fill pattern make both kinds of stray write visible: into the
    // buffer by a refused call, and past the end by a successful one.
    std::vector<char> buf(c.needed + 8, '\x5A');
    // One byte short is the closest case that must be refused, and the call has to put the full
    // size back into the variable.
    uint32_t small = static_cast<uint32_t>(c.needed - 1);
    EXPECT_EQ(c.call(buf.data(), &small), c.tooSmall);
    EXPECT_EQ(small, c.needed);
    EXPECT_EQ(buf[0], '\x5A');  // a refused call writes nothing
    size = static_cast<uint32_t>(c.needed);
    EXPECT_EQ(c.call(buf.data(), &size), ip::NO_ERROR);
    EXPECT_EQ(buf[c.needed], '\x5A');  // nothing past the record
    EXPECT_EQ(c.call(buf.data(), nullptr), ip::ERROR_INVALID_PARAMETER);
  }
}

// Checks the order of each table as well as the fields, using a fixture that is not stored in
// index order.
TEST(IpHelperFixture, RowsInOrderWithTheirFields) {
  ip::ScopedFixtureTables fixture(TwoAdapters());
  std::vector<ip::IfRow> rows = IfRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].dwIndex, 1u);
  EXPECT_EQ(rows[1].dwIndex, 3u);
  EXPECT_EQ(rows[2].dwIndex, 7u);
  EXPECT_STREQ(reinterpret_cast<const char*>(rows[2].bDescr), "Wired LAN");
  // The length leaves out the terminator: "Wired LAN" has 9 characters.
  EXPECT_EQ(rows[2].dwDescrLen, 9u);
  EXPECT_STREQ(rows[2].wszName, "lan0");

  uint32_t r = 0;
  auto buf = ReadRecord<ip::IpAddrTable>([](ip::IpAddrTable* t, uint32_t* s) { return ip::GetIpAddrTable(t, s, true); },
                                         ip::ERROR_INSUFFICIENT_BUFFER, &r);
  ASSERT_EQ(r, ip::NO_ERROR);
  auto* addrs = reinterpret_cast<const ip::IpAddrTable*>(buf.data());
  ASSERT_EQ(addrs->dwNumEntries, 3u);
  EXPECT_EQ(ip::Ipv4Text(addrs->table[0].dwAddr), "10.0.0.5");  // octet order, not word order
  EXPECT_EQ(ip::Ipv4Text(addrs->table[1].dwAddr), "127.0.0.1");
  EXPECT_EQ(ip::Ipv4Text(addrs->table[2].dwAddr), "192.168.1.20");
  EXPECT_EQ(addrs->table[2].dwIndex, 7u);

  std::vector<ip::IpForwardRow> routes = Routes();
  ASSERT_EQ(routes.size(), 3u);
  EXPECT_EQ(routes[0].dwForwardNextHop, ip::MakeIpv4(10, 0, 0, 1));
  EXPECT_EQ(routes[0].dwForwardMetric1, 20u);
  EXPECT_EQ(routes[0].dwForwardMetric2, ip::kUnusedMetric);
  EXPECT_EQ(routes[2].dwForwardDest, ip::MakeIpv4(192, 168, 1, 0));

  buf = ReadRecord<ip::IpInterfaceInfo>(ip::GetInterfaceInfo, ip::ERROR_INSUFFICIENT_BUFFER, &r);
  ASSERT_EQ(r, ip::NO_ERROR);
  auto* dhcp = reinterpret_cast<const ip::IpInterfaceInfo*>(buf.data());
  ASSERT_EQ(dhcp->NumAdapters, 2);  // not the loopback
  // This table keeps the order of the fixture, with 7 first, and is not sorted by index.
  EXPECT_EQ(dhcp->Adapter[0].Index, 7u);
  EXPECT_STREQ(dhcp->Adapter[0].Name, "\\DEVICE\\TCPIP_lan0");
}

// The description field holds 256 bytes, and a text may fill it without a terminator. A cut must
// not split a UTF-8 character: 254 bytes and a two-byte character fit exactly, while 255 bytes and
// the same character would need 257, so the length drops to 255.
TEST(IpHelperFixture, LongDescriptionsAreCutInsideTheField) {
  ip::NetTables t;
  struct Case {
    std::string description;
    uint32_t len;
  } cases[] = {
      {std::string(255, 'a'), 255},
      {std::string(256, 'b'), 256},
      {std::string(400, 'c'), 256},
      {std::string(254, 'd') + "\xC3\xA9" + "tail", 256},  // "é" ends at byte 256
      {std::string(255, 'e') + "\xC3\xA9", 255},           // "é" would straddle the end: left out
  };
  // Rising indexes keep the sorted rows in the order of the cases, so row i can be compared with
  // case i.
  uint32_t index = 10;
  for (const Case& c : cases) {
    ip::NetInterface nif;
    nif.index = index++;
    nif.description = c.description;
    t.interfaces.push_back(nif);
  }
  ip::ScopedFixtureTables fixture(t);
  std::vector<ip::IfRow> rows = IfRows();
  ASSERT_EQ(rows.size(), std::size(cases));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].dwIndex, 10 + i);  // the row after a long description is whole
    EXPECT_EQ(rows[i].dwDescrLen, cases[i].len);
    // The text is built from the length, because a field filled to 256 bytes has no terminator to
    // stop at.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rows[i].bDescr), rows[i].dwDescrLen),
              cases[i].description.substr(0, cases[i].len));
    if (cases[i].len < ip::MAXLEN_IFDESCR) {
      EXPECT_EQ(rows[i].bDescr[cases[i].len], 0);
    }
  }
}

// A write finds its route by next hop and interface, so the rows are read first and only the field
// under test is changed. The checks run from the interface to the route: an unknown interface is a
// bad parameter, a read-only one is denied, and an unknown next hop on a good interface is not
// found.
TEST(IpHelperFixture, RouteWritesChangeTheFixtureOnlyWhereAllowed) {
  ip::ScopedFixtureTables fixture(TwoAdapters());
  std::vector<ip::IpForwardRow> routes = Routes();
  ASSERT_EQ(routes.size(), 3u);
  ip::IpForwardRow lanDefault = routes[1];
  // Confirms that row 1 is the wired default route before it is changed; the sort puts the
  // wireless one first.
  ASSERT_EQ(lanDefault.dwForwardIfIndex, 7u);
  lanDefault.dwForwardMetric1 = 2;
  EXPECT_EQ(ip::SetIpForwardEntry(&lanDefault), ip::NO_ERROR);

  ip::IpForwardRow wlanDefault = routes[0];
  wlanDefault.dwForwardMetric1 = 21;
  EXPECT_EQ(ip::SetIpForwardEntry(&wlanDefault), ip::ERROR_ACCESS_DENIED);  // read-only interface

  ip::IpForwardRow missing = routes[1];
  missing.dwForwardNextHop = ip::MakeIpv4(192, 168, 1, 254);
  EXPECT_EQ(ip::SetIpForwardEntry(&missing), ip::ERROR_NOT_FOUND);
  missing.dwForwardIfIndex = 99;
  EXPECT_EQ(ip::SetIpForwardEntry(&missing), ip::ERROR_INVALID_PARAMETER);

  // Reads the table anew, since `routes` is a copy from before the writes. Only the wired default
  // changed, from 1 to 2, and the rows keep their places because the metric does not decide the
  // order here.
  routes = Routes();
  EXPECT_EQ(routes[0].dwForwardMetric1, 20u);
  EXPECT_EQ(routes[1].dwForwardMetric1, 2u);
  EXPECT_EQ(routes[2].dwForwardMetric1, 1u);

  ip::IpAdapterIndexMap lan{};
  lan.Index = 7;
  EXPECT_EQ(ip::IpReleaseAddress(&lan), ip::NO_ERROR);
  EXPECT_EQ(ip::IpRenewAddress(&lan), ip::NO_ERROR);
  ip::IpAdapterIndexMap wlan{};
  wlan.Index = 3;
  EXPECT_EQ(ip::IpRenewAddress(&wlan), ip::ERROR_ACCESS_DENIED);
  auto now = ip::FixtureTables();
  ASSERT_TRUE(now);
  // The fixture keeps its stored order, so position 0 is lan and position 1 is wlan. The refused
  // renewal of wlan leaves its counter at 0.
  EXPECT_EQ(now->interfaces[0].releases, 1);
  EXPECT_EQ(now->interfaces[0].renews, 1);
  EXPECT_EQ(now->interfaces[1].renews, 0);
}

TEST(IpHelperFixture, DnsListsAreLinkedByOffset) {
  ip::NetTables t = TwoAdapters();
  for (uint8_t i = 1; i <= 14; ++i) t.dnsServers.push_back(ip::MakeIpv4(10, 9, 8, i));  // 15 in all
  // Position 0 is the adapter with index 7. Its own list is separate from the system's list, so
  // the two reads below must give different servers.
  t.interfaces[0].dnsServers = {ip::MakeIpv4(1, 1, 1, 1), ip::MakeIpv4(8, 8, 4, 4)};
  ip::ScopedFixtureTables fixture(t);

  // The system's list outgrows the usual first room of 1084 bytes.
  std::vector<char> buf(1084);
  uint32_t size = static_cast<uint32_t>(buf.size());
  ASSERT_EQ(ip::GetNetworkParams(reinterpret_cast<ip::FixedInfo*>(buf.data()), &size), ip::ERROR_BUFFER_OVERFLOW);
  // The first server sits in the record, and each of the other 14 takes 40 bytes: 584 + 560 =
  // 1144, which is more than the 1084 offered.
  EXPECT_EQ(size, 584u + 14 * 40);
  buf.resize(size);
  ASSERT_EQ(ip::GetNetworkParams(reinterpret_cast<ip::FixedInfo*>(buf.data()), &size), ip::NO_ERROR);
  // Taken only after the resize, which may move the buffer and would leave an earlier pointer
  // dangling.
  auto* info = reinterpret_cast<const ip::FixedInfo*>(buf.data());
  EXPECT_STREQ(info->HostName, "pc");
  EXPECT_STREQ(info->DomainName, "example.lan");
  std::vector<std::string> dns = DnsList(info, info->DnsServerList);
  ASSERT_EQ(dns.size(), 15u);
  EXPECT_EQ(dns[0], "192.168.1.1");
  EXPECT_EQ(dns[14], "10.9.8.14");

  uint32_t r = 0;
  EXPECT_EQ(PerAdapterDns(7, &r), (std::vector<std::string>{"1.1.1.1", "8.8.4.4"}));
  EXPECT_EQ(r, ip::NO_ERROR);
  EXPECT_TRUE(PerAdapterDns(3, &r).empty());  // an adapter with no server: an empty head entry
  EXPECT_EQ(r, ip::NO_ERROR);
  // The unknown adapter is refused on the first call, so the helper returns an empty list and the
  // code is what tells it from an adapter without servers.
  PerAdapterDns(99, &r);
  EXPECT_EQ(r, ip::ERROR_INVALID_PARAMETER);
}

// The module name is matched without regard to case, and another module's name finds nothing.
TEST(IpHelperLookup, PerAdapterInfoIsFoundByModuleAndCanBeMissing) {
  EXPECT_TRUE(ip::LookupGetPerAdapterInfo("IPHLPAPI.DLL"));
  EXPECT_FALSE(ip::LookupGetPerAdapterInfo("rasapi32.dll"));
  ip::SetPerAdapterInfoAvailable(false);
  EXPECT_FALSE(ip::LookupGetPerAdapterInfo("iphlpapi.dll"));
  // The switch is global to the process and must be turned on again here, because PerAdapterDns in
  // the other tests expects the lookup to succeed.
  ip::SetPerAdapterInfoAvailable(true);
  EXPECT_TRUE(ip::LookupGetPerAdapterInfo("iphlpapi.dll"));
}

// Stands for the host's lookup of an interface index by name; 0 means that there is no such
// interface, and the parser then drops the route.
uint32_t FakeIndex(const char* name) {
  if (std::strcmp(name, "eth0") == 0) return 2;
  if (std::strcmp(name, "wwan0") == 0) return 5;
  return 0;
}

// The kernel's route table writes addresses as hex words with the first octet in the lowest byte:
// 010200C0 reads from the right as C0, 00, 02, 01, which is 192.0.2.1. Flag bit 1 means the route
// is up and bit 2 that it has a gateway, so 0003 gives an indirect route and 0001 a direct one.
TEST(IpHelperHostFiles, ProcNetRouteAndResolvConf) {
  const char* routeText =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
      "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
      "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
      "wwan0\t0000000A\t00000000\t0000\t0\t0\t0\t000000FF\t0\t0\t0\n"  // not up
      "tun9\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"   // unknown interface
      "eth0\tZZZZ\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"       // broken
      "eth0\t00000000\n";                                              // cut short
  std::vector<ip::NetRoute> routes = ip::ParseProcNetRoute(routeText, &FakeIndex);
  // Two of the six data lines survive. A line that cannot be used is skipped by itself and does
  // not end the parse.
  ASSERT_EQ(routes.size(), 2u);
  EXPECT_EQ(routes[0].nextHop, ip::MakeIpv4(192, 0, 2, 1));
  EXPECT_EQ(routes[0].metric, 100u);
  EXPECT_EQ(routes[0].type, ip::MIB_IPROUTE_TYPE_INDIRECT);
  EXPECT_EQ(routes[0].ifIndex, 2u);
  EXPECT_EQ(routes[1].destination, ip::MakeIpv4(192, 0, 2, 0));
  EXPECT_EQ(routes[1].mask, ip::MakeIpv4(255, 255, 255, 0));
  EXPECT_EQ(routes[1].type, ip::MIB_IPROUTE_TYPE_DIRECT);
  EXPECT_TRUE(ip::ParseProcNetRoute("", &FakeIndex).empty());

  std::vector<ip::Ipv4> servers;
  std::string domain;
  ip::ParseResolvConf(
      "# generated\nsearch corp.example other.example\nnameserver 10.0.0.53 # main\nnameserver ::1\n"
      "nameserver 10.0.0.300\n;nameserver 9.9.9.9\nnameserver\t10.0.0.54\noptions ndots:2\n",
      &servers, &domain);
  // The IPv6 server, the octet of 300 and the line commented out with a semicolon are skipped; a
  // trailing comment and a tab after the keyword are accepted.
  EXPECT_EQ(servers, (std::vector<ip::Ipv4>{ip::MakeIpv4(10, 0, 0, 53), ip::MakeIpv4(10, 0, 0, 54)}));
  // Only the first name of the search list becomes the domain.
  EXPECT_EQ(domain, "corp.example");
}

// The whole text must be four numbers from 0 to 255 with single dots between them, so a space in
// front or a letter behind is refused. Accepted texts must come back unchanged when written out
// again.
TEST(IpHelperHostFiles, Ipv4Texts) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"0.0.0.0", true},  {"255.255.255.255", true}, {"10.64.12.7", true}, {"1.2.3", false},
               {"1.2.3.4.5", false}, {"256.1.1.1", false},     {"1..2.3", false},    {"01234.1.1.1", false},
               {" 1.2.3.4", false},  {"1.2.3.4x", false}};
  for (const Case& c : cases) {
    ip::Ipv4 a = 0;
    EXPECT_EQ(ip::ParseIpv4(c.text, &a), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(ip::Ipv4Text(a), c.text);
    }
  }
  // 10 is 0x0A in the lowest byte, then 64 is 0x40, 12 is 0x0C and 7 is 0x07 in the highest.
  EXPECT_EQ(ip::MakeIpv4(10, 64, 12, 7), 0x070C400Au);
}

}  // namespace
