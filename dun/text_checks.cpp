/*
 * Checks a terminated string byte by byte against a fixed ASCII set and stops at the first
 * character outside it; the text must not be null.
 */
#include "dun/text_checks.h"

#include <cstring>

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool DunIsApnText(const char* text) {
  for (const char* p = text; *p; ++p) {
    if (!IsAsciiDigit(*p) && !IsAsciiLetter(*p) && *p != '-' && *p != '.') return false;
  }
  return true;
}

bool DunIsDialText(const char* text) {
  for (const char* p = text; *p; ++p) {
    // Letters are matched in upper case only: "T123" passes, "t123" does not.
    if (!IsAsciiDigit(*p) && !std::strchr("+*#,WPT", *p)) return false;
  }
  return true;
}
