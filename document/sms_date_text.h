// The date texts of the message store: reading back the separator-line dates of the
// mailbox files, and the current local time as a message time.
#pragma once

#include <string_view>

#include "dal/dal_time_stamp.h"

// Reads a date text into *time (zone 0) as local time, normalised. The first 99 characters
// are split into tokens at ",", ":" and blanks (a run of them separates once): weekday
// (skipped), month (any prefix of its English name, without case: "Dec", "dec",
// "December"), day, then either
//   hour minute second year [zone]        (the mailbox form: "Thu Dec 17 11:57:58 2026 +0")
//   year hour minute second AM/PM         ("Thu, Dec 17 2026 1:05:00 PM")
// told apart by the length of the token after the day (one or two characters: the hour).
// Years are four-digit years. False, with *time unchanged, for an unknown month, a missing
// token or a date that cannot be represented.
bool ParseDateText(std::string_view text, DalTimeStamp* time);

// The current local time (platform clock): day, month, year - 2000, hour, minute, second;
// zone 0.
DalTimeStamp LocalTimeStampNow();
