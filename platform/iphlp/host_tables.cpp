// The host's network tables, read only: interfaces and addresses from getifaddrs, routes
// from /proc/net/route, DNS servers and domain from /etc/resolv.conf.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_link.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/iphlp/net_tables.h"

namespace platform::iphlp {
namespace {

// A file that does not open gives an empty string, which the parsers below take as no entries.
// Reading to the end of the stream matters for /proc files, whose reported size is 0.
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

uint32_t ReadSysNumber(const std::string& name, const char* what) {
  // The name becomes one path component, and these values would lead out of the interface's own
  // folder.
  if (name.find('/') != std::string::npos || name == "." || name == "..") return 0;
  std::string text = ReadSmallFile("/sys/class/net/" + name + "/" + what);
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // Missing text, text without a number and negative values such as -1 all become 0, so 0 means
  // unknown to the callers.
  if (end == text.c_str() || v <= 0) return 0;
  return v > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

uint32_t SpeedOf(const std::string& name) {
  uint64_t mbits = ReadSysNumber(name, "speed");
  // Megabits become bits in 64-bit arithmetic: 1000 gives 1000000000, while 10000 gives
  // 10000000000, which exceeds 32 bits and is capped at 0xFFFFFFFF.
  uint64_t bits = mbits * 1000000u;
  return bits > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bits);
}

// The kernel's address as IP Helper keeps it (first octet in the lowest byte).
Ipv4 FromNetworkOrder(const in_addr& a) {
  // Reading the bytes in memory order gives the octets in the same order on any host, so no swap
  // is needed.
  const auto* b = reinterpret_cast<const uint8_t*>(&a.s_addr);
  return MakeIpv4(b[0], b[1], b[2], b[3]);
}

uint32_t TypeOfHardware(unsigned short hatype) {
  switch (hatype) {
    case ARPHRD_ETHER:
      return IF_TYPE_ETHERNET_CSMACD;
    case ARPHRD_LOOPBACK:
      return IF_TYPE_SOFTWARE_LOOPBACK;
    case ARPHRD_PPP:
      return IF_TYPE_PPP;
    default:
      return IF_TYPE_OTHER;
  }
}

// A larger count wraps instead of sticking at the maximum: 4294967301 becomes 5.
uint32_t Low32(uint64_t v) { return static_cast<uint32_t>(v & 0xFFFFFFFFu); }

uint32_t IndexOfName(const char* name) { return if_nametoindex(name); }

}  // namespace

// Turns the kernel's route text into table rows. A line that does not parse is dropped by itself
// and the others are kept. indexOf maps an interface name to its index and returns 0 for an
// unknown one, so the parser can run on any text without asking the host.
std::vector<NetRoute> ParseProcNetRoute(std::string_view text, uint32_t (*indexOf)(const char* name)) {
  std::vector<NetRoute> routes;
  std::istringstream in{std::string(text)};
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (header) {  // "Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT"
      header = false;
      continue;
    }
    std::istringstream fields(line);
    std::string iface, dest, gateway, flags, refCnt, use, metric, mask;
    // The first eight columns are required; whatever follows the mask is ignored.
    if (!(fields >> iface >> dest >> gateway >> flags >> refCnt >> use >> metric >> mask)) continue;
    auto hex = [](const std::string& s, uint32_t* out) {
      char* end = nullptr;
      unsigned long v = std::strtoul(s.c_str(), &end, 16);
      if (s.empty() || *end != '\0' || v > 0xFFFFFFFFul) return false;
      *out = static_cast<uint32_t>(v);
      return true;
    };
    // The file prints each address as the native word over its network-order bytes.
    auto address = [&hex](const std::string& s, Ipv4* out) {
      uint32_t v = 0;
      if (!hex(s, &v)) return false;
      *out = std::endian::native == std::endian::little ? v : __builtin_bswap32(v);
      return true;
    };
    NetRoute r;
    uint32_t flagBits = 0;
    char* end = nullptr;
    unsigned long m = std::strtoul(metric.c_str(), &end, 10);
    if (!address(dest, &r.destination) || !address(gateway, &r.nextHop) || !address(mask, &r.mask) ||
        !hex(flags, &flagBits) || *end != '\0' || metric.empty())
      continue;
    if (!(flagBits & 0x1)) continue;  // RTF_UP
    r.metric = static_cast<uint32_t>(std::min<unsigned long>(m, 0xFFFFFFFFul));
    r.type = (flagBits & 0x2) ? MIB_IPROUTE_TYPE_INDIRECT : MIB_IPROUTE_TYPE_DIRECT;  // RTF_GATEWAY
    r.proto = MIB_IPPROTO_NETMGMT;
    r.ifIndex = indexOf(iface.c_str());
    // The interface may have vanished since the text was read; a row without an index could not be
    // tied to one.
    if (r.ifIndex == 0) continue;
    routes.push_back(r);
  }
  return routes;
}

// Appends to *servers, and fills *domain from "search" only if it is still empty at the end, so a
// "domain" line wins wherever it stands. "search a.example b.example" alone gives a.example, since
// only the first word after the key is read. Of several "domain" lines the last counts, of several
// "search" lines the first.
void ParseResolvConf(std::string_view text, std::vector<Ipv4>* servers, std::string* domain) {
  std::istringstream in{std::string(text)};
  std::string line;
  std::string search;
  while (std::getline(in, line)) {
    size_t hash = line.find_first_of("#;");
    // Cuts a comment wherever it begins, so text after a server address does no harm.
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream fields(line);
    std::string key, value;
    if (!(fields >> key >> value)) continue;
    if (key == "nameserver") {
      Ipv4 a = 0;
      if (ParseIpv4(value, &a)) servers->push_back(a);  // IPv6 servers have no place in these tables
    } else if (key == "domain") {
      *domain = value;
    } else if (key == "search" && search.empty()) {
      search = value;
    }
  }
  if (domain->empty()) *domain = search;
}

// Collects everything in a local table and moves it to *out at the end, so a false return leaves
// *out as it was. getifaddrs lists an interface once per address, and interfaceOf merges those
// entries into one row. Routes and DNS data are optional: if their files cannot be read, those
// lists stay empty and the call still succeeds.
bool ReadHostTables(NetTables* out) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  NetTables t;
  std::map<std::string, size_t> byName;
  // The reference holds only until the next new interface, because push_back may move the rows.
  // For the same reason byName keeps positions, not pointers.
  auto interfaceOf = [&](const char* name) -> NetInterface& {
    auto it = byName.find(name);
    if (it != byName.end()) return t.interfaces[it->second];
    NetInterface nif;
    nif.index = if_nametoindex(name);
    nif.name = name;
    nif.description = name;  // Linux keeps no description: the name stands in
    nif.mtu = ReadSysNumber(name, "mtu");
    nif.speed = SpeedOf(name);
    nif.writable = false;
    byName[name] = t.interfaces.size();
    t.interfaces.push_back(std::move(nif));
    return t.interfaces.back();
  };
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    NetInterface& nif = interfaceOf(a->ifa_name);
    nif.adminStatus = (a->ifa_flags & IFF_UP) ? MIB_IF_ADMIN_STATUS_UP : MIB_IF_ADMIN_STATUS_DOWN;
    nif.operStatus = (a->ifa_flags & IFF_RUNNING) ? MIB_IF_OPER_STATUS_OPERATIONAL : MIB_IF_OPER_STATUS_DISCONNECTED;
    if (a->ifa_flags & IFF_LOOPBACK) {
      nif.type = IF_TYPE_SOFTWARE_LOOPBACK;
      nif.dhcp = false;
    }
    // An entry without an address has still registered its interface and status above.
    if (!a->ifa_addr) continue;
    if (a->ifa_addr->sa_family == AF_PACKET) {
      const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
      if (ll->sll_ifindex > 0) nif.index = static_cast<uint32_t>(ll->sll_ifindex);
      // The loopback flag has already set the type and takes precedence over the hardware type.
      if (!(a->ifa_flags & IFF_LOOPBACK)) nif.type = TypeOfHardware(ll->sll_hatype);
      // Bounds the copy to the longest physical address the tables hold.
      size_t n = std::min<size_t>(ll->sll_halen, MAXLEN_PHYSADDR);
      nif.physAddr.assign(ll->sll_addr, ll->sll_addr + n);
      if (a->ifa_data) {
        const auto* st = static_cast<const rtnl_link_stats*>(a->ifa_data);
        nif.inOctets = Low32(st->rx_bytes);
        nif.inPackets = Low32(st->rx_packets);
        nif.inErrors = Low32(st->rx_errors);
        nif.outOctets = Low32(st->tx_bytes);
        nif.outPackets = Low32(st->tx_packets);
        nif.outErrors = Low32(st->tx_errors);
      }
    } else if (a->ifa_addr->sa_family == AF_INET) {
      NetAddress addr;
      addr.address = FromNetworkOrder(reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr);
      if (a->ifa_netmask) addr.mask = FromNetworkOrder(reinterpret_cast<const sockaddr_in*>(a->ifa_netmask)->sin_addr);
      addr.broadcast = (a->ifa_flags & IFF_BROADCAST) != 0;
      nif.addresses.push_back(addr);
    }
  }
  freeifaddrs(list);

  t.routes = ParseProcNetRoute(ReadSmallFile("/proc/net/route"), &IndexOfName);
  ParseResolvConf(ReadSmallFile("/etc/resolv.conf"), &t.dnsServers, &t.domainName);
  // Has to follow both the loop, which settles each type, and the resolv.conf parse, which
  // supplies the servers.
  for (NetInterface& nif : t.interfaces) {
    if (nif.type != IF_TYPE_SOFTWARE_LOOPBACK) nif.dnsServers = t.dnsServers;  // no per-link DNS here
  }
  // The zeroed buffer and the length one short of it keep the name terminated even if it is cut
  // off.
  char host[256] = {0};
  if (gethostname(host, sizeof host - 1) == 0) t.hostName = host;
  *out = std::move(t);
  return true;
}

}  // namespace platform::iphlp
