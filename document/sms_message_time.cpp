// The time texts of a message: display, mailbox separator line, and reading one back.
#include <climits>
#include <cstdio>
#include <ctime>

#include "document/sms_date_text.h"
#include "document/sms_message.h"
#include "platform/date_time_text.h"

namespace {

const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// a + b held within the int range (fields set from anywhere must not overflow).
int Offset(int32_t a, int b) {
  long long v = static_cast<long long>(a) + b;
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

std::tm FieldsOf(const DalTimeStamp& t) {
  std::tm tm{};
  tm.tm_mday = t.day;
  tm.tm_mon = Offset(t.month, -1);
  tm.tm_year = Offset(t.year, 100);  // the year within the century, from 2000
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  return tm;
}

}  // namespace

void CSmsMessage::SetTimeFromText(std::string_view text) {
  if (!ParseDateText(text, &time_)) time_ = LocalTimeStampNow();
  time_.timeZone = 0;
}

std::string CSmsMessage::FormatTime() const {
  // The fields as they stand, normalised without a time zone.
  std::tm tm = FieldsOf(time_);
  std::time_t t = ::timegm(&tm);
  if (t == static_cast<std::time_t>(-1) || ::gmtime_r(&t, &tm) == nullptr) return std::string();
  return platform::FormatUserLocaleTime("%a %x %X", tm);
}

std::string CSmsMessage::FormatCTime() const {
  std::tm tm = FieldsOf(time_);
  tm.tm_isdst = -1;  // daylight saving as the system has it
  std::time_t t = std::mktime(&tm);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr) local = std::tm{};
  // ctime's form, without its newline; the names are the C locale's.
  char text[96];
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %lld %+02d",
                kWeekdays[static_cast<unsigned>(local.tm_wday) % 7], kMonths[static_cast<unsigned>(local.tm_mon) % 12],
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 1900LL + local.tm_year, time_.timeZone);
  return text;
}
