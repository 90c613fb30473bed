// The BSSID list of the simulated WLAN adapter, laid out as the driver answers it.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ndis.h"
#include "sim/wlan_core.h"

namespace sim {
namespace {

platform::NdisWlanBssid Record(const WlanAccessPoint& ap) {
  platform::NdisWlanBssid r{};
  r.length = sizeof r;
  std::memcpy(r.macAddress, ap.bssid.data(), sizeof r.macAddress);
  // A name longer than the record's field is cut, and length counts the bytes really copied: an
  // SSID of 40 bytes gives 32. An empty name gives 0, the hidden network.
  size_t n = std::min(ap.ssid.size(), sizeof r.ssid.ssid);
  r.ssid.length = static_cast<std::uint32_t>(n);
  std::memcpy(r.ssid.ssid, ap.ssid.data(), n);
  r.privacy = ap.privacy;
  r.rssi = ap.rssi;
  r.networkTypeInUse = platform::kNdisNetworkDs;
  r.configuration.length = sizeof r.configuration;
  r.configuration.beaconPeriod = 100;
  r.configuration.dsConfig = 2437000;  // channel 6
  r.configuration.fhConfig.length = sizeof r.configuration.fhConfig;
  r.infrastructureMode = ap.mode;
  // The top bit marks a basic rate and the rest counts units of 500 kbit/s: 0x8B is 0x80 + 11, so
  // 5.5 Mbit/s. The unused entries stay 0 from the initialisation.
  const std::uint8_t rates[] = {0x82, 0x84, 0x8B, 0x96};  // 1, 2, 5.5 and 11 Mbit/s, basic
  std::memcpy(r.supportedRates, rates, sizeof rates);
  return r;
}

}  // namespace

std::string BssidListBytes(const WlanState& state) {
  bool radioOn = (state.radioState & 3) == 0;
  const std::vector<WlanAccessPoint> none;
  // The named empty vector lets the reference choose without copying the list. With the radio off
  // the loop does nothing and only a header with count 0 goes out.
  const std::vector<WlanAccessPoint>& aps = radioOn ? state.accessPoints : none;
  platform::NdisBssidListHeader header{static_cast<std::uint32_t>(aps.size())};
  std::string out(reinterpret_cast<const char*>(&header), sizeof header);
  for (size_t i = 0; i < aps.size(); ++i) {
    platform::NdisWlanBssid r = Record(aps[i]);
    r.length += aps[i].extraBytes;
    if (i + 1 == aps.size() && state.listFault == BssidListFault::kZeroLength) r.length = 0;
    // The record really takes sizeof r + extraBytes, so this length points exactly one fixed
    // record past the end of the answer. The bytes appended below are the same with or without a
    // fault.
    if (i + 1 == aps.size() && state.listFault == BssidListFault::kPastEnd) r.length = 2 * sizeof r + aps[i].extraBytes;
    out.append(reinterpret_cast<const char*>(&r), sizeof r);
    out.append(aps[i].extraBytes, '\xDD');
  }
  return out;
}

std::vector<WlanAccessPoint> DefaultAccessPoints() {
  using platform::kNdisModeAdHoc;
  using platform::kNdisModeAutomatic;
  using platform::kNdisModeInfrastructure;
  return {
      {"QuillonNet", {0x00, 0x1A, 0x7C, 0x5D, 0x01, 0x02}, -62, kNdisModeInfrastructure, 1},
      {"CoffeeHouse", {0x00, 0x1A, 0x7C, 0x5D, 0x01, 0x03}, -75, kNdisModeInfrastructure, 0},
      {"LaptopShare", {0x02, 0x4E, 0x11, 0x22, 0x33, 0x44}, -81, kNdisModeAdHoc, 0},
      {"", {0x00, 0x1A, 0x7C, 0x5D, 0x01, 0x04}, -70, kNdisModeInfrastructure, 1},
      {"Roaming", {0x00, 0x1A, 0x7C, 0x5D, 0x01, 0x05}, -88, kNdisModeAutomatic, 0},
  };
}

std::vector<WlanAccessPoint> AccessPointSeries(int count) {
  std::vector<WlanAccessPoint> aps;
  for (int i = 1; i <= count; ++i) {
    WlanAccessPoint ap;
    char name[16];
    std::snprintf(name, sizeof name, "AP-%02d", i);
    ap.ssid = name;
    ap.bssid = {0x00, 0x1A, 0x7C, 0x5E, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
    // Signals stay between -50 and -89 and repeat every 40 networks. For i = 300 the address ends
    // in 01:2C and the signal is -50 - 20 = -70 dBm.
    ap.rssi = -50 - (i % 40);
    ap.mode = platform::kNdisModeInfrastructure;
    aps.push_back(ap);
  }
  return aps;
}

}  // namespace sim
