// The message times: the date texts of the mailbox files and the display text.
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "document/sms_date_text.h"
#include "document/sms_message.h"
#include "platform/clock.h"
#include "tests/platform/temp_folder.h"
#include "tests/platform/wall_time.h"

namespace {

// The seven fields as one text, so that a failure shows them all.
std::string Show(const DalTimeStamp& t) {
  char text[96];
  std::snprintf(text, sizeof text, "%d.%d.%d %d:%d:%d z%d", t.day, t.month, t.year, t.hour, t.minute, t.second,
                t.timeZone);
  return text;
}

class SmsTime : public ::testing::Test {
 protected:
  void SetUp() override { SetZone("UTC0"); }
  static void SetZone(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  // The manual clock's wall time at these UTC fields.
  void SetWall(int y, int mo, int d, int h, int mi, int s) {
    clock_->SetWallTime(testutil::UtcWallTime(y, mo, d, h, mi, s));
  }

  // Destroyed last: the C library reads the restored zone again.
  struct ZoneReset {
    ~ZoneReset() { ::tzset(); }
  } zoneReset_;
  testutil::ScopedEnv tz_{"TZ", nullptr};
  testutil::ScopedEnv all_{"LC_ALL", "C"};
  platform::ScopedManualClock clock_;
};

TEST_F(SmsTime, ParseDateTextReadsBothForms) {
  struct Case {
    const char* text;
    DalTimeStamp want;
  } cases[] = {
      {"Thu Dec 17 11:57:58 2026 +0", {17, 12, 26, 11, 57, 58, 0}},
      {"Thu Dec 17 11:57:58 2026", {17, 12, 26, 11, 57, 58, 0}},  // the zone token may be missing
      {"Mon Dec  7 01:02:03 2026 -8", {7, 12, 26, 1, 2, 3, 0}},    // ctime's two blanks before day 7
      {"Thu, Dec 17 2026 1:05:00 PM", {17, 12, 26, 13, 5, 0, 0}},
      {"Thu, Dec 17 2026 1:05:00 pm", {17, 12, 26, 13, 5, 0, 0}},
      {"Thu, Dec 17 2026 1:05:00 AM", {17, 12, 26, 1, 5, 0, 0}},
      {"Thu, Dec 17 2026 12:30:00 PM", {17, 12, 26, 12, 30, 0, 0}},  // noon
      {"Thu, Dec 17 2026 12:30:00 AM", {17, 12, 26, 0, 30, 0, 0}},   // half past midnight
      {"x dec 17 11:57:58 2026", {17, 12, 26, 11, 57, 58, 0}},
      {"x December 17 11:57:58 2026", {17, 12, 26, 11, 57, 58, 0}},
      {"x J 17 11:57:58 2026", {17, 1, 26, 11, 57, 58, 0}},  // a prefix: the first month it starts
      {"x MAR 1 0:0:0 1999", {1, 3, -1, 0, 0, 0, 0}},
      {"x Feb 30 10:00:00 2025", {2, 3, 25, 10, 0, 0, 0}},  // normalised
      {",,Thu,, Dec::17   11:57:58,2026", {17, 12, 26, 11, 57, 58, 0}},
  };
  for (const Case& c : cases) {
    DalTimeStamp t{9, 9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(ParseDateText(c.text, &t)) << c.text;
    EXPECT_EQ(Show(t), Show(c.want)) << c.text;
  }
}

TEST_F(SmsTime, ParseDateTextRefusesBadTexts) {
  std::string longText = "Thu Dec 17 " + std::string(120, ' ') + "11:57:58 2026 +0";  // cut at 99 characters
  std::string unterminated(150, 'D');
  const char* cases[] = {
      "Thu, Dec 17 2026 1:05:00",  // no word after the seconds
      "Thu Dec 17 11:57:58",       // no year
      "Thu Dez 17 11:57:58 2026",  // no such month
      "Thu Decembers 17 11:57:58 2026",
      "",
      "Thu",
      longText.c_str(),
      unterminated.c_str(),
  };
  for (const char* text : cases) {
    DalTimeStamp t{9, 9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(ParseDateText(text, &t)) << text;
    EXPECT_EQ(Show(t), Show({9, 9, 9, 9, 9, 9, 9})) << text;
  }
}

TEST_F(SmsTime, FormatCTimeIsTheCtimeFormWithTheZone) {
  struct Case {
    DalTimeStamp time;
    const char* want;
  } cases[] = {
      {{17, 12, 26, 11, 57, 58, 0}, "Thu Dec 17 11:57:58 2026 +0"},
      {{7, 12, 26, 1, 2, 3, -8}, "Mon Dec  7 01:02:03 2026 -8"},
      {{1, 1, 0, 0, 0, 0, 12}, "Sat Jan  1 00:00:00 2000 +12"},
      {{31, 12, 26, 23, 59, 60, 0}, "Fri Jan  1 00:00:00 2027 +0"},  // normalised
  };
  for (const Case& c : cases) {
    CSmsMessage m;
    m.SetTime(c.time);
    EXPECT_EQ(m.FormatCTime(), c.want);
  }
}

TEST_F(SmsTime, FormatCTimeReadsBack) {
  const DalTimeStamp times[] = {
      {17, 12, 26, 11, 57, 58, 5}, {7, 3, 9, 9, 5, 1, -3}, {29, 2, 24, 23, 59, 59, 0},
      {26, 10, 25, 2, 30, 0, 0},  // in the hour the clocks go back in the zone below
  };
  for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"}) {
    SetZone(zone);
    for (const DalTimeStamp& t : times) {
      CSmsMessage written;
      written.SetTime(t);
      CSmsMessage read;
      read.SetTimeFromText(written.FormatCTime());
      DalTimeStamp want = t;
      want.timeZone = 0;
      EXPECT_EQ(Show(read.GetTime()), Show(want)) << zone << " " << written.FormatCTime();
    }
  }
}

TEST_F(SmsTime, UnreadableDateTextGivesTheCurrentTime) {
  SetZone("CET-1");
  SetWall(2026, 12, 17, 10, 0, 5);
  CSmsMessage m;
  m.SetTime({1, 2, 3, 4, 5, 6, 7});
  m.SetTimeFromText("Thu, Dec 17 2026 1:05:00");
  EXPECT_EQ(Show(m.GetTime()), Show({17, 12, 26, 11, 0, 5, 0}));  // local time, zone 0
  m.SetTimeFromText("Thu Dec 17 11:57:58 2026 +8");
  EXPECT_EQ(Show(m.GetTime()), Show({17, 12, 26, 11, 57, 58, 0}));

  SetWall(2027, 1, 2, 3, 4, 5);
  EXPECT_EQ(Show(CSmsMessage().GetTime()), Show({2, 1, 27, 4, 4, 5, 0}));  // a new message's time
}

TEST_F(SmsTime, FormatTimeUsesTheLocaleForms) {
  CSmsMessage m;
  m.SetTime({17, 12, 26, 13, 5, 9, 4});
  EXPECT_EQ(m.FormatTime(), "Thu 12/17/26 13:05:09");  // the C locale's %a %x %X
  SetZone("EST5");  // the fields are shown as they stand, in any zone
  EXPECT_EQ(m.FormatTime(), "Thu 12/17/26 13:05:09");
  m.SetTime({0, 1, 27, 0, 0, 0, 0});  // day 0: the last day of the month before
  EXPECT_EQ(m.FormatTime(), "Thu 12/31/26 00:00:00");
}

}  // namespace
