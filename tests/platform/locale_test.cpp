/*
 * Holds the locale functions to exact results, mostly through tables that pair an input with the
 * text or number wanted. One group turns locale names and environment variables into language ids,
 * another turns number settings into records and texts, and the last two write byte sizes and time
 * spans. Tests that depend on the user's locale set the variables themselves, so the machine's own
 * settings don't decide the outcome.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace {

using testutil::ScopedEnv;

TEST(Locale, LanguageIdsFromLocaleNames) {
  // The codeset after a dot and the modifier after @ play no part, and a hyphen works like an
  // underscore. A known language with an unlisted country falls back to the language, so de_BE
  // gives 0x0407 like de. Names that match nothing, such as xx_YY or german, give 0x0409.
  struct Case {
    const char* name;
    uint16_t id;
  } cases[] = {
      {"de_AT", 0x0C07},       {"de_AT.UTF-8", 0x0C07}, {"de_DE.UTF-8@euro", 0x0407}, {"fr_CA.utf8", 0x0C0C},
      {"C", 0x0409},           {"POSIX", 0x0409},       {"C.UTF-8", 0x0409},          {"", 0x0409},
      {"en_GB", 0x0809},       {"de", 0x0407},          {"de_BE", 0x0407},            {"pt_BR", 0x0416},
      {"zh_TW.Big5", 0x0404},  {"xx_YY", 0x0409},       {"ja_JP.eucJP", 0x0411},      {"sv-FI", 0x081D},
      {"es_ES", 0x0C0A},       {"nb_NO", 0x0414},       {"german", 0x0409},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::LanguageIdFromLocaleName(c.name), c.id) << c.name;
  EXPECT_EQ(platform::LocaleNameOfLanguageId(0x0C07), "de_AT");
  // The reverse lookup has no such fallback: an unknown id gives no name.
  EXPECT_FALSE(platform::LocaleNameOfLanguageId(0x7777));
}

TEST(Locale, UserLanguageTakesTheFirstVariableSet) {
  ScopedEnv all("LC_ALL", nullptr), msg("LC_MESSAGES", nullptr), lang("LANG", nullptr);
  EXPECT_EQ(platform::UserLanguageId(), 0x0409);
  setenv("LANG", "fr_CA.UTF-8", 1);
  EXPECT_EQ(platform::UserLanguageId(), 0x0C0C);
  setenv("LC_MESSAGES", "de_AT", 1);
  EXPECT_EQ(platform::UserLanguageId(), 0x0C07);
  // "C" counts as set, so it wins over LC_MESSAGES and gives 0x0409 instead of falling through to
  // de_AT.
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(platform::UserLanguageId(), 0x0409);
  setenv("LC_ALL", "", 1);  // empty counts as not set
  EXPECT_EQ(platform::UserLanguageId(), 0x0C07);
}

TEST(Locale, GroupingTexts) {
  // POSIX repeats the last group size by itself, while the Windows text needs a closing 0 for
  // that: "\3" becomes "3;0". The byte 0x7F ends grouping, so "\3\x7F" becomes "3" with no 0.
  struct Case {
    std::string posix;
    const char* windows;
  } cases[] = {
      {"", "0"}, {"\3", "3;0"}, {"\3\3", "3;3;0"}, {"\3\2", "3;2;0"}, {"\3\x7F", "3"}, {"\x7F", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::WindowsGroupingText(c.posix), c.windows);
}

TEST(Locale, CLocaleGivesTheEnglishUsItems) {
  ScopedEnv all("LC_ALL", "C");
  auto items = platform::GetLocaleNumberItems(platform::kLocaleUserDefault);
  ASSERT_TRUE(items);
  EXPECT_EQ(items->decimals, 2);
  EXPECT_EQ(items->leadingZero, 1);
  EXPECT_EQ(items->grouping, "3;0");
  EXPECT_EQ(items->decimalSeparator, ".");
  EXPECT_EQ(items->thousandSeparator, ",");
  EXPECT_EQ(items->negativeMode, 1);
  EXPECT_EQ(platform::GetLocaleItem(platform::kLocaleUserDefault, platform::LocaleItem::kGrouping), "3;0");
  EXPECT_EQ(platform::GetLocaleItem(platform::kLocaleUserDefault, platform::LocaleItem::kNegativeNumber), "1");
  EXPECT_FALSE(platform::GetLocaleNumberItems(0x7777));
}

TEST(Locale, FormatsNumberTexts) {
  // Grouping 3 repeats threes, 32 means one three and then twos (12,34,56,789), and 0 means no
  // groups. The last field places the minus: 0 gives (5.00), 1 gives -5.00, 3 gives 5.00-.
  platform::NumberFormatRecord us{2, 1, 3, ".", ",", 1};
  platform::NumberFormatRecord de{0, 1, 3, ",", ".", 1};
  platform::NumberFormatRecord in{2, 0, 32, ".", ",", 0};
  platform::NumberFormatRecord none{1, 1, 0, ".", ",", 3};
  // Halves round away from zero, and rounding comes before grouping: 999.995 carries into
  // 1,000.00. A value that rounds to zero loses its minus, as -0.001 shows.
  struct Case {
    const char* value;
    const platform::NumberFormatRecord* fmt;
    const char* want;
  } cases[] = {
      {"1234567", &us, "1,234,567.00"},  {"-1234.567", &us, "-1,234.57"}, {"999.995", &us, "1,000.00"},
      {"0", &us, "0.00"},                {"123", &us, "123.00"},          {"-2147483648", &de, "-2.147.483.648"},
      {"1000", &de, "1.000"},            {"12", &de, "12"},               {"0.5", &in, ".50"},
      {"123456789", &in, "12,34,56,789.00"}, {"-5", &in, "(5.00)"},       {"-0.001", &us, "0.00"},
      {"1234567", &none, "1234567.0"},   {"-1.25", &none, "1.3-"},        {".5", &us, "0.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::FormatNumberText(c.value, *c.fmt), c.want) << c.value;
  // At least one digit is required, so ".5" passes above but "." fails here. Exponents, separators
  // and leading blanks are refused too.
  for (const char* bad : {"", "-", "1e5", "1,000", "--1", "1.2.3", " 1", "."})
    EXPECT_FALSE(platform::FormatNumberText(bad, us)) << bad;
  platform::NumberFormatRecord badGrouping = us;
  badGrouping.grouping = 33;
  EXPECT_FALSE(platform::FormatNumberText("1", badGrouping));
}

TEST(Locale, ByteSizesInTheShellForm) {
  // Three digits are kept and the rest is cut. From KB up, the unit changes at 1000, not 1024:
  // 1023999 is 999 KB, but 1024000 is exactly 1000 KB and becomes 0.97 MB.
  struct Case {
    uint64_t bytes;
    const char* want;
  } cases[] = {
      {0, "0 bytes"},
      {532, "532 bytes"},
      {1023, "1023 bytes"},
      {1024, "1.00 KB"},
      {1340, "1.30 KB"},  // 1.308..: cut, not rounded
      {10239, "9.99 KB"},
      {10240, "10.0 KB"},
      {23506, "22.9 KB"},
      {102400, "100 KB"},
      {1023999, "999 KB"},
      {1024000, "0.97 MB"},
      {1048576, "1.00 MB"},
      {2400016, "2.28 MB"},
      {2400000000ULL, "2.23 GB"},
      {1099511627776ULL, "1.00 TB"},
      {UINT64_MAX, "15.9 EB"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::FormatByteSizeText(c.bytes), c.want) << c.bytes;
}

TEST(Locale, TimeIntervalsInTheShellForm) {
  struct Case {
    uint64_t ms;
    // The digits are spent from the largest unit down, and what is left over becomes zeros: 74000
    // ms with 2 digits spends one on the minute and one on the tens of seconds, giving 1 min 10
    // sec.
    int digits;
    const char* want;
  } cases[] = {
      {34000, 3, "34 sec"},       {34000, 2, "34 sec"},       {34000, 1, "30 sec"},
      {74000, 3, "1 min 14 sec"}, {74000, 2, "1 min 10 sec"}, {74000, 1, "1 min"},
      {125000, 1000000, "2 min 5 sec"}, {3725999, 1000000, "1 hr 2 min 5 sec"},
      {3605000, 1000000, "1 hr 5 sec"}, {0, 3, "0 sec"},  {999, 3, "0 sec"},
      {90000000, 1000000, "25 hr"},     {3725000, 2, "1 hr 2 min"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::FormatTimeIntervalText(c.ms, c.digits), c.want) << c.ms;
}

}  // namespace
