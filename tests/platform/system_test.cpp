// Restart, the delete at the next start, and the administrator check.
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/path.h"
#include "platform/registry.h"
#include "platform/system/administrator.h"
#include "platform/system/delayed_delete.h"
#include "platform/system/restart.h"
#include "tests/platform/registry_test_util.h"

namespace {

using namespace platform;
using namespace std::string_literals;

// Returns the stored bytes untouched, nulls included, so that a test can compare the exact layout.
// A TempRegistryHome must be alive, since the environment it sets decides which hive is read.
std::string RawPending() {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kSessionManagerKey, KEY_READ, &key), ERROR_SUCCESS);
  std::string bytes;
  DWORD type = REG_NONE;
  EXPECT_EQ(RegGetBinary(key, kPendingFileRenameOperations, &bytes, &type), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_MULTI_SZ);
  RegCloseKey(key);
  return bytes;
}

TEST(DelayedDeleteTest, RecordedInTheHiveInTheWindowsFormat) {
  regtest::TempRegistryHome home;
  // A rename that Windows recorded before stays, and new deletes follow it.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kSessionManagerKey, KEY_ALL_ACCESS, &key, nullptr), ERROR_SUCCESS);
  // The value is a run of source and target pairs, each text ended by a null, with one more null
  // to end the list. The s suffix keeps those nulls in the string.
  std::string earlier = "\\??\\C:\\old.tmp\0!\\??\\C:\\new.dll\0\0"s;
  ASSERT_EQ(RegSetValueEx(key, kPendingFileRenameOperations, REG_MULTI_SZ, earlier.data(),
                          static_cast<DWORD>(earlier.size())), ERROR_SUCCESS);
  RegCloseKey(key);

  // A path under drive_c is recorded as a C: path; the driver lies outside it and is recorded by
  // its host path.
  auto inUse = home.Root() / "drive_c" / "Program Files" / "Kallivo" / "qorwwmgr";
  auto driver = home.Root() / "windows" / "system32" / "drivers" / "rv40.sys";
  ASSERT_TRUE(ScheduleDeleteAtRestart(inUse));
  ASSERT_TRUE(ScheduleDeleteAtRestart(driver));
  // The old end mark gives way to the new pairs. An empty target means delete, hence two nulls
  // after each new source and a third at the very end.
  EXPECT_EQ(RawPending(), "\\??\\C:\\old.tmp\0!\\??\\C:\\new.dll\0"s
                          "\\??\\C:\\Program Files\\Kallivo\\qorwwmgr\0\0"s
                          "\\??\\"s + driver.string() + "\0\0\0"s);

  auto ops = PendingFileOperations();
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].target, "!\\??\\C:\\new.dll");
  EXPECT_EQ(ops[1].target, "");
  // The recorded texts lead back to the files.
  for (size_t i = 1; i < 3; ++i) {
    auto back = ResolveWindowsPath(ops[i].source.substr(4));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, i == 1 ? inUse : driver);
  }
}

TEST(RestartTest, TheRequestReachesTheHandler) {
  int calls = 0;
  // Stands in for a real restart and returns the handler to put back.
  auto previous = SetRestartHandler([&] {
    ++calls;
    return true;
  });
  EXPECT_TRUE(RestartSystem());
  EXPECT_EQ(calls, 1);
  SetRestartHandler([] { return false; });
  EXPECT_FALSE(RestartSystem());
  SetRestartHandler(previous);
}

TEST(AdministratorTest, EffectiveRootOrWhatTheTestSays) {
  EXPECT_EQ(IsAdministrator(), ::geteuid() == 0);
  SetAdministratorForTest(false);
  EXPECT_FALSE(IsAdministrator());
  SetAdministratorForTest(true);
  EXPECT_TRUE(IsAdministrator());
  // An empty value lifts the override, so the real user id counts again.
  SetAdministratorForTest(std::nullopt);
  EXPECT_EQ(IsAdministrator(), ::geteuid() == 0);
}

}  // namespace
