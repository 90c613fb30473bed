// The companion WLAN adapter: a simulated 802.11 network device with the maker's driver.
//
//   sim::WlanAdapter wlan;            // in the device store now (Net class, present)
//   auto dev = platform::OpenDevice(wlan.DevicePath());   // "\\.\" + its instance GUID
//   uint32_t oid = platform::OID_802_11_RSSI; int32_t dbm; uint32_t n;
//   dev->IoControl(platform::IOCTL_NDIS_QUERY_GLOBAL_STATS, &oid, 4, &dbm, 4, &n);
//   wlan.Change([](sim::WlanState& s) { s.rssi = -80; });
//
// The driver answers IOCTL_NDIS_QUERY_GLOBAL_STATS (platform/ndis.h) with the OID as the
// 4-byte input: the standard OIDs of link, counters, BSSID list, and the maker's own (the
// probe, the radio state query, and the set tunnel). A set travels through the query path
// as the tunnel OID whose output buffer holds {guard word, OID to set, data}; the driver
// takes it only with the build's guard word and answers 8 bytes plus the data it took.
// The sets it knows: the radio state and the access-point scan.
//
// Answers and errors (the thread's last error): a buffer too small gives ERROR_MORE_DATA
// with the size needed; an OID it does not know, a set without the guard word or a maker's
// OID of another maker's driver gives ERROR_NOT_SUPPORTED; the BSSID while not joined
// ERROR_NOT_READY; another control code ERROR_INVALID_FUNCTION; an input shorter than an OID
// or a tunnel buffer shorter than 8 bytes ERROR_INVALID_PARAMETER; an adapter that is not
// present ERROR_DEVICE_NOT_CONNECTED. While the radio is off (state & 3) the adapter is
// joined to no network and its BSSID list is empty.
//
// When told (hangCount), requests never complete: an overlapped one stays pending until
// the handle's CancelIo or Close, a synchronous one waits as long.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace sim {

inline constexpr const char* kWlanInstanceId = "PCI\\VEN_7C5D&DEV_D1C3&SUBSYS_00017C5D\\0";
inline constexpr const char* kWlanHardwareId = "PCI\\VEN_7C5D&DEV_D1C3&SUBSYS_00017C5D";
inline constexpr const char* kWlanCompatibleId = "PCI\\VEN_7C5D&DEV_D1C3";
// The driver's MatchingDeviceId: the first chip of the configured WlanDeviceId list.
inline constexpr const char* kWlanMatchingDeviceId = "pci\\ven_7c5d&dev_d1c3";
// The adapter's DriverDesc (the shipped WlanName is a part of it).
inline constexpr const char* kWlanDescription = "Quillon 802.11b WLAN Adapter";
// Its NetCfgInstanceId: the driver opens as "\\.\" + this.
inline constexpr const char* kWlanInstanceGuid = "{8E3F1A7C-2B64-4D09-B5C8-71D2E06A9F43}";

// The maker's requests.
inline constexpr std::uint32_t kOidMakerProbe = 0xFFE4142E;
inline constexpr std::uint32_t kOidRadioStateQuery = 0xFFE41445;
inline constexpr std::uint32_t kOidRadioStateSet = 0xFFE41446;
inline constexpr std::uint32_t kOidSetTunnel = 0xFFFEDA3E;
// What the maker's driver answers to the probe (its interface version).
inline constexpr std::uint32_t kMakerProbeAnswer = 0x00010002;

// The guard word of the set tunnel: a setting of the build, agreed with the manager.
std::uint32_t WlanSetGuard();

using MacAddress = std::array<std::uint8_t, 6>;

// One network of the access-point list (one record of the BSSID list).
struct WlanAccessPoint {
  std::string ssid;  // at most 32 bytes go into the record; empty: a hidden network
  MacAddress bssid{};
  std::int32_t rssi = -60;
  std::uint32_t mode = 1;     // platform::kNdisModeAdHoc, kNdisModeInfrastructure, kNdisModeAutomatic
  std::uint32_t privacy = 0;  // 1: encrypted
  std::uint32_t extraBytes = 0;  // information elements after the fixed record (its length grows)
};

// A malformed BSSID list: its last record's length is 0, or runs past the end of the answer.
enum class BssidListFault { kNone, kZeroLength, kPastEnd };

// One request the adapter saw. A set through the tunnel shows the OID it set, never the
// guard word.
struct WlanRequest {
  std::uint32_t oid = 0;
  std::uint32_t setOid = 0;  // for the tunnel: the OID set (0 when it was refused unread)
  bool ok = false;
  std::uint32_t error = 0;
  std::uint32_t outSize = 0;  // the size of the buffer it came with
};

struct WlanState {
  // Knobs.
  bool makerDriver = true;        // false: the maker's requests are unknown (another driver)
  std::uint32_t radioState = 0;   // 0 on; bits 0 and 1 off
  bool associated = true;         // joined to `ssid` while the radio is on
  std::string ssid = "QuillonNet";
  MacAddress bssid = {0x00, 0x1A, 0x7C, 0x5D, 0x01, 0x02};
  std::int32_t rssi = -62;
  std::uint32_t linkSpeed = 110000;  // units of 100 bit/s
  std::uint32_t infrastructureMode = 1;
  std::uint32_t wepStatus = 0;       // platform::kNdisWepEnabled ...
  std::uint32_t txPackets = 1200;
  std::uint32_t rxPackets = 3400;
  std::string vendorDescription = kWlanDescription;
  std::vector<WlanAccessPoint> accessPoints;
  BssidListFault listFault = BssidListFault::kNone;
  // The next n BSSID-list queries answer ERROR_MORE_DATA (-1: every one), asking for
  // listMoreDataSize bytes (0: the list's own size).
  int listMoreDataCount = 0;
  std::uint32_t listMoreDataSize = 0;
  int hangCount = 0;          // the next n requests never complete; -1: every one
  std::uint32_t hangOid = 0;  // only requests for this OID (0: any)

  // What the adapter saw.
  int scans = 0;
  std::vector<std::uint32_t> radioSets;
  int refusedSets = 0;  // tunnel requests without the guard word
  int pending = 0;      // requests that wait now
  int cancelled = 0;    // requests ended by CancelIo or Close
  std::vector<WlanRequest> requests;  // the latest requests, oldest first (at most kWlanRequestLog)
};

inline constexpr size_t kWlanRequestLog = 256;

// A few networks of every kind (the adapter's list at start).
std::vector<WlanAccessPoint> DefaultAccessPoints();
// `count` infrastructure networks "AP-01", "AP-02" ... with distinct BSSIDs.
std::vector<WlanAccessPoint> AccessPointSeries(int count);

class WlanAdapter {
 public:
  // Registers the adapter in the device store (present) and makes it open by its name.
  WlanAdapter();
  // It leaves the store's present devices and no longer opens; open handles fail their
  // requests, pending ones stay cancellable.
  ~WlanAdapter();
  WlanAdapter(const WlanAdapter&) = delete;
  WlanAdapter& operator=(const WlanAdapter&) = delete;

  // The registry result of the registration (ERROR_SUCCESS when it is in the store).
  platform::LONG Result() const { return result_; }
  // "\\.\" + the instance GUID.
  static std::string DevicePath();

  // Changes the knobs (under the adapter's lock).
  void Change(const std::function<void(WlanState&)>& change);
  WlanState Snapshot() const;

  // Present (in the store and answering) or taken away.
  void SetPresent(bool present);
  bool Present() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
  std::uint64_t deviceName_ = 0;
  std::uint64_t enumerator_ = 0;
  platform::LONG result_ = 0;
};

// The process's own adapter, made at the first call and kept for the whole run (what a
// program without a real WLAN adapter opens), as InstallCard is for the card.
WlanAdapter& InstallWlanAdapter();

}  // namespace sim
