/*
 * Checks how options travel between a COptions object and the profile's registry section: the
 * defaults on a fresh profile, which fields Save writes and in what order, and which are only
 * loaded. The window rectangle and the SMS reference number have their own store paths and their
 * own tests. The fixture points the profile at one key before each test and clears that setting
 * afterwards. One table of integer fields drives both the default checks and the round trip.
 */
#include "common/options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app_profile.h"
#include "platform/registry.h"
#include "tests/platform/registry_test_util.h"

namespace {

using namespace platform;

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetProfileRegistryKey("Quillon", "Kallivo"); }
  void TearDown() override { SetProfileRegistryKey("", ""); }

  // The value names of the section in the order they were first written.
  static std::vector<std::string> StoredNames() {
    std::vector<std::string> names;
    HKEY key = nullptr;
    // A section that was never written has no key, so failing to open it gives an empty list,
    // which the tests read as "nothing stored".
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Quillon\\Kallivo\\Settings", KEY_READ, &key) != ERROR_SUCCESS) {
      return names;
    }
    RegValue v;
    for (DWORD i = 0; RegEnumValue(key, i, &v) == ERROR_SUCCESS; ++i) names.push_back(v.name);
    RegCloseKey(key);
    return names;
  }

  // Built before SetUp and destroyed after TearDown, so the profile key is set and cleared while
  // the temporary registry is still in place.
  regtest::TempRegistryHome home_;
};

// Every integer field with its default.
struct FieldDefault {
  const char* name;
  int32_t COptions::*field;
  int32_t value;
};
// Row order matters. Rows 0 to 22, up to DisconnectOnShutdown, are compared after a save and load,
// and their names must be in the order Save writes them. The last three behave differently and
// must stay at the end; a new saved field also means changing the bound 23 in the test below.
const FieldDefault kIntDefaults[] = {
    {"CellBroadcastEnable", &COptions::CellBroadcastEnable, 0},
    {"SMSSound", &COptions::SMSSound, 1},
    {"SMSValidPeriod", &COptions::SMSValidPeriod, 4},
    {"Confirm", &COptions::Confirm, 1},
    {"ConfirmDisconnect", &COptions::ConfirmDisconnect, 0},
    {"Splash", &COptions::Splash, 1},
    {"SplashOnShutdown", &COptions::SplashOnShutdown, 1},
    {"SuppressFwPrompt", &COptions::SuppressFwPrompt, 0},
    {"AutoLaunch", &COptions::AutoLaunch, 1},
    {"AutoLaunchMinimized", &COptions::AutoLaunchMinimized, 0},
    {"AllowBackground", &COptions::AllowBackground, 1},
    {"HideMinimized", &COptions::HideMinimized, 1},
    {"ShowDarararar", &COptions::ShowDarararar, 1},
    {"HideTrayInBackground", &COptions::HideTrayInBackground, 0},
    {"ResetCardOnStartup", &COptions::ResetCardOnStartup, 0},
    {"RadioAutoOn", &COptions::RadioAutoOn, 1},
    {"RadioAskMe", &COptions::RadioAskMe, 0},
    {"RadioAutoOff", &COptions::RadioAutoOff, 1},
    {"RadioReset", &COptions::RadioReset, 0},
    {"ShowFragCount", &COptions::ShowFragCount, 0},
    {"ShowSendErrors", &COptions::ShowSendErrors, 0},
    {"GprsAutoStart", &COptions::GprsAutoStart, 1},
    {"DisconnectOnShutdown", &COptions::DisconnectOnShutdown, 1},
    {"GprsReConnect", &COptions::GprsReConnect, 0},
    {"GprsAlwaysRetry", &COptions::GprsAlwaysRetry, 0},
    {"GprsForceCoverage", &COptions::GprsForceCoverage, 0},
};

void ExpectDefaults(const COptions& o) {
  for (const FieldDefault& f : kIntDefaults) EXPECT_EQ(o.*f.field, f.value) << f.name;
  EXPECT_EQ(o.CellBroadcastMsgClasses, "");
  EXPECT_EQ(o.GprsAutoStartEntry, "");
  EXPECT_EQ(o.WindowRect.left, 0);
  EXPECT_EQ(o.WindowRect.top, 0);
  EXPECT_EQ(o.WindowRect.right, 0);
  EXPECT_EQ(o.WindowRect.bottom, 0);
}

TEST_F(OptionsTest, DefaultsBeforeAndAfterLoadingAFreshProfile) {
  COptions o;
  {
    SCOPED_TRACE("constructed");
    ExpectDefaults(o);
  }
  o.Load();
  {
    SCOPED_TRACE("loaded");
    ExpectDefaults(o);
  }
  EXPECT_TRUE(StoredNames().empty()) << "loading writes nothing";
}

TEST_F(OptionsTest, SaveWritesExactlyThePagesFieldsInOrderAndLoadReadsThemBack) {
  COptions o;
  // Each field gets a value unlike its default, 0 where the default is non-zero and 7 where it is
  // 0, so a field that is skipped by Save or Load cannot pass by still holding its default.
  for (const FieldDefault& f : kIntDefaults) o.*f.field = f.value ? 0 : 7;
  o.CellBroadcastMsgClasses = "0,1,50";
  o.GprsAutoStartEntry = "My APN";
  o.WindowRect = {1, 2, 3, 4};
  o.Save();
  std::vector<std::string> expected = {"CellBroadcastEnable", "CellBroadcastMsgClasses"};
  // Starts at 1 because row 0 is already listed, with the text field CellBroadcastMsgClasses
  // stored between rows 0 and 1.
  for (size_t i = 1; i < 23; ++i) expected.push_back(kIntDefaults[i].name);
  expected.push_back("GprsAutoStartEntry");
  expected.push_back("GprsReConnect");
  EXPECT_EQ(StoredNames(), expected);
  EXPECT_EQ(GetProfileInt(kOptionsSection, "GprsReConnect", 5), 7u) << "Save writes the field as held";

  COptions back;
  back.Load();
  // GprsReConnect, row 23, is left out although it was saved as 7: Load does not take over its
  // stored value, as the next test shows.
  for (size_t i = 0; i < 23; ++i) {
    EXPECT_EQ(back.*kIntDefaults[i].field, o.*kIntDefaults[i].field) << kIntDefaults[i].name;
  }
  EXPECT_EQ(back.CellBroadcastMsgClasses, "0,1,50");
  EXPECT_EQ(back.GprsAutoStartEntry, "My APN");
  EXPECT_EQ(back.GprsAlwaysRetry, 0) << "not saved";
  EXPECT_EQ(back.WindowRect.right, 0) << "not saved by Save";
}

// GprsReConnect is written by Save but comes back as 0 even when 1 is stored. The other two
// switches are the reverse: Load takes them over and Save leaves them alone.
TEST_F(OptionsTest, StoredSwitchesOutsideThePages) {
  WriteProfileInt(kOptionsSection, "GprsReConnect", 1);
  WriteProfileInt(kOptionsSection, "GprsAlwaysRetry", 1);
  WriteProfileInt(kOptionsSection, "GprsForceCoverage", 1);
  WriteProfileString(kOptionsSection, "WindowRect", "5,6,7,8");
  COptions o;
  o.Load();
  EXPECT_EQ(o.GprsReConnect, 0);
  EXPECT_EQ(o.GprsAlwaysRetry, 1);
  EXPECT_EQ(o.GprsForceCoverage, 1);
  // Cleared in memory only, so a Save that did write these fields would change the stored 1s and
  // the stored rectangle.
  o.GprsAlwaysRetry = 0;
  o.GprsForceCoverage = 0;
  o.WindowRect = {0, 0, 0, 0};
  o.Save();
  EXPECT_EQ(GetProfileInt(kOptionsSection, "GprsReConnect", 9), 0u) << "the next Save writes 0 back";
  EXPECT_EQ(GetProfileInt(kOptionsSection, "GprsAlwaysRetry", 9), 1u);
  EXPECT_EQ(GetProfileInt(kOptionsSection, "GprsForceCoverage", 9), 1u);
  EXPECT_EQ(GetProfileString(kOptionsSection, "WindowRect", ""), "5,6,7,8");
}

// The stored text holds a width and height while the struct holds edges: "10,20,300,200" loads
// with right 10 + 300 = 310 and bottom 20 + 200 = 220, and saving subtracts again.
TEST_F(OptionsTest, WindowRectIsLeftTopWidthHeight) {
  // Missing or non-numeric parts count as 0 and trailing text is ignored: " 5,-3,x7,8abc" gives
  // width 0 and height 8, so right is 5 and bottom is -3 + 8 = 5. Numbers too large are held at
  // 2147483647, and so is the sum for the right edge, which is why the last row saves a width of 0
  // instead of the one it loaded.
  struct Case {
    const char* stored;  // null: absent
    OptionsRect rect;
    const char* savedBack;
  } cases[] = {
      {"10,20,300,200", {10, 20, 310, 220}, "10,20,300,200"},
      {"10,20", {10, 20, 10, 20}, "10,20,0,0"},
      {nullptr, {0, 0, 0, 0}, "0,0,0,0"},
      {"a,b,c,d", {0, 0, 0, 0}, "0,0,0,0"},
      {" 5,-3,x7,8abc", {5, -3, 5, 5}, "5,-3,0,8"},
      {"1,2,3,4,5", {1, 2, 4, 6}, "1,2,3,4"},
      {"99999999999,0,2147483647,1", {2147483647, 0, 2147483647, 1}, "2147483647,0,0,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    // Rows share one section, so the null row also has to remove what the previous round's
    // SaveWindowRect left there.
    WriteProfileString(kOptionsSection, "WindowRect", c.stored);
    COptions o;
    o.Load();
    EXPECT_EQ(o.WindowRect.left, c.rect.left);
    EXPECT_EQ(o.WindowRect.top, c.rect.top);
    EXPECT_EQ(o.WindowRect.right, c.rect.right);
    EXPECT_EQ(o.WindowRect.bottom, c.rect.bottom);
    o.SaveWindowRect();
    EXPECT_EQ(GetProfileString(kOptionsSection, "WindowRect", ""), c.savedBack);
  }
}

TEST_F(OptionsTest, ConcatRefNumKeepsItsLowEightBits) {
  COptions o;
  EXPECT_EQ(o.GetConcatSmsRefNum(), 0);
  // 300 is 256 + 44, so 44 remains; -1 has all bits set, so its low eight give 255.
  struct {
    int32_t set;
    int32_t got;
  } cases[] = {{255, 255}, {256, 0}, {300, 44}, {-1, 255}};
  for (auto c : cases) {
    o.SetConcatSmsRefNum(c.set);
    EXPECT_EQ(o.GetConcatSmsRefNum(), c.got) << c.set;
  }
  // No Save was called, so the setter itself stores the number, under a single name however often
  // it is set.
  EXPECT_EQ(StoredNames(), std::vector<std::string>{"ConcatSmsRefNum"});
}

}  // namespace
