// The Windows version that this system reports to the code that asks for one.
//
// Linux is reported as the NT family at Windows XP (NT 5.1, build 2600). The environment
// variable QORWW_OS_VERSION makes the report another one, so the other branches can run:
//
//   [platform:]major.minor[.build]
//
//   platform  "nt", "9x" or "win32s" (without case). Without it: major 4 with a minor
//             above 0 is the 9x platform (Windows 95 later release, 98, Me); everything
//             else (3.51, 4.0, 5.0, 5.1, 6.0, ...) is the NT platform. Windows 95 itself
//             is "9x:4.0".
//   examples  "4.10" Windows 98, "4.90" Windows Me, "9x:4.0" Windows 95, "4.0" NT 4,
//             "5.0" Windows 2000, "5.1" XP, "nt:6.1".
//   "fail"    the version query fails.
//
// An empty variable is the default; a text that does not read as above makes the query
// fail (and is traced), so a typing error is never taken for a real version.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The platform ids as Windows numbers them.
enum class OsPlatform : uint32_t { kWin32s = 0, kWindows9x = 1, kNt = 2 };

struct OsVersion {
  OsPlatform platform = OsPlatform::kNt;
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
};

// The version in effect (QORWW_OS_VERSION read at each call); nullopt: the query failed.
std::optional<OsVersion> GetOsVersion();

// The version a QORWW_OS_VERSION text names (empty: the default); nullopt for "fail" and
// for a text that does not read.
std::optional<OsVersion> ParseOsVersion(std::string_view text);

}  // namespace platform
