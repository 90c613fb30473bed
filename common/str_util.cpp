#include "common/str_util.h"

#include <cstring>

#include "platform/case_fold.h"

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of s[0..n) without a last character that does not end inside it (the
// bytes after s[n - 1] are never read).
size_t WholeChars(const char* s, size_t n) {
  size_t lead = n;
  while (lead > 0 && n - lead < 4 && IsContinuation(s[lead - 1])) --lead;
  if (lead == 0) return n;  // only continuation bytes: not UTF-8, cut as bytes
  --lead;
  unsigned char c = static_cast<unsigned char>(s[lead]);
  size_t need = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return n - lead >= need ? n : lead;
}

}  // namespace

const char* BoundedStrCopy(char* dst, const char* src, size_t size) {
  if (size == 0) return "";
  // At most size - 1 bytes of src are read, so an unterminated fixed field is not over-read.
  size_t len = ::strnlen(src, size - 1);
  size_t n = len < size - 1 ? len : WholeChars(src, len);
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
  char32_t cp = 0;
  size_t len = platform::DecodeUtf8(*text, 0, &cp);
  if (len == 0) return;
  char32_t up = platform::UpperCaseChar(cp);
  if (up == cp) return;
  std::string first;
  platform::AppendUtf8(up, &first);
  text->replace(0, len, first);
}
