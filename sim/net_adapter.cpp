// The card's network adapter served to IP Helper (see net_adapter.h).
#include "sim/net_adapter.h"

#include <memory>
#include <mutex>

#include "platform/iphlp/net_tables.h"
#include "sim/card.h"

namespace sim {
namespace {

namespace ip = platform::iphlp;

constexpr const char* kSourceKey = "rv40-card";
constexpr uint32_t kOptionStaticDns = 0x4;
// Byte offsets into a GPRS connect request; LeaseDns checks the size of the request before it uses
// them.
constexpr size_t kOptionsOffset = 212;
constexpr size_t kPrimaryDnsOffset = 220;
constexpr size_t kSecondaryDnsOffset = 224;

ip::Ipv4 ToIpv4(const Ipv4Octets& o) { return ip::MakeIpv4(o[0], o[1], o[2], o[3]); }

// Does not check the length: the caller must make sure that offset + 4 lies within bytes.
Ipv4Octets OctetsAt(const std::string& bytes, size_t offset) {
  Ipv4Octets o{};
  for (size_t i = 0; i < 4; ++i) o[i] = static_cast<uint8_t>(bytes[offset + i]);
  return o;
}

// The DNS servers a lease brings: those of the last connect when it gave static ones.
std::vector<Ipv4Octets> LeaseDns(const CardState& s, const NetAdapterState& a) {
  const auto& log = s.driver.connectRequests;
  // The size is checked again here because the fixed offsets below are read without a check.
  if (!log.empty() && log.back().size() == kGprsConnectRequestSize) {
    const std::string& req = log.back();
    uint32_t options = 0;
    // Little-endian. The cast to uint8_t matters where char is signed: a byte of 0x80 would
    // otherwise widen to 0xFFFFFF80 and set option bits that were not sent.
    for (size_t i = 0; i < 4; ++i) options |= uint32_t{static_cast<uint8_t>(req[kOptionsOffset + i])} << (8 * i);
    if (options & kOptionStaticDns) {
      std::vector<Ipv4Octets> dns;
      // An all-zero address means that none was given and is skipped. If both are zero the list is
      // empty; the knob's servers do not step in once the static option is set.
      for (size_t off : {kPrimaryDnsOffset, kSecondaryDnsOffset}) {
        Ipv4Octets o = OctetsAt(req, off);
        if (o != Ipv4Octets{}) dns.push_back(o);
      }
      return dns;
    }
  }
  return a.dnsServers;
}

// Brings lease and route up to date with the driver; true while GPRS is connected.
bool Follow(Card& card, NetAdapterState& a) {
  const DriverState& d = card.State().driver;
  const bool connected = card.Present() && d.gprsState == 1;
  // The count catches a reconnect that no call saw happen: a lease taken at connects 3 is dropped
  // when the driver is connected again at 4.
  if (a.leased && (!connected || a.leaseConnection != d.connects)) {
    a.leased = false;
    a.leaseDns.clear();
  }
  // Runs once per connection, so a metric set by SetRouteMetric lasts until the next connect.
  if (connected && a.routeConnection != d.connects) {
    a.routeConnection = d.connects;
    a.routeMetric = 1;
  }
  return connected;
}

// Held through a shared_ptr that is also handed to IP Helper, so the object may outlive its
// installation; a null card_ then makes it inert.
class CardAdapter final : public ip::SimulatedAdapters {
 public:
  explicit CardAdapter(Card* card) : card_(card) {}

  void Detach() {
    std::lock_guard<std::mutex> g(m_);
    card_ = nullptr;
  }

  // The order of locks is m_ first, then the card's. InstallNetAdapter takes m_ through Detach, so
  // calling it with the card's Lock() held can deadlock against a call in progress.
  void AddTo(ip::NetTables* tables) override {
    std::lock_guard<std::mutex> g(m_);
    if (!card_) return;
    auto lock = card_->Lock();
    if (!card_->Present()) return;
    NetAdapterState& a = NetAdapter(*card_);
    const bool connected = Follow(*card_, a);
    const DriverState& d = card_->State().driver;

    ip::NetInterface nif;
    nif.index = kAdapterIndex;
    nif.name = kAdapterGuid;
    nif.description = a.description;
    nif.type = ip::IF_TYPE_ETHERNET_CSMACD;
    nif.mtu = 1500;
    nif.speed = kAdapterSpeed;
    nif.physAddr = {0x02, 0x52, 0x56, 0x34, 0x30, 0x01};
    nif.operStatus = connected ? ip::MIB_IF_OPER_STATUS_OPERATIONAL : ip::MIB_IF_OPER_STATUS_DISCONNECTED;
    nif.outOctets = d.statistics[0];
    nif.inOctets = d.statistics[1];
    nif.outPackets = d.statistics[2];
    nif.inPackets = d.statistics[3];
    nif.inErrors = d.statistics[4];
    // A connected card without a lease is listed with no address and no DNS servers, but its route
    // is still added below.
    if (a.leased) {
      ip::NetAddress addr;
      addr.address = ToIpv4(a.leaseAddress);
      addr.mask = ToIpv4(a.mask);
      addr.type = ip::MIB_IPADDR_PRIMARY | ip::MIB_IPADDR_DYNAMIC;
      nif.addresses.push_back(addr);
      for (const Ipv4Octets& o : a.leaseDns) nif.dnsServers.push_back(ToIpv4(o));
    }
    tables->interfaces.push_back(std::move(nif));
    if (connected) tables->routes.push_back(DefaultRoute(d, a));
  }

  bool Owns(uint32_t index) override {
    std::lock_guard<std::mutex> g(m_);
    return card_ && index == kAdapterIndex && card_->Present();
  }

  uint32_t SetRouteMetric(const ip::NetRoute& route, uint32_t metric) override {
    return WithCard([&](NetAdapterState& a, bool connected) {
      if (!connected) return ip::ERROR_NOT_FOUND;
      ip::NetRoute ours = DefaultRoute(card_->State().driver, a);
      // Only the card's own default route can be changed; the metric in the passed route is not
      // compared.
      if (route.destination != ours.destination || route.mask != ours.mask || route.nextHop != ours.nextHop)
        return ip::ERROR_NOT_FOUND;
      a.routeMetric = metric;
      return ip::NO_ERROR;
    });
  }

  uint32_t Release(uint32_t) override {
    return WithCard([](NetAdapterState& a, bool) {
      // Counted even when there was no lease to give up, and still a success.
      a.releases++;
      a.leased = false;
      a.leaseDns.clear();
      return ip::NO_ERROR;
    });
  }

  uint32_t Renew(uint32_t) override {
    return WithCard([this](NetAdapterState& a, bool connected) {
      // Counted before the test, so renews that time out count too. With withholdAddress set, a
      // lease already held stays as it was.
      a.renews++;
      if (!connected || a.withholdAddress) return ip::ERROR_SEM_TIMEOUT;  // no DHCP server answers
      const CardState& s = card_->State();
      a.leased = true;
      a.leaseAddress = s.driver.ipAddress;
      // Ties the lease to this connection; Follow compares it with the driver's count.
      a.leaseConnection = s.driver.connects;
      a.leaseDns = LeaseDns(s, a);
      return ip::NO_ERROR;
    });
  }

 private:
  static ip::NetRoute DefaultRoute(const DriverState& d, const NetAdapterState& a) {
    ip::NetRoute r;
    // Taken from the driver rather than from the lease, since the route exists before any lease
    // does.
    r.nextHop = ToIpv4(d.ipAddress);
    r.ifIndex = kAdapterIndex;
    r.metric = a.routeMetric;
    r.type = ip::MIB_IPROUTE_TYPE_INDIRECT;
    r.proto = ip::MIB_IPPROTO_NETMGMT;
    return r;
  }

  // Runs f under both locks, on a card that is present, after Follow has brought the state up to
  // date. The index is not looked at, so Release and Renew act on this one adapter.
  template <class F>
  uint32_t WithCard(F f) {
    std::lock_guard<std::mutex> g(m_);
    if (!card_) return ip::ERROR_INVALID_PARAMETER;
    auto lock = card_->Lock();
    if (!card_->Present()) return ip::ERROR_INVALID_PARAMETER;  // the adapter left with the card
    NetAdapterState& a = NetAdapter(*card_);
    return f(a, Follow(*card_, a));
  }

  std::mutex m_;  // held while a call uses the card, so Detach waits for it
  Card* card_;
};

std::mutex g_installMutex;
std::shared_ptr<CardAdapter> g_installed;

}  // namespace

NetAdapterState& NetAdapter(Card& card) { return card.Service<NetAdapterState>(); }

void InstallNetAdapter(Card* card) {
  std::lock_guard<std::mutex> g(g_installMutex);
  // The old adapter lets go of its card before it is replaced, so once InstallNetAdapter(nullptr)
  // returns, no adapter method uses that card any more.
  if (g_installed) g_installed->Detach();
  g_installed = card ? std::make_shared<CardAdapter>(card) : nullptr;
  ip::SetSimulatedAdapters(kSourceKey, g_installed);
}

}  // namespace sim
