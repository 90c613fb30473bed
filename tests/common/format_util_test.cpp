/*
 * Checks the texts made for numbers, byte sizes and time spans, and the locale data behind them.
 * LC_ALL is held at "C" for the fixture's lifetime, so the expected separators do not depend on
 * the machine. The locale calls are also tried with an unavailable locale, which must clear the
 * results.
 */
#include "common/format_util.h"

#include <gtest/gtest.h>

#include "tests/platform/temp_folder.h"

namespace {

class FormatUtil : public ::testing::Test {
 protected:
  testutil::ScopedEnv all_{"LC_ALL", "C"};
};

TEST_F(FormatUtil, FormatNumberGroupsWithoutDecimals) {
  struct Case {
    int value;
    const char* want;
  } cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {-1234567, "-1,234,567"},
      {2147483647, "2,147,483,647"}, {-2147483647 - 1, "-2,147,483,648"},
  };
  // The lowest int is among the cases because its positive counterpart does not fit an int.
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value), c.want) << c.value;
}

TEST_F(FormatUtil, UserNumberFormatPointsIntoTheTexts) {
  NUMBERFMT fmt;
  std::string thousand = "stale", decimal = "stale";
  GetUserNumberFormat(&fmt, &thousand, &decimal);
  EXPECT_EQ(fmt.numDigits, 2u);
  EXPECT_EQ(fmt.leadingZero, 1u);
  EXPECT_EQ(fmt.grouping, 3u);
  EXPECT_EQ(fmt.negativeOrder, 1u);
  EXPECT_EQ(thousand, ",");
  EXPECT_EQ(decimal, ".");
  // The structure points into the caller's strings, so they must outlive it and stay unmodified
  // while it is used.
  EXPECT_EQ(fmt.thousandSep, thousand.c_str());
  EXPECT_EQ(fmt.decimalSep, decimal.c_str());

  GetUserNumberFormat(&fmt, &thousand, &decimal, 0x7777);  // not available: cleared
  EXPECT_EQ(fmt.grouping, 0u);
  EXPECT_EQ(fmt.numDigits, 0u);
  EXPECT_EQ(thousand, "");
}

TEST_F(FormatUtil, LocaleStringCountsTheTerminator) {
  std::string out;
  // "3;0" has three characters and the terminator makes four. A result of 0 therefore means
  // failure and not an empty text.
  EXPECT_EQ(GetLocaleString(kLocaleUserDefault, LocaleItem::kGrouping, &out), 4);
  EXPECT_EQ(out, "3;0");
  EXPECT_EQ(GetLocaleString(kLocaleUserDefault, LocaleItem::kDecimalSeparator, &out), 2);
  EXPECT_EQ(out, ".");
  EXPECT_EQ(GetLocaleString(0x7777, LocaleItem::kGrouping, &out), 0);
  EXPECT_EQ(out, "");
}

TEST_F(FormatUtil, SizesAndIntervals) {
  EXPECT_EQ(FormatByteSize(532), "532 bytes");
  // Decimals are cut, not rounded: 1340 / 1024 is 1.308, shown as 1.30.
  EXPECT_EQ(FormatByteSize(1340), "1.30 KB");
  EXPECT_EQ(FormatByteSize(4294967295u), "3.99 GB");
  EXPECT_EQ(FormatTimeInterval(125000), "2 min 5 sec");
  EXPECT_EQ(FormatTimeInterval(3723456), "1 hr 2 min 3 sec");
  EXPECT_EQ(FormatTimeInterval(0), "0 sec");
  // The input is in milliseconds: 4294967 whole seconds are 1193 hours (4294800) and 167 seconds,
  // or 2 min 47 sec.
  EXPECT_EQ(FormatTimeInterval(4294967295u), "1193 hr 2 min 47 sec");
}

}  // namespace
