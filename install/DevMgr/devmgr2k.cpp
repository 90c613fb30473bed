/*
 * Removes or restarts devices by walking the whole device set once for each script entry and
 * calling the class installer on every match. The results of those calls are not looked at, so one
 * device's failure does not stop the walk and the functions return 0.
 */
#include "install/DevMgr/devmgr2k.h"

#include <string>

#include "install/DevMgr/devmgr2k_walk.h"
#include "install/DevMgr/devmgr_text.h"

using namespace platform;

int DevMgr2KRemove(const DevMgrScript& script) {
  for (const std::string& pattern : script.HardwareID) {
    DevMgr2KForEachDevice([&](HDEVINFO set, const SP_DEVINFO_DATA& device, const std::string& id) {
      if (DevMgrContainsI(id, pattern)) SetupDiCallClassInstaller(DIF_REMOVE, set, &device);
    });
  }
  for (const std::string& prefix : script.Desc) {
    // Every description begins with an empty prefix, so without this skip an empty entry would
    // remove each device that has a description.
    if (prefix.empty()) continue;
    DevMgr2KForEachDevice([&](HDEVINFO set, const SP_DEVINFO_DATA& device, const std::string&) {
      std::string desc;
      // A device whose description cannot be read is left alone.
      if (GetDeviceText(set, &device, SPDRP_DEVICEDESC, &desc) && DevMgrStartsWithI(desc, prefix)) {
        SetupDiCallClassInstaller(DIF_REMOVE, set, &device);
      }
    });
  }
  return 0;
}

int DevMgr2KPropChange(const DevMgrScript& script) {
  for (const std::string& pattern : script.HardwareID) {
    DevMgr2KForEachDevice([&](HDEVINFO set, const SP_DEVINFO_DATA& device, const std::string& id) {
      if (!DevMgrContainsI(id, pattern)) return;
      SP_PROPCHANGE_PARAMS params;
      params.ClassInstallHeader.InstallFunction = DIF_PROPERTYCHANGE;
      params.StateChange = DICS_PROPCHANGE;
      params.Scope = DICS_FLAG_GLOBAL;
      params.HwProfile = 0;
      // The parameters must be attached to the device before the installer runs, as it takes the
      // kind of change from them.
      if (SetupDiSetClassInstallParams(set, &device, &params.ClassInstallHeader, sizeof params)) {
        SetupDiCallClassInstaller(DIF_PROPERTYCHANGE, set, &device);
      }
    });
  }
  return 0;
}

int DevMgr2KCount(const DevMgrScript&) { return 0; }
