// Root making a user's hive while that user swaps the folders being made for links.
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/registry_store.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr uid_t kUser = 4242;
constexpr gid_t kGroup = 4242;
constexpr int kTries = 300;

// As the user: for as long as it runs, every folder on the way to the hive that is a real
// folder is moved aside and replaced by a link to `victim`.
[[noreturn]] void SwapFoldersForLinks(const fs::path& base, const fs::path& victim) {
  if (setgroups(0, nullptr) != 0 || setgid(kGroup) != 0 || setuid(kUser) != 0) _exit(2);
  const std::string levels[] = {(base / "qorww").string(), (base / "qorww" / "registry").string()};
  for (unsigned long n = 0;; ++n) {
    for (const std::string& level : levels) {
      struct stat st {};
      if (lstat(level.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
      std::string aside = (base / ("aside-" + std::to_string(n))).string();
      if (rename(level.c_str(), aside.c_str()) == 0) symlink(victim.c_str(), level.c_str());
    }
  }
}

// Every entry below `dir` (links not followed) and `dir` itself still belongs to root.
void ExpectAllRoots(const fs::path& dir) {
  struct stat st {};
  ASSERT_EQ(lstat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u) << dir;
  EXPECT_EQ(st.st_mode & 07777, 0755u) << dir;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    ASSERT_EQ(lstat(e.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << e.path();
    EXPECT_EQ(st.st_gid, 0u) << e.path();
  }
}

TEST(HiveFolders, RootMakingAUsersHiveGivesNothingElseAway) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: root writing another user's hive is what is tested";
  char tmpl[] = "/tmp/qorww-race-XXXXXX";
  const fs::path top = mkdtemp(tmpl);
  ASSERT_EQ(chmod(top.c_str(), 0755), 0);
  const fs::path base = top / "home", victim = top / "victim";
  fs::create_directories(base);
  fs::create_directories(victim / "registry");
  std::ofstream(victim / "registry" / "user.db") << "root's file";
  std::ofstream(victim / "secret") << "root's file";
  for (const auto& p : {victim, victim / "registry"}) ASSERT_EQ(chmod(p.c_str(), 0755), 0);
  ASSERT_EQ(chown(base.c_str(), kUser, kGroup), 0);

  pid_t helper = fork();
  if (helper == 0) SwapFoldersForLinks(base, victim);
  ASSERT_GT(helper, 0);

  regstore::HiveFileSpec spec;
  spec.file = base / "qorww" / "registry" / "user.db";
  spec.owner = kUser;
  spec.group = kGroup;
  int made = 0;
  for (int i = 0; i < kTries; ++i) {
    std::shared_ptr<regstore::Hive> hive;
    if (regstore::Hive::Open(spec, true, &hive) == ERROR_SUCCESS) ++made;
    hive.reset();
    std::error_code ec;
    for (int again = 0; again < 10; ++again) {
      for (const auto& e : fs::directory_iterator(base, ec)) fs::remove_all(e.path(), ec);
    }
  }
  kill(helper, SIGKILL);
  int status = 0;
  waitpid(helper, &status, 0);
  ExpectAllRoots(victim);
  std::string text;
  std::getline(std::ifstream(victim / "registry" / "user.db"), text);
  EXPECT_EQ(text, "root's file");
  RecordProperty("hives_made", made);
  std::error_code ec;
  fs::remove_all(top, ec);
}

}  // namespace
