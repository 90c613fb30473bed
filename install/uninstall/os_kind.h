// The kind of Windows the removal tool runs on, and the driver model a description names.
#pragma once

#include <string_view>

#include "install/uninstall/description.h"

enum ZIRAOsKind : int {
  ZIRA_OS_OTHER = 0,
  ZIRA_OS_WIN98 = 1,  // Windows 98, and any 9x release that is neither 95 nor Me
  ZIRA_OS_NT5 = 2,    // Windows NT 5 (2000) or later
  ZIRA_OS_NT4 = 3,
  ZIRA_OS_WIN95 = 4,  // 9x, minor version 0
  ZIRA_OS_WINME = 5,  // 9x, minor version 90
};

// The kind of the running system (platform/os_version.h).
ZIRAOsKind ZIRAGetOsKind();

// The driver model of a `WinVer` text: "WDM98", "WDM2k", "NT4", "VxD", compared exactly
// (case-sensitive); any other text gives ZIRA_DRIVER_NONE.
ZIRADriverModel ZIRADriverModelOf(std::string_view winVer);

// The driver model of the running system: WDM2k on NT 5 or later, NT4 on NT 4, VxD on
// Windows 95, 98 and Me, none on anything else.
ZIRADriverModel ZIRARunningDriverModel();
