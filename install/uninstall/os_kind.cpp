/*
 * Turns the platform's version report into the tool's own kinds of Windows, and those kinds or a
 * description's text into a driver model. ZIRARunningDriverModel builds on ZIRAGetOsKind, so a
 * changed version rule there changes both answers, while the text mapping reads no system state.
 */
#include "install/uninstall/os_kind.h"

#include "platform/os_version.h"

ZIRAOsKind ZIRAGetOsKind() {
  auto v = platform::GetOsVersion();
  if (!v) return ZIRA_OS_OTHER;
  switch (v->platform) {
    case platform::OsPlatform::kWindows9x:
      if (v->minor == 0) return ZIRA_OS_WIN95;
      if (v->minor == 90) return ZIRA_OS_WINME;
      // Windows 98 reports 4.10, so its minor number 10 ends here.
      return ZIRA_OS_WIN98;
    case platform::OsPlatform::kNt:
      if (v->major >= 5) return ZIRA_OS_NT5;
      if (v->major == 4) return ZIRA_OS_NT4;
      return ZIRA_OS_OTHER;
    default:
      return ZIRA_OS_OTHER;
  }
}

ZIRADriverModel ZIRADriverModelOf(std::string_view winVer) {
  if (winVer == "WDM98") return ZIRA_DRIVER_WDM98;
  if (winVer == "WDM2k") return ZIRA_DRIVER_WDM2K;
  if (winVer == "NT4") return ZIRA_DRIVER_NT4;
  if (winVer == "VxD") return ZIRA_DRIVER_VXD;
  return ZIRA_DRIVER_NONE;
}

ZIRADriverModel ZIRARunningDriverModel() {
  switch (ZIRAGetOsKind()) {
    case ZIRA_OS_NT5:
      return ZIRA_DRIVER_WDM2K;
    case ZIRA_OS_NT4:
      return ZIRA_DRIVER_NT4;
    case ZIRA_OS_WIN95:
    case ZIRA_OS_WIN98:
    case ZIRA_OS_WINME:
      // WDM98 is not given for any system, so a plain comparison with this result turns a WDM98
      // description down.
      return ZIRA_DRIVER_VXD;
    default:
      return ZIRA_DRIVER_NONE;
  }
}
