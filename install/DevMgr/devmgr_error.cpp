/*
 * Holds one process-wide location, created on first use; a later failure overwrites an earlier
 * one.
 */
#include "install/DevMgr/devmgr_error.h"

DevMgrErrorLocation& DevMgrError() {
  static DevMgrErrorLocation location;
  return location;
}

void DevMgrResetError() { DevMgrError() = DevMgrErrorLocation{}; }

void DevMgrSetError(const char* module, unsigned line) {
  DevMgrErrorLocation& e = DevMgrError();
  e.text = std::string("ext ") + module;
  e.line = line;
}
