/*
 * Turns numbers, sizes and intervals into display text through the platform's formatters, with
 * FormatNumber building its record in GetUserNumberFormat and falling back to plain digits when
 * the formatter gives nothing.
 */
#include "common/format_util.h"

#include <cerrno>
#include <cstdlib>

#include "common/debug_trace.h"

namespace {

// The Windows error code of an invalid parameter, reported when formatting is refused.
constexpr int kErrorInvalidParameter = 87;

}  // namespace

void GetUserNumberFormat(NUMBERFMT* format, std::string* thousandSep, std::string* decimalSep, uint32_t locale) {
  *format = NUMBERFMT{};
  thousandSep->clear();
  decimalSep->clear();
  // These pointers to empty texts stay in the record when the locale lookup below fails.
  format->decimalSep = decimalSep->c_str();
  format->thousandSep = thousandSep->c_str();
  auto items = platform::GetLocaleNumberItems(locale);
  if (!items) return;
  format->numDigits = static_cast<uint32_t>(items->decimals);
  format->leadingZero = static_cast<uint32_t>(items->leadingZero);
  const std::string& g = items->grouping;
  // The plain conversion stops at the first semicolon, so "3;0" gives 3, but "3;2;0" would lose
  // its groups of two.
  if (g == "3;2;0" || g == "3;2;0;")
    format->grouping = 32;
  else
    format->grouping = static_cast<uint32_t>(std::strtoul(g.c_str(), nullptr, 10));
  *decimalSep = items->decimalSeparator;
  *thousandSep = items->thousandSeparator;
  // The assignments may have moved the characters, so the pointers are taken again; both strings
  // must outlive the record and stay unchanged.
  format->decimalSep = decimalSep->c_str();
  format->thousandSep = thousandSep->c_str();
  format->negativeOrder = static_cast<uint32_t>(items->negativeMode);
}

std::string FormatNumber(int value) {
  NUMBERFMT format;
  std::string thousand, decimal;
  GetUserNumberFormat(&format, &thousand, &decimal);
  // An integer has no fraction, whatever count of decimals the locale sets.
  format.numDigits = 0;
  std::string plain = std::to_string(value);
  if (auto text = platform::FormatNumberText(plain, format)) return *text;
  DebugTrace("GetNumberFormat failed with code: %d", kErrorInvalidParameter);
  return plain;
}

int GetLocaleString(uint32_t locale, LocaleItem item, std::string* out) {
  auto text = platform::GetLocaleItem(locale, item);
  if (!text) {
    out->clear();
    return 0;
  }
  *out = *text;
  return static_cast<int>(out->size()) + 1;
}

std::string FormatByteSize(uint64_t bytes) { return platform::FormatByteSizeText(bytes); }

std::string FormatTimeInterval(uint64_t milliseconds) {
  return platform::FormatTimeIntervalText(milliseconds, 1000000);
}
