#include "common/str_util.h"

#include <cstdint>
#include <cstring>

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The largest n' <= n such that s[0..n') does not end inside a UTF-8 sequence.
size_t CharBoundary(const char* s, size_t n, size_t available) {
  // s[n] (when there) is the first byte not copied: back off while it continues a sequence.
  if (n >= available) return n;
  while (n > 0 && IsContinuation(s[n])) --n;
  return n;
}

// The code point at the start of s and its length; length 0 for an invalid sequence.
uint32_t Decode(std::string_view s, size_t* len) {
  unsigned char c = static_cast<unsigned char>(s[0]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  *len = 0;
  if (n == 0 || s.size() < n) return 0;
  uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t i = 1; i < n; ++i) {
    if (!IsContinuation(s[i])) return 0;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  }
  *len = n;
  return cp;
}

std::string Encode(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

uint32_t ToUpper(uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;  // Latin-1
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {  // Latin Extended-A: pairs, with a shift in two ranges
    bool oddLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x131) return 'I';
    if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (oddLower ? (c % 2 == 0) : (c % 2 == 1)) return c - 1;
    return c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;  // Greek
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;  // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

}  // namespace

const char* BoundedStrCopy(char* dst, const char* src, size_t size) {
  if (size == 0) return "";
  size_t len = std::strlen(src);
  if (len + 1 <= size) {
    std::memcpy(dst, src, len + 1);
    return dst;
  }
  size_t n = CharBoundary(src, size - 1, len);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
  return dst;
}

char* BoundedStrCat(char* dst, const char* src, size_t size) {
  size_t n = ::strnlen(dst, size);
  if (n < size) BoundedStrCopy(dst + n, src, size - n);
  return dst;
}

std::string AppendParenthesized(std::string_view primary, std::string_view secondary) {
  if (primary.empty()) return std::string(secondary);
  std::string out(primary);
  out += " (";
  out += secondary;
  out += ")";
  return out;
}

void SplitCommaList(std::string_view text, std::vector<std::string>* list) {
  list->clear();
  while (!text.empty()) {
    size_t comma = text.find(',');
    list->emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    while (!text.empty() && text[0] == ',') text.remove_prefix(1);
  }
}

void CapitalizeFirst(std::string* text) {
  if (text->empty()) return;
  size_t len = 0;
  uint32_t cp = Decode(*text, &len);
  if (len == 0) return;
  uint32_t up = ToUpper(cp);
  if (up != cp) text->replace(0, len, Encode(up));
}
