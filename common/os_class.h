// The kind of Windows that the platform layer reports (platform/os_version.h).
#pragma once

#include <optional>

#include "platform/os_version.h"

// OS classes.
enum OsClass : int {
  OS_CLASS_UNKNOWN = 0,   // query failed, Win32s, NT 3.x, anything not listed
  OS_CLASS_NT4 = 1,       // NT platform, major 4
  OS_CLASS_WIN2000 = 2,   // NT platform, major 5 or more, minor 0
  OS_CLASS_WIN95 = 3,     // 9x platform, 4.0
  OS_CLASS_WIN95_OSR = 4, // 9x platform, 4.1 to 4.9
  OS_CLASS_WIN98 = 5,     // 9x platform, 4.10 to 4.89
  OS_CLASS_WINME = 6,     // 9x platform, 4.90 or more, or major above 4
  OS_CLASS_WINXP = 7,     // NT platform, major 5 or more, minor above 0
};

// The class of a version (nullopt: the query failed).
int OsClassOf(const std::optional<platform::OsVersion>& version);

// The class of the running system.
int GetOsClass();

// True for classes 0, 1, 2 and 7: an unclassified system counts as NT.
bool IsNtFamily();
bool IsWin9xFamily();
