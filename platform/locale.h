// The user's language and the locale's number formats, by the Windows rules.
//
// Language ids: the first non-empty of LC_ALL, LC_MESSAGES and LANG is read as
// language[_COUNTRY][.codeset][@modifier] and looked up in a table of the common
// languages ("de_AT" 0x0C07, "fr_CA" 0x0C0C, ...). A language whose country is not in the
// table gets the language's main id ("de_XX" 0x0407); "C", "POSIX", "C.UTF-8", an
// unknown language and no variable at all give 0x0409 (English, United States).
//
// Number items come from localeconv under the locale in question:
//   decimals         frac_digits (2 when the locale has none)
//   leading zero     1
//   grouping         the Windows grouping text of the locale's grouping ("3;0": groups of
//                    three all the way; "3;2;0": three, then twos; "3": one group of three
//                    only; "0": no grouping)
//   separators       decimal_point and thousands_sep
//   negative mode    Windows INEGNUMBER: 0 "(1.1)", 1 "-1.1", 3 "1.1-" (from n_sign_posn:
//                    0 gives 0, 2 gives 3, anything else 1)
// The C and POSIX locales, a user locale that is not installed, and the system default
// locale use the Windows English (United States) items: 2 decimals, leading zero, "3;0", ".", ",", mode 1.
//
// Byte sizes and time intervals are the English forms of the Windows shell (below).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Locale ids understood by the functions below: these two, or a language id of the table
// (whose locale must be installed, else the item is not available).
inline constexpr uint32_t kLocaleUserDefault = 0x0400;
inline constexpr uint32_t kLocaleSystemDefault = 0x0800;
inline constexpr uint16_t kLangEnglishUs = 0x0409;

// The language id of a locale name ("de_AT.UTF-8" -> 0x0C07).
uint16_t LanguageIdFromLocaleName(std::string_view name);
// The user's language id, from the environment (see above).
uint16_t UserLanguageId();
// The locale name of a language id in the table ("de_AT"); nullopt when not in the table.
std::optional<std::string> LocaleNameOfLanguageId(uint16_t id);

// The number items of a locale.
enum class LocaleItem {
  kDecimalDigits,      // "2"
  kLeadingZero,        // "1"
  kGrouping,           // "3;0"
  kDecimalSeparator,   // "."
  kThousandSeparator,  // ","
  kNegativeNumber,     // "1"
};

struct LocaleNumberItems {
  int decimals = 2;
  int leadingZero = 1;
  std::string grouping = "3;0";
  std::string decimalSeparator = ".";
  std::string thousandSeparator = ",";
  int negativeMode = 1;
};

// The items of locale `lcid`; nullopt when that locale is not available on this system.
std::optional<LocaleNumberItems> GetLocaleNumberItems(uint32_t lcid);
// One item as text; nullopt as above.
std::optional<std::string> GetLocaleItem(uint32_t lcid, LocaleItem item);

// The Windows grouping text of a POSIX grouping string (localeconv's `grouping`).
std::string WindowsGroupingText(std::string_view posixGrouping);

// A number format record in the Windows form: `grouping` 0 (none), 1 to 9 (groups of that
// many digits all the way) or 32 (three, then twos); `negativeOrder` 0 to 4:
// "(1.1)", "-1.1", "- 1.1", "1.1-", "1.1 -". The separators point into texts the caller owns.
struct NumberFormatRecord {
  uint32_t numDigits = 0;
  uint32_t leadingZero = 0;
  uint32_t grouping = 0;
  const char* decimalSep = nullptr;
  const char* thousandSep = nullptr;
  uint32_t negativeOrder = 0;
};

// Formats a number text ("-1234.567": an optional "-", digits, optionally "." and digits)
// by the record: rounded half up to numDigits decimals, grouped, with the separators and
// the negative order. nullopt for a text that is not such a number or a record out of
// range (numDigits above 9, another grouping, negativeOrder above 4, a null separator).
std::optional<std::string> FormatNumberText(std::string_view value, const NumberFormatRecord& fmt);

// The shell's short byte-size text: below 1024 "532 bytes"; else in KB, MB, GB, TB, PB or
// EB (units of 1024), the unit chosen so that the figure is below 1000, shown with three
// significant digits, cut (not rounded): "1.30 KB" (1340 bytes), "22.9 KB", "999 KB",
// "0.97 MB" (1024000 bytes). The decimal separator is ".".
std::string FormatByteSizeText(uint64_t bytes);

// The shell's time-interval text: hours, minutes and seconds ("1 hr 2 min 5 sec"), each
// shown when it is not zero ("0 sec" when all are), seconds cut from the milliseconds. Only
// the first `digits` significant digits (counted over the numbers from the largest unit
// down) are kept, the rest cut to zero: 74000 ms with 2 digits is "1 min 10 sec", with 1
// digit "1 min". digits below 1 count as 1.
std::string FormatTimeIntervalText(uint64_t milliseconds, int digits);

}  // namespace platform
