/*
 * Checks that a time is formatted by the locale named in the environment while the process's own
 * LC_TIME setting stays unchanged.
 */
#include "platform/date_time_text.h"

#include <clocale>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform/temp_folder.h"

namespace {

std::tm Thursday() {
  std::tm tm{};
  // Years count from 1900 and months from 0, so this is 17 December 2026; the weekday is set by
  // hand because formatting does not derive it.
  tm.tm_year = 126;
  tm.tm_mon = 11;
  tm.tm_mday = 17;
  tm.tm_wday = 4;
  tm.tm_hour = 13;
  tm.tm_min = 5;
  tm.tm_sec = 9;
  return tm;
}

TEST(DateTimeText, UserLocaleFormsWithoutTouchingTheProcessLocale) {
  // Copied into a string because a later setlocale call may overwrite the returned buffer.
  std::string before = std::setlocale(LC_TIME, nullptr);
  {
    testutil::ScopedEnv all("LC_ALL", "C");
    EXPECT_EQ(platform::FormatUserLocaleTime("%a %x %X", Thursday()), "Thu 12/17/26 13:05:09");
  }
  {
    testutil::ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");  // not installed: the C forms
    EXPECT_EQ(platform::FormatUserLocaleTime("%a %x %X", Thursday()), "Thu 12/17/26 13:05:09");
  }
  EXPECT_EQ(std::setlocale(LC_TIME, nullptr), before);
  EXPECT_EQ(platform::FormatUserLocaleTime("%Y", Thursday()), "2026");
  std::string tooLong(300, 'x');
  EXPECT_EQ(platform::FormatUserLocaleTime(tooLong.c_str(), Thursday()), "");
}

}  // namespace
