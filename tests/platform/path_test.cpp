/*
 * Checks how Windows path texts map onto a case-sensitive host file system, along with wildcards,
 * file searches, name checks and known folders. The PathTest cases point QORWW_ROOT at a temporary
 * folder, so that C: lands in its drive_c and %WIN_DIR% in its windows folder. Many cases write a
 * file in one spelling, ask for it in another and expect the spelling on disk.
 */
#include "platform/path.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace {

using platform::fs::path;
using testutil::ScopedEnv;
using testutil::TempFolder;

// The order of the members matters: root_ is built from dir_.Path(), so dir_ must be declared
// first.
class PathTest : public ::testing::Test {
 protected:
  PathTest() : root_("QORWW_ROOT", dir_.Path().c_str()) {}
  TempFolder dir_;
  ScopedEnv root_;
};

// Either slash, doubled separators and . components lead to the same file. Matching stops at the
// first component that does not exist: program files becomes Program Files, but New Folder and
// A.txt after it stay as typed.
TEST_F(PathTest, ResolvesDrivesPlaceholdersAndMixedCase) {
  dir_.Write("drive_c/Program Files/Kallivo/modems.ini", "x");
  dir_.Write("windows/Inf/oem3.inf", "x");
  dir_.Write("windows/system32/drivers/card.sys", "x");
  const path r = dir_.Path();
  struct Case {
    const char* text;
    path want;
  } cases[] = {
      {"C:\\Program Files\\Kallivo\\modems.ini", r / "drive_c/Program Files/Kallivo/modems.ini"},
      {"c:/PROGRAM FILES/kallivo/MODEMS.INI", r / "drive_c/Program Files/Kallivo/modems.ini"},
      {"C:\\\\Program Files//Kallivo\\.\\modems.ini", r / "drive_c/Program Files/Kallivo/modems.ini"},
      {"%WIN_DIR%\\INF\\OEM3.INF", r / "windows/Inf/oem3.inf"},
      {"%win_sys_dir%\\Drivers\\Card.SYS", r / "windows/system32/drivers/card.sys"},
      // What does not exist is kept as given from there on.
      {"C:\\program files\\New Folder\\A.txt", r / "drive_c/Program Files/New Folder/A.txt"},
      {"C:\\Program Files\\Kallivo\\..\\Other", r / "drive_c/Program Files/Other"},
      {"C:", r / "drive_c"},
  };
  for (const auto& c : cases) {
    auto got = platform::ResolveWindowsPath(c.text);
    ASSERT_TRUE(got) << c.text;
    EXPECT_EQ(*got, c.want) << c.text;
  }
}

TEST_F(PathTest, ExactMatchWinsOverOtherCase) {
  dir_.Write("windows/Setup.log", "exact");
  dir_.Write("windows/SETUP.LOG", "other");
  EXPECT_EQ(*platform::ResolveWindowsPath("%WIN_DIR%\\SETUP.LOG"), dir_.Path() / "windows/SETUP.LOG");
  EXPECT_EQ(*platform::ResolveWindowsPath("%WIN_DIR%\\Setup.log"), dir_.Path() / "windows/Setup.log");
  // Neither spelling: the first one in byte order.
  EXPECT_EQ(*platform::ResolveWindowsPath("%WIN_DIR%\\setup.log"), dir_.Path() / "windows/SETUP.LOG");
}

// C:\..\registry would leave drive_c and is refused, whereas Kallivo\..\Other in the earlier test
// stays inside it and resolves.
TEST_F(PathTest, RefusesOtherDrivesSharesAndClimbingOut) {
  for (const char* text : {"D:\\x", "\\\\server\\share\\x", "C:\\..\\registry", "%WIN_DIR%\\..\\..\\etc", ""})
    EXPECT_FALSE(platform::ResolveWindowsPath(text)) << text;
}

TEST_F(PathTest, RelativeAndHostAbsoluteTexts) {
  dir_.Write("base/Logos/About.bmp", "x");
  EXPECT_EQ(*platform::ResolveWindowsPath("logos\\about.BMP", dir_.Path() / "base"),
            dir_.Path() / "base/Logos/About.bmp");
  // An absolute host path is accepted too, and matched without case: BASE/logos finds base/Logos.
  EXPECT_EQ(*platform::ResolveWindowsPath((dir_.Path() / "BASE/logos").string()), dir_.Path() / "base/Logos");
}

// *.* also matches a name without a dot and setup.* matches setup, but *.txt does not match txt. A
// ? takes one character, not one byte: the two UTF-8 bytes \xC3\xA9 count as one.
TEST(Wildcard, MatchesAsWindowsDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "oem3.inf", true},      {"*.*", "README", true},        {"*.*", ".hidden", true},
      {"*", "anything.at.all", true}, {"OEM*.INF", "oem12.inf", true}, {"OEM*.INF", "oem.inf", true},
      {"OEM*.INF", "oem3.pnf", false}, {"OEM*.INF", "xoem3.inf", false}, {"oem?.inf", "OEM7.INF", true},
      {"oem?.inf", "oem17.inf", false}, {"*.inf", "a.inf.bak", false}, {"a*b*c", "aXbYbZc", true},
      {"setup.*", "setup", true},     {"setup.*", "setup.exe", true},  {"*.txt", "txt", false},
      {"?", "\xC3\xA9", true},         {"abc", "ABC", true},             {"abc", "abcd", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST_F(PathTest, FindMatchingFilesInLastComponentOnly) {
  dir_.Write("windows/Inf/oem3.inf", "x");
  dir_.Write("windows/Inf/OEM10.INF", "x");
  dir_.Write("windows/Inf/oem3.PNF", "x");
  dir_.Write("windows/Inf/machine.inf", "x");
  dir_.Write("windows/Inf/noext", "x");
  std::filesystem::create_directories(dir_.Path() / "windows/Inf/oemdir.inf");
  const path inf = dir_.Path() / "windows/Inf";

  // oemdir.inf fits the pattern but is a folder, so it is left out. The names are not sorted by
  // number: 10 comes before 3.
  EXPECT_EQ(platform::FindMatchingFiles("%WIN_DIR%\\inf\\OEM*.INF"),
            (std::vector<path>{inf / "OEM10.INF", inf / "oem3.inf"}));
  // Five files, noext included; the true in the next call adds the folder oemdir.inf and makes
  // six.
  EXPECT_EQ(platform::FindMatchingFiles("%WIN_DIR%\\INF\\*.*").size(), 5u);
  EXPECT_EQ(platform::FindMatchingFiles("%WIN_DIR%\\INF\\*.*", {}, true).size(), 6u);
  EXPECT_EQ(platform::FindMatchingFiles("%WIN_DIR%\\INF\\MACHINE.INF"), (std::vector<path>{inf / "machine.inf"}));
  // Inf/oem3.inf exists, but a wildcard in a folder part is not expanded.
  EXPECT_TRUE(platform::FindMatchingFiles("%WIN_DIR%\\I*\\oem3.inf").empty());
  EXPECT_TRUE(platform::FindMatchingFiles("%WIN_DIR%\\Missing\\*.*").empty());
}

// Only the exact names . and .. are refused for their dots, so ... and a..b pass.
TEST(SafeName, RefusesNamesThatLeaveTheirFolder) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"Vodafone D2", true}, {"phone.csv", true}, {"..", false},       {".", false},
      {"", false},           {"../x", false},      {"..\\x", false},    {"/etc/passwd", false},
      {"C:x", false},        {"a\nb", false},      {"...", true},       {"a..b", true},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::IsSafeName(c.name), c.safe) << c.name;
}

TEST(SafeName, JoinsNamesAndRelativePaths) {
  TempFolder dir;
  dir.Write("Logos/Splash.BMP", "x");
  EXPECT_EQ(*platform::JoinName(dir.Path(), "LOGOS"), dir.Path() / "Logos");
  EXPECT_EQ(*platform::JoinName(dir.Path(), "new.txt"), dir.Path() / "new.txt");
  EXPECT_FALSE(platform::JoinName(dir.Path(), ".."));
  EXPECT_EQ(*platform::JoinRelative(dir.Path(), "logos\\splash.bmp"), dir.Path() / "Logos/Splash.BMP");
  // The second text drops from logos back to the base and then leaves it.
  for (const char* bad : {"..\\x", "logos\\..\\..\\x", "\\etc\\passwd", "/etc/passwd", "C:\\x", ""})
    EXPECT_FALSE(platform::JoinRelative(dir.Path(), bad)) << bad;
}

// The user's start menu and desktop follow the XDG variables, while the system folder and the
// all-users menu stay under QORWW_ROOT. The test creates none of these folders first.
TEST_F(PathTest, FolderIds) {
  ScopedEnv data("XDG_DATA_HOME", "/data/home");
  ScopedEnv desk("XDG_DESKTOP_DIR", "/desk");
  EXPECT_EQ(*platform::FolderPath(platform::FolderId::kSystem), dir_.Path() / "windows/system32");
  EXPECT_EQ(*platform::FolderPath(platform::FolderId::kStartMenuUser), path("/data/home/applications"));
  EXPECT_EQ(*platform::FolderPath(platform::FolderId::kStartMenuAllUsers), dir_.Path() / "windows/Start Menu");
  EXPECT_EQ(*platform::FolderPath(platform::FolderId::kDesktop), path("/desk"));
}

}  // namespace
