/*
 * Sorts a version record into an OS class by platform, then major, then minor number; the family
 * tests query the version again on each call and divide the classes in two.
 */
#include "common/os_class.h"

int OsClassOf(const std::optional<platform::OsVersion>& version) {
  if (!version) return OS_CLASS_UNKNOWN;
  const auto& v = *version;
  switch (v.platform) {
    case platform::OsPlatform::kNt:
      if (v.major >= 5) return v.minor > 0 ? OS_CLASS_WINXP : OS_CLASS_WIN2000;
      if (v.major == 4) return OS_CLASS_NT4;
      return OS_CLASS_UNKNOWN;
    case platform::OsPlatform::kWindows9x:
      if (v.major > 4) return OS_CLASS_WINME;
      if (v.major == 4) {
        // The minor numbers are tested from the highest down, since 90 would also pass the lower
        // limits; 4.10 fails the first test and stops at the second.
        if (v.minor >= 90) return OS_CLASS_WINME;
        if (v.minor >= 10) return OS_CLASS_WIN98;
        if (v.minor >= 1) return OS_CLASS_WIN95_OSR;
        return OS_CLASS_WIN95;
      }
      return OS_CLASS_UNKNOWN;
    default:
      return OS_CLASS_UNKNOWN;
  }
}

int GetOsClass() { return OsClassOf(platform::GetOsVersion()); }

bool IsNtFamily() {
  int c = GetOsClass();
  return c == OS_CLASS_UNKNOWN || c == OS_CLASS_NT4 || c == OS_CLASS_WIN2000 || c == OS_CLASS_WINXP;
}

bool IsWin9xFamily() { return !IsNtFamily(); }
