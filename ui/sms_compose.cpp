/*
 * Works on plain strings and keeps no state between calls. CanSendMessage cuts the To text with
 * SplitRecipients and tests the pieces with IsValidNumber. SmsCounterText counts the characters
 * itself through SmsCharacterCount but takes the block count from its caller.
 */
#include "ui/sms_compose.h"

#include <algorithm>
#include <vector>

#include "dal/dal_codec.h"
#include "dal/dal_ids.h"

namespace ui {

namespace {

// The code point of the UTF-8 sequence starting at `at`, and its length in *bytes.
uint32_t CodePointAt(std::string_view text, size_t at, size_t* bytes) {
  const auto b0 = static_cast<unsigned char>(text[at]);
  // The lead byte gives the length. E2 82 AC is three bytes long: E2 leaves 2, adding 82 gives
  // 0x82, adding AC gives 0x20AC. A byte that cannot lead a sequence counts as one character.
  size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 1;
  // A sequence cut off by the end of the text is taken as a single byte, so the loop below cannot
  // read past the end.
  if (at + n > text.size()) n = 1;
  uint32_t cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (size_t i = 1; i < n; ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  *bytes = n;
  return cp;
}

// Replaces each "%d" by the next number; a format with fewer takes fewer.
std::string FillNumbers(std::string_view format, std::initializer_list<size_t> numbers) {
  std::string out;
  auto next = numbers.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    // Once the numbers run out, a further "%d" is copied as it stands: "%d/%d/%d" with 70 and 2
    // gives "70/2/%d".
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' && next != numbers.end()) {
      out += std::to_string(*next++);
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> SplitRecipients(std::string_view to, std::string_view separators) {
  std::vector<std::string> recipients;
  if (to.empty()) return recipients;
  size_t start = 0;
  for (;;) {
    const size_t cut = separators.empty() ? std::string_view::npos : to.find_first_of(separators, start);
    // With ";" as separator, "1;2;" gives "1" and "2", because start has reached the end; "1;;2"
    // has an empty piece in the middle, and ";" alone gives one empty piece.
    if (cut == std::string_view::npos) {
      if (start < to.size()) recipients.emplace_back(to.substr(start));
      break;
    }
    recipients.emplace_back(to.substr(start, cut - start));
    start = cut + 1;
  }
  return recipients;
}

bool IsValidNumber(std::string_view recipient) {
  if (!recipient.empty() && recipient.front() == '+') recipient.remove_prefix(1);
  return !recipient.empty() &&
         std::all_of(recipient.begin(), recipient.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool CanSendMessage(std::string_view to, std::string_view separators, std::string_view text) {
  const std::vector<std::string> recipients = SplitRecipients(to, separators);
  return !recipients.empty() && !text.empty() &&
         std::all_of(recipients.begin(), recipients.end(), [](const std::string& r) { return IsValidNumber(r); });
}

size_t SmsCharacterCount(std::string_view text) {
  // The codec takes a terminated string, which a string_view does not promise.
  const std::string utf8(text);
  if (dalIsGsmText(utf8.c_str()) == 1) {
    // Every character is one septet, or two with the escape.
    std::vector<uint8_t> septets(2 * utf8.size() + 1);
    size_t count = 0;
    dalUtf8ToGsm(utf8.c_str(), septets.data(), septets.size(), &count);
    return count;
  }
  size_t units = 0;
  for (size_t at = 0; at < text.size();) {
    size_t bytes = 1;
    // The position moves by UTF-8 bytes while the count grows by UTF-16 units: U+1F600 moves it by
    // 4 and adds 2.
    units += CodePointAt(text, at, &bytes) >= 0x10000 ? 2 : 1;
    at += bytes;
  }
  return units;
}

int SmsBlockCount(std::string_view text) {
  const std::string utf8(text);
  DalSmsParts parts{};
  if (dalSplitSmsText(utf8.c_str(), &parts) != DAL_OK) return 0;
  const int blocks = parts.count;
  dalFreeSmsParts(&parts);
  return blocks;
}

std::string SmsCounterText(const std::vector<std::string>& formats, std::string_view text, int blocks) {
  if (text.empty()) return {};
  const size_t characters = SmsCharacterCount(text);
  const size_t which = blocks < 0 ? 0 : 1;
  if (which >= formats.size()) return {};
  // The clamp keeps a negative block count from wrapping to a huge size_t.
  return FillNumbers(formats[which], {characters, static_cast<size_t>(std::max(blocks, 0))});
}

std::string AppendRecipients(std::string_view to, std::string_view chosen, std::string_view separators) {
  std::string out(to);
  const bool endsWithSeparator = !out.empty() && separators.find(out.back()) != std::string_view::npos;
  if (!out.empty() && !endsWithSeparator && !separators.empty()) out += separators.front();
  out += chosen;
  return out;
}

}  // namespace ui
