/*
 * Checks how an operating system version is turned into a small class number, first directly over
 * a table of platforms and versions, then through the environment variable that supplies the
 * version. The second test also checks that the two family predicates are opposites.
 */
#include "common/os_class.h"

#include <gtest/gtest.h>

#include "tests/platform/temp_folder.h"

namespace {

using platform::OsPlatform;
using platform::OsVersion;

TEST(OsClass, WholeVersionTable) {
  // On 9x the minor number is compared as a whole number, not as a decimal fraction: 9 still gives
  // class 4, 10 to 89 give 5 and 90 gives 6. On NT, 6.0 shares class 2 with 5.0, while 5.1, 5.2
  // and 6.1 give 7.
  struct Case {
    OsPlatform platform;
    uint32_t major, minor;
    int want;
  } cases[] = {
      {OsPlatform::kNt, 3, 51, 0},         {OsPlatform::kNt, 4, 0, 1},          {OsPlatform::kNt, 5, 0, 2},
      {OsPlatform::kNt, 6, 0, 2},          {OsPlatform::kNt, 5, 1, 7},          {OsPlatform::kNt, 5, 2, 7},
      {OsPlatform::kNt, 6, 1, 7},          {OsPlatform::kWindows9x, 4, 0, 3},   {OsPlatform::kWindows9x, 4, 1, 4},
      {OsPlatform::kWindows9x, 4, 9, 4},   {OsPlatform::kWindows9x, 4, 10, 5},  {OsPlatform::kWindows9x, 4, 89, 5},
      {OsPlatform::kWindows9x, 4, 90, 6},  {OsPlatform::kWindows9x, 5, 0, 6},   {OsPlatform::kWindows9x, 3, 95, 0},
      {OsPlatform::kWin32s, 3, 1, 0},      {OsPlatform::kWin32s, 5, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OsClassOf(OsVersion{c.platform, c.major, c.minor, 0}), c.want)
        << static_cast<int>(c.platform) << " " << c.major << "." << c.minor;
  EXPECT_EQ(OsClassOf(std::nullopt), 0);
}

TEST(OsClass, FromTheEnvironment) {
  // A bare "4.0" means NT, so 9x needs its prefix there. Text that yields class 0 still counts as
  // the NT family.
  struct Case {
    const char* env;
    int want;
    bool nt;
  } cases[] = {
      {nullptr, 7, true}, {"", 7, true},    {"4.10", 5, false}, {"4.90", 6, false}, {"9x:4.0", 3, false},
      {"4.0", 1, true},   {"5.0", 2, true}, {"fail", 0, true},  {"junk", 0, true},  {"win32s:3.1", 0, true},
  };
  for (const auto& c : cases) {
    testutil::ScopedEnv env("QORWW_OS_VERSION", c.env);
    EXPECT_EQ(GetOsClass(), c.want) << (c.env ? c.env : "(unset)");
    EXPECT_EQ(IsNtFamily(), c.nt) << (c.env ? c.env : "(unset)");
    EXPECT_EQ(IsWin9xFamily(), !c.nt);
  }
}

}  // namespace
