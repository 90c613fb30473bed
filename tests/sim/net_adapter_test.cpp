// The card's network adapter as IP Helper lists it: its description, its lease following the
// driver's GPRS state (renew, release, disconnect, pull), the knob that withholds the
// address, the default route and its metric, the lease's DNS servers; beside fixture tables.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/iphlp/iphlp.h"
#include "platform/iphlp/net_tables.h"
#include "sim/net_adapter.h"
#include "tests/sim/sim_fixture.h"

namespace {

namespace ip = platform::iphlp;

// The first call passes no buffer and size 0, so the expected answer is ERROR_INSUFFICIENT_BUFFER
// with the needed size. Any other code gives an empty vector, which callers test before casting.
// The bytes start as zeros, so a failed second call reports a failure and leaves an entry count of
// 0 unless the call wrote one.
template <class Record>
std::vector<char> Read(uint32_t (*call)(Record*, uint32_t*, bool)) {
  uint32_t size = 0;
  if (call(nullptr, &size, false) != ip::ERROR_INSUFFICIENT_BUFFER) return {};
  std::vector<char> buf(size);
  EXPECT_EQ(call(reinterpret_cast<Record*>(buf.data()), &size, false), ip::NO_ERROR);
  return buf;
}

// The description of a row as the adapter monitor reads it: at its stated length, or at
// the field's last byte when that length fills the field.
std::string Description(const ip::IfRow& row) {
  size_t n = row.dwDescrLen < ip::MAXLEN_IFDESCR ? row.dwDescrLen : ip::MAXLEN_IFDESCR - 1;
  return std::string(reinterpret_cast<const char*>(row.bDescr), n);
}

// The index of the first interface whose description holds `nic` (case-sensitive), or 0.
uint32_t FindAdapter(const std::string& nic) {
  std::vector<char> buf = Read<ip::IfTable>(ip::GetIfTable);
  if (buf.empty()) return 0;
  auto* t = reinterpret_cast<const ip::IfTable*>(buf.data());
  for (uint32_t i = 0; i < t->dwNumEntries; ++i) {
    if (Description(t->table[i]).find(nic) != std::string::npos) return t->table[i].dwIndex;
  }
  return 0;
}

// An interface without an address and an interface missing from the table both give an empty list,
// so tests that must tell them apart also use FindAdapter.
std::vector<std::string> AddressesOf(uint32_t index) {
  std::vector<char> buf = Read<ip::IpAddrTable>(ip::GetIpAddrTable);
  std::vector<std::string> out;
  if (buf.empty()) return out;
  auto* t = reinterpret_cast<const ip::IpAddrTable*>(buf.data());
  for (uint32_t i = 0; i < t->dwNumEntries; ++i) {
    if (t->table[i].dwIndex == index) out.push_back(ip::Ipv4Text(t->table[i].dwAddr));
  }
  return out;
}

// Does its own size query because Read passes false as the last argument and this call wants true.
// The rows are copied out, so they stay valid after the buffer is gone.
std::vector<ip::IpForwardRow> DefaultRoutes() {
  uint32_t size = 0;
  std::vector<ip::IpForwardRow> out;
  if (ip::GetIpForwardTable(nullptr, &size, false) != ip::ERROR_INSUFFICIENT_BUFFER) return out;
  std::vector<char> buf(size);
  EXPECT_EQ(ip::GetIpForwardTable(reinterpret_cast<ip::IpForwardTable*>(buf.data()), &size, true), ip::NO_ERROR);
  auto* t = reinterpret_cast<const ip::IpForwardTable*>(buf.data());
  for (uint32_t i = 0; i < t->dwNumEntries; ++i) {
    // A default route has both destination and mask zero; both are checked, so a row with only one
    // of them zero is left out.
    if (t->table[i].dwForwardDest == 0 && t->table[i].dwForwardMask == 0) out.push_back(t->table[i]);
  }
  return out;
}

// The pointer refers into `routes`. With a temporary vector, as in RouteOf(DefaultRoutes(), i), it
// may be used only within that same expression.
const ip::IpForwardRow* RouteOf(const std::vector<ip::IpForwardRow>& routes, uint32_t index) {
  for (const auto& r : routes) {
    if (r.dwForwardIfIndex == index) return &r;
  }
  return nullptr;
}

// The call's code goes out through `result` because an empty list alone is ambiguous: it comes
// from a failed call as well as from an adapter that has no DNS servers at the moment.
std::vector<std::string> DnsOf(uint32_t index, uint32_t* result) {
  auto get = ip::LookupGetPerAdapterInfo("iphlpapi.dll");
  std::vector<char> buf(552);
  uint32_t size = static_cast<uint32_t>(buf.size());
  *result = get(index, reinterpret_cast<ip::IpPerAdapterInfo*>(buf.data()), &size);
  std::vector<std::string> out;
  if (*result != ip::NO_ERROR) return out;
  auto* info = reinterpret_cast<const ip::IpPerAdapterInfo*>(buf.data());
  // The first list entry is embedded in the structure, so it is visited even when there are no
  // servers; its empty string is then skipped below.
  for (const ip::IpAddrString* e = &info->DnsServerList; e; e = ip::NextAddrString(info, *e)) {
    if (e->IpAddress.String[0]) out.push_back(e->IpAddress.String);
  }
  return out;
}

// `name` is written only when the adapter is found; otherwise the caller's string keeps its old
// value.
bool InDhcpList(uint32_t index, std::string* name = nullptr) {
  uint32_t size = 0;
  if (ip::GetInterfaceInfo(nullptr, &size) != ip::ERROR_INSUFFICIENT_BUFFER) return false;
  std::vector<char> buf(size);
  auto* info = reinterpret_cast<ip::IpInterfaceInfo*>(buf.data());
  EXPECT_EQ(ip::GetInterfaceInfo(info, &size), ip::NO_ERROR);
  for (int32_t i = 0; i < info->NumAdapters; ++i) {
    if (info->Adapter[i].Index != index) continue;
    if (name) *name = info->Adapter[i].Name;
    return true;
  }
  return false;
}

// Only the index is filled in; the braces zero the rest of the map. The code is returned
// unchecked, since the tests expect refusals as well as success.
uint32_t Renew() {
  ip::IpAdapterIndexMap m{};
  m.Index = sim::kAdapterIndex;
  return ip::IpRenewAddress(&m);
}

uint32_t Release() {
  ip::IpAdapterIndexMap m{};
  m.Index = sim::kAdapterIndex;
  return ip::IpReleaseAddress(&m);
}

// The card beside a fixture of two other adapters (default routes of metrics 1 and 30), so
// that no test depends on the host's tables.
class NetAdapterTest : public simtest::CardTest {
 protected:
  // OtherAdapters is static because it runs while fixture_ is still being built. The base class
  // has already made the temporary root and the card by then.
  NetAdapterTest() : fixture_(OtherAdapters()) {}

  static ip::NetTables OtherAdapters() {
    ip::NetTables t;
    ip::NetInterface lan;
    lan.index = 2;
    lan.name = "lan0";
    // The lower-case "wireless wan" is bait: a search that ignored case would stop at this adapter
    // instead of the card's.
    lan.description = "quillon wireless wan adapter (not it: other case)";
    lan.addresses = {{ip::MakeIpv4(192, 168, 1, 20), ip::MakeIpv4(255, 255, 255, 0), true, ip::MIB_IPADDR_PRIMARY}};
    ip::NetInterface wlan;
    wlan.index = 4;
    wlan.name = "wlan0";
    wlan.description = "Wireless LAN";
    // Makes this the adapter whose route changes are refused with ERROR_ACCESS_DENIED; `lan` keeps
    // the default and accepts them.
    wlan.writable = false;
    t.interfaces = {lan, wlan};
    // Each route reads destination, mask, next hop, interface index, metric: interface 2 has
    // metric 1 and interface 4 has metric 30.
    t.routes = {{0, 0, ip::MakeIpv4(192, 168, 1, 1), 2, 1}, {0, 0, ip::MakeIpv4(10, 0, 0, 1), 4, 30}};
    return t;
  }

  // The control device is opened once and reused, so a second Connect without a Disconnect sends a
  // new connect request on the same handle. A failed ASSERT here leaves only this helper, not the
  // test that called it.
  void Connect(const std::string& request = std::string(sim::kGprsConnectRequestSize, '\0')) {
    if (!ctrl_) ctrl_ = Open();
    ASSERT_TRUE(ctrl_);
    uint32_t got = 0;
    ASSERT_TRUE(ctrl_->IoControl(sim::kIoctlGprsConnect, request.data(), static_cast<uint32_t>(request.size()),
                                 nullptr, 0, &got));
  }
  // Needs an earlier Connect in the same test, since that is what opens ctrl_.
  void Disconnect() {
    uint32_t got = 0;
    ASSERT_TRUE(ctrl_ && ctrl_->IoControl(sim::kIoctlGprsDisconnect, nullptr, 0, nullptr, 0, &got));
  }

  ip::ScopedFixtureTables fixture_;
  // Declared last, so it is closed first, before the fixture tables and the card in the base class
  // are torn down.
  std::unique_ptr<platform::Device> ctrl_;
};

TEST_F(NetAdapterTest, DescriptionIsTheDefaultAdapterTextAndTheSearchKeepsCase) {
  // The resource text has one entry a line, identifier then tab. "1165\t" is five characters long,
  // so substr(5) is the bare text that must equal the simulator's constant.
  std::ifstream res(QORWW_SOURCE_DIR "/ui/res/qorww_RC.txt");
  std::string line, text;
  while (std::getline(res, line)) {
    if (line.rfind("1165\t", 0) == 0) text = line.substr(5);
  }
  EXPECT_EQ(text, sim::kAdapterDescription);

  EXPECT_EQ(FindAdapter("Wireless WAN"), sim::kAdapterIndex);
  EXPECT_EQ(FindAdapter("wireless wan"), 2u);  // only the other adapter has it in that case
  EXPECT_EQ(FindAdapter("GPRS Controller"), 0u);
  std::string name;
  EXPECT_TRUE(InDhcpList(sim::kAdapterIndex, &name));
  EXPECT_EQ(name, std::string("\\DEVICE\\TCPIP_") + sim::kAdapterGuid);

  // A configured adapter text of its own, longer than the field: the start is still found.
  {
    auto lock = card_->Lock();
    // The text is 10 + 300 = 310 characters, and the words searched for are its first nine, so
    // cutting it to the field's length cannot remove them.
    sim::NetAdapter(*card_).description = "RV40 GPRS " + std::string(300, 'x');
  }
  EXPECT_EQ(FindAdapter("RV40 GPRS"), sim::kAdapterIndex);
  EXPECT_EQ(FindAdapter("Wireless WAN"), 0u);
}

TEST_F(NetAdapterTest, AddressEntersOnlyAtARenewWhileConnected) {
  EXPECT_TRUE(AddressesOf(sim::kAdapterIndex).empty());
  EXPECT_EQ(Renew(), ip::ERROR_SEM_TIMEOUT);  // not connected: no lease
  EXPECT_TRUE(AddressesOf(sim::kAdapterIndex).empty());

  Connect();
  EXPECT_TRUE(AddressesOf(sim::kAdapterIndex).empty());  // connected, but no renew yet
  uint32_t r = 0;
  // An adapter that is present but has no lease still answers NO_ERROR, with no servers; only the
  // list shows that the lease is missing.
  EXPECT_TRUE(DnsOf(sim::kAdapterIndex, &r).empty());
  EXPECT_EQ(r, ip::NO_ERROR);

  EXPECT_EQ(Renew(), ip::NO_ERROR);
  EXPECT_EQ(AddressesOf(sim::kAdapterIndex), std::vector<std::string>{"10.64.12.7"});
  EXPECT_EQ(DnsOf(sim::kAdapterIndex, &r), (std::vector<std::string>{"10.11.12.13", "10.11.12.14"}));

  EXPECT_EQ(Release(), ip::NO_ERROR);
  EXPECT_TRUE(AddressesOf(sim::kAdapterIndex).empty());
  EXPECT_TRUE(DnsOf(sim::kAdapterIndex, &r).empty());

  // A disconnect ends the lease; so does a new connection.
  EXPECT_EQ(Renew(), ip::NO_ERROR);
  Disconnect();
  EXPECT_TRUE(AddressesOf(sim::kAdapterIndex).empty());
  Connect();
  EXPECT_TRUE(AddressesOf(sim::kAdapterIndex).empty());
  EXPECT_EQ(Renew(), ip::NO_ERROR);
  // There is no Disconnect before this one: the connect request by itself must drop the lease the
  // previous renew obtained.
  Connect();
  EXPECT_TRUE(AddressesOf(sim::kAdapterIndex).empty());

  // A pulled card takes the adapter out of every table.
  EXPECT_EQ(Renew(), ip::NO_ERROR);
  card_->Pull();
  EXPECT_EQ(FindAdapter("Wireless WAN"), 0u);
  EXPECT_TRUE(AddressesOf(sim::kAdapterIndex).empty());
  EXPECT_FALSE(InDhcpList(sim::kAdapterIndex));
  EXPECT_EQ(RouteOf(DefaultRoutes(), sim::kAdapterIndex), nullptr);
  // A missing adapter gives a different code from a present one that gets no lease, which answers
  // ERROR_SEM_TIMEOUT.
  EXPECT_EQ(Renew(), ip::ERROR_INVALID_PARAMETER);
  card_->Plug();
  EXPECT_EQ(FindAdapter("Wireless WAN"), sim::kAdapterIndex);
  EXPECT_TRUE(AddressesOf(sim::kAdapterIndex).empty());

  auto lock = card_->Lock();
  // The refused renew before the first connection counts too: one timed out and four succeeded,
  // which makes 5.
  EXPECT_EQ(sim::NetAdapter(*card_).renews, 5);  // the one after the pull did not reach the card
  EXPECT_EQ(sim::NetAdapter(*card_).releases, 1);
}

TEST_F(NetAdapterTest, WithheldAddressNeverEnters) {
  {
    auto lock = card_->Lock();
    sim::NetAdapter(*card_).withholdAddress = true;
  }
  Connect();
  // Being connected is not enough while the address is withheld, and repeated tries must not wear
  // the refusal down. Once the knob is cleared, the next renew succeeds on the same connection.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Renew(), ip::ERROR_SEM_TIMEOUT);
  EXPECT_TRUE(AddressesOf(sim::kAdapterIndex).empty());
  {
    auto lock = card_->Lock();
    sim::NetAdapter(*card_).withholdAddress = false;
  }
  EXPECT_EQ(Renew(), ip::NO_ERROR);
  EXPECT_EQ(AddressesOf(sim::kAdapterIndex), std::vector<std::string>{"10.64.12.7"});
}

TEST_F(NetAdapterTest, StaticDnsOfTheConnectComeWithTheLease) {
  std::string request(sim::kGprsConnectRequestSize, '\0');
  request[212] = 0x4;  // static DNS addresses given
  const char dns[] = {9, 9, 9, 9, 1, 0, 0, 1};
  std::memcpy(request.data() + 220, dns, sizeof dns);
  Connect(request);
  EXPECT_EQ(Renew(), ip::NO_ERROR);
  uint32_t r = 0;
  EXPECT_EQ(DnsOf(sim::kAdapterIndex, &r), (std::vector<std::string>{"9.9.9.9", "1.0.0.1"}));
}

TEST_F(NetAdapterTest, DefaultRouteWhileConnectedAndItsMetricWrites) {
  EXPECT_EQ(RouteOf(DefaultRoutes(), sim::kAdapterIndex), nullptr);
  Connect();
  std::vector<ip::IpForwardRow> routes = DefaultRoutes();
  // Two routes come from the fixture and one from the card. The card's appears on connecting,
  // without any renew, unlike its address.
  ASSERT_EQ(routes.size(), 3u);
  const ip::IpForwardRow* card = RouteOf(routes, sim::kAdapterIndex);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->dwForwardMetric1, 1u);
  EXPECT_EQ(card->dwForwardNextHop, ip::MakeIpv4(10, 64, 12, 7));

  // Raise every default route by one: the card's and the writable fixture's change, the
  // read-only one is refused.
  std::vector<uint32_t> results;
  // `r` is a copy, so raising its metric leaves `routes` as it was read. The metrics asked for are
  // 2 for the card, 2 for interface 2 and 31 for interface 4, which stays at 30.
  for (ip::IpForwardRow r : routes) {
    r.dwForwardMetric1 += 1;
    results.push_back(ip::SetIpForwardEntry(&r));
  }
  // Assigning here invalidates `card`, which pointed into the old vector, so the rows are looked
  // up again.
  routes = DefaultRoutes();
  EXPECT_EQ(RouteOf(routes, sim::kAdapterIndex)->dwForwardMetric1, 2u);
  EXPECT_EQ(RouteOf(routes, 2)->dwForwardMetric1, 2u);
  EXPECT_EQ(RouteOf(routes, 4)->dwForwardMetric1, 30u);
  // Sorting makes the check independent of the order in which the table listed the routes.
  std::sort(results.begin(), results.end());
  EXPECT_EQ(results, (std::vector<uint32_t>{ip::NO_ERROR, ip::NO_ERROR, ip::ERROR_ACCESS_DENIED}));

  // Interface and destination are right and only the next hop differs, .1 instead of .7, so this
  // shows that the next hop is part of what identifies a route.
  ip::IpForwardRow wrong = *RouteOf(routes, sim::kAdapterIndex);
  wrong.dwForwardNextHop = ip::MakeIpv4(10, 64, 12, 1);
  EXPECT_EQ(ip::SetIpForwardEntry(&wrong), ip::ERROR_NOT_FOUND);

  // A new connection starts at metric 1 again; none without a connection.
  Disconnect();
  EXPECT_EQ(RouteOf(DefaultRoutes(), sim::kAdapterIndex), nullptr);
  EXPECT_EQ(ip::SetIpForwardEntry(&wrong), ip::ERROR_NOT_FOUND);
  Connect();
  EXPECT_EQ(RouteOf(DefaultRoutes(), sim::kAdapterIndex)->dwForwardMetric1, 1u);
}

TEST_F(NetAdapterTest, InterfaceRowFollowsTheDriver) {
  {
    auto lock = card_->Lock();
    // Of these, the test checks 1000 as bytes sent, 2000 as bytes received and 3 as receive
    // errors.
    card_->State().driver.statistics = {1000, 2000, 10, 20, 3, 0};
  }
  // Reads the table afresh at each call and returns the row by value, because the buffer ends with
  // the call. ASSERT cannot be used in a function that returns a value, so a missing adapter is
  // recorded as a failure and a zeroed row is returned.
  auto row = [] {
    std::vector<char> buf = Read<ip::IfTable>(ip::GetIfTable);
    auto* t = reinterpret_cast<const ip::IfTable*>(buf.data());
    for (uint32_t i = 0; i < t->dwNumEntries; ++i) {
      if (t->table[i].dwIndex == sim::kAdapterIndex) return t->table[i];
    }
    ADD_FAILURE() << "no card adapter";
    return ip::IfRow{};
  };
  EXPECT_EQ(row().dwOperStatus, ip::MIB_IF_OPER_STATUS_DISCONNECTED);
  Connect();
  ip::IfRow r = row();
  EXPECT_EQ(r.dwOperStatus, ip::MIB_IF_OPER_STATUS_OPERATIONAL);
  EXPECT_EQ(r.dwType, ip::IF_TYPE_ETHERNET_CSMACD);
  EXPECT_EQ(r.dwOutOctets, 1000u);
  EXPECT_EQ(r.dwInOctets, 2000u);
  EXPECT_EQ(r.dwInErrors, 3u);
  EXPECT_STREQ(r.wszName, sim::kAdapterGuid);
}

}  // namespace

namespace {

// Without a fixture the card's adapter joins the host's tables, whose interfaces stay
// read-only.
using HostAndCardTest = simtest::CardTest;

// The host's interfaces vary from machine to machine, so no count is expected; each one found must
// refuse both renew and release.
TEST_F(HostAndCardTest, CardAdapterJoinsTheHostTables) {
  EXPECT_EQ(FindAdapter(sim::kAdapterDescription), sim::kAdapterIndex);
  std::vector<char> buf = Read<ip::IfTable>(ip::GetIfTable);
  auto* t = reinterpret_cast<const ip::IfTable*>(buf.data());
  for (uint32_t i = 0; i < t->dwNumEntries; ++i) {
    if (t->table[i].dwIndex == sim::kAdapterIndex) continue;
    ip::IpAdapterIndexMap m{};
    m.Index = t->table[i].dwIndex;
    EXPECT_EQ(ip::IpRenewAddress(&m), ip::ERROR_ACCESS_DENIED);
    EXPECT_EQ(ip::IpReleaseAddress(&m), ip::ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(Renew(), ip::ERROR_SEM_TIMEOUT);  // the card's own: not connected
}

}  // namespace
