/*
 * Checks that the program folder comes back with a trailing separator, both as a string and
 * through a caller's buffer. The folder override is state shared by the whole test program, so a
 * scoped guard clears it on exit and the later test sees the real folder.
 */
#include "common/module_folder.h"

#include <cstring>

#include <gtest/gtest.h>

#include "platform/folders.h"

namespace {

struct ProgramFolderGuard {
  explicit ProgramFolderGuard(const char* folder) { platform::SetProgramFolder(folder); }
  ~ProgramFolderGuard() { platform::SetProgramFolder({}); }
};

TEST(ModuleFolder, ProgramFolderWithATrailingSeparator) {
  ProgramFolderGuard guard("/opt/qorww/bin");
  const std::string want = "/opt/qorww/bin/";
  EXPECT_EQ(GetModuleFolderString(), want);
  EXPECT_EQ(GetModuleFolderString(platform::ProgramResourceModule()), want);

  char buf[32];
  EXPECT_EQ(GetModuleFolder(nullptr, buf, sizeof buf), want.size() + 1);
  EXPECT_STREQ(buf, want.c_str());
  EXPECT_EQ(GetModuleFolder(nullptr, buf, want.size() + 1), want.size() + 1);

  // The text has 15 characters and needs 16 bytes, but only 15 are offered. The call must return
  // 0, and the fill shows whether it touched the start of the buffer.
  std::memset(buf, 'X', sizeof buf);
  EXPECT_EQ(GetModuleFolder(nullptr, buf, want.size()), 0u);  // one byte too small
  EXPECT_EQ(buf[0], 'X');
}

TEST(ModuleFolder, RealProgramFolder) {
  std::string folder = GetModuleFolderString();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder, platform::ProgramFolder().string() + "/");
}

}  // namespace
