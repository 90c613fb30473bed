// What the WLAN adapter reports: link speed, signal, radio state, network, encryption and
// the packet counters that go into the usage record.
#include <cstring>

#include "dun/wlan/wireless_doc.h"
#include "platform/ndis.h"

// Asks the driver afresh for each reading, through QueryOidDword or QueryInformation, which bind
// the relay where needed and may close the device after a failure. A failed query comes back as 0,
// an empty text or false, so callers cannot tell a failed number from a real 0. Only the packet
// counters keep state between calls: their last values turn the adapter's running totals into
// increments for the usage record.
uint32_t CWirelessDoc::GetLinkSpeed() {
  uint32_t v = 0;
  return QueryOidDword(platform::OID_GEN_LINK_SPEED, &v) == 0 ? v : 0;
}

int32_t CWirelessDoc::GetRssi() {
  uint32_t v = 0;
  return QueryOidDword(platform::OID_802_11_RSSI, &v) == 0 ? static_cast<int32_t>(v) : 0;
}

uint32_t CWirelessDoc::GetRadioState() {
  uint32_t v = 0;
  return QueryOidDword(OID_WLAN_RADIO_STATE, &v) == 0 ? v : 0;
}

bool CWirelessDoc::GetBssid(uint8_t bssid[6]) {
  uint32_t length = 6;
  return QueryInformation(platform::OID_802_11_BSSID, bssid, &length) == 0;
}

std::string CWirelessDoc::GetSsid() {
  platform::NdisSsid ssid{};
  uint32_t length = sizeof ssid;
  if (QueryInformation(platform::OID_802_11_SSID, &ssid, &length) != 0) return {};
  // The length comes from the driver, so it is capped at the array's size before the bytes are
  // copied.
  uint32_t n = ssid.length < sizeof ssid.ssid ? ssid.length : sizeof ssid.ssid;
  return std::string(reinterpret_cast<const char*>(ssid.ssid), n);
}

bool CWirelessDoc::IsAssociated() {
  uint8_t bssid[6];
  uint32_t mode = 0;
  // The mode's value is not looked at; the query only has to succeed. The first failing test
  // spares the later queries.
  return GetBssid(bssid) && !GetSsid().empty() && QueryOidDword(platform::OID_802_11_INFRASTRUCTURE_MODE, &mode) == 0;
}

// Either of the two low bits means off: 1, 2 and 3 are off, 4 is not. A failed query reads as 0,
// hence not off.
bool CWirelessDoc::IsRadioOff() { return (GetRadioState() & 3) != 0; }

bool CWirelessDoc::IsWepEnabled() {
  uint32_t status = 0;
  return QueryOidDword(platform::OID_802_11_WEP_STATUS, &status) == 0 && status == platform::kNdisWepEnabled;
}

uint32_t CWirelessDoc::UpdatePackets(uint32_t oid, uint32_t* last, void (CWlanUsageRecord::*add)(uint32_t)) {
  uint32_t counter = 0;
  // A failure stores 0 as the last reading, so the next good one only sets a new base. Readings of
  // 100, 130, failure, 150 add 30 in total.
  if (QueryOidDword(oid, &counter) != 0) counter = 0;
  // A counter that restarted or wrapped (smaller than the last reading) adds nothing.
  if (*last != 0 && counter > *last && usage_) (usage_->*add)(counter - *last);
  *last = counter;
  return counter;
}

uint32_t CWirelessDoc::UpdateTxPackets() {
  return UpdatePackets(platform::OID_GEN_XMIT_OK, &lastTxPackets_, &CWlanUsageRecord::AddTx);
}

uint32_t CWirelessDoc::UpdateRxPackets() {
  return UpdatePackets(platform::OID_GEN_RCV_OK, &lastRxPackets_, &CWlanUsageRecord::AddRx);
}

int CWirelessDoc::RssiToLevel(int32_t dbm) {
  if (dbm < -90) return 0;
  if (dbm < -79) return 1;
  if (dbm < -69) return 2;
  if (dbm < -67) return 3;
  if (dbm < -58) return 4;
  return 5;
}
