// Switching the WLAN radio, and keeping it off while a GPRS connection is up so that the
// two networks are not bridged.
#include "common/modem_config.h"
#include "dun/wlan/wireless_doc.h"
#include "platform/registry.h"

namespace {

// Writes the radio's setting ("1" off, "0" on) where the adapter's driver and its
// property page read it: the default value of Ndi\params\RadioState and the value
// RadioState of the driver key. A user who cannot write the machine hive (or a key that
// is gone) leaves them as they are.
void WriteRadioSetting(const std::string& adapterKey, uint32_t state) {
  if (adapterKey.empty()) return;  // no adapter found: never the hive's root
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_LOCAL_MACHINE, adapterKey.c_str(),
                             platform::KEY_READ | platform::KEY_WRITE, &key) != platform::ERROR_SUCCESS) {
    return;
  }
  const std::string text = (state & 1) ? "1" : "0";
  platform::HKEY params = nullptr;
  if (platform::RegCreateKeyEx(key, "Ndi\\params\\RadioState", platform::KEY_WRITE, &params, nullptr) ==
      platform::ERROR_SUCCESS) {
    platform::RegSetString(params, "", text);
    platform::RegCloseKey(params);
  }
  platform::RegSetString(key, "RadioState", text);
  platform::RegCloseKey(key);
}

}  // namespace

void CWirelessDoc::SetRadioState(uint32_t state) {
  WriteRadioSetting(adapterKey_, state);
  SetOidDword(OID_WLAN_SET_RADIO, state);
  if (state == kWlanRadioOn && ui_) ui_->SetTimer(IDT_WLAN_RADIO, kWlanRadioScanDelayMs);
}

void CWirelessDoc::SetGprsActive(bool active) {
  if (!config_.DisableGprsWlanBridging) return;
  const uint32_t state = GetRadioState();
  if (active && state != kWlanRadioOffForGprs) SetRadioState(kWlanRadioOffForGprs);
  if (active != gprsActive_) {
    if (active) {
      savedRadioState_ = state;
    } else {
      SetRadioState(savedRadioState_);
    }
    if (ui_) ui_->ShowWirelessState();
  }
  gprsActive_ = active;
}
