#include "document/sms_date_text.h"

#include <cctype>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace {

constexpr size_t kMaxDateText = 99;

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Tokens as strtok cuts them: a run of separators separates once, none are empty.
std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::string token;
  for (char c : text) {
    if (c == ',' || c == ':' || c == ' ') {
      if (!token.empty()) tokens.push_back(std::move(token));
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) tokens.push_back(std::move(token));
  return tokens;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// 1-12 for a token that starts a month's name (compared over the token's length), else 0.
int MonthOf(std::string_view token) {
  for (int m = 0; m < 12; ++m) {
    std::string_view name = kMonthNames[m];
    if (token.size() <= name.size() && EqualNoCase(token, name.substr(0, token.size()))) return m + 1;
  }
  return 0;
}

// The C run-time's decimal conversion (leading blanks, a sign, digits up to the first
// other character, 0 when there are none), held within +-10^9 so that sums stay in range.
long long Number(const std::string& token) {
  long long v = std::strtoll(token.c_str(), nullptr, 10);
  constexpr long long kLimit = 1000000000LL;
  return v > kLimit ? kLimit : v < -kLimit ? -kLimit : v;
}

}  // namespace

bool ParseDateText(std::string_view text, DalTimeStamp* time) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> tok = Tokens(text.substr(0, kMaxDateText));
  // weekday, month, day, then four tokens of time and year.
  if (tok.size() < 7) return false;
  int month = MonthOf(tok[1]);
  if (month == 0) return false;
  long long day = Number(tok[2]);
  long long year, hour, minute, second;
  if (tok[3].size() <= 2) {
    hour = Number(tok[3]);
    minute = Number(tok[4]);
    second = Number(tok[5]);
    year = Number(tok[6]);
  } else {
    if (tok.size() < 8) return false;  // the AM/PM word
    year = Number(tok[3]);
    hour = Number(tok[4]);
    minute = Number(tok[5]);
    second = Number(tok[6]);
    // The twelve-hour clock: 12 PM is noon, 12 AM midnight.
    if (EqualNoCase(tok[7], "PM") && hour < 12) hour += 12;
    if (EqualNoCase(tok[7], "AM") && hour == 12) hour = 0;
  }

  std::tm tm{};
  tm.tm_mday = static_cast<int>(day);
  tm.tm_mon = month - 1;
  tm.tm_year = static_cast<int>(year - 1900);
  tm.tm_hour = static_cast<int>(hour);
  tm.tm_min = static_cast<int>(minute);
  tm.tm_sec = static_cast<int>(second);
  tm.tm_isdst = -1;  // daylight saving as the system has it
  if (std::mktime(&tm) == static_cast<std::time_t>(-1)) return false;
  time->day = tm.tm_mday;
  time->month = tm.tm_mon + 1;
  time->year = tm.tm_year - 100;
  time->hour = tm.tm_hour;
  time->minute = tm.tm_min;
  time->second = tm.tm_sec;
  time->timeZone = 0;
  return true;
}

DalTimeStamp LocalTimeStampNow() {
  std::time_t now = std::chrono::system_clock::to_time_t(platform::GetClock().WallNow());
  std::tm tm{};
  ::localtime_r(&now, &tm);
  DalTimeStamp ts{};
  ts.day = tm.tm_mday;
  ts.month = tm.tm_mon + 1;
  ts.year = tm.tm_year - 100;
  ts.hour = tm.tm_hour;
  ts.minute = tm.tm_min;
  ts.second = tm.tm_sec;
  ts.timeZone = 0;
  return ts;
}
