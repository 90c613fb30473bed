/*
 * Helpers that measure, cut, split and check texts without changing them. The cutting and
 * splitting functions return views into the caller's text, so that text must outlive the results.
 * Counting and cutting both advance by CharLength and therefore agree on what one character is.
 */
#include "install/uninstall/text_fields.h"

#include <climits>

#include "platform/case_fold.h"

namespace {

// The length in bytes of the character at text[i] (1 for a byte that is not UTF-8).
std::size_t CharLength(std::string_view text, std::size_t i) {
  char32_t cp = 0;
  std::size_t n = platform::DecodeUtf8(text, i, &cp);
  // At least 1, or the loops below would never end on a malformed byte.
  return n == 0 ? 1 : n;
}

}  // namespace

std::size_t ZIRACharCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) ++count;
  return count;
}

std::string_view ZIRACutChars(std::string_view text, std::size_t maxChars) {
  std::size_t i = 0;
  for (std::size_t count = 0; i < text.size() && count < maxChars; ++count) i += CharLength(text, i);
  return text.substr(0, i);
}

std::string_view ZIRAUpToNul(std::string_view text) {
  std::size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

std::vector<std::string_view> ZIRASplit(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    // "a,,b" gives "a", "" and "b"; a trailing separator adds an empty part.
    text.remove_prefix(at + 1);
  }
}

bool ZIRAAllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int ZIRADigitsValue(std::string_view digits) {
  long long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    // Checked after each digit, so value itself cannot overflow however long the text is.
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

bool ZIRAIsUsableHardwareId(std::string_view id) {
  bool visible = false;
  // Unsigned, because UTF-8 bytes from 0x80 up could otherwise be negative and fail as control
  // characters.
  for (unsigned char c : id) {
    if (c < 0x20 || c == 0x7F) return false;
    if (c != ' ') visible = true;
  }
  return visible;
}
