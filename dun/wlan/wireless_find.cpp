// Finding the WLAN adapter among the present network devices of the device store.
#include <algorithm>
#include <cctype>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/os_class.h"
#include "dun/wlan/wireless_doc.h"
#include "platform/setupapi/setupapi.h"

namespace {

using namespace platform;

// The driver key path of a device below HKEY_LOCAL_MACHINE, as the system keeps it.
std::string AdapterKeyPath(const std::string& driver) {
  // The two system families keep the class keys in different places. On 9x a driver value
  // "Net\0003" gives "System\CurrentControlSet\Services\Class\Net\0003", whose trailing digits
  // OpenWin9x later takes as the adapter's number.
  return (IsWin9xFamily() ? "System\\CurrentControlSet\\Services\\Class\\" : "SYSTEM\\CurrentControlSet\\Control\\Class\\") +
         driver;
}

bool NetClassGuid(GUID* guid) {
  if (IsWin9xFamily()) {
    *guid = GUID_DEVCLASS_NET;
    return true;
  }
  DWORD required = 0;
  // There is room for one GUID only. The count is checked too, since a successful call that found
  // no class would leave nothing to search by.
  if (SetupDiClassGuidsFromName("Net", guid, 1, &required) && required >= 1) return true;
  DebugTrace("Unable to get get class GUID (code: %d)", static_cast<int>(GetLastError()));
  return false;
}

// Closes the device list and the driver key when the search ends.
struct SearchState {
  HDEVINFO set = INVALID_DEVINFO_HANDLE;
  HKEY key = INVALID_KEY_HANDLE;
  ~SearchState() {
    if (key != INVALID_KEY_HANDLE) RegCloseKey(key);
    if (set != INVALID_DEVINFO_HANDLE) SetupDiDestroyDeviceInfoList(set);
  }
  // Resetting the handle keeps the destructor from closing the same key twice. FindAdapter calls
  // this before it opens the next device's key.
  void CloseKey() {
    if (key != INVALID_KEY_HANDLE) RegCloseKey(key);
    key = INVALID_KEY_HANDLE;
  }
};

}  // namespace

// An empty list accepts every adapter. Otherwise one entry must occur somewhere in the id; only
// the id is lowered, so entries have to be in lower case: "ven_12ab" matches "PCI\VEN_12AB&DEV_1",
// "VEN_12AB" does not.
bool CWirelessDoc::IsSupportedDevice(const std::string& hardwareId, const std::vector<std::string>& wlanDeviceIds) {
  if (wlanDeviceIds.empty()) return true;
  std::string lower = hardwareId;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::any_of(wlanDeviceIds.begin(), wlanDeviceIds.end(),
                     [&](const std::string& id) { return lower.find(id) != std::string::npos; });
}

int CWirelessDoc::FindAdapter(const char* nameFilter, std::string* adapterName, std::string* adapterKey,
                              uint32_t* deviceIndex) {
  GUID net{};
  if (!NetClassGuid(&net)) return -1;
  SearchState s;
  s.set = SetupDiGetClassDevs(&net, nullptr, kNullTarget, DIGCF_PRESENT);
  if (s.set == INVALID_DEVINFO_HANDLE) {
    DebugTrace("Unable to get class device list");
    return -1;
  }
  for (;;) {
    SP_DEVINFO_DATA data;
    // The index moves on before the device is examined, so a match at 2 leaves 3, and Open can
    // call again to go on behind an adapter that it could not open.
    if (!SetupDiEnumDeviceInfo(s.set, (*deviceIndex)++, &data)) break;
    s.CloseKey();
    s.key = SetupDiOpenDevRegKey(s.set, &data, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_READ);
    if (s.key == INVALID_KEY_HANDLE) return -1;
    if (nameFilter) {
      std::string name;
      if (!GetDeviceText(s.set, &data, SPDRP_FRIENDLYNAME, &name)) RegGetString(s.key, "DriverDesc", &name);
      // An empty filter is found in every name, so an empty WlanName from Open excludes no device
      // here.
      if (name.find(nameFilter) == std::string::npos) continue;
      *adapterName = name;
    }
    std::string driver;
    if (!GetDeviceText(s.set, &data, SPDRP_DRIVER, &driver)) continue;
    *adapterKey = AdapterKeyPath(driver);
    std::string matching;
    if (RegGetString(s.key, "MatchingDeviceId", &matching) != ERROR_SUCCESS) continue;
    if (!IsSupportedDevice(matching, config_.WlanDeviceId)) continue;
    return 0;
  }
  DWORD error = GetLastError();
  // Running out of devices is the normal end of the search and is not traced, though the caller
  // gets -1 either way.
  if (error != static_cast<DWORD>(ERROR_NO_MORE_ITEMS)) {
    DebugTrace("Unable to get next device info data (code: %d)", static_cast<int>(error));
  }
  return -1;
}
