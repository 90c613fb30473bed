// The built manager on rv40sim's ptys: the simulator serves the card on ptys, the device
// map sends the manager's interfaces there, and the program itself (a child process on
// the test's display) starts to READY and ends at WM_CLOSE like any close from outside.
// Real time throughout (the simulator and the manager keep their own clocks); the
// start-up time to READY is printed. A pty answers no driver I/O controls, so the GPRS
// connect runs only on the in-process card (manager_card_test.cpp).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/messages/program_windows.h"
#include "platform/message_target.h"
#include "tests/dal/rv40sim_process.h"
#include "tests/ui/gui_test_env.h"
#include "tests/ui/manager_process.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

constexpr const char* kManagerClass = "qorww-Manager-Class";

class ManagerOnPty : public ::testing::Test {
 protected:
  ~ManagerOnPty() override {
    manager_.Kill();
    sim_.Stop();
  }

  std::string Trace() const { return manager_.Trace(); }

  // The first top-level window whose title begins with `title`, as PNG (the X tools).
  static bool CaptureWindowOf(const std::string& title, const fs::path& png) {
    fs::create_directories(png.parent_path());
    const std::string command = "id=$(xwininfo -root -children | sed -n 's/^ *\\(0x[0-9a-f]*\\) \"" + title +
                                ".*/\\1/p' | head -n 1) && [ -n \"$id\" ] && import -window \"$id\" '" +
                                png.string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0 && fs::exists(png);
  }

  uitest::ManagerProcess manager_;
  ptytest::Rv40Sim sim_;
};

TEST_F(ManagerOnPty, StartsToReadyOnThePtysAndEndsAtClose) {
  std::string error;
  ASSERT_TRUE(sim_.Start({}, &error)) << error;
  std::ofstream(manager_.Root() / "devices.ini") << "[Devices]\r\nqorww_CTRL0=" << sim_.Path("qorww_CTRL0")
                                                  << "\r\nqorww_LOG0=" << sim_.Path("qorww_LOG0")
                                                  << "\r\nqorww_PASSTHRU0=" << sim_.Path("qorww_PASSTHRU0") << "\r\n";
  ASSERT_TRUE(uitest::WriteManagerPreferences(
      {{"Confirm", 0}, {"SuppressFwPrompt", 1}, {"RadioAutoOn", 1}, {"RadioAskMe", 0}, {"Splash", 0}}));

  const auto start = steady_clock::now();
  ASSERT_TRUE(manager_.Start());
  const bool ready = uitest::PollUntil(
      [&] { return Trace().find("state=\"GUIDOC_READY\"") != std::string::npos || manager_.Ended(); }, 60000);
  ASSERT_TRUE(ready && Trace().find("state=\"GUIDOC_READY\"") != std::string::npos) << Trace();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start).count();
  std::printf("Manager start-up to READY on rv40sim's ptys: %lld ms (real time, from the process start)\n",
              static_cast<long long>(ms));
  // What the manager shows at READY, taken from the display (the window is another program's).
  const fs::path shot = uitest::ScreenshotPath("manager_pty_ready");
  EXPECT_TRUE(uitest::PollUntil([&] { return CaptureWindowOf("Kallivo - ", shot); }, 10000)) << shot;
  // The radio was turned on through the pty.
  std::string status;
  ASSERT_TRUE(sim_.Do("", &status));
  EXPECT_NE(status.find("cfun=1"), std::string::npos) << status;

  // The close from outside, as another program sends it: the manager shuts down and ends.
  std::optional<platform::ProgramWindow> window = platform::FindProgramWindow(kManagerClass, std::nullopt);
  ASSERT_TRUE(window) << "the manager's window is not found";
  EXPECT_EQ(window->pid, manager_.Pid());
  ASSERT_TRUE(platform::PostProgramMessage(*window, platform::kWmClose, 0, 0));
  const std::optional<int> code = manager_.WaitForExit(30000);
  EXPECT_TRUE(code.has_value()) << Trace();
  EXPECT_EQ(code, 0) << Trace();
  // The shutdown ran its course on the card: the radio off, the link synchronised.
  EXPECT_NE(Trace().find("DAL synchronized on shutdown"), std::string::npos) << Trace();
  ASSERT_TRUE(sim_.Do("", &status));
  EXPECT_NE(status.find("cfun=4"), std::string::npos) << status;
}

}  // namespace
