#include "platform/profile.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "temp_folder.h"

namespace {

using platform::Profile;
using testutil::TempFolder;

// Runs `body` in a child process (as the user nobody when this is root) and gives its exit
// code, 128 + the signal when one ended it.
template <typename F>
int InChild(F body, bool asNobody = false) {
  pid_t pid = fork();
  if (pid == 0) {
    if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Read(const std::filesystem::path& p) {
  std::string s;
  platform::ReadWholeFile(p, &s);
  return s;
}

constexpr char kIni[] =
    "; modem models\n"
    "[Default]\r\n"
    "Title = Kallivo \r\n"
    "Quoted=\"  two blanks  \"\n"
    "Half=\"open\n"
    "Empty=\n"
    "Count=42abc\n"
    "Text=abc\n"
    "NoEquals\n"
    "title=second\n"
    "\n"
    "[ RV40 Card ]\n"
    "DriverInterface=qorww_CTRL0\n"
    "[default]\n"
    "Title=later section\n"
    "Extra=only here\n";

TEST(Profile, ReadsByTheProfileStringRules) {
  TempFolder dir;
  Profile ini(dir.Write("modems.ini", kIni));
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  } cases[] = {
      {"Default", "Title", "Kallivo"},          // blanks around the value dropped
      {"DEFAULT", "TITLE", "Kallivo"},          // without case; the first key wins
      {"default", "Quoted", "  two blanks  "},  // one pair of quotes stripped
      {"Default", "Half", "\"open"},
      {"Default", "Empty", ""},                 // empty value is not the default
      {"Default", "NoEquals", ""},
      {"rv40 card", "driverinterface", "qorww_CTRL0"},
      {"Default", "Extra", "(def)"},            // only the first section of a name is read
      {"Default", "Missing", "(def)"},
      {"Nowhere", "Title", "(def)"},
      {"", "Title", "(def)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini.GetString(c.section, c.key, "(def)"), c.want) << c.section << "/" << c.key;
  EXPECT_FALSE(ini.Find("Default", "Missing"));
  EXPECT_EQ(ini.GetInt("Default", "Count", 7), 42);
  EXPECT_EQ(ini.GetInt("Default", "Text", 7), 0);
  EXPECT_EQ(ini.GetInt("Default", "Missing", 7), 7);
  EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"Default", "RV40 Card"}));
  EXPECT_EQ(ini.KeyNames("default"),
            (std::vector<std::string>{"Title", "Quoted", "Half", "Empty", "Count", "Text", "NoEquals", "title"}));
  EXPECT_EQ(*ini.GetSection("RV40 CARD"), (std::vector<std::string>{"DriverInterface=qorww_CTRL0"}));
  EXPECT_FALSE(ini.GetSection("Nowhere"));
}

TEST(Profile, MissingFileReadsEmpty) {
  TempFolder dir;
  Profile ini(dir.Path() / "none.ini");
  EXPECT_EQ(ini.GetString("A", "B", "d"), "d");
  EXPECT_TRUE(ini.SectionNames().empty());
}

TEST(Profile, WritesKeepEveryOtherLine) {
  TempFolder dir;
  Profile ini(dir.Write("x.ini",
                        "; top comment\n[A]\nk1=1\n; inner comment\nk2 = 2\n\n[B]\nz=9\n"));
  ASSERT_TRUE(ini.WriteString("a", "K2", "two"));
  ASSERT_TRUE(ini.WriteString("A", "k3", "3"));
  ASSERT_TRUE(ini.WriteString("C", "c", "\"quoted\""));
  EXPECT_EQ(Read(ini.File()),
            "; top comment\r\n[A]\r\nk1=1\r\n; inner comment\r\nK2=two\r\nk3=3\r\n\r\n[B]\r\nz=9\r\n"
            "[C]\r\nc=\"quoted\"\r\n");
  EXPECT_EQ(ini.GetString("c", "C", ""), "quoted");

  ASSERT_TRUE(ini.DeleteKey("A", "K1"));
  ASSERT_TRUE(ini.DeleteSection("b"));
  ASSERT_TRUE(ini.DeleteKey("Nowhere", "x"));
  EXPECT_EQ(Read(ini.File()),
            "; top comment\r\n[A]\r\n; inner comment\r\nK2=two\r\nk3=3\r\n\r\n[C]\r\nc=\"quoted\"\r\n");
}

TEST(Profile, SectionWriteKeepsDuplicateKeysVerbatim) {
  TempFolder dir;
  Profile ini(dir.Write("wininit.ini", "[rename]\nNUL=C:\\a.sys\n\n[other]\nx=1\n"));
  auto lines = *ini.GetSection("Rename");
  lines.push_back("NUL=C:\\b.sys");
  ASSERT_TRUE(ini.WriteSection("rename", lines));
  EXPECT_EQ(Read(ini.File()), "[rename]\r\nNUL=C:\\a.sys\r\nNUL=C:\\b.sys\r\n\r\n[other]\r\nx=1\r\n");
  EXPECT_EQ(*ini.GetSection("rename"), (std::vector<std::string>{"NUL=C:\\a.sys", "NUL=C:\\b.sys"}));
  ASSERT_TRUE(ini.WriteSection("New", {"a=1", "a=2"}));
  EXPECT_EQ(ini.KeyNames("new"), (std::vector<std::string>{"a", "a"}));
}

TEST(Profile, RefusesTextThatWouldBreakTheLines) {
  TempFolder dir;
  const std::string before = "[A]\r\nk=1\r\n";
  Profile ini(dir.Write("x.ini", before));
  EXPECT_FALSE(ini.WriteString("A", "k", "1\r\n[Evil]"));
  EXPECT_FALSE(ini.WriteString("A]", "k", "1"));
  EXPECT_FALSE(ini.WriteString("A", "k=v", "1"));
  EXPECT_FALSE(ini.WriteString("A", "[k", "1"));
  EXPECT_FALSE(ini.WriteString("A", "", "1"));
  EXPECT_FALSE(ini.WriteSection("A", {"x=1", "[B]"}));
  EXPECT_EQ(Read(ini.File()), before);
}

// A write that cannot complete (here: the file-size limit stops it) leaves the old file.
TEST(Profile, FailedWriteLeavesTheOldFile) {
  TempFolder dir;
  const std::string before = "; keep me\n[A]\nk=1\n";
  Profile ini(dir.Write("x.ini", before));
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = before.size() + 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool ok = ini.WriteString("A", "k", std::string(200, 'x'));
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Read(ini.File()), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "temporary file left";
}

// Blanks around section and key names never matter, in the file or in the call, for reads
// and writes alike; one pair of single or double quotes is stripped; a byte-order mark
// at the start is skipped and kept.
TEST(Profile, BlanksQuotesAndByteOrderMark) {
  TempFolder dir;
  Profile ini(dir.Write("x.ini",
                        "\xEF\xBB\xBF[ Sec ]\n  key  =  'single quoted'  \nq=\"double\"\nmixed='a\"\none='\n"));
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  } cases[] = {
      {"Sec", "key", "single quoted"}, {"  sec\t", " KEY ", "single quoted"}, {"Sec", "q", "double"},
      {"Sec", "mixed", "'a\""},         {"Sec", "one", "'"},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.GetString(c.section, c.key, "(def)"), c.want) << c.key;
  EXPECT_EQ(ini.SectionNames(), std::vector<std::string>{"Sec"});

  ASSERT_TRUE(ini.WriteString(" sec ", " key ", "new"));
  ASSERT_TRUE(ini.WriteString(" New ", "\tk2 ", "x"));
  EXPECT_EQ(ini.GetString("sec", "key", ""), "new");
  EXPECT_EQ(ini.GetString("new", "k2", ""), "x");
  EXPECT_EQ(ini.KeyNames(" Sec "), (std::vector<std::string>{"key", "q", "mixed", "one"}));
  ASSERT_TRUE(ini.DeleteKey("Sec ", " Q"));
  ASSERT_TRUE(ini.WriteSection(" New ", {"k3=y"}));
  EXPECT_EQ(Read(ini.File()),
            "\xEF\xBB\xBF[ Sec ]\r\nkey=new\r\nmixed='a\"\r\none='\r\n[New]\r\nk3=y\r\n");
  ASSERT_TRUE(ini.DeleteSection(" new"));
  EXPECT_EQ(ini.SectionNames(), std::vector<std::string>{"Sec"});
}

// Only a missing file is a new, empty one: a file that cannot be read is never replaced
// by one that holds only the new key.
TEST(Profile, UnreadableFileIsNotWritten) {
  TempFolder dir;
  const std::string before = "[A]\r\nold=1\r\n";
  const auto file = dir.Write("x.ini", before);
  ASSERT_EQ(chmod(file.c_str(), 0200), 0);  // write only
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir.Path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  }
  int code = InChild(
      [&] {
        Profile ini(file);
        if (ini.GetString("A", "old", "unread") != "unread") return 1;
        if (ini.WriteString("A", "new", "2") || ini.DeleteKey("A", "old") || ini.WriteSection("A", {"x=1"}) ||
            ini.DeleteSection("A")) {
          return 2;
        }
        return 0;
      },
      true);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Read(file), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "temporary file left";
}

// Two processes writing different keys of one profile at once lose no write. In memory
// where the machine has a tmpfs, so that the test measures the turns, not the disk's syncs.
TEST(Profile, TwoProcessesWritingAtOnceLoseNothing) {
  TempFolder dir(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "");
  const auto file = dir.Path() / "usage.ini";
  constexpr int kWrites = 1000;
  std::vector<pid_t> children;
  for (int c = 0; c < 2; ++c) {
    pid_t pid = fork();
    if (pid == 0) {
      Profile ini(file);
      for (int i = 0; i < kWrites; ++i)
        if (!ini.WriteString("Usage", "p" + std::to_string(c) + "_" + std::to_string(i), std::to_string(i))) _exit(1);
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Profile ini(file);
  EXPECT_EQ(ini.KeyNames("Usage").size(), 2u * kWrites);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kWrites; i += 97)
      EXPECT_EQ(ini.GetString("Usage", "p" + std::to_string(c) + "_" + std::to_string(i), ""), std::to_string(i));
}

// Writers on several threads take turns: no write is lost.
TEST(Profile, ConcurrentWritesAllLand) {
  TempFolder dir;
  Profile ini(dir.Path() / "usage.ini");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&ini, t] {
      Profile mine(ini.File());
      for (int i = 0; i < 25; ++i) mine.WriteString("S" + std::to_string(t), "k" + std::to_string(i), "v");
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(ini.KeyNames("s" + std::to_string(t)).size(), 25u) << t;
}

}  // namespace
