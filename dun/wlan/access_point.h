// The access points that the WLAN adapter sees, as the status view lists them, and the
// reading of the adapter's BSSID list (OID_802_11_BSSID_LIST, platform/ndis.h) into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The status view's images of a network (indexes into its image list).
inline constexpr int kWlanImageInfrastructure = 2;  // infrastructure or automatic
inline constexpr int kWlanImageAdHoc = 5;           // independent (ad hoc)

// The list looks at most at this many records of the adapter's answer.
inline constexpr size_t kWlanMaxAccessPoints = 64;

struct WlanAccessPoint {
  std::string ssid;  // up to its first zero byte, at most 32 bytes
  int image = kWlanImageInfrastructure;
  friend bool operator==(const WlanAccessPoint&, const WlanAccessPoint&) = default;
};

// Reads the access points of a BSSID list answer of `size` bytes into `out` (emptied
// first): at most the first 64 records and never more than the list's count; a record
// whose SSID is empty is skipped but counts. The walk stops at the first record that is
// shorter than the fixed record or runs past the bytes answered. False (and `out` empty)
// when the answer is too short to hold the count.
bool ParseBssidList(const uint8_t* data, size_t size, std::vector<WlanAccessPoint>* out);
