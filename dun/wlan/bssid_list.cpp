// Reading the adapter's BSSID list: a count, then records one after the other, each
// starting with its own length. Every length is checked against the bytes answered
// before a record is read.
#include <cstring>

#include "dun/wlan/access_point.h"
#include "platform/ndis.h"

namespace {

constexpr size_t kRecordSize = sizeof(platform::NdisWlanBssid);

uint32_t ReadWord(const uint8_t* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

}  // namespace

bool ParseBssidList(const uint8_t* data, size_t size, std::vector<WlanAccessPoint>* out) {
  out->clear();
  if (!data || size < sizeof(platform::NdisBssidListHeader)) return false;
  const uint32_t count = ReadWord(data);
  size_t at = sizeof(platform::NdisBssidListHeader);
  for (uint32_t i = 0; i < count && i < kWlanMaxAccessPoints; ++i) {
    if (size - at < kRecordSize) break;
    const uint32_t length = ReadWord(data + at);
    if (length < kRecordSize || length > size - at) break;
    platform::NdisWlanBssid record;
    std::memcpy(&record, data + at, kRecordSize);
    at += length;
    if (record.ssid.ssid[0] == 0) continue;
    const size_t n = strnlen(reinterpret_cast<const char*>(record.ssid.ssid), sizeof record.ssid.ssid);
    WlanAccessPoint ap;
    ap.ssid.assign(reinterpret_cast<const char*>(record.ssid.ssid), n);
    ap.image = record.infrastructureMode > platform::kNdisModeAdHoc ? kWlanImageInfrastructure : kWlanImageAdHoc;
    out->push_back(std::move(ap));
  }
  return true;
}
