#include "install/customise/homol_field.h"

#include "install/windows_dir.h"
#include "platform/case_fold.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// At text[i] == '%': the length of a "%n%" placeholder there, 0 when there is none. The
// directory id goes to `*id` (ids too large for a folder read as an unsupported one).
size_t Placeholder(std::string_view text, size_t i, unsigned* id) {
  size_t j = i + 1;
  unsigned n = 0;
  while (j < text.size() && IsDigit(text[j])) {
    n = n > 100000 ? 100000 : n * 10 + static_cast<unsigned>(text[j] - '0');
    ++j;
  }
  if (j == i + 1 || j >= text.size() || text[j] != '%') return 0;
  *id = n;
  return j + 1 - i;
}

}  // namespace

HomolField HomolParseField(std::string_view* rest, size_t bufferChars, bool headerName) {
  HomolField field;
  std::string_view s = *rest;
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool quoted = i < s.size() && s[i] == '"';
  if (quoted) ++i;
  while (i < s.size()) {
    char c = s[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
        ++i;
        continue;
      }
    } else if (c == ',') {
      field.end = HomolFieldEnd::kComma;
      ++i;
      break;
    } else if (headerName && c == ']') {
      field.end = HomolFieldEnd::kHeaderEnd;
      ++i;
      break;
    } else if (IsBlank(c)) {
      ++i;
      continue;
    }
    unsigned id = 0;
    if (size_t n = c == '%' ? Placeholder(s, i, &id) : 0) {
      std::string folder;
      if (ExpandDirId(id, &folder) == 0) field.usable = false;
      field.text += folder;
      i += n;
      continue;
    }
    field.text.push_back(c);
    ++i;
  }
  *rest = s.substr(i);
  // A NUL would end the name early where it is used: refused like a field that is too long.
  if (HomolCharCount(field.text) >= bufferChars || field.text.find('\0') != std::string::npos) field.usable = false;
  return field;
}

std::optional<uint32_t> HomolParseHex(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else return std::nullopt;
    value = value * 16 + digit;
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

size_t HomolCharCount(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    char32_t cp;
    size_t n = platform::DecodeUtf8(text, i, &cp);
    i += n ? n : 1;
  }
  return count;
}
