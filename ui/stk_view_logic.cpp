/*
 * Holds the view's rules as plain functions without state or windows. The validity checks combine
 * a character count with the set of characters an input kind takes, while the remaining functions
 * map a key, screen kind, tone or text to what is sent, played or shown. Lengths are counted in
 * code points, not bytes.
 */
#include "ui/stk_view_logic.h"

#include <algorithm>
#include <string>

#include "dal/dal_codec.h"
#include "document/stk_engine.h"
#include "document/stk_screen.h"

namespace ui {

namespace {

bool OnlyOf(std::string_view text, std::string_view allowed) {
  // An empty text passes, so StkKeyValid relies on its count of 1 to refuse an empty key.
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

void ReplaceAll(std::string* text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text; otherwise replacing "\n" by "\r\n" would find its
  // own LF again and never end.
  for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

}  // namespace

size_t Utf8CharCount(std::string_view text) {
  // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is C3 A9, of which
  // only C3 counts, giving 1.
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool StkCharsAllowed(int inputKind, std::string_view text) {
  switch (inputKind) {
    case kStkInputYesNo: return OnlyOf(text, "yYnN");
    case kStkInputDigits: return OnlyOf(text, "0123456789*#+");
    case kStkInputSmsAlphabet: return dalIsGsmText(std::string(text).c_str()) == 1;
    default: return true;
  }
}

bool StkKeyValid(int inputKind, std::string_view key) {
  return Utf8CharCount(key) == 1 && StkCharsAllowed(inputKind, key);
}

bool StkStringValid(int inputKind, int minLength, int maxLength, std::string_view text) {
  const size_t length = Utf8CharCount(text);
  // The sign tests come before the casts, which would turn -1 into a huge unsigned limit.
  return StkCharsAllowed(inputKind, text) && minLength >= 0 && maxLength >= 0 &&
         length >= static_cast<size_t>(minLength) && length <= static_cast<size_t>(maxLength);
}

std::string StkKeyAnswer(int inputKind, std::string_view key) {
  if (inputKind != kStkInputYesNo) return std::string(key);
  return key == "y" || key == "Y" ? "YES" : "NO";
}

StkInputLimits StkLimitsFor(int minLength, int maxLength, int32_t coding) {
  const int room = static_cast<int>(StkAnswerMaxChars(coding));
  // With room for 160, a maximum of 255 becomes 160 and -1 becomes 0.
  return {std::max(minLength, 0), std::clamp(maxLength, 0, room)};
}

int32_t StkInfoDoneCommand(int screenKind) {
  switch (screenKind) {
    case STK_SCREEN_SEND_SMS: return STK_TR_SEND_SMS;
    case STK_SCREEN_PLAY_TONE: return STK_TR_PLAY_TONE;
    default: return STK_TR_DISPLAY_TEXT;
  }
}

std::string StkToneSound(int32_t tone) {
  switch (tone) {
    case 8: return "ringin.wav";
    case 11: return "chimes.wav";
    case 12: return "chord.wav";
    default: return "ding.wav";
  }
}

std::string StkUniformLineEnds(std::string_view text) {
  std::string out(text);
  // Pairs go before the bare CR, or "\r\n" would count as two line ends. "a\r\nb\rc" becomes
  // "a\nb\nc", then "a\r\nb\r\nc".
  ReplaceAll(&out, "\r\n", "\n");
  ReplaceAll(&out, "\n\r", "\n");
  ReplaceAll(&out, "\r", "\n");
  ReplaceAll(&out, "\n", "\r\n");
  return out;
}

}  // namespace ui
