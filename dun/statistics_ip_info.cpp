// The card adapter's IPv4 address and DNS servers.
#include "dun/statistics_ip_info.h"

#include <cstring>
#include <string>

#include "common/debug_trace.h"
#include "common/str_util.h"
#include "dun/dun_result.h"
#include "dun/iphlp_read.h"
#include "dun/layer_state.h"
#include "dun/ndis_adapter.h"
#include "platform/iphlp/iphlp.h"

namespace ip = platform::iphlp;

namespace {

constexpr uint32_t kIpAddrTableRoom = 508;
constexpr uint32_t kPerAdapterInfoRoom = 552;
constexpr uint32_t kNetworkParamsRoom = 1084;

// Appends every server of the list whose head entry is at `headOffset` in the record read.
// Each entry must lie within what was read and come after the one before it, so a list
// that points outside the record or back into itself ends there.
void AppendServers(const DunIpTable& table, size_t headOffset, char dns[kDunDnsTextSize]) {
  const char* record = table.As<char>();
  size_t offset = headOffset;
  while (table.Rows(1, offset, sizeof(ip::IpAddrString)) == 1) {
    ip::IpAddrString entry;
    // Copied out because an offset taken from the data need not be aligned for direct access to
    // the structure.
    std::memcpy(&entry, record + offset, sizeof entry);
    // Bounded, since the address field may be filled to its end without a terminator.
    const size_t len = strnlen(entry.IpAddress.String, sizeof entry.IpAddress.String);
    if (len > 0) DunAppendDnsText(dns, std::string(entry.IpAddress.String, len).c_str());
    // Zero ends the list. Demanding a larger offset each time makes the loop finish, because the
    // offsets rise until they leave the record.
    if (entry.Next == 0 || entry.Next <= offset) break;
    // Next counts from the start of the record, not from this entry.
    offset = entry.Next;
  }
}

}  // namespace

void DunAppendDnsText(char dns[kDunDnsTextSize], const char* text) {
  if (dns[0] != '\0') BoundedStrCat(dns, ", ", kDunDnsTextSize);
  BoundedStrCat(dns, text, kDunDnsTextSize);
}

int DunNDISGetIpInfo(DunIpInfo* info) {
  DunIpTable addresses;
  uint32_t rc = addresses.Read<ip::IpAddrTable>(
      kIpAddrTableRoom, [](ip::IpAddrTable* t, uint32_t* size) { return ip::GetIpAddrTable(t, size, false); });
  if (rc != ip::NO_ERROR) {
    DebugTrace("DunNDISGetIpInfo: Error getting IP Address Table %d", static_cast<int>(rc));
    return DUN_ERR_FAILED;
  }
  uint32_t index = 0;
  // The index ties both queries together: it selects the address row below and names the adapter
  // for the DNS query.
  if (!DunNDISGetAdapterIndex(DunLayer().nicName, &index)) {
    DebugTrace("DunNDISGetIpInfo: Error getting adapter index");
    return DUN_ERR_FAILED;
  }
  const auto* t = addresses.As<ip::IpAddrTable>();
  // The table's own entry count is checked against the bytes read, so the loop does not run past
  // them.
  const size_t rows = addresses.Rows(t->dwNumEntries, offsetof(ip::IpAddrTable, table), sizeof(ip::IpAddrRow));
  for (size_t i = 0; i < rows; ++i) {
    if (t->table[i].dwIndex != index) continue;
    const ip::Ipv4 a = t->table[i].dwAddr;  // first octet in the lowest byte
    // Shifting by 0, 8, 16 and 24 bits takes the octets in written order on any byte order:
    // 0x0100007F gives 127, 0, 0, 1.
    for (int b = 0; b < 4; ++b) info->ipAddress[b] = static_cast<uint8_t>(a >> (8 * b));
    // The first matching row wins, so further addresses on the same adapter are ignored. Finding
    // no row is not an error, and the DNS query still follows.
    break;
  }

  DunIpTable servers;
  size_t head = 0;
  if (ip::GetPerAdapterInfoProc perAdapter = ip::LookupGetPerAdapterInfo("iphlpapi.dll")) {
    rc = servers.Read<ip::IpPerAdapterInfo>(kPerAdapterInfoRoom, [&](ip::IpPerAdapterInfo* r, uint32_t* size) {
      return perAdapter(index, r, size);
    });
    if (rc != ip::NO_ERROR) {
      DebugTrace("DunNDISGetIpInfo: Error getting PerAdapterInfo %d", static_cast<int>(rc));
      return DUN_ERR_FAILED;
    }
    // The two records hold their server list at different places, so the offset is chosen together
    // with the query that filled `servers`.
    head = offsetof(ip::IpPerAdapterInfo, DnsServerList);
  } else {
    rc = servers.Read<ip::FixedInfo>(kNetworkParamsRoom, ip::GetNetworkParams);
    if (rc != ip::NO_ERROR) {
      DebugTrace("DunNDISGetIpInfo: Error getting Network Params %d", static_cast<int>(rc));
      return DUN_ERR_FAILED;
    }
    head = offsetof(ip::FixedInfo, DnsServerList);
  }
  // Cleared only once a server record has been read. After a failure in the DNS query the old text
  // therefore remains, although the address may already be new; use the record only when the
  // result is 0.
  std::memset(info->dns, 0, sizeof info->dns);
  AppendServers(servers, head, info->dns);
  return DUN_OK;
}

int DunGetIpInfo(DunIpInfo* info) {
  // The query below neither tests `info` nor the layer itself, and it takes the adapter name from
  // the layer state.
  if (!info || !DunLayerReady()) return DUN_ERR_FAILED;
  return DunNDISGetIpInfo(info);
}
