// Text tools of the unsolicited-code handlers: tokens, numbers and bounded copies.
#include <climits>
#include <cstring>

#include "dal/unsol_handlers.h"

namespace dal_unsol {

// The end of the text closes a last token, so "a," gives "a", then an empty token, then false. An
// empty text still gives one empty token, from which NextInt stores 0.
bool Tokens::Next(std::string* token, const char* separators) {
  token->clear();
  if (done_) return false;
  bool quoted = false;
  while (*p_) {
    char c = *p_;
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && std::strchr(separators, c)) {
      ++p_;
      return true;
    } else {
      token->push_back(c);
    }
    ++p_;
  }
  done_ = true;  // the last token ends with the text
  return true;
}

bool Tokens::NextInt(int32_t* value, const char* separators) {
  std::string token;
  // On a missing token *value keeps its earlier content, so a handler that returns early leaves
  // the remaining fields untouched.
  if (!Next(&token, separators)) return false;
  *value = LeadingInt(token.c_str());
  return true;
}

int32_t LeadingInt(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long long v = 0;
  while (*text >= '0' && *text <= '9') {
    v = v * 10 + (*text++ - '0');
    // Held at 2147483648 after each digit, so v * 10 cannot overflow on a long run of digits.
    if (v > static_cast<long long>(INT32_MAX) + 1) v = static_cast<long long>(INT32_MAX) + 1;
  }
  if (negative) v = -v;
  // Only the upper end needs a clamp, because the smallest possible v is -2147483648, which is
  // INT32_MIN itself.
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(v);
}

namespace {

// Length of the valid UTF-8 sequence at s (at most `left` bytes), or 0 when it is not one.
size_t Utf8SequenceLength(const unsigned char* s, size_t left) {
  unsigned char c = s[0];
  size_t n;
  uint32_t cp;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) { n = 2; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { n = 3; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { n = 4; cp = c & 0x07; }
  else return 0;
  // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
  // counts as invalid.
  if (left < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  // The shortest form is required: F0 80 80 80 decodes to 0, below 0x10000, and is refused.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

}  // namespace

void CopyText(char* field, size_t size, size_t maxChars, const char* text, size_t length) {
  if (!field || size == 0) return;
  size_t out = 0, chars = 0, i = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text ? text : "");
  // The zero test also covers a null text, which is read as "" and stops here whatever length
  // says.
  while (i < length && s[i] != 0 && chars < maxChars) {
    size_t n = Utf8SequenceLength(s + i, length - i);
    const char* from = reinterpret_cast<const char*>(s + i);
    size_t take = n;
    if (n == 0) {  // not UTF-8: one byte becomes "?"
      from = "?";
      take = 1;
      n = 1;
    }
    // The last byte stays free for the terminator, and size is at least 1 here, so the subtraction
    // cannot wrap. A character that does not fit whole ends the copy.
    if (out + take > size - 1) break;
    std::memcpy(field + out, from, take);
    out += take;
    i += n;
    ++chars;
  }
  field[out] = 0;
}

std::string WithoutQuotes(const char* line) {
  std::string s;
  for (const char* p = line ? line : ""; *p; ++p)
    if (*p != '"') s.push_back(*p);
  return s;
}

}  // namespace dal_unsol
