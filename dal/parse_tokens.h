// The response parsers' shared pieces: the tokenizer, the saturating number conversion and
// the bounded text copies. Internal to the parsers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dalparse {

// Decimal conversion as the C run-time's: leading blanks skipped, an optional sign, then
// digits up to the first non-digit; 0 when there is none. Saturates at the int32 limits.
int32_t ToInt(std::string_view text);
// The same, saturated to the int16 range.
int16_t ToInt16(std::string_view text);

// Copies `src` into dst (dstSize bytes), keeping at most maxChars characters, always
// terminated, never splitting a character. Bytes that are not valid UTF-8 become "?".
void CopyText(char* dst, size_t dstSize, size_t maxChars, std::string_view src);
// The same for text in the card's character set (+CSCS), converted to UTF-8 first.
void CopyCardText(char* dst, size_t dstSize, size_t maxChars, std::string_view src);

// Copies into a field sized by DalTextSize(n): n - 1 characters.
template <size_t N>
void CopyField(char (&dst)[N], std::string_view src) {
  CopyText(dst, N, (N - 1) / 4, src);
}
template <size_t N>
void CopyCardField(char (&dst)[N], std::string_view src) {
  CopyCardText(dst, N, (N - 1) / 4, src);
}

// Cuts a line into tokens at any of the separator characters, one token after the other.
// A separator inside double quotes does not cut (a quoted text keeps its commas); every
// double quote is removed from the token handed out. Empty tokens between two separators
// are tokens (empty text, number 0); the end of the line is the only missing token.
class Tokens {
 public:
  explicit Tokens(std::string_view text, std::string_view separators = ",")
      : text_(text), seps_(separators) {}

  // The next token, quotes removed; false when the line has no more.
  bool Next(std::string* token);
  // The next token cut at other separators (for one token only).
  bool NextUntil(std::string_view separators, std::string* token);
  bool NextInt(int32_t* value);
  bool NextInt16(int16_t* value);
  // The next token into a text field of `N` bytes (DalTextSize sized).
  template <size_t N>
  bool NextField(char (&dst)[N]) {
    std::string t;
    if (!Next(&t)) return false;
    CopyField(dst, t);
    return true;
  }
  template <size_t N>
  bool NextCardField(char (&dst)[N]) {
    std::string t;
    if (!Next(&t)) return false;
    CopyCardField(dst, t);
    return true;
  }
  bool AtEnd() const { return done_; }

 private:
  std::string_view text_;
  std::string_view seps_;
  size_t pos_ = 0;
  bool done_ = false;
  bool afterSeparator_ = false;
};

// The whole text with every double quote removed.
std::string StripQuotes(std::string_view text);

}  // namespace dalparse
