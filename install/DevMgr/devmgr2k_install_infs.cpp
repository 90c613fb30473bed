#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "install/DevMgr/devmgr2k_install.h"
#include "install/DevMgr/devmgr2k_walk.h"
#include "install/DevMgr/devmgr_product.h"
#include "install/DevMgr/devmgr_text.h"
#include "install/windows_dir.h"
#include "platform/registry.h"
#include "platform/setupapi/config_manager.h"
#include "platform/setupapi/setupapi.h"

using namespace platform;

namespace {

constexpr DWORD kPendingPollMs = 100;

// The folder the installation package put the driver files in: the system folder's drivers.
std::string DriverMedia() {
  std::string system;
  if (ExpandDirIdW(DIRID_SYSTEM, &system) == 0) return {};
  return (std::filesystem::path(system) / "drivers").string();
}

// Adds OEMInf<i> and OEMPnf<i> for the copy `oemName` to the record's InstalledFiles, so
// that the removal tool deletes them; nothing when the record holds LeaveInf.
bool RecordCopy(HKEY record, size_t i, const std::string& oemName) {
  if (RegQueryValueEx(record, "LeaveInf", nullptr, nullptr, nullptr) == ERROR_SUCCESS) return true;
  HKEY files = nullptr;
  if (RegCreateKeyEx(record, "InstalledFiles", KEY_ALL_ACCESS, &files, nullptr) != ERROR_SUCCESS) return false;
  const std::string inf = "%WIN_DIR%\\Inf\\" + oemName;
  const std::string pnf = inf.substr(0, inf.size() - 3) + "PNF";
  const std::string n = std::to_string(i);
  const bool ok = RegSetString(files, ("OEMInf" + n).c_str(), inf) == ERROR_SUCCESS &&
                  RegSetString(files, ("OEMPnf" + n).c_str(), pnf) == ERROR_SUCCESS;
  RegCloseKey(files);
  return ok;
}

// Sets CONFIGFLAG_REINSTALL in a device's configuration flags when they are a number, so
// that it gets the new driver when it is next plugged in.
void FlagForReinstall(HDEVINFO set, const SP_DEVINFO_DATA& device) {
  DWORD type = 0;
  DWORD size = 0;
  BYTE raw[4] = {};
  if (!SetupDiGetDeviceRegistryProperty(set, &device, SPDRP_CONFIGFLAGS, &type, raw, sizeof raw, &size) ||
      type != REG_DWORD || size != sizeof raw) {
    return;
  }
  DWORD flags = 0;
  for (int b = 3; b >= 0; --b) flags = flags << 8 | raw[b];
  flags |= CONFIGFLAG_REINSTALL;
  for (int b = 0; b < 4; ++b) raw[b] = static_cast<BYTE>(flags >> (8 * b));
  SetupDiSetDeviceRegistryProperty(set, &device, SPDRP_CONFIGFLAGS, raw, sizeof raw);
}

// Brings one device whose first hardware id holds a pattern to the copied INF `infPath`:
// its stale OEM INF goes, an absent device is flagged for reinstall, a present one gets its
// driver updated. Whatever fails for the device is skipped.
void InstallForDevice(HDEVINFO set, const SP_DEVINFO_DATA& device, const std::vector<std::string>& patterns,
                      const std::string& infPath, const std::vector<std::string>& runCopies) {
  std::vector<std::string> ids;
  if (!GetDeviceStrings(set, &device, SPDRP_HARDWAREID, &ids) || ids.empty()) return;
  const std::string& first = ids.front();
  if (std::none_of(patterns.begin(), patterns.end(),
                   [&](const std::string& pattern) { return DevMgrContainsI(first, pattern); })) {
    return;
  }
  HKEY driver = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_READ);
  if (driver != INVALID_KEY_HANDLE) {
    std::string oldInf;
    if (RegGetString(driver, "InfPath", &oldInf) == ERROR_SUCCESS) DevMgr2KRemoveStaleInf(oldInf, runCopies);
    RegCloseKey(driver);
  }
  DWORD status = 0;
  DWORD problem = 0;
  if (CM_Get_DevNode_Status(&status, &problem, device.DevInst, 0) != CR_SUCCESS) {
    FlagForReinstall(set, device);
    return;
  }
  if (infPath.size() >= kDevMgrMaxPath) return;
  UpdateDriverForPlugAndPlayDevices(kNullTarget, first.c_str(), infPath.c_str(), INSTALLFLAG_FORCE, nullptr);
}

}  // namespace

int DevMgr2KInstallInfs(const DevMgrScript& script) {
  const std::string media = DriverMedia();
  std::vector<std::string> runCopies;  // the file names of this run's copies, which stay
  for (size_t i = 0; i < script.INFFile.size(); ++i) {
    // The record is looked for before the copy, so that no copy is made that it cannot list.
    HKEY record = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kDevMgrUninstallInfoKey, KEY_ALL_ACCESS, &record) != ERROR_SUCCESS) {
      return -1;
    }
    char dest[kDevMgrMaxPath];
    char* name = nullptr;
    if (!SetupCopyOEMInf(script.INFFile[i].c_str(), media.empty() ? nullptr : media.c_str(), SPOST_PATH, 0, dest,
                         sizeof dest, nullptr, &name)) {
      RegCloseKey(record);
      return GetLastError() == TRUST_E_SUBJECT_FORM_UNKNOWN ? -2 : -1;
    }
    const std::string infPath = dest;
    const std::string oemName = name;
    const bool recorded = RecordCopy(record, i, oemName);
    RegCloseKey(record);
    if (!recorded) return -1;
    runCopies.push_back(oemName);
    DevMgr2KForEachDevice([&](HDEVINFO set, const SP_DEVINFO_DATA& device, const std::string&) {
      InstallForDevice(set, device, script.HardwareID, infPath, runCopies);
    });
  }
  DEVINST root = 0;
  if (CM_Locate_DevNode(&root, nullptr, CM_LOCATE_DEVNODE_NORMAL) == CR_SUCCESS) {
    CM_Reenumerate_DevNode(root, CM_REENUMERATE_SYNCHRONOUS);
  }
  while (CMP_WaitNoPendingInstallEvents(kPendingPollMs) == WAIT_TIMEOUT) {
  }
  return 0;
}
