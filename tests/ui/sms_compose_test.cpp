// The composer's rules without a window: recipients, Send, the characters and blocks of a
// text as the codec counts them, the counter line and Lookup's append.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/sms_compose.h"

namespace {

using Lines = std::vector<std::string>;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(SmsCompose, RecipientsAreCutAtTheSeparatorsAndChecked) {
  const struct {
    const char* to;
    Lines recipients;
    bool allValid;
  } cases[] = {
      {"+4917012345;0301234", {"+4917012345", "0301234"}, true},
      {"123;", {"123"}, true},
      {"123;;456", {"123", "", "456"}, false},
      {";;", {"", ""}, false},
      {";", {""}, false},
      {"", {}, false},
      {"+", {"+"}, false},
      {"1+2", {"1+2"}, false},
      {"++1", {"++1"}, false},
      {" 12", {" 12"}, false},  // blanks stay, and are no digits
      {"12*3", {"12*3"}, false},
      {"Info123", {"Info123"}, false},  // an alphanumeric reply address
  };
  for (const auto& c : cases) {
    const Lines recipients = ui::SplitRecipients(c.to, ";");
    EXPECT_EQ(recipients, c.recipients) << c.to;
    EXPECT_EQ(ui::CanSendMessage(c.to, ";", "hello"), c.allValid) << c.to;
  }
  EXPECT_FALSE(ui::CanSendMessage("123", ";", ""));  // no text
  EXPECT_EQ(ui::SplitRecipients("1,2;3", ",;"), (Lines{"1", "2", "3"}));
}

TEST(SmsCompose, CharactersAndBlocksAreCountedAsTheCodecCounts) {
  const std::string cyrillic = "\xD0\xB6";  // ж: UCS-2
  const struct {
    std::string text;
    size_t characters;
    int blocks;
  } cases[] = {
      {std::string(160, 'a'), 160, 1},
      {std::string(161, 'a'), 161, 2},
      {std::string(200, 'a'), 200, 2},
      {Repeat(cyrillic, 70), 70, 1},
      {Repeat(cyrillic, 71), 71, 2},
      {Repeat("\xC3\xA9", 160), 160, 1},         // é is one GSM septet, two UTF-8 bytes
      {Repeat("\xE2\x82\xAC", 80), 160, 1},      // € takes the escape: two septets
      {Repeat("\xE2\x82\xAC", 81), 162, 2},
      {"\xF0\x9F\x98\x80" + std::string("a"), 3, 1},  // beyond the basic plane: two units
      {"", 0, 0},
      {std::string(40000, 'a'), 40000, 0},  // more than the codec splits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::SmsCharacterCount(c.text), c.characters) << c.text.substr(0, 20);
    EXPECT_EQ(ui::SmsBlockCount(c.text), c.blocks) << c.text.substr(0, 20);
  }
}

TEST(SmsCompose, CounterShowsBlocksOnlyAfterACalculation) {
  const Lines formats = {"%d characters", " %d characters (%d message blocks)"};
  EXPECT_EQ(ui::SmsCounterText(formats, "", -1), "");
  EXPECT_EQ(ui::SmsCounterText(formats, "", 1), "");
  EXPECT_EQ(ui::SmsCounterText(formats, "hello", -1), "5 characters");
  EXPECT_EQ(ui::SmsCounterText(formats, std::string(200, 'x'), 2), " 200 characters (2 message blocks)");
  EXPECT_EQ(ui::SmsCounterText(formats, "\xD0\xB6\xD0\xB6", 0), " 2 characters (0 message blocks)");
  // A format of the library is filled, never interpreted further.
  EXPECT_EQ(ui::SmsCounterText({"%s %d %n %d %d"}, "ab", -1), "%s 2 %n 0 %d");
  EXPECT_EQ(ui::SmsCounterText({}, "ab", -1), "");
}

TEST(SmsCompose, LookupAppendsAfterASeparator) {
  EXPECT_EQ(ui::AppendRecipients("123", "456;789", ";"), "123;456;789");
  EXPECT_EQ(ui::AppendRecipients("", "456;789", ";"), "456;789");
  EXPECT_EQ(ui::AppendRecipients("123;", "456", ";"), "123;456");  // no empty recipient between
}

}  // namespace
