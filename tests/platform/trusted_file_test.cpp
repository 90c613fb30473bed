// The check that nobody but root and the caller can change a file.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/system/trusted_file.h"
#include "tests/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::IsTrustedFile;

TEST(TrustedFileTest, ModesOwnersAndLinks) {
  testutil::TempFolder tmp;  // in /tmp: a sticky folder others may write
  ::chmod(tmp.Path().c_str(), 0755);
  fs::path file = tmp.Write("safe/tool.ini", "[Main]\n");
  fs::path folder = file.parent_path();
  std::string why;
  EXPECT_TRUE(IsTrustedFile(file, &why)) << why;
  EXPECT_TRUE(IsTrustedFile(folder / "missing.ini", &why)) << why;  // not made yet, in a safe folder
  EXPECT_TRUE(IsTrustedFile(folder / "missing" / "deeper.ini", &why)) << why;

  struct Case {
    const char* what;
    fs::path path;
    mode_t mode;
  };
  const Case modes[] = {
      {"a file others may write", file, 0646},
      {"a file its group may write", file, 0664},
      {"a folder others may write", folder, 0757},
      {"a folder further up that others may write", tmp.Path(), 0777},
  };
  for (const Case& c : modes) {
    SCOPED_TRACE(c.what);
    struct stat st {};
    ASSERT_EQ(::stat(c.path.c_str(), &st), 0);
    ::chmod(c.path.c_str(), c.mode);
    why.clear();
    EXPECT_FALSE(IsTrustedFile(file, &why));
    EXPECT_NE(why.find(c.path.string()), std::string::npos) << why;
    EXPECT_NE(why.find("writable by others"), std::string::npos) << why;
    if (c.path == folder) {
      EXPECT_FALSE(IsTrustedFile(folder / "missing.ini"));
    }
    ::chmod(c.path.c_str(), st.st_mode & 07777);
  }

  // A sticky folder that others may write is fine: they cannot replace what is ours.
  ::chmod(folder.c_str(), 01777);
  EXPECT_TRUE(IsTrustedFile(file, &why)) << why;
  ::chmod(folder.c_str(), 0755);

  // A link in a folder others may change, and a link to a file in such a folder.
  fs::path open = tmp.Path() / "open";
  fs::create_directories(open);
  ::chmod(open.c_str(), 0777);
  fs::create_symlink(file, open / "link.ini");
  EXPECT_FALSE(IsTrustedFile(open / "link.ini"));
  fs::path exposed = tmp.Write("open/real.ini", "[Main]\n");
  fs::create_symlink(exposed, folder / "link.ini");
  EXPECT_FALSE(IsTrustedFile(folder / "link.ini", &why));
  EXPECT_NE(why.find(open.string()), std::string::npos) << why;
  fs::create_symlink(file, folder / "good.ini");
  EXPECT_TRUE(IsTrustedFile(folder / "good.ini", &why)) << why;

  if (::geteuid() == 0) {  // only root can give a file away
    ASSERT_EQ(::chown(file.c_str(), 4321, -1), 0);
    EXPECT_FALSE(IsTrustedFile(file, &why));
    EXPECT_NE(why.find("another user"), std::string::npos) << why;
  }
}

}  // namespace
