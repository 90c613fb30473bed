// The built manager on rv40sim's ptys: the simulator serves the card on ptys, the device
// map sends the manager's interfaces there, and the program itself (a child process on
// the test's display) starts to READY and ends at WM_CLOSE like any close from outside.
// Real time throughout (the simulator and the manager keep their own clocks); the
// start-up time to READY is printed. A pty answers no driver I/O controls, so the GPRS
// connect runs only on the in-process card (manager_card_test.cpp).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "common/options.h"
#include "platform/app_profile.h"
#include "platform/messages/program_windows.h"
#include "platform/message_target.h"
#include "tests/dal/rv40sim_process.h"
#include "tests/platform/registry_test_util.h"
#include "tests/platform/temp_folder.h"
#include "tests/ui/gui_test_env.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

constexpr const char* kManagerClass = "qorww-Manager-Class";

class ManagerOnPty : public ::testing::Test {
 protected:
  ManagerOnPty()
      : runtime_(base_.Path() / "run"),
        temp_(base_.Path() / "tmp"),
        runtimeEnv_("XDG_RUNTIME_DIR", runtime_.c_str()),
        tempEnv_("TEMP", temp_.c_str()),
        traceEnv_("QORWW_TRACE", "1") {
    fs::create_directory(runtime_);
    fs::create_directory(temp_);
  }
  ~ManagerOnPty() override {
    if (manager_ > 0 && waitpid(manager_, nullptr, WNOHANG) == 0) {
      kill(manager_, SIGKILL);
      waitpid(manager_, nullptr, 0);
    }
    sim_.Stop();
  }

  // The preferences as the manager's profile holds them, written in a child so that this
  // process keeps no hive open.
  static bool WritePreferences() {
    pid_t writer = fork();
    if (writer == 0) {
      platform::SetProfileRegistryKey("Quillon", "Kallivo");
      bool ok = true;
      for (const auto& [name, value] : {std::pair<const char*, int>{"Confirm", 0}, {"SuppressFwPrompt", 1},
                                        {"RadioAutoOn", 1}, {"RadioAskMe", 0}, {"Splash", 0}})
        ok = platform::WriteProfileInt(kOptionsSection, name, value) && ok;
      _exit(ok ? 0 : 1);
    }
    int status = -1;
    return waitpid(writer, &status, 0) == writer && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // The manager with its trace (standard error) in a file.
  bool StartManager() {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, trace_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = std::string(QORWW_BIN_DIR) + "/qorwwmgr";
    char* argv[] = {program.data(), nullptr};
    const int rc = posix_spawn(&manager_, program.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0;
  }
  std::string Trace() const {
    std::stringstream text;
    text << std::ifstream(trace_).rdbuf();
    return text.str();
  }
  // Real time, bounded.
  template <class F>
  static bool WaitFor(F done, int timeoutMs) {
    const auto end = steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      if (steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  std::optional<int> ExitCode() {
    int status = 0;
    if (waitpid(manager_, &status, WNOHANG) != manager_) return std::nullopt;
    manager_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The first top-level window whose title begins with `title`, as PNG (the X tools).
  static bool CaptureWindowOf(const std::string& title, const fs::path& png) {
    fs::create_directories(png.parent_path());
    const std::string command = "id=$(xwininfo -root -children | sed -n 's/^ *\\(0x[0-9a-f]*\\) \"" + title +
                                ".*/\\1/p' | head -n 1) && [ -n \"$id\" ] && import -window \"$id\" '" +
                                png.string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0 && fs::exists(png);
  }

  regtest::TempRegistryHome home_;
  testutil::TempFolder base_;
  fs::path runtime_, temp_;
  testutil::ScopedEnv runtimeEnv_, tempEnv_, traceEnv_;
  fs::path trace_ = base_.Path() / "trace.txt";
  ptytest::Rv40Sim sim_;
  pid_t manager_ = -1;
};

TEST_F(ManagerOnPty, StartsToReadyOnThePtysAndEndsAtClose) {
  std::string error;
  ASSERT_TRUE(sim_.Start({}, &error)) << error;
  std::ofstream(home_.Root() / "devices.ini") << "[Devices]\r\nqorww_CTRL0=" << sim_.Path("qorww_CTRL0")
                                               << "\r\nqorww_LOG0=" << sim_.Path("qorww_LOG0")
                                               << "\r\nqorww_PASSTHRU0=" << sim_.Path("qorww_PASSTHRU0") << "\r\n";
  ASSERT_TRUE(WritePreferences());

  const auto start = steady_clock::now();
  ASSERT_TRUE(StartManager());
  const bool ready = WaitFor(
      [&] { return Trace().find("state=\"GUIDOC_READY\"") != std::string::npos || waitpid(manager_, nullptr, WNOHANG) != 0; },
      60000);
  ASSERT_TRUE(ready && Trace().find("state=\"GUIDOC_READY\"") != std::string::npos) << Trace();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start).count();
  std::printf("Manager start-up to READY on rv40sim's ptys: %lld ms (real time, from the process start)\n",
              static_cast<long long>(ms));
  // What the manager shows at READY, taken from the display (the window is another program's).
  const fs::path shot = uitest::ScreenshotPath("manager_pty_ready");
  EXPECT_TRUE(WaitFor([&] { return CaptureWindowOf("Kallivo - ", shot); }, 10000)) << shot;
  // The radio was turned on through the pty.
  std::string status;
  ASSERT_TRUE(sim_.Do("", &status));
  EXPECT_NE(status.find("cfun=1"), std::string::npos) << status;

  // The close from outside, as another program sends it: the manager shuts down and ends.
  std::optional<platform::ProgramWindow> window = platform::FindProgramWindow(kManagerClass, std::nullopt);
  ASSERT_TRUE(window) << "the manager's window is not found";
  EXPECT_EQ(window->pid, manager_);
  ASSERT_TRUE(platform::PostProgramMessage(*window, platform::kWmClose, 0, 0));
  std::optional<int> code;
  EXPECT_TRUE(WaitFor([&] { return (code = ExitCode()).has_value(); }, 30000)) << Trace();
  EXPECT_EQ(code, 0) << Trace();
  // The shutdown ran its course on the card: the radio off, the link synchronised.
  EXPECT_NE(Trace().find("DAL synchronized on shutdown"), std::string::npos) << Trace();
  ASSERT_TRUE(sim_.Do("", &status));
  EXPECT_NE(status.find("cfun=4"), std::string::npos) << status;
}

}  // namespace
