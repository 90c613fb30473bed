// An icon list's label broken into lines that fit the list: at the blanks, a word too wide
// for a line on a line of its own, and read back as the one line it was.
#include <gtest/gtest.h>

#include <string>

#include "ui/icon_list_label.h"

namespace {

TEST(IconListLabel, BreaksAtTheBlanksThatKeepEachLineWithinTheWidth) {
  const auto chars = [](const std::string& line) { return static_cast<int>(line.size()); };
  const struct {
    std::string text;
    int width;
    std::string wrapped;
  } cases[] = {
      {"SIM SMS (2/40%)", 20, "SIM SMS (2/40%)"},
      {"(4/250) SIM Phonebook", 12, "(4/250) SIM\nPhonebook"},
      {"(4/250) SIM Phonebook", 7, "(4/250)\nSIM\nPhonebook"},  // "Phonebook" is wider than a line
      {"Saved Phonebook", 15, "Saved Phonebook"},  // exactly the width
      {"a  b", 2, "a \nb"},  // each break stands for one blank
      {"", 5, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::WrapLabel(c.text, c.width, chars), c.wrapped) << c.text << " in " << c.width;
}

}  // namespace
