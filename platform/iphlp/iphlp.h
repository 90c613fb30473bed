// IP Helper: the interface, address, routing and DHCP adapter tables, per-adapter and
// system DNS, route metric writes and DHCP release and renew, in the Windows shapes.
//
// The tables hold the host's interfaces (read from the system, never changed: a write to
// one fails with ERROR_ACCESS_DENIED) and the simulated adapters that sim/ installs (see
// net_tables.h); tests may give a fixture in place of the host's tables.
//
// Every table call follows the two-call size protocol: with a null record or a size too
// small it answers ERROR_INSUFFICIENT_BUFFER (GetNetworkParams and GetPerAdapterInfo:
// ERROR_BUFFER_OVERFLOW) and puts the size needed in *size; a null size is
// ERROR_INVALID_PARAMETER. Records are laid out as Windows lays them out (32-bit fields,
// fixed text fields); text is UTF-8. The lists of DNS servers hold no pointers: an entry's
// `Next` is the byte offset of the next entry from the start of the record (0 ends the list).
//
// Addresses (Ipv4) hold the first octet in the lowest byte, as the driver's IP query hands
// its address on: 10.64.12.7 is 0x070C400A.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::iphlp {

using Ipv4 = uint32_t;

constexpr Ipv4 MakeIpv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return uint32_t{a} | (uint32_t{b} << 8) | (uint32_t{c} << 16) | (uint32_t{d} << 24);
}
// "a.b.c.d".
std::string Ipv4Text(Ipv4 address);
// Four decimal octets separated by dots, nothing else; false otherwise.
bool ParseIpv4(std::string_view text, Ipv4* out);

// ---- result codes ----
inline constexpr uint32_t NO_ERROR = 0;
inline constexpr uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr uint32_t ERROR_GEN_FAILURE = 31;
inline constexpr uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr uint32_t ERROR_BUFFER_OVERFLOW = 111;
inline constexpr uint32_t ERROR_SEM_TIMEOUT = 121;  // a DHCP renew that no server answered
inline constexpr uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr uint32_t ERROR_NO_DATA = 232;
inline constexpr uint32_t ERROR_NOT_FOUND = 1168;

// ---- interface table ----
inline constexpr size_t MAX_INTERFACE_NAME_LEN = 256;
inline constexpr size_t MAXLEN_PHYSADDR = 8;
inline constexpr size_t MAXLEN_IFDESCR = 256;

inline constexpr uint32_t IF_TYPE_OTHER = 1;
inline constexpr uint32_t IF_TYPE_ETHERNET_CSMACD = 6;
inline constexpr uint32_t IF_TYPE_PPP = 23;
inline constexpr uint32_t IF_TYPE_SOFTWARE_LOOPBACK = 24;

inline constexpr uint32_t MIB_IF_ADMIN_STATUS_UP = 1;
inline constexpr uint32_t MIB_IF_ADMIN_STATUS_DOWN = 2;
inline constexpr uint32_t MIB_IF_OPER_STATUS_NON_OPERATIONAL = 0;
inline constexpr uint32_t MIB_IF_OPER_STATUS_DISCONNECTED = 2;
inline constexpr uint32_t MIB_IF_OPER_STATUS_OPERATIONAL = 5;

struct IfRow {
  char wszName[MAX_INTERFACE_NAME_LEN * 2];  // the name, UTF-8, terminated (the Windows field's bytes)
  uint32_t dwIndex;
  uint32_t dwType;
  uint32_t dwMtu;
  uint32_t dwSpeed;
  uint32_t dwPhysAddrLen;
  uint8_t bPhysAddr[MAXLEN_PHYSADDR];
  uint32_t dwAdminStatus;
  uint32_t dwOperStatus;
  uint32_t dwLastChange;
  uint32_t dwInOctets;
  uint32_t dwInUcastPkts;
  uint32_t dwInNUcastPkts;
  uint32_t dwInDiscards;
  uint32_t dwInErrors;
  uint32_t dwInUnknownProtos;
  uint32_t dwOutOctets;
  uint32_t dwOutUcastPkts;
  uint32_t dwOutNUcastPkts;
  uint32_t dwOutDiscards;
  uint32_t dwOutErrors;
  uint32_t dwOutQLen;
  // The description: dwDescrLen bytes (never more than the field), followed by a 0 byte when
  // shorter than the field. A longer description is cut at a character boundary.
  uint32_t dwDescrLen;
  uint8_t bDescr[MAXLEN_IFDESCR];
};
static_assert(sizeof(IfRow) == 860);

struct IfTable {
  uint32_t dwNumEntries;
  IfRow table[1];  // dwNumEntries rows
};

// order: rows sorted by index.
uint32_t GetIfTable(IfTable* table, uint32_t* size, bool order);

// ---- address table ----
inline constexpr uint16_t MIB_IPADDR_PRIMARY = 0x0001;
inline constexpr uint16_t MIB_IPADDR_DYNAMIC = 0x0004;

struct IpAddrRow {
  Ipv4 dwAddr;
  uint32_t dwIndex;
  Ipv4 dwMask;
  uint32_t dwBCastAddr;  // 1 when the interface broadcasts
  uint32_t dwReasmSize;
  uint16_t unused1;
  uint16_t wType;
};
static_assert(sizeof(IpAddrRow) == 24);

struct IpAddrTable {
  uint32_t dwNumEntries;
  IpAddrRow table[1];
};
static_assert(offsetof(IpAddrTable, table) == 4);

// order: rows sorted by address (octet by octet).
uint32_t GetIpAddrTable(IpAddrTable* table, uint32_t* size, bool order);

// ---- routing table ----
inline constexpr uint32_t MIB_IPROUTE_TYPE_DIRECT = 3;
inline constexpr uint32_t MIB_IPROUTE_TYPE_INDIRECT = 4;
inline constexpr uint32_t MIB_IPPROTO_LOCAL = 2;
inline constexpr uint32_t MIB_IPPROTO_NETMGMT = 3;
inline constexpr uint32_t kUnusedMetric = 0xFFFFFFFFu;  // dwForwardMetric2..5

struct IpForwardRow {
  Ipv4 dwForwardDest;
  Ipv4 dwForwardMask;
  uint32_t dwForwardPolicy;
  Ipv4 dwForwardNextHop;
  uint32_t dwForwardIfIndex;
  uint32_t dwForwardType;
  uint32_t dwForwardProto;
  uint32_t dwForwardAge;
  uint32_t dwForwardNextHopAS;
  uint32_t dwForwardMetric1;
  uint32_t dwForwardMetric2;
  uint32_t dwForwardMetric3;
  uint32_t dwForwardMetric4;
  uint32_t dwForwardMetric5;
};
static_assert(sizeof(IpForwardRow) == 56);

struct IpForwardTable {
  uint32_t dwNumEntries;
  IpForwardRow table[1];
};

// order: rows sorted by destination, mask and next hop. An empty table is ERROR_NO_DATA.
uint32_t GetIpForwardTable(IpForwardTable* table, uint32_t* size, bool order);
// Changes the first metric of the route with the same destination, mask, next hop and
// interface: ERROR_ACCESS_DENIED on a host interface (nothing changes), ERROR_NOT_FOUND when
// the interface has no such route, ERROR_INVALID_PARAMETER for a null row or an unknown
// interface.
uint32_t SetIpForwardEntry(const IpForwardRow* route);

// ---- DHCP adapters ----
inline constexpr size_t MAX_ADAPTER_NAME = 128;

struct IpAdapterIndexMap {
  uint32_t Index;
  char Name[MAX_ADAPTER_NAME * 2];  // "\DEVICE\TCPIP_" and the adapter's name, UTF-8, terminated
};
static_assert(sizeof(IpAdapterIndexMap) == 260);

struct IpInterfaceInfo {
  int32_t NumAdapters;
  IpAdapterIndexMap Adapter[1];
};

// The adapters of the DHCP client (every interface but loopback). None: ERROR_NO_DATA.
uint32_t GetInterfaceInfo(IpInterfaceInfo* info, uint32_t* size);
// By adapter index: ERROR_ACCESS_DENIED on a host interface (nothing changes),
// ERROR_INVALID_PARAMETER for a null map or an unknown index; a renew that gets no lease
// is ERROR_SEM_TIMEOUT.
uint32_t IpReleaseAddress(const IpAdapterIndexMap* adapter);
uint32_t IpRenewAddress(const IpAdapterIndexMap* adapter);

// ---- DNS ----
struct IpAddressString {
  char String[16];  // dotted, terminated
};

struct IpAddrString {
  uint32_t Next;  // byte offset of the next entry from the start of the record; 0: the last
  IpAddressString IpAddress;
  IpAddressString IpMask;
  uint32_t Context;
};
static_assert(sizeof(IpAddrString) == 40);

// The entry after `entry` in a list of `record` (the record that holds it), or null.
const IpAddrString* NextAddrString(const void* record, const IpAddrString& entry);

inline constexpr size_t MAX_HOSTNAME_LEN = 128;
inline constexpr size_t MAX_DOMAIN_NAME_LEN = 128;
inline constexpr size_t MAX_SCOPE_ID_LEN = 256;

// A DNS server list's head entry is part of the record; with no server its text is empty.
struct FixedInfo {
  char HostName[MAX_HOSTNAME_LEN + 4];
  char DomainName[MAX_DOMAIN_NAME_LEN + 4];
  uint32_t CurrentDnsServer;  // offset of the current server's entry; 0: none
  IpAddrString DnsServerList;
  uint32_t NodeType;
  char ScopeId[MAX_SCOPE_ID_LEN + 4];
  uint32_t EnableRouting;
  uint32_t EnableProxy;
  uint32_t EnableDns;
};
static_assert(sizeof(FixedInfo) == 584);

// The system's host name, domain and DNS servers (/etc/resolv.conf).
uint32_t GetNetworkParams(FixedInfo* info, uint32_t* size);

struct IpPerAdapterInfo {
  uint32_t AutoconfigEnabled;
  uint32_t AutoconfigActive;
  uint32_t CurrentDnsServer;  // offset, as in FixedInfo
  IpAddrString DnsServerList;
};
static_assert(sizeof(IpPerAdapterInfo) == 52);

// GetPerAdapterInfo(index, record, size) is looked up at run time, as on systems that may
// lack it: the module is "iphlpapi.dll" (compared without case). Null when missing.
// An unknown index answers ERROR_INVALID_PARAMETER.
using GetPerAdapterInfoProc = uint32_t (*)(uint32_t ifIndex, IpPerAdapterInfo* info, uint32_t* size);
GetPerAdapterInfoProc LookupGetPerAdapterInfo(std::string_view module);
// Tests: false makes the lookup find nothing (as on a system without the function).
void SetPerAdapterInfoAvailable(bool available);

}  // namespace platform::iphlp
