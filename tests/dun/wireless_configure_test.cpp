// The adapter's configuration against the simulated adapter: which road the system's
// wireless service settings choose, the maker's applet started as a real process with
// its exact arguments and the tray program's broadcast received by another program, and
// the desktop's connection properties with the wireless tab's search on the manual clock.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dun/wlan/wireless_doc.h"
#include "platform/messages/message_receiver.h"
#include "platform/path.h"
#include "platform/shell/open_document.h"
#include "tests/dun/wireless_fixture.h"
#include "tests/platform/peer_process.h"
#include "tests/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using duntest::TraceCount;
using duntest::WirelessTest;
using Argv = std::vector<std::string>;

constexpr uint32_t kMarker = kWmApp + 9;
constexpr const char* kConnection = "Wireless Network Connection";
constexpr const char* kNoTab = "Did not get TabCtrl.";

void SetMachineText(const std::string& path, const char* name, const std::string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), KEY_WRITE, &key, nullptr), ERROR_SUCCESS);
  RegSetString(key, name, value);
  RegCloseKey(key);
}

std::string WzcKey() { return std::string(kWzcInterfacesKey) + "\\" + sim::kWlanInstanceGuid; }

// Applets that write what they were started with ($0 and the arguments, each ended by a
// NUL) into a FIFO that the test reads.
class AppletRecorder {
 public:
  explicit AppletRecorder(const fs::path& folder) : fifo_(folder / "argv.fifo") {
    ::mkfifo(fifo_.c_str(), 0600);
    fd_ = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);  // never sees an end
  }
  ~AppletRecorder() { ::close(fd_); }

  void Install(const fs::path& file) const {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > '" << fifo_.string() << "'\n";
    ::chmod(file.c_str(), 0755);
  }

  // The next start's argv (its `items` texts); nullopt when none came in time.
  std::optional<Argv> Next(size_t items, int waitMs = testutil::kFailSafeMs) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (static_cast<size_t>(std::count(got.begin(), got.end(), '\0')) < items) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char buf[1024];
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
    }
    Argv argv;
    for (size_t at = 0; at < got.size();) {
      size_t end = got.find('\0', at);
      argv.push_back(got.substr(at, end - at));
      at = end + 1;
    }
    return argv;
  }

 private:
  fs::path fifo_;
  int fd_ = -1;
};

// Records what the shell would start (from any thread).
class RecordedStarts {
 public:
  RecordedStarts() {
    previous_ = SetShellStarter([this](const Argv& argv, std::string*) {
      std::lock_guard<std::mutex> lock(m_);
      started_.push_back(argv);
      cv_.notify_all();
      return true;
    });
  }
  ~RecordedStarts() { SetShellStarter(previous_); }
  std::vector<Argv> WaitFor(size_t n) {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait_for(lock, std::chrono::milliseconds(testutil::kFailSafeMs), [&] { return started_.size() >= n; });
    return started_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<Argv> started_;
  ShellStarter previous_;
};

class WirelessConfigureTest : public WirelessTest {
 protected:
  WirelessConfigureTest()
      : runtime_(base_.Path() / "0"),
        runtimeEnv_("XDG_RUNTIME_DIR", runtime_.c_str()),
        bin_(base_.Path() / "bin"),
        pathEnv_("PATH", (bin_.string() + ":/usr/bin:/bin").c_str()),
        applets_(base_.Path()) {
    fs::create_directory(runtime_);
    fs::create_directory(bin_);
    std::ofstream(bin_ / "nm-connection-editor") << "#!/bin/sh\n";
    ::chmod((bin_ / "nm-connection-editor").c_str(), 0755);
  }
  void SetUp() override {
    WirelessTest::SetUp();
    ASSERT_TRUE(doc_.Open());
    SetMachineText(std::string("SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\") +
                       sim::kWlanInstanceGuid + "\\Connection",
                   "Name", kConnection);
  }
  void TearDown() override { WaitIdle(); }

  // Waits (real time, bounded) until the workers of Configure have ended on their own.
  void WaitIdle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testutil::kFailSafeMs);
    while (!doc_.ConfigureIdle() && std::chrono::steady_clock::now() < deadline) {
      std::unique_lock<std::mutex> lock(idleMutex_);
      idleCv_.wait_for(lock, std::chrono::milliseconds(1));
    }
  }
  // Runs the manual clock on, one wait of the workers at a time, until they end (`until`
  // runs after each step); returns the clock time that passed.
  Milliseconds RunClockUntilIdle(const std::function<bool()>& until = nullptr) {
    const SteadyTime start = clock_->SteadyNow();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(4 * testutil::kFailSafeMs);
    while (!doc_.ConfigureIdle() && std::chrono::steady_clock::now() < deadline) {
      // Only to a deadline still ahead: a worker that has not yet gone back to its wait
      // gets no time that it did not wait for.
      SteadyTime next;
      const SteadyTime now = clock_->SteadyNow();
      if (!clock_->NextDeadline(&next) || next <= now) {
        std::this_thread::yield();
        continue;
      }
      clock_->Advance(std::chrono::ceil<Milliseconds>(next - now));
      if (until && until()) break;
    }
    return std::chrono::duration_cast<Milliseconds>(clock_->SteadyNow() - start);
  }

  testutil::TempFolder base_;
  fs::path runtime_;
  testutil::ScopedEnv runtimeEnv_;
  fs::path bin_;
  testutil::ScopedEnv pathEnv_;
  AppletRecorder applets_;
  std::mutex idleMutex_;
  std::condition_variable idleCv_;
};

TEST_F(WirelessConfigureTest, TheWirelessServiceSettingsChooseTheRoad) {
  const struct {
    const char* os;
    std::optional<DWORD> controlFlags;
    bool managed;
  } cases[] = {
      {"5.1", std::nullopt, true},   // XP without the value: the system's service
      {"5.0", std::nullopt, false},  // 2000 without it: the maker's applet
      {"5.0", 0x8000, true},
      {"5.1", 0x7FFF, false},
      {"5.1", 0x18000, true},
  };
  for (const auto& c : cases) {
    testutil::ScopedEnv os("QORWW_OS_VERSION", c.os);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, WzcKey().c_str(), KEY_WRITE, &key, nullptr), ERROR_SUCCESS);
    if (c.controlFlags) {
      RegSetDword(key, "ControlFlags", *c.controlFlags);
    } else {
      RegDeleteValue(key, "ControlFlags");
    }
    RegCloseKey(key);
    EXPECT_EQ(doc_.IsWzcManaged(), c.managed) << c.os << " " << c.controlFlags.value_or(0);
  }
}

TEST_F(WirelessConfigureTest, TheAppletStartsWithItsExactArgumentsAndTheTrayHearsOfIt) {
  testutil::Peer tray({"listen", "QwTrayApp", "Quillon WLAN Tray"});
  ASSERT_EQ(tray.ReadLine(), "ready");
  const fs::path root = home_.Root();
  const struct {
    const char* what;
    std::string config;
    fs::path file;
  } cases[] = {
      {"a host path", (base_.Path() / "applets" / "wlancfg").string(), base_.Path() / "applets" / "wlancfg"},
      {"a bare name is in the system folder (any case)", "QWlanCfg.CPL", root / "windows" / "system32" / "qwlancfg.cpl"},
      {"a drive path", "C:\\Program Files\\Quillon\\WLAN Config.cpl", root / "drive_c" / "Program Files" / "Quillon" / "WLAN Config.cpl"},
  };
  const std::string message = std::to_string(WlTrayAppMessage());
  for (const auto& c : cases) {
    applets_.Install(c.file);
    SetMachineText(kWlanConfigKey, "Config", c.config);
    doc_.LaunchConfigApplet();
    EXPECT_EQ(applets_.Next(2), (Argv{c.file.string(), sim::kWlanInstanceGuid})) << c.what;
    // One broadcast, word parameter 1: the marker sent after it is the next thing heard.
    EXPECT_EQ(tray.ReadLine(), "got " + message + " 1 0") << c.what;
    ASSERT_EQ(BroadcastProgramMessage(kMarker, 0, 0), 1);
    EXPECT_EQ(tray.ReadLine(), "got " + std::to_string(kMarker) + " 0 0") << c.what;
  }
}

TEST_F(WirelessConfigureTest, WithoutARunnableAppletNothingStartsAndNothingIsBroadcast) {
  testutil::Peer tray({"listen", "QwTrayApp", "Quillon WLAN Tray"});
  ASSERT_EQ(tray.ReadLine(), "ready");
  const struct {
    const char* what;
    std::optional<std::string> config;
  } cases[] = {
      {"no Config value", std::nullopt},
      {"an empty one", ""},
      {"one naming no program", (base_.Path() / "missing.cpl").string()},
      {"one on another drive", "D:\\wlan.cpl"},
  };
  for (const auto& c : cases) {
    if (c.config) SetMachineText(kWlanConfigKey, "Config", *c.config);
    doc_.LaunchConfigApplet();
    ASSERT_EQ(BroadcastProgramMessage(kMarker, 0, 0), 1);
    EXPECT_EQ(tray.ReadLine(), "got " + std::to_string(kMarker) + " 0 0") << c.what;
    EXPECT_FALSE(applets_.Next(1, 0)) << c.what;
  }
}

TEST_F(WirelessConfigureTest, OnWindows2000ConfigureStartsTheApplet) {
  testutil::ScopedEnv os("QORWW_OS_VERSION", "5.0");
  RecordedStarts shell;
  const fs::path applet = base_.Path() / "wlancfg";
  applets_.Install(applet);
  SetMachineText(kWlanConfigKey, "Config", applet.string());
  doc_.Configure();
  EXPECT_EQ(applets_.Next(2), (Argv{applet.string(), sim::kWlanInstanceGuid}));
  EXPECT_TRUE(doc_.ConfigureIdle());
  EXPECT_TRUE(shell.WaitFor(0).empty());
}

TEST_F(WirelessConfigureTest, OnXpThePropertiesOpenAndTheTabIsLookedForTwoThousandTimes) {
  RecordedStarts shell;
  const fs::path applet = base_.Path() / "wlancfg";
  applets_.Install(applet);
  SetMachineText(kWlanConfigKey, "Config", applet.string());
  doc_.Configure();
  EXPECT_EQ(shell.WaitFor(1), (std::vector<Argv>{{(bin_ / "nm-connection-editor").string()}}));
  Milliseconds passed = RunClockUntilIdle();
  EXPECT_TRUE(doc_.ConfigureIdle());
  EXPECT_EQ(passed.count(), kPropertiesWindowTries * kPropertiesWindowPollMs);
  EXPECT_EQ(TraceCount(trace_, kNoTab), 0);
  EXPECT_FALSE(applets_.Next(1, 0)) << "the applet is not the road here";
}

TEST_F(WirelessConfigureTest, AnOpenPropertiesWindowIsOnlyOpenedAgain) {
  RecordedStarts shell;
  auto window = MessageReceiver::Open("QwNetProps", std::string(kConnection) + " Properties");
  ASSERT_TRUE(window);
  doc_.Configure();
  EXPECT_EQ(shell.WaitFor(1).size(), 1u);
  WaitIdle();
  EXPECT_TRUE(doc_.ConfigureIdle()) << "no tab search waits on the clock";
  EXPECT_EQ(TraceCount(trace_, kNoTab), 0);
}

TEST_F(WirelessConfigureTest, APropertiesWindowThatShowsEndsTheTabSearch) {
  RecordedStarts shell;
  doc_.Configure();
  std::unique_ptr<MessageReceiver> window;
  int steps = 0;
  Milliseconds passed = RunClockUntilIdle([&] {
    if (++steps == 50) window = MessageReceiver::Open("QwNetProps", std::string("Status: ") + kConnection);
    return false;
  });
  ASSERT_TRUE(window);
  EXPECT_TRUE(doc_.ConfigureIdle());
  // The window came at the 50th wait's end, while that try may have just run: the next
  // try at the latest was the last.
  EXPECT_GE(passed.count(), 50 * kPropertiesWindowPollMs);
  EXPECT_LE(passed.count(), 51 * kPropertiesWindowPollMs);
  EXPECT_EQ(TraceCount(trace_, kNoTab), 1);
}

TEST_F(WirelessConfigureTest, TheWindowTitledExactlyIsPreferred) {
  EXPECT_FALSE(doc_.FindPropertiesWindow());
  auto exact = MessageReceiver::Open("QwExact", std::string(kConnection) + " Properties");
  auto partial = MessageReceiver::Open("QwPartial", std::string("Status of ") + kConnection);  // newer
  ASSERT_TRUE(exact && partial);
  auto found = doc_.FindPropertiesWindow();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->className, "QwExact");
  exact.reset();
  found = doc_.FindPropertiesWindow();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->className, "QwPartial");
  EXPECT_FALSE(CWirelessDoc::FindPropertiesWindow("")) << "no name: no window";

  // On Windows 9x the connection's name is the adapter's vendor description.
  testutil::ScopedEnv os("QORWW_OS_VERSION", "4.10");
  std::string name;
  ASSERT_TRUE(doc_.GetConnectionName(&name));
  EXPECT_EQ(name, sim::kWlanDescription);
}

TEST_F(WirelessConfigureTest, TheRadioControlGoingAwayEndsTheTabSearch) {
  RecordedStarts shell;
  {
    CWirelessDoc other(config_, &ui_, &usage_);
    ASSERT_TRUE(other.Open());
    other.Configure();
    ASSERT_TRUE(clock_->WaitForWaiters(1));
  }  // joined here, with the manual clock standing still
  EXPECT_EQ(clock_->Waiters(), 0);
}

}  // namespace
