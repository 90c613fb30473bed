/*
 * Drives the event log through real files and reads back their exact bytes. The fixture gives each
 * test a temporary folder of its own, a fixed time zone and a manual clock, so that time stamps
 * can be predicted. A test opens a log, writes events by code and compares the text and the file
 * mode, or puts something unsuitable at the log's path and checks that opening fails and leaves it
 * alone. The table of event texts is also checked by itself, without a file.
 */
#include "common/event_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/platform/wall_time.h"

namespace {

namespace fs = std::filesystem;

// Keeps an environment variable as it was.
class EnvGuard {
 public:
  // An unset variable leaves old_ without a value, which differs from an empty one: Restore() then
  // unsets the variable instead of setting it to "". The name's pointer is kept, not its text, so
  // it must outlive the guard.
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvGuard() { Restore(); }
  // May run more than once, as it does for TZ: first in TearDown and again in the destructor. old_
  // is kept, so the second run gives the same result.
  void Restore() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  void Set(const std::string& v) { ::setenv(name_, v.c_str(), 1); }
  void Unset() { ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string ReadFile(const fs::path& p) {
  // Binary mode keeps the \r\n line ends that the tests compare. A file that cannot be opened
  // reads as "".
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char tmpl[] = "/tmp/qorww-log-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    temp_.Set(dir_.string());
    // The log falls back to XDG_RUNTIME_DIR, so this is cleared to make TEMP the one choice.
    runtime_.Unset();
    tz_.Set("UTC0");
    ::tzset();
    SetWall(2004, 5, 17, 13, 2, 11);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    // Restored here and not left to the guard's destructor, because tzset() has to run after the
    // variable is back.
    tz_.Restore();
    ::tzset();
  }

  // A UTC wall time on the manual clock.
  void SetWall(int y, int mo, int d, int h, int mi, int s) {
    clock_->SetWallTime(testutil::UtcWallTime(y, mo, d, h, mi, s));
  }
  fs::path LogFile() const { return dir_ / "Kallivo_Log.txt"; }

  EnvGuard temp_{"TEMP"};
  EnvGuard runtime_{"XDG_RUNTIME_DIR"};
  EnvGuard tz_{"TZ"};
  platform::ScopedManualClock clock_;
  fs::path dir_;
};

TEST_F(EventLogTest, WritesTimeStampedLines) {
  CEventLog log;
  ASSERT_TRUE(log.Open("Kallivo"));
  EXPECT_EQ(log.Path(), LogFile());
  log.Log(LOG_USER_OPEN_PROGRAM);
  SetWall(2004, 5, 17, 13, 2, 15);
  log.LogNumber(LOG_SIGNAL_STRENGTH, 17);
  log.Log(38);  // no such row: the time stamp alone
  // The line break and the DEL character each come out as '?', so text from outside cannot start
  // what looks like a second log entry.
  log.LogText(LOG_NETWORK_OPERATOR, "Op\r\n04/05/17 13:02:16 - User              : Exit\x7f");
  // The largest 32-bit value shows that numbers are printed unsigned; as a signed value it would
  // read -1.
  log.LogNumber(LOG_CONN_BYTES_RX, 4294967295u);
  // The zone changes while the log is open. EST5 is five hours behind UTC, so 13:02:15 must come
  // out as 08:02:15, which shows that local time is worked out for each line.
  tz_.Set("EST5");
  ::tzset();
  log.Log(LOG_USER_EXIT);  // local time
  log.Close();
  EXPECT_EQ(ReadFile(LogFile()),
            "04/05/17 13:02:11 - User              : Open Program\r\n"
            "04/05/17 13:02:15 - Signal Strength   : 17\r\n"
            "04/05/17 13:02:15 - \r\n"
            "04/05/17 13:02:15 - Network Operator  : Op??04/05/17 13:02:16 - User              : Exit?\r\n"
            "04/05/17 13:02:15 - Connection        : Bytes Received    : 4294967295\r\n"
            "04/05/17 08:02:15 - User              : Exit\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(LogFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(EventLogTest, TableTexts) {
  int rows = 0;
  for (int32_t code = -5; code < 70; ++code) {
    // The dereference relies on GetEventText returning an empty string, not null, for a code
    // without a text, negative codes included.
    if (*CEventLog::GetEventText(code)) ++rows;
  }
  EXPECT_EQ(rows, 54);
  for (int32_t code : {38, 55, 56, 57, -1}) EXPECT_STREQ(CEventLog::GetEventText(code), "") << code;
  // Labels are padded to 17 characters, the length of "GPRS Registration", so that the colons line
  // up in the log.
  EXPECT_STREQ(CEventLog::GetEventText(0), "Radio State      ");
  EXPECT_STREQ(CEventLog::GetEventText(3), "GPRS Registration");
  EXPECT_STREQ(CEventLog::GetEventText(6), "Connection        : Port successfully openned");
  EXPECT_STREQ(CEventLog::GetEventText(37), "Connection Error  : Registration denied");
  EXPECT_STREQ(CEventLog::GetEventText(39), "Connection        : Autoconnect");
  EXPECT_STREQ(CEventLog::GetEventText(42), "Connection        : Bytes Received   ");
  EXPECT_STREQ(CEventLog::GetEventText(LOG_USER_CONNECT), "User              : Connect");
  EXPECT_STREQ(CEventLog::GetEventText(LOG_USER_DISCONNECT), "User              : Disconnect");
  EXPECT_STREQ(CEventLog::GetEventText(54), "Card Detection    : Ejected");
}

TEST_F(EventLogTest, EachOpenStartsAFreshFile) {
  {
    // The first log is closed by its destructor. The file mode is then loosened, and the second
    // Open must both drop the two old lines and bring the mode back to 0600.
    CEventLog first;
    ASSERT_TRUE(first.Open("Kallivo"));
    first.Log(LOG_USER_OPEN_PROGRAM);
    first.Log(LOG_USER_EXIT);
  }
  ::chmod(LogFile().c_str(), 0644);
  CEventLog second;
  ASSERT_TRUE(second.Open("Kallivo"));
  second.Log(LOG_CARD_INSERTED);
  second.Close();
  second.Close();  // a second close does nothing
  // Logging after Close must add nothing, so the file holds the single line written before it.
  second.Log(LOG_CARD_EJECTED);
  EXPECT_EQ(ReadFile(LogFile()), "04/05/17 13:02:11 - Card Detection    : Inserted\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(LogFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(EventLogTest, StaysClosedWhereItCannotWriteSafely) {
  // One object goes through all the failures below, so a failed Open must leave it fit for another
  // try.
  CEventLog log;
  // No temporary folder at all.
  temp_.Unset();
  EXPECT_FALSE(log.Open("Kallivo"));
  // Callers need not check whether Open worked: each kind of write, and Close, must be harmless on
  // a closed log.
  log.Log(LOG_USER_OPEN_PROGRAM);
  log.LogText(LOG_RADIO_STATE, "On");
  log.LogNumber(LOG_SIGNAL_STRENGTH, 3);
  log.Close();
  EXPECT_FALSE(log.IsOpen());

  // XDG_RUNTIME_DIR stands in for TEMP.
  runtime_.Set(dir_.string());
  EXPECT_TRUE(log.Open("Kallivo"));
  log.Close();
  runtime_.Unset();
  // The path must be free again, since create_symlink below fails on an existing name.
  fs::remove(LogFile());

  // A folder that is not there, and a file where the folder should be.
  temp_.Set((dir_ / "missing").string());
  EXPECT_FALSE(log.Open("Kallivo"));
  std::ofstream(dir_ / "plain") << "x";
  temp_.Set((dir_ / "plain").string());
  EXPECT_FALSE(log.Open("Kallivo"));
  log.Log(LOG_USER_EXIT);

  // A folder this user cannot write (root can write anywhere, so only as another user).
  temp_.Set(dir_.string());
  if (::geteuid() != 0) {
    fs::create_directory(dir_ / "ro");
    ::chmod((dir_ / "ro").c_str(), 0555);
    temp_.Set((dir_ / "ro").string());
    EXPECT_FALSE(log.Open("Kallivo"));
    ::chmod((dir_ / "ro").c_str(), 0755);
    temp_.Set(dir_.string());
  }

  // A link planted at the log's path is not followed, and a pipe does not block.
  fs::path target = dir_ / "victim.txt";
  std::ofstream(target) << "keep me";
  fs::create_symlink(target, LogFile());
  EXPECT_FALSE(log.Open("Kallivo"));
  EXPECT_EQ(ReadFile(target), "keep me");
  fs::remove(LogFile());
  // So is a hard link to another file of the user.
  fs::create_hard_link(target, LogFile());
  // A hard link looks like an ordinary file, so refusing symbolic links does not cover it. The
  // text is compared as well, because an Open that failed after truncating would already have lost
  // it.
  EXPECT_FALSE(log.Open("Kallivo"));
  EXPECT_EQ(ReadFile(target), "keep me");
  fs::remove(LogFile());
  // Opening a pipe for writing normally waits for a reader. There is none here, so a waiting Open
  // would hang the test.
  ASSERT_EQ(::mkfifo(LogFile().c_str(), 0600), 0);
  EXPECT_FALSE(log.Open("Kallivo"));
  fs::remove(LogFile());

  // A file that another user left there, open to all: not taken (only root can plant one).
  if (::geteuid() == 0) {
    std::ofstream(LogFile()) << "theirs";
    ASSERT_EQ(::chown(LogFile().c_str(), 65534, 65534), 0);
    ::chmod(LogFile().c_str(), 0666);
    EXPECT_FALSE(log.Open("Kallivo"));
    log.Log(LOG_USER_OPEN_PROGRAM);
    struct stat st {};
    ASSERT_EQ(::stat(LogFile().c_str(), &st), 0);
    // The refused file must keep its mode as well as its text, so Open may not tighten the mode
    // before it has checked the owner.
    EXPECT_EQ(st.st_mode & 0777, 0666u);
    EXPECT_EQ(ReadFile(LogFile()), "theirs");
    fs::remove(LogFile());
  }

  // A title that would lead out of the folder.
  EXPECT_FALSE(log.Open("../Kallivo"));
  // The title becomes the start of the file name, so "../Kallivo" would put the log beside the
  // temporary folder.
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "Kallivo_Log.txt"));
  EXPECT_FALSE(log.Open("sub/x"));
}

}  // namespace
