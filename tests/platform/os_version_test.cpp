/*
 * Checks how a version text becomes platform, major and minor numbers, first by calling
 * ParseOsVersion on a table, then through GetOsVersion, which follows QORWW_OS_VERSION. A text
 * that cannot be parsed gives an empty result, and GetOsVersion then also traces the variable's
 * name.
 */
#include "platform/os_version.h"

#include <gtest/gtest.h>

#include "platform/trace.h"
#include "temp_folder.h"

namespace {

using platform::OsPlatform;

// Without a prefix the number picks the platform: 4.10 and 4.90 are Windows 9x but 4.0 is NT, so
// Windows 95 has to be written 9x:4.0.
TEST(OsVersion, ReadsTheEnvironmentText) {
  struct Case {
    const char* text;
    bool ok;
    OsPlatform platform;
    uint32_t major, minor;
  } cases[] = {
      {"", true, OsPlatform::kNt, 5, 1},        {"4.10", true, OsPlatform::kWindows9x, 4, 10},
      {"4.90", true, OsPlatform::kWindows9x, 4, 90}, {"4.0", true, OsPlatform::kNt, 4, 0},
      {"9x:4.0", true, OsPlatform::kWindows9x, 4, 0}, {"5.0", true, OsPlatform::kNt, 5, 0},
      {"NT:6.1.7601", true, OsPlatform::kNt, 6, 1}, {"3.51", true, OsPlatform::kNt, 3, 51},
      {"win32s:3.1", true, OsPlatform::kWin32s, 3, 1}, {"fail", false, {}, 0, 0},
      {"5", false, {}, 0, 0},                   {"5.x", false, {}, 0, 0},
      {"os2:4.0", false, {}, 0, 0},             {"5.1 ", false, {}, 0, 0},
  };
  for (const auto& c : cases) {
    auto v = platform::ParseOsVersion(c.text);
    ASSERT_EQ(v.has_value(), c.ok) << c.text;
    if (!v) continue;
    EXPECT_EQ(v->platform, c.platform) << c.text;
    EXPECT_EQ(v->major, c.major) << c.text;
    EXPECT_EQ(v->minor, c.minor) << c.text;
  }
}

TEST(OsVersion, FollowsTheVariableAndTracesANonsenseText) {
  {
    testutil::ScopedEnv env("QORWW_OS_VERSION", nullptr);
    auto v = platform::GetOsVersion();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->build, 2600u);
  }
  // 98 has no minor part, so it fails like the 5 in the table above.
  testutil::ScopedEnv env("QORWW_OS_VERSION", "98");
  platform::TraceCapture trace;
  EXPECT_FALSE(platform::GetOsVersion());
  EXPECT_TRUE(trace.Contains("QORWW_OS_VERSION"));
}

}  // namespace
