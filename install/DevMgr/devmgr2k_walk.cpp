/*
 * Takes one device set, reads each member's instance id in two calls, length first and then text,
 * and hands it to the visitor while the set is still open.
 */
#include "install/DevMgr/devmgr2k_walk.h"

using namespace platform;

bool DevMgr2KForEachDevice(
    const std::function<void(HDEVINFO set, const SP_DEVINFO_DATA& device, const std::string& instanceId)>& visit) {
  HDEVINFO set = SetupDiGetClassDevs(nullptr, nullptr, kNullTarget, DIGCF_ALLCLASSES);
  if (set == INVALID_DEVINFO_HANDLE) return false;
  SP_DEVINFO_DATA device;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
    DWORD need = 0;
    SetupDiGetDeviceInstanceId(set, &device, nullptr, 0, &need);
    if (need == 0) continue;
    std::string id(need, '\0');
    if (!SetupDiGetDeviceInstanceId(set, &device, id.data(), need, &need)) continue;
    // The length includes the terminating NUL: 21 reported means an id of 20 characters.
    id.resize(need - 1);
    visit(set, device, id);
  }
  SetupDiDestroyDeviceInfoList(set);
  return true;
}
