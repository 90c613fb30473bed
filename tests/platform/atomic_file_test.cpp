#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace {

using platform::WriteFileAtomic;
using testutil::TempFolder;
namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::string s;
  platform::ReadWholeFile(p, &s);
  return s;
}

// A temporary file that a crashed writer left is removed at the next replace of that
// file; one that a live writer holds, and those of other files, stay.
TEST(AtomicFile, RemovesTemporariesLeftByACrash) {
  TempFolder dir;
  const auto file = dir.Write("x.ini", "old");
  const auto left = dir.Write(".x.ini.Ab12Cd", "half written");
  const auto live = dir.Write(".x.ini.Zz99Yy", "being written");
  const auto other = dir.Write(".y.ini.Ab12Cd", "another file's");
  const auto lookalike = dir.Write(".x.ini.Ab12Cd.keep", "not a temporary name");
  int held = open(live.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  ASSERT_TRUE(WriteFileAtomic(file, "new"));
  EXPECT_EQ(Read(file), "new");
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(lookalike));
  close(held);
  ASSERT_TRUE(WriteFileAtomic(file, "newer"));
  EXPECT_FALSE(fs::exists(live)) << "let go: its writer is gone";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 3);
}

// The replaced file keeps its mode, and (where this process may give files away) its
// owner and group; a new file takes the mode asked for.
TEST(AtomicFile, ReplacedFileKeepsOwnerAndMode) {
  TempFolder dir;
  const auto file = dir.Write("mbox", "old");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(file.c_str(), 4242, 4343), 0);
  }
  ASSERT_TRUE(WriteFileAtomic(file, "new", 0600));
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4242u);
    EXPECT_EQ(st.st_gid, 4343u);
  }
  const auto fresh = dir.Path() / "fresh";
  ASSERT_TRUE(WriteFileAtomic(fresh, "x", 0600));
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, geteuid());
}

TEST(AtomicFile, ReadTellsMissingFromUnreadable) {
  TempFolder dir;
  std::string data = "kept";
  EXPECT_EQ(platform::ReadWholeFileResult(dir.Path() / "none", &data), platform::ReadResult::kMissing);
  EXPECT_EQ(platform::ReadWholeFileResult(dir.Path(), &data), platform::ReadResult::kFailed);
  EXPECT_EQ(data, "kept");
  EXPECT_EQ(platform::ReadWholeFileResult(dir.Write("f", "abc"), &data), platform::ReadResult::kRead);
  EXPECT_EQ(data, "abc");
}

}  // namespace
