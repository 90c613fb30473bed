// Opening the WLAN adapter's driver: the search with its throttle, the NT road (the
// adapter's own driver by its instance GUID) and the 9x road (the maker's relay driver,
// bound to the adapter's number around every request).
#include <cctype>
#include <cstring>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "dun/wlan/wireless_doc.h"
#include "dun/wlan/wlan_workers.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/os_version.h"
#include "platform/registry.h"

namespace {

// The driver key's Characteristics of a physical adapter that the system shows.
constexpr platform::DWORD kAdapterCharacteristics = 0x84;
// The relay's bind request: the adapter's number as text in a buffer of this size.
constexpr uint32_t kBindBufferSize = 80;

// The trailing digits of a key path ("...\Class\Net\0003" gives "0003").
std::string TrailingDigits(const std::string& path) {
  size_t i = path.size();
  while (i > 0 && std::isdigit(static_cast<unsigned char>(path[i - 1]))) --i;
  return path.substr(i);
}

}  // namespace

CWirelessDoc::CWirelessDoc(const CModemConfig& config, CWirelessUi* ui, CWlanUsageRecord* usage)
    : config_(config), ui_(ui), usage_(usage) {}

CWirelessDoc::~CWirelessDoc() { CloseDevice(); }

bool CWirelessDoc::Open() {
  if (device_) return true;
  if (!config_.SupportWireless) return false;
  const int64_t now = platform::GetClock().SteadyMillis();
  if (lastOpenAttemptMs_ && now >= *lastOpenAttemptMs_ && now - *lastOpenAttemptMs_ < kWlanOpenThrottleMs) return false;
  lastOpenAttemptMs_ = now;
  uint32_t index = 0;
  while (FindAdapter(config_.WlanName.c_str(), &adapterName_, &adapterKey_, &index) == 0) {
    if (OpenDevice()) return true;
  }
  adapterName_.clear();
  adapterKey_.clear();
  devicePath_.clear();
  instance_.clear();
  DebugTrace("Unable to communicate with WLAN device");
  return false;
}

bool CWirelessDoc::OpenDevice() {
  std::optional<platform::OsVersion> v = platform::GetOsVersion();
  if (!v) return false;
  if (v->platform == platform::OsPlatform::kNt && v->major >= 5) return OpenWin2k();
  if (v->platform == platform::OsPlatform::kWindows9x && v->major >= 4) return OpenWin9x();
  return false;
}

bool CWirelessDoc::OpenWin2k() {
  platform::HKEY key = nullptr;
  if (adapterKey_.empty() ||
      platform::RegOpenKeyEx(platform::HKEY_LOCAL_MACHINE, adapterKey_.c_str(), platform::KEY_READ, &key) !=
          platform::ERROR_SUCCESS) {
    return false;
  }
  platform::DWORD characteristics = 0;
  std::string instance;
  bool ok = platform::RegGetDword(key, "Characteristics", &characteristics) == platform::ERROR_SUCCESS &&
            characteristics == kAdapterCharacteristics &&
            platform::RegGetString(key, "NetCfgInstanceId", &instance) == platform::ERROR_SUCCESS;
  platform::RegCloseKey(key);
  if (!ok) return false;
  instance_ = instance;
  devicePath_ = "\\\\.\\" + instance_;
  device_ = platform::OpenDevice(devicePath_);
  return device_ != nullptr;
}

bool CWirelessDoc::OpenWin9x() {
  relay_ = true;
  instance_ = TrailingDigits(adapterKey_);
  devicePath_ = kWlanRelayPath;
  device_ = platform::OpenDevice(devicePath_);
  if (!device_) {
    DebugTrace("OpenWin9x: unable to open relay driver: '%s'", devicePath_.c_str());
    return false;
  }
  return true;
}

void CWirelessDoc::CloseDevice() {
  if (device_) device_->Close();
  device_.reset();
  relay_ = false;
  bound_ = false;
}

bool CWirelessDoc::Bind() {
  if (!device_) return false;
  if (!relay_ || bound_) return true;
  char buffer[kBindBufferSize] = {};
  std::strncpy(buffer, instance_.c_str(), sizeof buffer - 1);
  uint32_t length = sizeof buffer;
  int rc = IoControl(IOCTL_WLAN_RELAY_BIND, buffer, sizeof buffer, buffer, &length);
  bound_ = rc == 0;
  if (!bound_) DebugTrace("CWirelessDoc::Bind failed with code: %d", rc);
  return bound_;
}

void CWirelessDoc::Close() {
  if (!relay_ || !bound_) return;
  bound_ = false;
  uint32_t length = 0;
  if (IoControl(IOCTL_WLAN_RELAY_UNBIND, nullptr, 0, nullptr, &length) != 0) {
    DebugTrace("CWirelessDoc::Close: UnBind failed");
  }
}
