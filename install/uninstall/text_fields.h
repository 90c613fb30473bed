// Texts of a removal description: counting and cutting by characters, filling the fixed
// fields, splitting lists and reading order numbers.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

// The number of UTF-8 characters of `text` (a byte that is not UTF-8 counts as one).
std::size_t ZIRACharCount(std::string_view text);

// The longest start of `text` with at most `maxChars` characters (never half a character).
std::string_view ZIRACutChars(std::string_view text, std::size_t maxChars);

// Copies `text` into a field of ZIRAText<(N - 1) / 4>, cut to that many characters.
template <std::size_t N>
void ZIRASetText(char (&field)[N], std::string_view text) {
  static_assert(N >= 5 && (N - 1) % 4 == 0, "not a ZIRAText field");
  std::string_view cut = ZIRACutChars(text, (N - 1) / 4);
  std::memcpy(field, cut.data(), cut.size());
  field[cut.size()] = '\0';
}

// `text` cut at its first NUL (registry data may carry the terminator or more).
std::string_view ZIRAUpToNul(std::string_view text);

// The parts of `text` between the separators, empty ones included ("" gives one part).
std::vector<std::string_view> ZIRASplit(std::string_view text, char separator);

// True when `text` is not empty and holds decimal digits only.
bool ZIRAAllDigits(std::string_view text);

// The value of a text of decimal digits, saturated at the largest int.
int ZIRADigitsValue(std::string_view digits);

// True for a hardware id that may reach a device script: not empty, not blanks only, and
// free of control characters (which would break or end the script's line). The device
// tool removes every device whose id contains a pattern, so an empty one would match all.
bool ZIRAIsUsableHardwareId(std::string_view id);

// Copies `text` into the field only when it fits whole; otherwise leaves the field empty
// and returns false. For key paths and search texts, where a cut text would name another
// key than the one meant.
template <std::size_t N>
bool ZIRASetWholeText(char (&field)[N], std::string_view text) {
  if (ZIRACharCount(text) > (N - 1) / 4) {
    field[0] = '\0';
    return false;
  }
  ZIRASetText(field, text);
  return true;
}
