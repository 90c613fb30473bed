// Fuzz target: reading a WLAN adapter's BSSID list answer. The input is the answer's bytes;
// the walk must stay inside them, and every entry must be one the list can show.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dun/wlan/access_point.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<WlanAccessPoint> aps{{"stale", kWlanImageAdHoc}};
  const bool ok = ParseBssidList(data, size, &aps);
  if (!ok && !aps.empty()) std::abort();
  if (aps.size() > kWlanMaxAccessPoints) std::abort();
  for (const WlanAccessPoint& ap : aps) {
    if (ap.ssid.empty() || ap.ssid.size() > 32 || ap.ssid.find('\0') != std::string::npos) std::abort();
    if (ap.image != kWlanImageInfrastructure && ap.image != kWlanImageAdHoc) std::abort();
  }
  return 0;
}
