/*
 * Makes arbitrary bytes fit to show as UTF-8 by walking them one sequence at a time and putting
 * U+FFFD in place of broken bytes and control characters.
 */
#include "ui/display_text.h"

#include <cstdint>

namespace ui {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the valid UTF-8 sequence at `at`, 0 when it is broken.
size_t SequenceLength(std::string_view s, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t n = 0;
  uint32_t cp = 0;
  // C0 and C1 could only start overlong forms, and leads above F4 would pass U+10FFFF, so both
  // count as broken.
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  if (at + n > s.size()) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (byte(at + i) & 0x3F);
  }
  // No overlong form, no surrogate, nothing past U+10FFFF.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

bool IsControl(std::string_view s, size_t at, size_t n) {
  const auto lead = static_cast<unsigned char>(s[at]);
  // Tabs and line breaks count as controls too.
  if (n == 1) return lead < 0x20 || lead == 0x7F;
  return n == 2 && lead == 0xC2 && static_cast<unsigned char>(s[at + 1]) < 0xA0;  // U+0080-U+009F
}

}  // namespace

std::string DisplayableText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    const size_t n = SequenceLength(bytes, at);
    if (n == 0 || IsControl(bytes, at, n)) {
      out += kReplacement;
      // A broken byte is skipped alone so that reading can resume at the next one; a two-byte
      // control becomes a single replacement.
      at += n == 0 ? 1 : n;
    } else {
      out.append(bytes.substr(at, n));
      at += n;
    }
  }
  return out;
}

// Text that already holds U+FFFD passes, since it comes through unchanged.
bool IsDisplayableText(std::string_view bytes) { return DisplayableText(bytes) == bytes; }

}  // namespace ui
