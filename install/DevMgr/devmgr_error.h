// The error location of the driver installation manager: where the run failed, written
// into the result file. A text ("unknown" until a failure sets it) and a line number (0).
#pragma once

#include <string>

// The modules that name themselves in a location.
inline constexpr char kDevMgrModule[] = "DevMgr";      // script, command dispatch, result
inline constexpr char kDevMgr2KModule[] = "DevMgr2K";  // the device operations

struct DevMgrErrorLocation {
  std::string text = "unknown";
  unsigned line = 0;
};

// The run's location.
DevMgrErrorLocation& DevMgrError();
// Back to "unknown" and 0.
void DevMgrResetError();
// Sets the location: "ext " and the module's name, and the line.
void DevMgrSetError(const char* module, unsigned line);
