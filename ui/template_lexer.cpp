/*
 * Turns layout text into numbered statements of tokens and reads numbers and resource texts for
 * its callers. SplitTemplateLines cuts the text at line feeds, drops blank and comment lines, and
 * has SplitOne break up each of the others. A token remembers whether it was quoted, which lets
 * ParseTemplateInt tell the text "12" from the number 12.
 */
#include "ui/template_lexer.h"

#include <charconv>

#include "platform/resources.h"

namespace ui {

std::string TemplateError(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

static bool SplitOne(std::string_view line, int number, TemplateLine* out, std::string* error) {
  out->number = number;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    TemplateToken token;
    if (c == '"') {
      token.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
          // A doubled quote is tested before the closing one: "a""b" in the source yields the
          // single text a"b.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            token.text += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        // The resource compiler's escapes: "\t" (a menu item's shortcut follows), "\n" and
        // "\\"; any other backslash stands as it is.
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == 't' || line[i + 1] == 'n' || line[i + 1] == '\\')) {
          // A backslash meant literally before t, n or another backslash must be doubled: "C:\new"
          // would otherwise contain a line break.
          token.text += line[i + 1] == 't' ? '\t' : line[i + 1] == 'n' ? '\n' : '\\';
          i += 2;
          continue;
        }
        token.text += line[i++];
      }
      if (!closed) {
        *error = TemplateError(number, "unterminated text");
        return false;
      }
    } else {
      // A quote also ends a word, so a text may follow it without a blank: A"b" gives two tokens.
      size_t end = line.find_first_of(" \t\"", i);
      if (end == std::string_view::npos) end = line.size();
      token.text = std::string(line.substr(i, end - i));
      i = end;
    }
    out->tokens.push_back(std::move(token));
  }
  return true;
}

bool SplitTemplateLines(std::string_view text, std::vector<TemplateLine>* lines, std::string* error) {
  lines->clear();
  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Skipped lines are counted too, so the number in an error matches the source text.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    TemplateLine parsed;
    if (!SplitOne(line, number, &parsed, error)) {
      // Lines already parsed are dropped, so a failed call leaves no partial result.
      lines->clear();
      return false;
    }
    lines->push_back(std::move(parsed));
  }
  return true;
}

bool FindTemplateText(uint32_t kind, uint32_t id, const char* what, std::string_view* out, std::string* error) {
  if (platform::FindResData(static_cast<platform::ResKind>(kind), id, out)) return true;
  if (error) *error = std::string("no ") + what + " " + std::to_string(id);
  return false;
}

bool ParseTemplateInt(const TemplateToken& token, int* value) {
  if (token.quoted || token.text.empty()) return false;
  std::string_view s = token.text;
  bool negative = false;
  if (s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return false;
  long long v = 0;
  // The wider type holds 2147483648, which exceeds an int until the sign turns it into the valid
  // -2147483648. The end pointer is checked as well, so "12a" is refused rather than read as 12.
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace ui
