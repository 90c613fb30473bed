// Numbers, byte sizes and time intervals formatted for display, by the user's locale
// (platform/locale.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/locale.h"

// The locale ids and items of GetLocaleString and GetUserNumberFormat.
using platform::kLocaleSystemDefault;
using platform::kLocaleUserDefault;
using platform::LocaleItem;
using NUMBERFMT = platform::NumberFormatRecord;

// The signed integer as text, grouped by the user's locale, with no decimals. When the
// locale formatting is refused: the trace "GetNumberFormat failed with code: %d" and the
// plain "%d" text.
std::string FormatNumber(int value);

// Fills `format` from the locale: decimals, leading zero, grouping (the number at the start
// of the grouping text; "3;2;0" - Indian style - becomes 32), separators (kept in the two
// texts, which the record points into) and negative order. The record is cleared first;
// it stays cleared (with empty separators) when the locale is not available.
void GetUserNumberFormat(NUMBERFMT* format, std::string* thousandSep, std::string* decimalSep,
                         uint32_t locale = kLocaleUserDefault);

// Reads one locale item into `out`; returns the count of characters reported, the
// terminator included (0 and an empty text when the locale is not available).
int GetLocaleString(uint32_t locale, LocaleItem item, std::string* out);

// The shell's short byte-size text ("532 bytes", "1.30 KB").
std::string FormatByteSize(uint64_t bytes);

// The shell's time-interval text with every unit shown exactly ("2 min 5 sec").
std::string FormatTimeInterval(uint64_t milliseconds);
