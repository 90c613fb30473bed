/*
 * Passes the panel's questions and commands to the radio control and absorbs a null radio.
 * Questions then answer false or an empty list, and commands do nothing.
 */
#include "ui/status_view_wlan_radio.h"

#include "dun/wlan/wireless_doc.h"

namespace ui {

bool WlanRadioOpen(CWirelessDoc* radio) { return radio && radio->Open(); }
bool WlanRadioIsOff(CWirelessDoc* radio) { return radio && radio->IsRadioOff(); }
bool WlanRadioIsAssociated(CWirelessDoc* radio) { return radio && radio->IsAssociated(); }

void WlanRadioReadJoined(CWirelessDoc* radio, WlanPanelInput* in) {
  // The input keeps the values it came with, by default level 0 and an empty SSID.
  if (!radio) return;
  in->level = CWirelessDoc::RssiToLevel(radio->GetRssi());
  in->wep = radio->IsWepEnabled();
  in->ssid = radio->GetSsid();
  in->linkSpeed = radio->GetLinkSpeed();
  in->txPackets = radio->UpdateTxPackets();
  in->rxPackets = radio->UpdateRxPackets();
}

void WlanRadioSwitch(CWirelessDoc* radio, bool off) {
  if (radio) radio->SetRadioState(off ? ::kWlanRadioOff : ::kWlanRadioOn);
}

void WlanRadioConfigure(CWirelessDoc* radio) {
  if (radio) radio->Configure();
}

void WlanRadioScan(CWirelessDoc* radio) {
  if (radio) radio->ScanAccessPoints();
}

bool WlanRadioUpdateList(CWirelessDoc* radio) { return radio && radio->UpdateAccessPointList(); }

const std::vector<WlanAccessPoint>& WlanRadioAccessPoints(CWirelessDoc* radio) {
  // Static because the function returns a reference, which must stay valid after the call.
  static const std::vector<WlanAccessPoint> kNone;
  return radio ? radio->AccessPoints() : kNone;
}

}  // namespace ui
