// The IP Helper tables in their Windows records, built from the current network model.
#include "platform/iphlp/iphlp.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <tuple>

#include "platform/iphlp/net_tables.h"

namespace platform::iphlp {
namespace {

// The longest start of `text` of at most `maxBytes` bytes that ends at a character boundary.
std::string_view CutUtf8(std::string_view text, size_t maxBytes) {
  // Here text.size() > maxBytes, so text[n] below can be read even at n == maxBytes.
  if (text.size() <= maxBytes) return text;
  // Steps back while the first dropped byte would continue a character. The bytes 61 62 C3 A9 cut
  // to 3: text[3] is A9, a continuation, so n becomes 2; text[2] is C3, a lead byte, and the
  // result is 61 62.
  size_t n = maxBytes;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // text[n] continues a character
  return text.substr(0, n);
}

// Copies a terminated text into a fixed field, cut to leave room for the terminator.
template <size_t N>
void PutText(char (&field)[N], std::string_view text) {
  std::string_view cut = CutUtf8(text, N - 1);
  // Clearing the whole field supplies the terminator, since the cut text takes at most N - 1
  // bytes, and leaves no stale bytes behind it.
  std::memset(field, 0, N);
  std::memcpy(field, cut.data(), cut.size());
}

// The address as a number whose order is the octets' order.
uint32_t OctetOrder(Ipv4 a) { return __builtin_bswap32(a); }

// The two-call protocol of the tables: a count word, then the rows.
template <class Row>
uint32_t PutRows(void* record, uint32_t* size, const std::vector<Row>& rows, uint32_t tooSmall) {
  if (!size) return ERROR_INVALID_PARAMETER;
  // Three address rows need 4 + 3 * 24 = 76 bytes; an empty table still needs 4 for its count.
  const size_t needed = sizeof(uint32_t) + rows.size() * sizeof(Row);
  // Nothing is written to the record unless everything fits. Each call reads the tables anew, so a
  // size learned from one call may be too small for the next, and callers should be ready to
  // repeat.
  if (!record || *size < needed) {
    *size = static_cast<uint32_t>(needed);
    return tooSmall;
  }
  auto* bytes = static_cast<char*>(record);
  const uint32_t count = static_cast<uint32_t>(rows.size());
  std::memcpy(bytes, &count, sizeof count);
  // The data pointer of an empty vector may be null, which memcpy does not accept even for zero
  // bytes.
  if (!rows.empty()) std::memcpy(bytes + sizeof(uint32_t), rows.data(), rows.size() * sizeof(Row));
  return NO_ERROR;
}

IfRow MakeIfRow(const NetInterface& nif) {
  IfRow r;
  // Fields the model has no value for, such as dwLastChange and the discard counters, stay 0, and
  // so does the rest of bDescr after a short description.
  std::memset(&r, 0, sizeof r);
  PutText(r.wszName, nif.name);
  r.dwIndex = nif.index;
  r.dwType = nif.type;
  r.dwMtu = nif.mtu;
  r.dwSpeed = nif.speed;
  // A longer hardware address is cut to the 8 bytes of the field, and dwPhysAddrLen reports the
  // cut length.
  size_t phys = std::min(nif.physAddr.size(), MAXLEN_PHYSADDR);
  r.dwPhysAddrLen = static_cast<uint32_t>(phys);
  if (phys) std::memcpy(r.bPhysAddr, nif.physAddr.data(), phys);
  r.dwAdminStatus = nif.adminStatus;
  r.dwOperStatus = nif.operStatus;
  r.dwInOctets = nif.inOctets;
  r.dwInUcastPkts = nif.inPackets;
  r.dwInErrors = nif.inErrors;
  r.dwOutOctets = nif.outOctets;
  r.dwOutUcastPkts = nif.outPackets;
  r.dwOutErrors = nif.outErrors;
  // Unlike the name, the description may fill its field to the last byte with no terminator, so
  // readers must go by dwDescrLen.
  std::string_view descr = CutUtf8(nif.description, MAXLEN_IFDESCR);
  r.dwDescrLen = static_cast<uint32_t>(descr.size());
  std::memcpy(r.bDescr, descr.data(), descr.size());
  return r;
}

// A record whose header ends in the head of a DNS server list: the head in place, the
// further entries after the header, each entry's Next the offset of the one after it.
template <class Record>
uint32_t PutWithServers(void* record, uint32_t* size, Record header, IpAddrString Record::*head,
                        uint32_t Record::*current, const std::vector<Ipv4>& servers) {
  if (!size) return ERROR_INVALID_PARAMETER;
  // The head entry is already counted in sizeof(Record). The test also keeps size() - 1 from
  // wrapping round when the list is empty.
  const size_t extra = servers.size() > 1 ? servers.size() - 1 : 0;
  const size_t needed = sizeof(Record) + extra * sizeof(IpAddrString);
  if (!record || *size < needed) {
    *size = static_cast<uint32_t>(needed);
    return ERROR_BUFFER_OVERFLOW;
  }
  auto* bytes = static_cast<char*>(record);
  std::memset(bytes, 0, needed);
  auto entryAt = [&](size_t i) {
    IpAddrString e;
    std::memset(&e, 0, sizeof e);
    PutText(e.IpAddress.String, Ipv4Text(servers[i]));
    // With three servers after a 584-byte FixedInfo, entry 0 points to 584, entry 1 to 584 + 40 =
    // 624, and entry 2 keeps Next at 0, which ends the list. The whole record takes 664 bytes.
    if (i + 1 < servers.size()) e.Next = static_cast<uint32_t>(sizeof(Record) + i * sizeof(IpAddrString));
    return e;
  };
  if (!servers.empty()) {
    header.*head = entryAt(0);
    // The offset is measured inside the local header but holds equally in the caller's copy, as it
    // depends only on the layout: 268 for FixedInfo, 12 for IpPerAdapterInfo. The first server is
    // always given as the current one.
    header.*current = static_cast<uint32_t>(reinterpret_cast<const char*>(&(header.*head)) -
                                            reinterpret_cast<const char*>(&header));
  }
  std::memcpy(bytes, &header, sizeof header);
  for (size_t i = 1; i < servers.size(); ++i) {
    IpAddrString e = entryAt(i);
    std::memcpy(bytes + sizeof(Record) + (i - 1) * sizeof(IpAddrString), &e, sizeof e);
  }
  return NO_ERROR;
}

// Atomic, so that a test can switch it while other threads do lookups.
std::atomic<bool> g_perAdapterAvailable{true};

// The first step of every read: a size to answer in, and the tables as they are now.
uint32_t TablesFor(const uint32_t* size, NetTables* t) {
  // Checked before the tables are read, so a call without a size costs no read of the host.
  if (!size) return ERROR_INVALID_PARAMETER;
  return CurrentTables(t) ? NO_ERROR : ERROR_GEN_FAILURE;
}

uint32_t GetPerAdapterInfoImpl(uint32_t ifIndex, IpPerAdapterInfo* info, uint32_t* size) {
  NetTables t;
  if (uint32_t e = TablesFor(size, &t)) return e;
  for (const NetInterface& nif : t.interfaces) {
    if (nif.index != ifIndex) continue;
    IpPerAdapterInfo header;
    // The two autoconfiguration fields are never set afterwards, so they are reported as 0.
    std::memset(&header, 0, sizeof header);
    return PutWithServers(info, size, header, &IpPerAdapterInfo::DnsServerList, &IpPerAdapterInfo::CurrentDnsServer,
                          nif.dnsServers);
  }
  return ERROR_INVALID_PARAMETER;
}

}  // namespace

std::string Ipv4Text(Ipv4 a) {
  // The lowest byte is printed first, so 0x070C400A gives 10.64.12.7. The last shift needs no mask
  // because only eight bits remain.
  return std::to_string(a & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) + "." + std::to_string((a >> 16) & 0xFF) +
         "." + std::to_string(a >> 24);
}

// *out is written only on success; a failed parse leaves the caller's value as it was.
bool ParseIpv4(std::string_view text, Ipv4* out) {
  uint32_t octets[4];
  size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != '.') return false;
      ++pos;
    }
    size_t start = pos;
    uint32_t v = 0;
    // At most three digits are taken, so v stays below 1000 and cannot overflow. In "1234.0.0.1"
    // the digit 4 is left over where a dot is required, and the parse fails. Leading zeros are
    // read as decimal: "010" is 10.
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) && pos - start < 3) {
      v = v * 10 + static_cast<uint32_t>(text[pos] - '0');
      ++pos;
    }
    if (pos == start || v > 255) return false;
    octets[i] = v;
  }
  if (pos != text.size()) return false;
  *out = MakeIpv4(static_cast<uint8_t>(octets[0]), static_cast<uint8_t>(octets[1]), static_cast<uint8_t>(octets[2]),
                  static_cast<uint8_t>(octets[3]));
  return true;
}

uint32_t GetIfTable(IfTable* table, uint32_t* size, bool order) {
  NetTables t;
  if (uint32_t e = TablesFor(size, &t)) return e;
  std::vector<IfRow> rows;
  for (const NetInterface& nif : t.interfaces) rows.push_back(MakeIfRow(nif));
  if (order) {
    // Being stable, the sort leaves rows with equal indexes in the model's order.
    std::stable_sort(rows.begin(), rows.end(), [](const IfRow& a, const IfRow& b) { return a.dwIndex < b.dwIndex; });
  }
  return PutRows(table, size, rows, ERROR_INSUFFICIENT_BUFFER);
}

uint32_t GetIpAddrTable(IpAddrTable* table, uint32_t* size, bool order) {
  NetTables t;
  if (uint32_t e = TablesFor(size, &t)) return e;
  std::vector<IpAddrRow> rows;
  for (const NetInterface& nif : t.interfaces) {
    // One row per address: an interface with two addresses gives two rows with the same dwIndex,
    // and one without addresses gives none.
    for (const NetAddress& a : nif.addresses) {
      IpAddrRow r{};
      r.dwAddr = a.address;
      r.dwIndex = nif.index;
      r.dwMask = a.mask;
      r.dwBCastAddr = a.broadcast ? 1 : 0;
      r.dwReasmSize = 65535;
      r.wType = a.type;
      rows.push_back(r);
    }
  }
  if (order) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const IpAddrRow& a, const IpAddrRow& b) { return OctetOrder(a.dwAddr) < OctetOrder(b.dwAddr); });
  }
  return PutRows(table, size, rows, ERROR_INSUFFICIENT_BUFFER);
}

uint32_t GetIpForwardTable(IpForwardTable* table, uint32_t* size, bool order) {
  NetTables t;
  if (uint32_t e = TablesFor(size, &t)) return e;
  // Answered before any sizing, so *size is left untouched and no empty table is returned.
  if (t.routes.empty()) return ERROR_NO_DATA;
  std::vector<IpForwardRow> rows;
  for (const NetRoute& route : t.routes) {
    IpForwardRow r{};
    r.dwForwardDest = route.destination;
    r.dwForwardMask = route.mask;
    r.dwForwardNextHop = route.nextHop;
    r.dwForwardIfIndex = route.ifIndex;
    r.dwForwardType = route.type;
    r.dwForwardProto = route.proto;
    r.dwForwardMetric1 = route.metric;
    r.dwForwardMetric2 = r.dwForwardMetric3 = r.dwForwardMetric4 = r.dwForwardMetric5 = kUnusedMetric;
    rows.push_back(r);
  }
  if (order) {
    auto key = [](const IpForwardRow& r) {
      return std::make_tuple(OctetOrder(r.dwForwardDest), OctetOrder(r.dwForwardMask), OctetOrder(r.dwForwardNextHop));
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&key](const IpForwardRow& a, const IpForwardRow& b) { return key(a) < key(b); });
  }
  return PutRows(table, size, rows, ERROR_INSUFFICIENT_BUFFER);
}

uint32_t GetInterfaceInfo(IpInterfaceInfo* info, uint32_t* size) {
  NetTables t;
  if (uint32_t e = TablesFor(size, &t)) return e;
  std::vector<IpAdapterIndexMap> rows;
  for (const NetInterface& nif : t.interfaces) {
    if (!nif.dhcp) continue;
    IpAdapterIndexMap m;
    std::memset(&m, 0, sizeof m);
    m.Index = nif.index;
    // The prefix takes 14 of the 255 usable bytes, so names beyond 241 bytes are cut. The joined
    // string is a temporary that lives until PutText returns, long enough for the view onto it.
    PutText(m.Name, "\\DEVICE\\TCPIP_" + nif.name);
    rows.push_back(m);
  }
  if (rows.empty()) return ERROR_NO_DATA;
  return PutRows(info, size, rows, ERROR_INSUFFICIENT_BUFFER);
}

const IpAddrString* NextAddrString(const void* record, const IpAddrString& entry) {
  // The offset counts from the record and not from the entry, so a copied entry can still be
  // followed as long as the record is the one it came from.
  if (!record || entry.Next == 0) return nullptr;
  return reinterpret_cast<const IpAddrString*>(static_cast<const char*>(record) + entry.Next);
}

uint32_t GetNetworkParams(FixedInfo* info, uint32_t* size) {
  NetTables t;
  if (uint32_t e = TablesFor(size, &t)) return e;
  FixedInfo header;
  // ScopeId, EnableRouting and EnableProxy are not filled below and stay empty or 0.
  std::memset(&header, 0, sizeof header);
  PutText(header.HostName, t.hostName);
  PutText(header.DomainName, t.domainName);
  header.NodeType = 1;  // broadcast
  header.EnableDns = t.dnsServers.empty() ? 0 : 1;
  return PutWithServers(info, size, header, &FixedInfo::DnsServerList, &FixedInfo::CurrentDnsServer, t.dnsServers);
}

GetPerAdapterInfoProc LookupGetPerAdapterInfo(std::string_view module) {
  // The switch is consulted only here: a pointer handed out earlier keeps working after it is
  // turned off.
  if (!g_perAdapterAvailable.load()) return nullptr;
  std::string name;
  // tolower is undefined for negative values, which a plain char above 0x7F can be, hence the
  // cast.
  for (char c : module) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name != "iphlpapi.dll" && name != "iphlpapi") return nullptr;
  return &GetPerAdapterInfoImpl;
}

void SetPerAdapterInfoAvailable(bool available) { g_perAdapterAvailable.store(available); }

}  // namespace platform::iphlp
