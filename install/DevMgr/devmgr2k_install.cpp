/*
 * Runs the INF installation between two writes of the State value, stopping at the first step that
 * fails.
 */
#include "install/DevMgr/devmgr2k.h"

#include "install/DevMgr/devmgr2k_install.h"
#include "install/DevMgr/devmgr_error.h"
#include "install/DevMgr/devmgr_product.h"
#include "platform/registry.h"

using namespace platform;

namespace {

// Numbers reported as the error location; they are fixed values and do not follow this source's
// own lines.
constexpr unsigned kSearchingLine = 135;
constexpr unsigned kFinishedLine = 144;

// Sets the DevMgr key's State; false when the key is missing or cannot be written.
bool SetState(const char* state) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kDevMgrStateKey, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
  const bool ok = RegSetString(key, kDevMgrStateValue, state) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

}  // namespace

int DevMgr2KInstall(const DevMgrScript& script) {
  if (!SetState("Searching")) {
    DevMgrSetError(kDevMgr2KModule, kSearchingLine);
    return -1;
  }
  // The result passes through unchanged, and State stays at "Searching" after a failure.
  if (const int result = DevMgr2KInstallInfs(script); result != 0) return result;
  if (!SetState("Finished Install")) {
    DevMgrSetError(kDevMgr2KModule, kFinishedLine);
    return -1;
  }
  return 0;
}
