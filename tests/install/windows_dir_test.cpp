/*
 * Checks that the Windows folder lies under the temporary registry home and that directory ids
 * expand to folders beneath it, with id 11 also depending on the OS version setting.
 */
#include "install/windows_dir.h"

#include <gtest/gtest.h>

#include "tests/platform/temp_folder.h"
#include "tests/platform/registry_test_util.h"

namespace {

TEST(WindowsDir, IsTheInstallationsWindowsFolder) {
  regtest::TempRegistryHome home;
  std::string dir;
  size_t length = GetWindowsDir(&dir);
  EXPECT_EQ(length, dir.size());
  EXPECT_EQ(dir, (home.Root() / "windows").string());
}

TEST(WindowsDir, DirectoryIdsGiveTheirFolders) {
  regtest::TempRegistryHome home;
  const std::string windows = (home.Root() / "windows").string();
  struct Case {
    const char* os;
    unsigned id;
    std::string folder;  // empty: not supported
  } cases[] = {
      {"", 10, windows},
      {"", 11, windows + "/system32"},
      {"4.10", 11, windows + "/system"},  // Windows 98
      {"fail", 11, windows + "/system32"},
      {"", 12, windows + "/drivers"},
      {"", 17, windows + "/Inf"},
      {"", 0, ""},
      {"", 13, ""},
      {"", 100000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " os " + c.os);
    // Lives for one pass only, so a version such as 4.10 does not carry over into the next case.
    testutil::ScopedEnv os("QORWW_OS_VERSION", c.os);
    // Starts non-empty, so an unsupported id must clear the text as well as return 0.
    std::string out = "old";
    size_t length = ExpandDirId(c.id, &out);
    EXPECT_EQ(length, c.folder.size());
    EXPECT_EQ(out, c.folder);
  }
}

}  // namespace
