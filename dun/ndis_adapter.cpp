// Finding the card's network adapter, checking its address, and its DHCP lease.
#include "dun/ndis_adapter.h"

#include <cstring>
#include <string>

#include "common/debug_trace.h"
#include "dun/iphlp_read.h"
#include "dun/layer_state.h"
#include "platform/iphlp/iphlp.h"
#include "platform/trace.h"

namespace ip = platform::iphlp;

namespace {

// Only the room offered on the first call: a larger table makes Read go round again with the size
// it asked for.
constexpr uint32_t kIpAddrTableRoom = 508;
constexpr uint32_t kInterfaceInfoRoom = 4164;

// The DHCP client's adapter list; its result code.
uint32_t ReadInterfaceInfo(DunIpTable* table) {
  return table->Read<ip::IpInterfaceInfo>(kInterfaceInfoRoom, ip::GetInterfaceInfo);
}

// The entry of `index` in the DHCP client's list, or null.
const ip::IpAdapterIndexMap* FindEntry(const DunIpTable& table, uint32_t index) {
  const auto* info = table.As<ip::IpInterfaceInfo>();
  // Rows caps the stated count by the bytes read: a count of 5 with room for 3 entries gives 3.
  size_t n = table.Rows(info->NumAdapters, offsetof(ip::IpInterfaceInfo, Adapter), sizeof(ip::IpAdapterIndexMap));
  for (size_t i = 0; i < n; ++i) {
    // The result points into the table's own storage, so it is valid only while that DunIpTable
    // lives and is not read again.
    if (info->Adapter[i].Index == index) return &info->Adapter[i];
  }
  return nullptr;
}

}  // namespace

int DunNDISGetAdapterIndex(const char* nicName, uint32_t* index) {
  DunIpTable table;
  // The last argument asks for rows sorted by interface index, so when several descriptions
  // contain the name, the lowest index wins.
  uint32_t rc = table.Read<ip::IfTable>(0, [](ip::IfTable* t, uint32_t* size) { return ip::GetIfTable(t, size, true); });
  if (rc != ip::NO_ERROR) {
    DebugTrace("DunNDISGetAdapterIndex: Can't enumerate network interfaces (GetIfTable() returned %lu)",
               static_cast<unsigned long>(rc));
    return 0;
  }
  const std::string nic = nicName ? nicName : "";
  // strstr finds an empty text in every string, so without this test an empty or null name would
  // match the first interface.
  if (!nic.empty()) {
    const auto* t = table.As<ip::IfTable>();
    size_t n = table.Rows(t->dwNumEntries, offsetof(ip::IfTable, table), sizeof(ip::IfRow));
    for (size_t i = 0; i < n; ++i) {
      const ip::IfRow& row = t->table[i];
      // The description ends at its stated length, or at the field's last byte.
      char descr[ip::MAXLEN_IFDESCR];
      std::memcpy(descr, row.bDescr, sizeof descr);
      // A stated length of 20 puts the terminator at index 20, and one of 256 or more puts it at
      // 255, so strstr cannot run past the copy.
      descr[row.dwDescrLen < ip::MAXLEN_IFDESCR ? row.dwDescrLen : ip::MAXLEN_IFDESCR - 1] = '\0';
      if (!std::strstr(descr, nic.c_str())) continue;
      DebugTrace("DunNDISGetAdapterIndex: NIC \"%s\" found with i/f number 0x%08X",
                 platform::TraceEscape(descr).c_str(), row.dwIndex);
      if (index) *index = row.dwIndex;
      return 1;
    }
  }
  DebugTrace("DunNDISGetAdapterIndex: Can't find network interface: %s", platform::TraceEscape(nic).c_str());
  return 0;
}

int DunNDISVerifyAdapterIpAddr(uint32_t address) {
  DunIpTable table;
  uint32_t rc = table.Read<ip::IpAddrTable>(
      kIpAddrTableRoom, [](ip::IpAddrTable* t, uint32_t* size) { return ip::GetIpAddrTable(t, size, false); });
  if (rc != ip::NO_ERROR) {
    DebugTrace("DunNDISVerifyAdapterIpAddr: Error getting IP Address Table %d", static_cast<int>(rc));
    return 0;
  }
  const auto* t = table.As<ip::IpAddrTable>();
  size_t n = table.Rows(t->dwNumEntries, offsetof(ip::IpAddrTable, table), sizeof(ip::IpAddrRow));
  for (size_t i = 0; i < n; ++i) {
    if (t->table[i].dwAddr == address) return 1;
  }
  return 0;
}

// Needs both lists: the interface table turns the NIC name into an index, and the DHCP client's
// list turns that index into the entry that release and renew take. Failing at any of these steps
// returns 1 with the lease untouched.
int DunNDISUpdateDHCP() {
  DunIpTable table;
  uint32_t rc = ReadInterfaceInfo(&table);
  if (rc != ip::NO_ERROR) {
    DebugTrace("DunNDISUpdateDHCP: Error getting interface info: %d", static_cast<int>(rc));
    return 1;
  }
  uint32_t index = 0;
  if (!DunNDISGetAdapterIndex(DunLayer().nicName, &index)) {
    DebugTrace("DunNDISUpdateDHCP: Error getting adapter index");
    return 1;
  }
  const ip::IpAdapterIndexMap* entry = FindEntry(table, index);
  if (!entry) {
    DebugTrace("DunNDISUpdateDHCP: Unable to locate adapter");
    return 1;
  }
  ip::IpReleaseAddress(entry);  // a lease that is already gone is no error here
  // Only the renewal decides the result. When it fails, the release above has already been tried,
  // so the adapter may be left without an address until a later call succeeds.
  rc = ip::IpRenewAddress(entry);
  if (rc != ip::NO_ERROR) {
    DebugTrace("DunNDISUpdateDHCP: Error renewing IP address: %d", static_cast<int>(rc));
    return 1;
  }
  return 0;
}

void DunNDISReleaseDHCP() {
  uint32_t index = 0;
  // The adapter is looked up first, so when the card is absent the DHCP list is not read at all.
  if (!DunNDISGetAdapterIndex(DunLayer().nicName, &index)) {
    DebugTrace("DunNDISReleaseDHCP: Error getting adapter index");
    return;
  }
  DunIpTable table;
  uint32_t rc = ReadInterfaceInfo(&table);
  if (rc != ip::NO_ERROR) {
    DebugTrace("DunNDISReleaseDHCP: Error getting interface info: %d", static_cast<int>(rc));
    return;
  }
  if (const ip::IpAdapterIndexMap* entry = FindEntry(table, index)) ip::IpReleaseAddress(entry);
}
