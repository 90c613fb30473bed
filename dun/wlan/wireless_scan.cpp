// The access-point scan: asking the adapter to scan, reading its BSSID list, and the
// access-point list rebuilt from it.
#include <algorithm>
#include <optional>
#include <vector>

#include "common/debug_trace.h"
#include "dun/wlan/wireless_doc.h"
#include "platform/ndis.h"
#include "platform/registry.h"

// Starts a scan through the set tunnel and does not wait for its result. The list is read
// separately: GetBssidList fetches the raw answer, and UpdateAccessPointList parses it and
// replaces the stored access points.
void CWirelessDoc::ScanAccessPoints() {
  uint32_t length = 0;
  if (SetOid(platform::OID_802_11_BSSID_LIST_SCAN, nullptr, &length) != 0) {
    DebugTrace("Attempt to scan access points failed");
  }
}

std::optional<std::vector<uint8_t>> CWirelessDoc::GetBssidList() {
  uint32_t size = kBssidListFirstSize;
  for (int retries = 0;; ++retries) {
    std::vector<uint8_t> buffer(size, 0);
    uint32_t length = size;
    const int rc = QueryInformation(platform::OID_802_11_BSSID_LIST, buffer.data(), &length);
    if (rc == 0) {
      buffer.resize(std::min<size_t>(length, buffer.size()));
      return buffer;
    }
    // Only a more-data answer is worth another try, because length then holds the size the driver
    // needs.
    if (rc != static_cast<int>(platform::ERROR_MORE_DATA)) return std::nullopt;
    if (retries == kBssidListRetries) {
      DebugTrace("GetBssidList: the adapter still asks for more room after %d tries", retries + 1);
      return std::nullopt;
    }
    // A size of 0 gives nothing to retry with, and the upper limit bounds what a driver's answer
    // can make this allocate.
    if (length == 0 || length > kBssidListMaxSize) {
      DebugTrace("GetBssidList: the adapter asks for %u bytes", length);
      return std::nullopt;
    }
    size = length;
  }
}

bool CWirelessDoc::UpdateAccessPointList() {
  std::optional<std::vector<uint8_t>> list = GetBssidList();
  if (!list) return false;
  std::vector<WlanAccessPoint> points;
  if (!ParseBssidList(list->data(), list->size(), &points)) return false;
  // Parsing fills a local list first, so a failed query or parse leaves the previous access points
  // in place.
  accessPoints_ = std::move(points);
  return true;
}
