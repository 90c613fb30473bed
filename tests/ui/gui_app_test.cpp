// The application object: its command line, the registry key split, the help topics, the
// deferred work of the message pump, the single instance between two processes, and the
// dialog base's Select All.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/gui_doc_ui.h"
#include "platform/messages/message_folder.h"
#include "platform/messages/message_receiver.h"
#include "platform/messages/program_windows.h"
#include "platform/process.h"
#include "tests/platform/peer_process.h"
#include "tests/platform/temp_folder.h"
#include "tests/ui/gui_test_env.h"
#include "tests/ui/manager_process.h"
#include "ui/app_deferred_work.h"
#include "ui/command_ids.h"
#include "ui/dlg_base.h"
#include "ui/edit_commands.h"
#include "ui/gui_app.h"
#include "ui/gui_command_line.h"
#include "ui/help_map.h"
#include "ui/menu_builder.h"
#include "ui/menu_template.h"
#include "ui/single_instance.h"
#include "ui/wx_text.h"

namespace {

namespace fs = std::filesystem;

TEST(GuiCommandLine, FlagsAreReadWithoutCaseAfterDashOrSlash) {
  const struct {
    std::vector<std::string> args;
    int demo, startup, noPrompt;
    std::string file;
  } cases[] = {
      {{}, 0, 0, 0, ""},
      {{"/demo"}, 1, 0, 0, ""},
      {{"-STARTUP"}, 0, 1, 0, ""},
      {{"/noPromptForCard", "-Demo"}, 1, 0, 1, ""},
      {{"demo"}, 0, 0, 0, "demo"},  // not a flag: the standard parser's file name
      {{"/demos", "-start"}, 0, 0, 0, ""},
      {{"-", "/"}, 0, 0, 0, ""},
      {{"a.txt", "/startup", "b.txt"}, 0, 1, 0, "a.txt"},
  };
  for (const auto& c : cases) {
    CGuiCommandLineInfo info;
    info.Parse(c.args);
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(info.demo, c.demo) << what;
    EXPECT_EQ(info.startup, c.startup) << what;
    EXPECT_EQ(info.NoPromptForCard, c.noPrompt) << what;
    EXPECT_EQ(info.fileName, c.file) << what;
  }
}

TEST(GuiApp, RegistryKeySplitsAtTheFirstBackslash) {
  const struct {
    const char* key;
    const char* company;
    const char* profile;
  } cases[] = {
      {"Quillon\\Kallivo", "Quillon", "Kallivo"},
      {"Quillon", "Quillon", ""},
      {"Quillon\\Kallivo\\Sub", "Quillon", "Kallivo\\Sub"},
      {"\\Kallivo", "", "Kallivo"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    std::string company, profile;
    SplitRegistryKey(c.key, &company, &profile);
    EXPECT_EQ(company, c.company) << c.key;
    EXPECT_EQ(profile, c.profile) << c.key;
  }
}

TEST(HelpMap, TopicsByWindowViewAndSettingsCategory) {
  using ui::MainView;
  const struct {
    uint32_t id;
    MainView view;
    int category;
    int topic;
  } cases[] = {
      {121, MainView::kStatus, -1, 1066},
      {121, MainView::kPhoneBook, -1, 1049},
      {121, MainView::kMessages, -1, 1038},
      {121, MainView::kSimToolkit, -1, 1063},
      {121, MainView::kSettings, 1, 1041},
      {121, MainView::kSettings, 21, 1056},
      {121, MainView::kSettings, 3, 1048},  // a category without a row
      {121, MainView::kSettings, -1, 1048},
      {121, MainView::kNone, 1, 0},
      {161, MainView::kSettings, 5, 1003},
      {285, MainView::kSettings, 6, 1062},
      {161, MainView::kSettings, 19, 1055},
      {161, MainView::kSettings, 22, 0},
      {161, MainView::kStatus, 5, 0},  // no settings pane shown
      {257, MainView::kNone, -1, 1013},
      {215, MainView::kStatus, -1, 1000},
      {286, MainView::kNone, -1, 1060},
      {274, MainView::kNone, -1, 1027},
      {303, MainView::kStatus, -1, 0},  // a dialog without a row: the default topic
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::HelpTopicFor(c.id, c.view, c.category), c.topic)
        << c.id << " view " << static_cast<int>(c.view) << " category " << c.category;
}

// Records which deferred steps ran, in order.
class RecordingWork : public ui::CAppDeferredWork {
 public:
  bool closeRequested = true, hasDocument = true, reopen = true;
  std::string ran;

  bool FrameCloseRequested() override { return closeRequested; }
  void ShutdownFrame() override { ran += "a"; }
  bool HasDocument() override { return hasDocument; }
  void ProcessDocumentEvents() override { ran += "b"; }
  bool TakeReopenRequest() override {
    const bool set = reopen;
    reopen = false;
    return set;
  }
  void ReopenDocument() override { ran += "c"; }
};

TEST(DeferredWork, RunsInOrderOnlyOutsideModalLoops) {
  RecordingWork work;
  wxDialog dialog(nullptr, wxID_ANY, "modal");
  bool insideRan = true;
  uitest::RunModalWith(dialog, [&](wxDialog& d) {
    insideRan = ui::RunDeferredWork(work);
    d.EndModal(wxID_OK);
  });
  EXPECT_FALSE(insideRan);
  EXPECT_EQ(work.ran, "");
  EXPECT_TRUE(work.reopen) << "the re-open request waits for the outermost loop";

  EXPECT_TRUE(ui::RunDeferredWork(work));
  EXPECT_EQ(work.ran, "abc");
  work.ran.clear();
  EXPECT_TRUE(ui::RunDeferredWork(work));
  EXPECT_EQ(work.ran, "ab") << "the re-open request is taken once";

  work.ran.clear();
  work.closeRequested = work.hasDocument = false;
  EXPECT_TRUE(ui::RunDeferredWork(work));
  EXPECT_EQ(work.ran, "");
}

// Each single-instance test has its own message folder and temporary folder.
class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest()
      : runtime_(base_.Path() / "run"),
        temp_(base_.Path() / "tmp"),
        runtimeEnv_("XDG_RUNTIME_DIR", runtime_.c_str()),
        tempEnv_("TEMP", temp_.c_str()) {
    fs::create_directory(runtime_);
    fs::create_directory(temp_);
  }

  // A socket entry "<class>.<pid>" left by a process that is gone.
  void PlantStaleSocket(const std::string& cls) {
    pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    auto folder = platform::messages::PrepareOwnMessageFolder(nullptr);
    ASSERT_TRUE(folder);
    stale_ = *folder / platform::messages::SocketName(cls, child);
    int s = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, stale_.c_str(), sizeof(addr.sun_path) - 1);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0) << strerror(errno);
    close(s);
  }

  testutil::TempFolder base_;
  fs::path runtime_, temp_;
  testutil::ScopedEnv runtimeEnv_, tempEnv_;
  fs::path stale_;
};

// The manager's own window class (modems.ini beside the program).
constexpr const char* kManagerClass = "qorww-Manager-Class";

TEST_F(SingleInstanceTest, SecondStartSignalsTheFirstAndLeavesItsLogAlone) {
  ui::SingleInstanceLock lock;
  ASSERT_TRUE(ui::CheckSingleInstance(kManagerClass, lock));
  testutil::Inbox inbox;
  std::string error;
  auto window = platform::MessageReceiver::Open(kManagerClass, "Kallivo", inbox.Handle(), &error);
  ASSERT_TRUE(window) << error;
  const fs::path log = temp_ / "Kallivo_Log.txt";
  std::ofstream(log) << "the first instance's log\n";

  // The program itself as the second start: it ends without a window.
  auto pid = platform::SpawnProcess({std::string(QORWW_BIN_DIR) + "/qorwwmgr"});
  ASSERT_TRUE(pid);
  auto status = platform::WaitProcess(*pid);
  ASSERT_TRUE(status);
  EXPECT_NE(*status, 0);

  auto got = inbox.Next();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->message, platform::kWmCommand);
  EXPECT_EQ(got->wParam, ui::ID_SHOW_MAIN_WINDOW);
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  EXPECT_EQ(text.str(), "the first instance's log\n");
}

// Waits for a started program to end; nullopt (and the program killed) when it stays up
// past the fail-safe limit.
std::optional<int> WaitForEnd(pid_t pid) {
  for (int waited = 0; waited < testutil::kFailSafeMs; waited += 20) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(20000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

TEST_F(SingleInstanceTest, StartedWithTheSystemWhileAutomaticStartIsOffEndsAtOnce) {
  testutil::ScopedEnv data("XDG_DATA_HOME", (base_.Path() / "data").c_str());
  // The preference as the manager's profile holds it.
  ASSERT_TRUE(uitest::WriteManagerPreferences({{"AutoLaunch", 0}}));

  auto pid = platform::SpawnProcess({std::string(QORWW_BIN_DIR) + "/qorwwmgr", "/Startup"});
  ASSERT_TRUE(pid);
  auto code = WaitForEnd(*pid);
  ASSERT_TRUE(code) << "the manager stayed up";
  EXPECT_NE(*code, 0);
}

TEST_F(SingleInstanceTest, RunningManagerStaysUpAndClosesFromItsPump) {
  testutil::ScopedEnv data("XDG_DATA_HOME", (base_.Path() / "data").c_str());
  // A device map that maps no interface: no card (without one the simulated card would be).
  testutil::ScopedEnv root("QORWW_ROOT", (base_.Path() / "root").c_str());
  base_.Write("root/devices.ini", "[Devices]\r\n");
  auto pid = platform::SpawnProcess({std::string(QORWW_BIN_DIR) + "/qorwwmgr"});
  ASSERT_TRUE(pid);
  std::optional<platform::ProgramWindow> window;
  for (int waited = 0; !window && waited < testutil::kFailSafeMs; waited += 20) {
    window = platform::FindProgramWindow(kManagerClass, std::nullopt);
    if (!window) usleep(20000);
  }
  ASSERT_TRUE(window) << "the manager did not come up";
  EXPECT_EQ(window->pid, *pid);
  // Up without a card; the close request is served at the outermost loop and ends it.
  EXPECT_EQ(waitpid(*pid, nullptr, WNOHANG), 0);
  ASSERT_TRUE(platform::PostProgramMessage(*window, platform::kWmClose, 0, 0));
  auto code = WaitForEnd(*pid);
  ASSERT_TRUE(code) << "the manager did not close";
  EXPECT_EQ(*code, 0);
}

TEST_F(SingleInstanceTest, LockHeldWithoutWindowEndsQuietly) {
  ui::SingleInstanceLock first;
  ASSERT_TRUE(first.Acquire("qorww-Test-Class"));
  EXPECT_FALSE(first.Existed());
  // A second start in another process while the first has no window yet.
  pid_t child = fork();
  if (child == 0) {
    ui::SingleInstanceLock second;
    const bool one = ui::CheckSingleInstance("qorww-Test-Class", second);
    _exit(!one && second.Existed() ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SingleInstanceTest, DeadInstanceDoesNotStopAStart) {
  PlantStaleSocket("qorww-Test-Class");
  {
    // An instance that held the lock and ended: the kernel released it.
    pid_t child = fork();
    if (child == 0) {
      ui::SingleInstanceLock held;
      _exit(held.Acquire("qorww-Test-Class") && !held.Existed() ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ui::SingleInstanceLock lock;
  EXPECT_TRUE(ui::CheckSingleInstance("qorww-Test-Class", lock));
  EXPECT_FALSE(fs::exists(stale_)) << "the stale socket is removed";
  std::string error;
  EXPECT_TRUE(platform::MessageReceiver::Open("qorww-Test-Class", "t", platform::kNullTarget, &error)) << error;
}

TEST(DlgBase, CtrlASelectsAllInTheFocusedEdit) {
  uitest::ShippedResources resources;
  std::vector<ui::AccelTemplate> entries;
  std::string error;
  ASSERT_TRUE(ui::ParseAccelTemplate("ACCELERATORS\n\"A\" 57642 CONTROL\n", &entries, &error)) << error;
  ui::SetDialogAccelerators(ui::BuildAcceleratorTable(entries));

  ui::DlgBase dialog(303);
  ASSERT_TRUE(dialog.CreateFromTemplate(nullptr, &error)) << error;
  long from = -1, to = -1;
  wxDialog* current = nullptr;
  // The command that the table gives, seen before the dialog's own handler takes it (the
  // toolkit's edit control would select all by itself).
  int commands = 0;
  dialog.Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
    ++commands;
    event.Skip();
  }, ui::ToWxCommandId(ui::ID_EDIT_SELECT_ALL));
  // DoModal, with the test acting from inside its loop as RunModalWith does.
  wxTheApp->CallAfter([&] {
    uitest::Pump();
    wxDialog& d = dialog;
    current = ui::CurrentModalDialog();
    auto* edit = dynamic_cast<wxTextCtrl*>(d.FindWindow(1023));
    if (edit == nullptr) {
      ADD_FAILURE() << "no edit 1023";
      d.EndModal(wxID_OK);
      return;
    }
    edit->SetValue("someone");
    edit->SetFocus();
    edit->SetSelection(0, 0);
    uitest::Pump();
    wxUIActionSimulator sim;
    sim.Char('A', wxMOD_CONTROL);
    uitest::Pump();
    edit->GetSelection(&from, &to);
    d.EndModal(wxID_OK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(current, &dialog);
  EXPECT_EQ(ui::CurrentModalDialog(), nullptr);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 7);
  EXPECT_EQ(commands, 1);
  ui::SetDialogAccelerators(wxAcceleratorTable());
}

}  // namespace
