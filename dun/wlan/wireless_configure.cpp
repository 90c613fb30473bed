// The adapter's configuration: the maker's applet, or the desktop's connection properties
// when the system's wireless service manages the adapter.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/debug_trace.h"
#include "common/os_class.h"
#include "common/res_util.h"
#include "dun/wlan/wireless_doc.h"
#include "dun/wlan/wlan_workers.h"
#include "platform/ndis.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/setupapi/guid.h"
#include "platform/shell/open_document.h"

namespace {

using namespace platform;

// The network class's connections, one sub-key per adapter GUID.
constexpr const char* kNetworkConnectionsKey =
    "SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
// The longest vendor description the adapter is asked for.
constexpr uint32_t kVendorDescriptionSize = 1024;

// An absent or empty string resource gives the fallback.
std::string StringOr(uint32_t id, const char* fallback) {
  std::string text = LoadResString(id);
  return text.empty() ? fallback : text;
}

// A text value below HKEY_LOCAL_MACHINE; empty when the key or value is missing.
std::string MachineText(const std::string& keyPath, const char* name) {
  HKEY key = nullptr;
  std::string value;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyPath.c_str(), KEY_READ, &key) != ERROR_SUCCESS) return value;
  if (RegGetString(key, name, &value) != ERROR_SUCCESS) value.clear();
  RegCloseKey(key);
  return value;
}

}  // namespace

uint32_t WlTrayAppMessage() {
  // The message is registered on the first call and its number kept for the later ones.
  static const uint32_t message = RegisterProgramMessage("WL_TRAYAPP_MSG");
  return message;
}

void CWirelessDoc::Configure() {
  if (!IsWzcManaged()) {
    LaunchConfigApplet();
    return;
  }
  std::string name;
  GetConnectionName(&name);
  // Looked up before the settings are opened: a window that is already there needs no second
  // worker to wait for it.
  const bool alreadyOpen = FindPropertiesWindow(name).has_value();
  if (!workers_) workers_ = std::make_unique<WlanWorkers>();
  // The workers get copies of the instance text and the name, because they run beside this object
  // and must not read its members.
  workers_->Start([instance = instance_](WlanWorkerStop&) { OpenConnectionPropertiesThread(instance); });
  if (!alreadyOpen) {
    workers_->Start([name](WlanWorkerStop& stop) { SelectWirelessTabThread(name, stop); });
  }
}

// The worker set is created by the first Configure that needs it, so none at all also means idle.
bool CWirelessDoc::ConfigureIdle() { return !workers_ || workers_->Idle(); }

bool CWirelessDoc::IsWzcManaged() {
  HKEY key = nullptr;
  const std::string path = std::string(kWzcInterfacesKey) + "\\" + instance_;
  // An empty instance must not get this far, as the path would then name the parent key and not an
  // adapter's own.
  if (!instance_.empty() && RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD flags = 0;
    const bool read = RegGetDword(key, "ControlFlags", &flags) == ERROR_SUCCESS;
    RegCloseKey(key);
    // ControlFlags 0x8001 has the bit and gives true, 0x0001 gives false. A key without a readable
    // value falls through to the rule by system version.
    if (read) return (flags & kWzcManagedFlag) != 0;
  }
  return GetOsClass() == OS_CLASS_WINXP;
}

void CWirelessDoc::LaunchConfigApplet() {
  const std::string applet = MachineText(StringOr(IDS_WLAN_CONFIG_KEY, kWlanConfigKey), "Config");
  if (applet.empty()) return;
  std::optional<fs::path> program;
  // The program stays unset both when the system folder is unknown and when the path does not
  // resolve; the check below handles the two alike.
  if (std::optional<fs::path> system = FolderPath(FolderId::kSystem)) program = ResolveWindowsPath(applet, *system);
  if (!program) {
    DebugTrace("LaunchConfigApplet: the applet's path is refused");
    return;
  }
  std::string error;
  if (!StartProcessDetached({program->string(), instance_}, &error)) {
    DebugTrace("LaunchConfigApplet: cannot start the applet: %s", error.c_str());
    return;  // the tray program hears only of an applet that runs
  }
  BroadcastProgramMessage(WlTrayAppMessage(), 1, 0);
}

bool CWirelessDoc::GetConnectionName(std::string* name) {
  name->clear();
  // The result of the vendor query can be ignored, since a failure leaves the name empty and the
  // return value is taken from the name.
  if (IsWin9xFamily()) {
    GetVendorDescription(name);
  } else if (!instance_.empty()) {
    *name = MachineText(std::string(kNetworkConnectionsKey) + "\\" + instance_ + "\\Connection", "Name");
  }
  return !name->empty();
}

bool CWirelessDoc::GetVendorDescription(std::string* text) {
  text->clear();
  std::vector<char> buffer(kVendorDescriptionSize, '\0');
  // The length goes in as the buffer's size and comes back as the bytes answered.
  uint32_t length = kVendorDescriptionSize;
  if (QueryInformation(OID_GEN_VENDOR_DESCRIPTION, buffer.data(), &length) != 0) return false;
  // The driver's text may be unterminated and its length may exceed the buffer: a reported 2000 is
  // scanned only up to 1024.
  text->assign(buffer.data(), strnlen(buffer.data(), std::min<size_t>(length, buffer.size())));
  return !text->empty();
}

std::optional<ProgramWindow> CWirelessDoc::FindPropertiesWindow() {
  std::string name;
  GetConnectionName(&name);
  return FindPropertiesWindow(name);
}

std::optional<ProgramWindow> CWirelessDoc::FindPropertiesWindow(const std::string& connectionName) {
  // Every title contains the empty string, so without this check the search by part could settle
  // on an unrelated window.
  if (connectionName.empty()) return std::nullopt;
  const std::string title = connectionName + " " + StringOr(IDS_PROPERTIES, kPropertiesWord);
  // The exact title goes first: for a connection "WLAN" and the fallback word, "WLAN Properties"
  // is preferred to another window that merely mentions WLAN.
  if (auto window = FindProgramWindow(std::nullopt, title)) return window;
  return FindProgramWindowByTitlePart(connectionName);
}

int CWirelessDoc::OpenConnectionPropertiesThread(const std::string& instance) {
  // The desktop's settings show the connections themselves; the GUID names the adapter
  // that they are opened for.
  if (!GuidFromString(instance)) return 1;
  // The GUID has only been checked for its form; it is not handed on to the call that opens the
  // settings.
  return OpenConnectionProperties() ? 0 : 1;
}

int CWirelessDoc::SelectWirelessTabThread(const std::string& connectionName, WlanWorkerStop& stop) {
  // 2000 tries with 10 ms between them make about 20 seconds, plus the time the lookups take.
  for (int i = 0; i < kPropertiesWindowTries; ++i) {
    if (FindPropertiesWindow(connectionName)) {
      DebugTrace("Did not get TabCtrl.");
      return 0;
    }
    // A false result from the sleep ends the search early, so a stop does not have to wait for the
    // remaining tries.
    if (!stop.Sleep(kPropertiesWindowPollMs)) return 0;
  }
  // Running out of tries returns 0 as well, so the result does not tell whether the window
  // appeared.
  return 0;
}
