/*
 * Converts GUIDs between the struct and the braced text the device store uses in its key names.
 * Formatting gives upper case; parsing accepts either case, moves one cursor through the text and
 * stops at the first character that does not fit, so a half-filled GUID is not returned.
 */
#include "platform/setupapi/guid.h"

#include <cstdio>

namespace platform {

std::string GuidToString(const GUID& g) {
  // The text is 38 characters long, 39 with its terminator, so it is not cut off.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `digits` hex digits at `*pos`, advancing it.
bool Hex(std::string_view text, size_t* pos, int digits, std::uint64_t* out) {
  std::uint64_t v = 0;
  for (int i = 0; i < digits; ++i, ++*pos) {
    if (*pos >= text.size()) return false;
    int d = HexDigit(text[*pos]);
    if (d < 0) return false;
    // Each digit moves the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
    v = (v << 4) | static_cast<std::uint64_t>(d);
  }
  *out = v;
  return true;
}

bool Char(std::string_view text, size_t* pos, char c) {
  if (*pos >= text.size() || text[*pos] != c) return false;
  ++*pos;
  return true;
}

}  // namespace

std::optional<GUID> GuidFromString(std::string_view text) {
  // With the length fixed at 38, nothing can follow the closing brace, so no end check is needed
  // later.
  if (text.size() != 38) return std::nullopt;
  GUID g;
  size_t pos = 0;
  std::uint64_t v = 0;
  if (!Char(text, &pos, '{') || !Hex(text, &pos, 8, &v)) return std::nullopt;
  g.Data1 = static_cast<std::uint32_t>(v);
  if (!Char(text, &pos, '-') || !Hex(text, &pos, 4, &v)) return std::nullopt;
  g.Data2 = static_cast<std::uint16_t>(v);
  if (!Char(text, &pos, '-') || !Hex(text, &pos, 4, &v)) return std::nullopt;
  g.Data3 = static_cast<std::uint16_t>(v);
  if (!Char(text, &pos, '-')) return std::nullopt;
  for (int i = 0; i < 8; ++i) {
    // The last dash falls after two bytes of Data4.
    if (i == 2 && !Char(text, &pos, '-')) return std::nullopt;
    if (!Hex(text, &pos, 2, &v)) return std::nullopt;
    g.Data4[i] = static_cast<std::uint8_t>(v);
  }
  if (!Char(text, &pos, '}')) return std::nullopt;
  return g;
}

}  // namespace platform
