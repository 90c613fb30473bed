#include "platform/case_fold.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "platform/path.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "temp_folder.h"
#include "tests/platform/registry_test_util.h"

namespace {

using namespace platform;

// A few pairs from the upper-case table beyond ASCII: every script and every UTF-8 length.
TEST(CaseFold, UpperCasesEveryScriptOnce) {
  struct Pair {
    const char* lower;
    const char* upper;
  } pairs[] = {
      {"é", "É"},         {"ÿ", "Ÿ"},        {"ı", "I"},   {"ǆ", "Ǆ"},   {"ά", "Ά"},  {"ς", "Σ"},
      {"ж", "Ж"},         {"ա", "Ա"},        {"ⓐ", "Ⓐ"},  {"ｆ", "Ｆ"}, {"𐐨", "𐐀"}, {"ᾀ", "ᾈ"},
      {"µ", "Μ"},         {"ɐ", "Ɐ"},        {"ꙁ", "Ꙁ"},  {"ა", "Ა"},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(FoldCase(p.lower), FoldCase(p.upper)) << p.lower;
    EXPECT_EQ(FoldCase(p.lower), p.upper) << p.lower;
    EXPECT_TRUE(EqualsNoCase(std::string("x") + p.lower, std::string("X") + p.upper)) << p.lower;
  }
  // No simple upper case: left alone, and never equal to the full upper case.
  EXPECT_EQ(FoldCase("ß"), "ß");
  EXPECT_FALSE(EqualsNoCase("straße", "STRASSE"));
  EXPECT_EQ(UpperCaseChar(U'ß'), U'ß');
  EXPECT_EQ(UpperCaseChar(U'Ä'), U'Ä');
  // Bytes that are not UTF-8 equal only themselves.
  EXPECT_EQ(FoldCase("a\xFF" "b\xC3"), "A\xFF" "B\xC3");
  EXPECT_TRUE(EqualsNoCase("\xFF" "a", "\xFF" "A"));
  EXPECT_FALSE(EqualsNoCase("\xC3", "\xC3\x84"));
  EXPECT_FALSE(EqualsNoCase("ab", "abc"));
  EXPECT_FALSE(EqualsNoCase("[", "{"));  // 0x5B and 0x7B differ only in the case bit
}

// The registry, INI profiles and paths all fold with that one rule.
TEST(CaseFold, RegistryProfilesAndPathsAgree) {
  regtest::TempRegistryHome home;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Ωmega", KEY_ALL_ACCESS, &key, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(RegSetString(key, "Ärger", "1"), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\ωMEGA", KEY_READ, &key), ERROR_SUCCESS);
  std::string v;
  EXPECT_EQ(RegGetString(key, "äRGER", &v), ERROR_SUCCESS);
  RegCloseKey(key);

  testutil::TempFolder dir;
  Profile ini(dir.Write("x.ini", "[Ωmega]\nЖук=1\n"));
  EXPECT_EQ(ini.GetString("ωMEGA", "жУК", "none"), "1");

  dir.Write("Ämter/Файл.ТХТ", "x");
  auto found = ResolveWindowsPath("ämter\\файл.тхт", dir.Path());
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, dir.Path() / "Ämter" / "Файл.ТХТ");
  EXPECT_TRUE(WildcardMatch("*.тхт", "Файл.ТХТ"));
  EXPECT_TRUE(WildcardMatch("ф?йл.*", "ФАЙЛ.txt"));
}

// A hive written under the older rule is brought up to date when a writer opens it, so a
// key whose name the older rule did not fold is still found.
TEST(CaseFold, OlderHiveIsFoldedAgain) {
  regtest::TempRegistryHome home;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Ⓐrmen", KEY_ALL_ACCESS, &key, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(RegSetString(key, "ǆ", "v"), ERROR_SUCCESS);
  RegCloseKey(key);
  // Made by hand into what the older rule stored: those names unfolded, version 1. The
  // path of the hive changes under the open handle's feet, so it is opened afresh.
  const auto file = home.MachineHive();
  const auto moved = file.string() + ".old";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string sql =
        "UPDATE keys SET fold = name WHERE name = 'Ⓐrmen';"
        "UPDATE vals SET fold = name WHERE name = 'ǆ';"
        "PRAGMA user_version = 1; VACUUM INTO '" + moved + "';";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  std::filesystem::remove(file.string() + "-wal");
  std::filesystem::remove(file.string() + "-shm");
  std::filesystem::rename(moved, file);
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\ⓐRMEN", KEY_READ, &key), ERROR_SUCCESS);
  std::string v;
  EXPECT_EQ(RegGetString(key, "Ǆ", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, "v");
  RegCloseKey(key);
}

}  // namespace
