// Mailbox files on disk: what cannot be opened or read leaves the folder invalid, a save
// that cannot write or rename keeps the old file, and a save killed at any point leaves
// the old or the new file whole.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "document/sms_file_folder.h"
#include "document/sms_mailbox.h"
#include "platform/atomic_file.h"
#include "tests/document/sms_folder_dump.h"
#include "tests/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void AddMessage(CSmsFolder& folder, const std::string& body) {
  auto m = std::make_unique<CSmsMessage>();
  m->SetSender("+4915112345678");
  m->SetTime({17, 12, 26, 11, 57, 58, 0});
  m->SetText(body);
  m->SetFragmentSeqNum(0, 1);
  m->SetExpectedFragments(1);
  m->SetStatus(kSmsStatusRead);
  folder.Add(std::move(m));
}

// Runs `check` as a user whom permissions bind (root becomes nobody in a child process);
// its result: 0 when every step held, else the number of the step that failed.
int AsUnprivileged(const fs::path& folder, int (*check)(const fs::path&)) {
  if (::geteuid() != 0) return check(folder);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
    ::_exit(check(folder));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// Gives the folder (and what is in it) to the unprivileged user.
void HandOver(const fs::path& folder) {
  if (::geteuid() != 0) return;
  for (const auto& e : fs::recursive_directory_iterator(folder)) (void)::chown(e.path().c_str(), kNobody, kNobody);
  (void)::chown(folder.c_str(), kNobody, kNobody);
}

TEST(SmsMailboxFile, AMissingFileIsCreatedEmptyAndSaved) {
  testutil::TempFolder dir;
  const fs::path path = SmsMailboxPath(dir.Path(), "Sent");
  EXPECT_EQ(path, dir.Path() / "Sent.mbx");
  CSmsFileFolder folder(path, kSmsFolderOutgoing);
  EXPECT_TRUE(folder.IsValid());
  EXPECT_EQ(folder.GetCount(), 0);
  ASSERT_TRUE(fs::exists(path));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  AddMessage(folder, "hello");
  ASSERT_TRUE(folder.Save());
  EXPECT_EQ(Contents(path), FormatMailbox(folder));
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"Sent.mbx"});  // no temporary file left
  CSmsFileFolder again(path, kSmsFolderOutgoing);
  EXPECT_EQ(again.GetCount(), 1);
}

TEST(SmsMailboxFile, WhatCannotBeReadLeavesTheFolderInvalidAndUnsaved) {
  testutil::TempFolder dir;
  fs::create_directories(dir.Path() / "Folder.mbx" / "inside");
  CSmsFileFolder folder(dir.Path() / "Folder.mbx", kSmsFolderReceived);
  EXPECT_FALSE(folder.IsValid());
  AddMessage(folder, "kept in memory only");
  EXPECT_EQ(folder.GetCount(), 1);
  EXPECT_FALSE(folder.Save());
  EXPECT_TRUE(fs::is_directory(dir.Path() / "Folder.mbx" / "inside"));

  ASSERT_EQ(::mkfifo((dir.Path() / "Pipe.mbx").c_str(), 0600), 0);
  EXPECT_FALSE(CSmsFileFolder(dir.Path() / "Pipe.mbx", kSmsFolderReceived).IsValid());
  EXPECT_FALSE(CSmsFileFolder(dir.Path() / "no" / "such" / "Saved.mbx", kSmsFolderReceived).IsValid());
}

// In a folder that cannot be written: a missing mailbox cannot be made (invalid, no
// save); an existing one loads, but its save fails and leaves it as it was.
int ReadOnlyFolderChecks(const fs::path& dir) {
  CSmsFileFolder missing(dir / "Unsent.mbx", kSmsFolderOutgoing);
  if (missing.IsValid()) return 1;
  if (missing.Save()) return 2;
  if (fs::exists(dir / "Unsent.mbx")) return 3;

  const std::string before = Contents(dir / "Saved.mbx");
  CSmsFileFolder saved(dir / "Saved.mbx", kSmsFolderReceived);
  if (!saved.IsValid() || saved.GetCount() != 1) return 4;
  AddMessage(saved, "new");
  if (saved.Save()) return 5;
  if (Contents(dir / "Saved.mbx") != before) return 6;
  if (Entries(dir) != std::vector<std::string>{"Saved.mbx"}) return 7;

  // A file this user cannot write is not taken either: its folder could never save it.
  CSmsFileFolder locked(dir / "Locked.mbx", kSmsFolderReceived);
  return locked.IsValid() ? 8 : 0;
}

TEST(SmsMailboxFile, AReadOnlyFolderFailsItsSavesAndKeepsTheFile) {
  testutil::TempFolder dir;
  {
    CSmsFileFolder saved(dir.Path() / "Saved.mbx", kSmsFolderReceived);
    AddMessage(saved, "old");
    ASSERT_TRUE(saved.Save());
  }
  HandOver(dir.Path());
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  EXPECT_EQ(AsUnprivileged(dir.Path(), ReadOnlyFolderChecks), 0);
  ::chmod(dir.Path().c_str(), 0755);
}

TEST(SmsMailboxFile, ASaveThatCannotRenameKeepsWhatIsThere) {
  testutil::TempFolder dir;
  const fs::path path = dir.Path() / "Saved.mbx";
  CSmsFileFolder folder(path, kSmsFolderReceived);
  AddMessage(folder, "one");
  ASSERT_TRUE(folder.Save());
  const std::string old = Contents(path);

  // Something else took the mailbox's place: a folder with a file in it.
  fs::rename(path, dir.Path() / "moved.mbx");
  fs::create_directory(path);
  dir.Write("Saved.mbx/keep.txt", "keep");
  AddMessage(folder, "two");
  EXPECT_FALSE(folder.Save());
  EXPECT_EQ(Contents(path / "keep.txt"), "keep");
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"Saved.mbx", "moved.mbx"}));
  EXPECT_EQ(Contents(dir.Path() / "moved.mbx"), old);
}

TEST(SmsMailboxFile, ASaveKilledAtAnyPointLeavesTheOldOrTheNewFileWhole) {
  testutil::TempFolder dir;
  const fs::path path = dir.Path() / "Saved.mbx";
  CSmsFileFolder folder(path, kSmsFolderReceived);
  for (int i = 0; i < 4000; ++i) AddMessage(folder, "message " + std::to_string(i) + std::string(100, 'x'));
  ASSERT_TRUE(folder.Save());
  const std::string fresh = Contents(path);
  std::string old = fresh.substr(0, fresh.size() / 3);
  old = old.substr(0, old.rfind("From +49"));  // whole records, fewer of them

  // How long one save takes here, to spread the kills over it.
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(folder.Save());
  const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);

  std::mt19937 rng(1234);
  int sawOld = 0, sawNew = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(platform::WriteFileAtomic(path, old, 0600));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      (void)!::write(ready[1], "!", 1);
      ::_exit(folder.Save() ? 0 : 1);
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % (saveTime.count() + 1)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);

    const std::string now = Contents(path);
    ASSERT_TRUE(now == old || now == fresh) << "a mailbox of " << now.size() << " bytes";
    (now == old ? sawOld : sawNew)++;
  }
  // The next save clears what killed saves left behind.
  ASSERT_TRUE(folder.Save());
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"Saved.mbx"});
  CSmsFileFolder reread(path, kSmsFolderReceived);
  EXPECT_TRUE(smstest::Dump(reread) == smstest::Dump(folder));
  std::printf("killed saves: %d left the old file, %d the new one (a save takes %lld us)\n", sawOld, sawNew,
              static_cast<long long>(saveTime.count()));
}

}  // namespace
