// NDIS requests through a network adapter's driver handle (platform/device): the
// statistics control code that carries them, the object identifiers (OIDs) of the
// standard requests the manager sends, and the 802.11 records as the driver lays them out
// (fixed-width little-endian fields, packed).
//
// A request: IoControl(IOCTL_NDIS_QUERY_GLOBAL_STATS, &oid, 4, buffer, size, &answered).
// A buffer too small for the answer fails with ERROR_MORE_DATA and the size needed in
// `answered`.
#pragma once

#include <bit>
#include <cstdint>

namespace platform {

static_assert(std::endian::native == std::endian::little, "the NDIS records are little-endian");

inline constexpr std::uint32_t IOCTL_NDIS_QUERY_GLOBAL_STATS = 0x00170002;

inline constexpr std::uint32_t OID_GEN_LINK_SPEED = 0x00010107;          // 32-bit, units of 100 bit/s
inline constexpr std::uint32_t OID_GEN_VENDOR_DESCRIPTION = 0x0001010D;  // text with its terminator
inline constexpr std::uint32_t OID_GEN_XMIT_OK = 0x00020101;             // 32-bit packet counter
inline constexpr std::uint32_t OID_GEN_RCV_OK = 0x00020102;              // 32-bit packet counter
inline constexpr std::uint32_t OID_802_11_BSSID = 0x0D010101;            // 6-byte MAC address
inline constexpr std::uint32_t OID_802_11_SSID = 0x0D010102;             // NdisSsid
inline constexpr std::uint32_t OID_802_11_INFRASTRUCTURE_MODE = 0x0D010108;  // 32-bit, below
inline constexpr std::uint32_t OID_802_11_BSSID_LIST_SCAN = 0x0D01011A;  // a set without data
inline constexpr std::uint32_t OID_802_11_WEP_STATUS = 0x0D01011B;       // 32-bit, below
inline constexpr std::uint32_t OID_802_11_RSSI = 0x0D010206;             // signed 32-bit, dBm
inline constexpr std::uint32_t OID_802_11_BSSID_LIST = 0x0D010217;       // NdisBssidList

// Infrastructure modes.
inline constexpr std::uint32_t kNdisModeAdHoc = 0;           // independent (IBSS)
inline constexpr std::uint32_t kNdisModeInfrastructure = 1;
inline constexpr std::uint32_t kNdisModeAutomatic = 2;

// WEP states.
inline constexpr std::uint32_t kNdisWepEnabled = 0;
inline constexpr std::uint32_t kNdisWepDisabled = 1;
inline constexpr std::uint32_t kNdisWepKeyAbsent = 2;
inline constexpr std::uint32_t kNdisWepNotSupported = 3;

// Network types in use.
inline constexpr std::uint32_t kNdisNetworkDs = 1;

#pragma pack(push, 1)

struct NdisSsid {
  std::uint32_t length;  // bytes of `ssid` in use
  std::uint8_t ssid[32];
};
static_assert(sizeof(NdisSsid) == 36);

struct NdisFhConfiguration {
  std::uint32_t length;  // 16
  std::uint32_t hopPattern;
  std::uint32_t hopSet;
  std::uint32_t dwellTime;
};
static_assert(sizeof(NdisFhConfiguration) == 16);

struct NdisConfiguration {
  std::uint32_t length;  // 32
  std::uint32_t beaconPeriod;  // kilo-microseconds
  std::uint32_t atimWindow;
  std::uint32_t dsConfig;  // channel frequency in kHz
  NdisFhConfiguration fhConfig;
};
static_assert(sizeof(NdisConfiguration) == 32);

// One record of the BSSID list; `length` is the record's size in the list.
struct NdisWlanBssid {
  std::uint32_t length;
  std::uint8_t macAddress[6];
  std::uint8_t reserved[2];
  NdisSsid ssid;
  std::uint32_t privacy;  // 1: the network asks for encryption
  std::int32_t rssi;      // dBm
  std::uint32_t networkTypeInUse;
  NdisConfiguration configuration;
  std::uint32_t infrastructureMode;
  std::uint8_t supportedRates[8];
};
static_assert(sizeof(NdisWlanBssid) == 104);

// The list: a count, then the records one after the other, each `length` bytes long.
struct NdisBssidListHeader {
  std::uint32_t numberOfItems;
};
static_assert(sizeof(NdisBssidListHeader) == 4);

#pragma pack(pop)

}  // namespace platform
