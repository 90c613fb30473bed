/*
 * Checks the filters that strip unwanted characters from typed phone numbers, for one number and
 * for a list. The fixture loads the resource library that holds the character sets and makes it
 * current, since the first two filters name their sets by resource ID. Each case compares both the
 * filtered text and the flag that says whether anything changed.
 */
#include "common/input_filter.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/folders.h"
#include "platform/resources.h"

namespace {

// The shipped resource library is the current module (it holds the number sets).
class InputFilter : public ::testing::Test {
 protected:
  InputFilter() {
    platform::SetProgramFolder(QORWW_BIN_DIR);
    module_ = platform::LoadResourceLibrary("qorww_RC.DLL");
    platform::SetCurrentResourceModule(module_);
  }
  // Undoes the constructor in reverse: the module stops being current before it is freed, so no
  // freed handle stays in use.
  ~InputFilter() override {
    platform::SetCurrentResourceModule(nullptr);
    platform::FreeResourceLibrary(module_);
    platform::SetProgramFolder({});
  }
  platform::ResModuleHandle module_;
};

TEST_F(InputFilter, FilterInputTextKeepsNumberCharactersAndALeadingPlus) {
  // The constructor does not check the load, so each test does it before it relies on the sets.
  ASSERT_NE(module_, nullptr);
  struct Case {
    const char* in;
    const char* out;
    bool changed;
  } cases[] = {
      {"12a+3", "123", true},
      {"+12+3", "+123", true},
      {"*100#", "*100#", false},
      {"+49 (30) 123-45", "+493012345", true},
      {"", "", false},
      {"+", "+", false},
      {"++", "+", true},
      {"a+1", "+1", true},  // the plus is first once the letter has gone
      {"\xC3\xA9" "1", "1", true},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(FilterInputText(kIdNumberChars, '+', &text), c.changed) << c.in;
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST_F(InputFilter, FilterInputListFiltersEachNumberOfTheList) {
  ASSERT_NE(module_, nullptr);
  struct Case {
    const char* in;
    const char* out;
    bool changed;
  } cases[] = {
      {"+1;+2,3", "+1;+23", true},
      {"+123;+456", "+123;+456", false},
      {"1+2", "12", true},
      {";+1;;+2+", ";+1;;+2", true},
      {"", "", false},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    // A plus is kept at the start of each number. The comma is no separator here, so "+2,3"
    // becomes "+23", while empty entries between semicolons stay.
    EXPECT_EQ(FilterInputList(kIdNumberChars, kIdNumberSeparators, &text), c.changed) << c.in;
    EXPECT_EQ(text, c.out) << c.in;
  }
}

// The sets are passed as text, so this test needs no resource module.
TEST(InputFilterSets, RemoveInvalidCharsWithGivenSets) {
  std::string text = "a1b2";
  EXPECT_TRUE(RemoveInvalidChars(&text, "12"));
  EXPECT_EQ(text, "12");
  // Nothing is left to remove, so the second call reports no change.
  EXPECT_FALSE(RemoveInvalidChars(&text, "12"));
  std::string list;
  FilterListSegments(&list, ",", "0123456789+", "+1,x+2,3+");
  // Each part is filtered alone: "x+2" loses its letter and then starts with the plus, while "3+"
  // loses a plus that is not in front.
  EXPECT_EQ(list, "+1,+2,3");
}

}  // namespace
