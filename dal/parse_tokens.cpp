// Tokenizer, saturating numbers and bounded text copies of the response parsers.
#include "dal/parse_tokens.h"

#include <climits>

#include "dal/dal_charset.h"

namespace dalparse {

int32_t ToInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping after each digit keeps the next multiplication by ten inside int64_t however long
    // the run of digits is. The cap sits one past INT32_MAX so that "-2147483648" still negates
    // exactly, while the same digits without a sign drop to 2147483647 below.
    if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return static_cast<int32_t>(value);
}

int16_t ToInt16(std::string_view text) {
  int32_t v = ToInt(text);
  // ToInt has already saturated, so this only narrows further: "40000" gives 32767, where a bare
  // cast would wrap to -25536.
  if (v > INT16_MAX) v = INT16_MAX;
  if (v < INT16_MIN) v = INT16_MIN;
  return static_cast<int16_t>(v);
}

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
size_t Utf8SeqLen(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t len;
  uint32_t cp;
  if (c < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, and a lead above 0xF4 would pass
  // U+10FFFF, so both end in the 0 branch.
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Rejects overlong forms and surrogates that the lead byte alone lets through: E0 80 80 has
  // proper continuation bytes but yields 0, which is below 0x800.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

}  // namespace

void CopyText(char* dst, size_t dstSize, size_t maxChars, std::string_view src) {
  if (dstSize == 0) return;
  size_t out = 0;
  size_t chars = 0;
  size_t i = 0;
  while (i < src.size() && chars < maxChars) {
    size_t len = Utf8SeqLen(src, i);
    if (src[i] == '\0') break;
    // A bad byte costs one character and one step of i, so decoding picks up again at the very
    // next byte.
    if (len == 0) {
      if (out + 1 >= dstSize) break;
      dst[out++] = '?';
      ++i;
    } else {
      // Using >= keeps a byte for the terminator: with dstSize 5 one four-byte character fits, and
      // a character after it stops the copy.
      if (out + len >= dstSize) break;
      for (size_t k = 0; k < len; ++k) dst[out++] = src[i + k];
      i += len;
    }
    ++chars;
  }
  dst[out] = '\0';
}

void CopyCardText(char* dst, size_t dstSize, size_t maxChars, std::string_view src) {
  const std::string in(src);
  // Room for every byte of the card's text to become one character of up to four bytes.
  std::string utf8(in.size() * 4 + 1, '\0');
  dalCardTextToUtf8(in.c_str(), utf8.data(), utf8.size());
  CopyText(dst, dstSize, maxChars, std::string_view(utf8.c_str()));
}

bool Tokens::NextUntil(std::string_view separators, std::string* token) {
  token->clear();
  if (done_) return false;
  // After a separator one more token is due even at the end of the text: "a," gives "a", then an
  // empty token, then false. An empty line gives false at once.
  if (pos_ >= text_.size() && !afterSeparator_) {
    done_ = true;
    return false;
  }
  bool quoted = false;
  size_t i = pos_;
  for (; i < text_.size(); ++i) {
    const char c = text_[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && separators.find(c) != std::string_view::npos) break;
    token->push_back(c);
  }
  if (i < text_.size()) {
    pos_ = i + 1;
    afterSeparator_ = true;
  } else {
    pos_ = text_.size();
    done_ = true;
  }
  return true;
}

bool Tokens::Next(std::string* token) { return NextUntil(seps_, token); }

bool Tokens::NextInt(int32_t* value) {
  std::string t;
  // A missing token leaves *value as the caller set it, whereas an empty one stores 0.
  if (!Next(&t)) return false;
  *value = ToInt(t);
  return true;
}

bool Tokens::NextInt16(int16_t* value) {
  std::string t;
  if (!Next(&t)) return false;
  *value = ToInt16(t);
  return true;
}

std::string StripQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '"') out.push_back(c);
  return out;
}

}  // namespace dalparse
