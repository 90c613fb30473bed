/*
 * Parses a version text by eating it from the front: an optional platform before a colon, then
 * major, minor and an optional build. GetOsVersion runs this on the environment variable, treating
 * an unset one as empty text, and traces a text that does not parse.
 */
#include "platform/os_version.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "platform/path.h"
#include "platform/trace.h"

namespace platform {
namespace {

// On success the digits are removed from the front of `s`. A sign, a leading space or a number
// beyond 32 bits is refused.
bool ReadNumber(std::string_view& s, uint32_t* out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  if (ec != std::errc() || p == s.data()) return false;
  s.remove_prefix(static_cast<size_t>(p - s.data()));
  return true;
}

}  // namespace

std::optional<OsVersion> ParseOsVersion(std::string_view text) {
  if (text.empty()) return OsVersion{OsPlatform::kNt, 5, 1, 2600};
  if (EqualsNoCase(text, "fail")) return std::nullopt;
  std::optional<OsPlatform> platform;
  size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    std::string_view name = text.substr(0, colon);
    if (EqualsNoCase(name, "nt"))
      platform = OsPlatform::kNt;
    else if (EqualsNoCase(name, "9x"))
      platform = OsPlatform::kWindows9x;
    else if (EqualsNoCase(name, "win32s"))
      platform = OsPlatform::kWin32s;
    else
      return std::nullopt;
    text.remove_prefix(colon + 1);
  }
  OsVersion v;
  if (!ReadNumber(text, &v.major) || text.empty() || text[0] != '.') return std::nullopt;
  text.remove_prefix(1);
  if (!ReadNumber(text, &v.minor)) return std::nullopt;
  if (!text.empty()) {
    if (text[0] != '.') return std::nullopt;
    text.remove_prefix(1);
    // A second dot promises a build number: "5.1" is complete, but "5.1." is refused, as is
    // anything after the build.
    if (!ReadNumber(text, &v.build) || !text.empty()) return std::nullopt;
  }
  v.platform = platform ? *platform : (v.major == 4 && v.minor > 0 ? OsPlatform::kWindows9x : OsPlatform::kNt);
  return v;
}

std::optional<OsVersion> GetOsVersion() {
  const char* env = std::getenv("QORWW_OS_VERSION");
  std::string_view text = env ? env : "";
  auto v = ParseOsVersion(text);
  // "fail" is a deliberate request, so it is not traced.
  if (!v && !EqualsNoCase(text, "fail"))
    TraceWrite("*** QORWW_OS_VERSION \"" + TraceEscape(text) + "\" not understood: version query fails\n");
  return v;
}

}  // namespace platform
