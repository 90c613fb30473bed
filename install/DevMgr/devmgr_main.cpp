/*
 * Clears the error location, loads the script, dispatches the command and writes the result, in
 * that order, because the result writer reads the location the earlier steps left.
 */
#include "install/DevMgr/devmgr_main.h"

#include "install/DevMgr/devmgr2k.h"
#include "install/DevMgr/devmgr_error.h"
#include "install/DevMgr/devmgr_result.h"
#include "install/DevMgr/devmgr_script.h"
#include "install/DevMgr/devmgr_text.h"

namespace {

constexpr unsigned kUnknownCommandLine = 274;

int RunCommand(std::string_view command, const DevMgrScript& script) {
  if (DevMgrEquals(command, "remove")) return DevMgr2KRemove(script);
  if (DevMgrEquals(command, "install")) return DevMgr2KInstall(script);
  if (DevMgrEquals(command, "count")) return DevMgr2KCount(script);
  if (DevMgrEquals(command, "propchange")) return DevMgr2KPropChange(script);
  // The comparison is exact, so an empty command line or a word with a trailing blank ends here
  // too.
  DevMgrSetError(kDevMgrModule, kUnknownCommandLine);
  return -1;
}

}  // namespace

int DevMgrMain(std::string_view commandLine) {
  DevMgrResetError();
  DevMgrScript script;
  const int result = DevMgrLoadScript(&script) == 0 ? RunCommand(commandLine, script) : -1;
  DevMgrWriteResult(result);
  return result;
}
