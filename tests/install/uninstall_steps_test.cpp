// The removal's sequence and its first steps: the registered uninstaller with its marker,
// closing the applets, removing the devices through the device tool, and the services.
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "install/uninstall/run_state.h"
#include "install/uninstall/text_fields.h"
#include "install/uninstall/uninstall.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/messages/message_receiver.h"
#include "platform/registry.h"
#include "platform/toolui/scripted_backend.h"
#include "tests/install/clock_runner.h"
#include "tests/install/uninstall_test_util.h"
#include "tests/platform/device_store_fixture.h"
#include "tests/platform/registry_test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using platform::toolui::Answer;
using platform::toolui::ScriptedBackend;

using uninstalltest::ClockRunner;

void SetEnv(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

// Gives each test its own registry, Windows folder and program folder below a temporary home.
// Programs the removal starts are copies of a recorder that writes its arguments to Record(),
// where Runs() reads them back.
class RemovalSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Windows());
    fs::create_directories(Bin());
    fs::create_directories(home_.Dir() / "run");
    ::chmod((home_.Dir() / "run").c_str(), 0700);
    // The folder was limited to its owner just above, as the XDG rules demand of a runtime
    // directory.
    SetEnv("XDG_RUNTIME_DIR", (home_.Dir() / "run").string());
    SetEnv("LAUNCH_RECORD", Record().string());
    ::unsetenv("QORWW_OS_VERSION");
    SetEnv("LC_ALL", "C");  // the texts checked are the English ones
    platform::SetProgramFolder(Bin());
    // The state is shared by the whole process. Without the reset, a UI mode, upgrade flag or last
    // error set by one test would reach the next.
    ZIRAResetState(ZIRADriverSide());
    d_ = uninstalltest::NewDescription();
  }
  // Takes back settings that belong to the process and not to the fixture, so that later tests do
  // not run with this program folder, system version or locale.
  void TearDown() override {
    platform::SetProgramFolder({});
    ::unsetenv("QORWW_OS_VERSION");
    ::unsetenv("LC_ALL");
  }

  fs::path Windows() const { return home_.Root() / "windows"; }
  fs::path Bin() const { return home_.Dir() / "bin"; }
  fs::path Record() const { return home_.Dir() / "record"; }

  // The runs the recorder saw, each its argument vector.
  std::vector<std::vector<std::string>> Runs() const {
    // Each run is one line, and each argument in it ends with a null character, so spaces and
    // quotes inside arguments survive. If nothing ran there is no file, and the result is empty.
    std::vector<std::vector<std::string>> runs;
    std::ifstream in(Record(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> argv;
      std::string arg;
      for (char c : line) {
        // An argument counts only once its null character is seen, so an empty argument is kept as
        // an empty string.
        if (c == '\0') {
          argv.push_back(arg);
          arg.clear();
        } else {
          arg += c;
        }
      }
      runs.push_back(argv);
    }
    return runs;
  }

  // A copy of the recorder at `path`.
  static void PlaceRecorder(const fs::path& path) {
    // The parent folders are made here, so a test can name a program path that does not exist yet.
    fs::create_directories(path.parent_path());
    fs::copy_file(fs::path(QORWW_BIN_DIR) / "argv_recorder", path, fs::copy_options::overwrite_existing);
  }

  // Creates the key when it is missing, so writing any value is also how the tests bring a key
  // into being. A failed ASSERT leaves only this helper, not the calling test.
  static void SetValue(const std::string& key, const char* name, const std::string& value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), KEY_ALL_ACCESS, &k, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetString(k, name, value), ERROR_SUCCESS);
    RegCloseKey(k);
  }
  // A missing key and a missing value both give false, so a test need not know which of them was
  // removed.
  static bool HasValue(const std::string& key, const char* name) {
    HKEY k = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), KEY_READ, &k) != ERROR_SUCCESS) return false;
    std::string v;
    bool has = RegGetString(k, name, &v) == ERROR_SUCCESS;
    RegCloseKey(k);
    return has;
  }

  // The product's entry in the list of installed programs.
  std::string Entry() const { return std::string(ZIRA_UNINSTALL_LIST) + "\\Dravonet"; }
  // The name must equal the last part of Entry(). A test that skips this call runs with a
  // description that names no entry.
  void NameEntry() { ZIRASetText(d_->UninstallKey, "Dravonet"); }

  regtest::TempRegistryHome home_;
  std::unique_ptr<ZIRADescription> d_;
};

// ---- the registered uninstaller

TEST_F(RemovalSteps, RegisteredUninstallerRunsWithTheExactArgumentsAndLeavesItsMarker) {
  // The path has spaces, so the run works only if the quoted program name is kept in one piece.
  PlaceRecorder(home_.Root() / "drive_c" / "Program Files" / "Pelo" / "unins 000.exe");
  NameEntry();
  // Quotes group and a backslash before a quote keeps it: /mode="a b" becomes the one argument
  // /mode=a b, and \"q\" arrives with its quotes.
  SetValue(Entry(), "UninstallString", R"("C:\Program Files\Pelo\unins 000.exe" /mode="a b" \"q\" plain)");
  SetValue(Entry(), "QuietUninstallString", R"("C:\Program Files\Pelo\unins 000.exe" /SILENT)");

  ScriptedBackend ui;
  std::unique_ptr<toolui::Progress> dialog = toolui::CreateProgress();
  // With a dialog the ordinary command is taken, although a quiet one is registered as well.
  EXPECT_EQ(ZIRARunRegisteredUninstaller(dialog.get(), *d_), 0);
  EXPECT_TRUE(HasValue(Entry(), ZIRA_REMOVAL_MARKER));
  // The marker now says a removal is under way: the next run does the local steps.
  EXPECT_EQ(ZIRARunRegisteredUninstaller(nullptr, *d_), 1);

  std::vector<std::vector<std::string>> runs = Runs();
  // Two calls but one run: the second call found the marker and started nothing.
  ASSERT_EQ(runs.size(), 1u);
  const std::string program = (home_.Root() / "drive_c" / "Program Files" / "Pelo" / "unins 000.exe").string();
  EXPECT_EQ(runs[0], (std::vector<std::string>{program, "/mode=a b", "\"q\"", "plain"}));
}

TEST_F(RemovalSteps, RegisteredUninstallerWithoutADialogPrefersTheQuietCommand) {
  PlaceRecorder(Windows() / "unins.exe");
  NameEntry();
  SetValue(Entry(), "UninstallString", "unins.exe /loud");
  SetValue(Entry(), "QuietUninstallString", "unins.exe /quiet");
  EXPECT_EQ(ZIRARunRegisteredUninstaller(nullptr, *d_), 0);
  std::vector<std::vector<std::string>> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  // A bare name is a program in the Windows folder.
  EXPECT_EQ(runs[0], (std::vector<std::string>{(Windows() / "unins.exe").string(), "/quiet"}));
}

// Walks through the results as the registry fills up: 2 without the list, 1 when there is nothing
// to run, 4 when the program cannot be started.
TEST_F(RemovalSteps, RegisteredUninstallerResults) {
  // No list of installed programs at all.
  EXPECT_EQ(ZIRARunRegisteredUninstaller(nullptr, *d_), 2);
  // The value itself does not matter; writing it creates the list key.
  SetValue(ZIRA_UNINSTALL_LIST, "x", "");
  // No entry named, then a named entry that is missing.
  EXPECT_EQ(ZIRARunRegisteredUninstaller(nullptr, *d_), 1);
  NameEntry();
  EXPECT_EQ(ZIRARunRegisteredUninstaller(nullptr, *d_), 1);
  // An entry without a command.
  SetValue(Entry(), "DisplayName", "Dravonet");
  EXPECT_EQ(ZIRARunRegisteredUninstaller(nullptr, *d_), 1);
  // The marker would make later runs skip the registered uninstaller, so it must not appear when
  // no command was found.
  EXPECT_FALSE(HasValue(Entry(), ZIRA_REMOVAL_MARKER));
  // A command whose program is not there.
  SetValue(Entry(), "UninstallString", R"(C:\nowhere\unins.exe)");
  EXPECT_EQ(ZIRARunRegisteredUninstaller(nullptr, *d_), 4);
  EXPECT_TRUE(Runs().empty());
}

TEST_F(RemovalSteps, TheProductsOwnUninstallerEndsTheRemovalUnlessForcedLocal) {
  PlaceRecorder(Windows() / "unins.exe");
  NameEntry();
  SetValue(Entry(), "QuietUninstallString", "unins.exe");
  // An applet that would be closed by the local steps.
  auto receiver = MessageReceiver::Open("RVQZMSG", "Monitor");
  ASSERT_TRUE(receiver);
  ZIRASetText(d_->Applets[0].Class, "RVQZMSG");
  ZIRASetText(d_->Applets[0].Name, "Monitor");
  d_->NumApplets = 1;
  // Brings the Run key into being, as closing the applets fails without it.
  SetValue(ZIRA_RUN_KEY, "other", "x");

  ClockRunner clock;
  EXPECT_EQ(ZIRAUninstall(nullptr, *d_), 0);
  EXPECT_EQ(Runs().size(), 1u);
  // Dropped messages are counted too, so a close that was sent but not delivered would still show
  // that the local steps ran.
  EXPECT_EQ(receiver->GetCounts().delivered + receiver->GetCounts().dropped, 0u);

  // In upgrade mode the registered uninstaller never runs.
  ZIRAState().upgrade = true;
  // The record of the first run is deleted, so Runs() shows only what the second call starts.
  fs::remove(Record());
  EXPECT_EQ(ZIRAUninstall(nullptr, *d_), 0);
  EXPECT_TRUE(Runs().empty());
}

// ---- the sequence with its progress window

TEST_F(RemovalSteps, VerboseRunAsksThenReportsEachStepInOrder) {
  ScriptedBackend ui;
  ClockRunner clock;
  ZIRAState().uiMode = ZIRA_UI_VERBOSE;
  // The answer is queued before the removal starts, because the confirmation box is answered from
  // this queue.
  ui.QueueAnswer(Answer::kOk);
  std::unique_ptr<toolui::Progress> dialog = toolui::CreateProgress();
  d_->RemoveDevice = true;  // with no device named, the step does nothing
  // There is neither a list of installed programs nor a Run key in this registry, and the removal
  // still goes through to its end with 0.
  EXPECT_EQ(ZIRAUninstall(dialog.get(), *d_), 0);

  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].caption, "Confirm Removal");
  EXPECT_EQ(ui.Boxes()[0].text, "This will remove the Pelo Nuvaline Dravonet from your computer. Continue?");
  // The whole log is compared, so a changed text, position or order of steps must be changed here
  // too. The second "show" after the device step is expected.
  std::vector<std::string> expected = {
      "title Removing the Pelo Nuvaline Dravonet",
      "show",
      "text Stopping support applications...",
      "position 30",
      "text Removing devices and services...",
      "position 50",
      "show",
      "text Removing the Pelo Nuvaline Dravonet configuration...",
      "position 60",
      "text Removing the Pelo Nuvaline Dravonet files...",
      "position 70",
      "text Removing the Pelo Nuvaline Dravonet uninstall information...",
      "position 80",
      "text Removing the Pelo Nuvaline Dravonet registry keys...",
      "position 85",
      "text Finished removal!",
      "position 100",
      "hide",
  };
  EXPECT_EQ(ui.ProgressLog(), expected);
}

TEST_F(RemovalSteps, VerboseRunCancelledDoesNothing) {
  ScriptedBackend ui;
  ZIRAState().uiMode = ZIRA_UI_VERBOSE;
  ui.QueueAnswer(Answer::kCancel);
  std::unique_ptr<toolui::Progress> dialog = toolui::CreateProgress();
  // A complete applet with its Run value, so the local steps would leave a visible trace if they
  // ran.
  SetValue(ZIRA_RUN_KEY, "RVQZMSG", "x");
  ZIRASetText(d_->Applets[0].Class, "RVQZMSG");
  ZIRASetText(d_->Applets[0].Name, "Monitor");
  ZIRASetText(d_->Applets[0].AutoRunValue, "RVQZMSG");
  d_->NumApplets = 1;
  EXPECT_EQ(ZIRAUninstall(dialog.get(), *d_), 5);
  EXPECT_TRUE(HasValue(ZIRA_RUN_KEY, "RVQZMSG"));
  // The question comes before the window is titled or shown, so a cancelled removal logs nothing.
  EXPECT_TRUE(ui.ProgressLog().empty());
}

// ---- the applets

TEST_F(RemovalSteps, AppletsGetTheirClosesAndLoseTheirRunValue) {
  // Declared before the receiver, which delivers to it, and therefore destroyed after it.
  devtest::RecordingTarget target;
  auto receiver = MessageReceiver::Open("RVQZMSG", "Pelo Nuvaline Dravonet Monitor", target.Handle());
  ASSERT_TRUE(receiver);
  SetValue(ZIRA_RUN_KEY, "RVQZMSG", "monitor.exe");
  SetValue(ZIRA_RUN_KEY, "Keep", "other.exe");
  ZIRASetText(d_->Applets[0].Class, "RVQZMSG");
  ZIRASetText(d_->Applets[0].Name, "Pelo Nuvaline Dravonet Monitor");
  ZIRASetText(d_->Applets[0].AutoRunValue, "RVQZMSG");
  // Without a name, an applet is left alone (its Run value too).
  ZIRASetText(d_->Applets[1].Class, "Other");
  ZIRASetText(d_->Applets[1].AutoRunValue, "Keep");
  // An applet whose Run value is already gone is no failure.
  ZIRASetText(d_->Applets[2].Class, "Gone");
  ZIRASetText(d_->Applets[2].Name, "Gone");
  ZIRASetText(d_->Applets[2].AutoRunValue, "NotThere");
  d_->NumApplets = 3;

  ClockRunner clock;
  EXPECT_EQ(ZIRACloseApplets(*d_), 0);
  // The closes come without pause on the test's clock, so the applet's queue may drop
  // some; each one that arrives is the close that ends an applet without asking.
  const std::vector<Message>& got = target.Wait(1);
  ASSERT_FALSE(got.empty());
  EXPECT_LE(got.size(), static_cast<size_t>(ZIRA_CLOSE_SENDS));
  for (const Message& m : got) {
    EXPECT_EQ(m.message, kWmClose);
    EXPECT_EQ(m.wParam, ZIRA_CLOSE_WPARAM);
    EXPECT_EQ(m.lParam, 0);
  }
  EXPECT_FALSE(HasValue(ZIRA_RUN_KEY, "RVQZMSG"));
  EXPECT_TRUE(HasValue(ZIRA_RUN_KEY, "Keep"));
}

// The result is 2 although this test describes no applet: the missing key alone makes the step
// fail.
TEST_F(RemovalSteps, AppletsWithoutTheRunKeyFail) { EXPECT_EQ(ZIRACloseApplets(*d_), 2); }

// ---- the devices

class DeviceRemoval : public RemovalSteps {
 protected:
  void SetUp() override {
    // Must come first, as it creates the description filled in below.
    RemovalSteps::SetUp();
    ZIRASetText(d_->Device, "RV40");
    d_->DriverModel = ZIRA_DRIVER_WDM2K;
    d_->RemoveDevice = true;
    // The orders 1, 3, 0 and 1 are deliberately unsorted and hold a tie, so that the script's
    // sorting can be checked.
    d_->DeviceClasses[0] = {1, {}};
    ZIRASetText(d_->DeviceClasses[0].Name, "Modem");
    d_->DeviceClasses[1] = {3, {}};
    ZIRASetText(d_->DeviceClasses[1].Name, "Ports");
    d_->DeviceClasses[2] = {0, {}};
    ZIRASetText(d_->DeviceClasses[2].Name, "Net");
    d_->DeviceClasses[3] = {1, {}};
    ZIRASetText(d_->DeviceClasses[3].Name, "USB");
    d_->NumDeviceClasses = 4;
    ZIRASetText(d_->DeviceServiceName, "rv40svc");
    ZIRASetText(d_->FriendlyNames[0], "RV40 Modem");
    d_->NumFriendlyNames = 1;
    ZIRASetText(d_->HardwareIds[0], "USB\\VID_1234&PID_0001");
    ZIRASetText(d_->HardwareIds[1], "USB\\VID_1234&PID_0002");
    d_->NumHardwareIds = 2;
  }

  // A stand-in device tool: keeps a copy of the script it found, then writes `result` as
  // the result file (nothing at all when empty) and exits with `exitCode`.
  void PlaceTool(const std::string& result, int exitCode = 0) {
    // The wanted result waits in a side file. Written straight to the result's name, it would look
    // like the leftover of an earlier run.
    std::ofstream(Result().string() + ".want", std::ios::binary) << result;
    std::ofstream tool(Bin() / "RVQZD2K", std::ios::binary);
    // The script exits with 9 unless its first argument is "remove". It copies the command script
    // while it runs, since that file is gone afterwards.
    tool << "#!/bin/sh\n"
         << "[ \"$1\" = remove ] || exit 9\n"
         << "cp '" << Script().string() << "' '" << home_.Dir().string() << "/script.seen'\n"
         << "[ -s '" << Result().string() << ".want' ] && cp '" << Result().string() << ".want' '"
         << Result().string() << "'\n"
         << "exit " << exitCode << "\n";
    // Closing flushes the text, and the system may refuse to run a file that is still open for
    // writing.
    tool.close();
    fs::permissions(Bin() / "RVQZD2K", fs::perms::owner_all);
  }
  fs::path Script() const { return Windows() / "RVQZ.dms"; }
  fs::path Result() const { return Windows() / "RVQZ.dmr"; }
  // Gives an empty string if the tool never ran, as there is no copy to read then.
  std::string Seen() const {
    std::ifstream in(home_.Dir() / "script.seen", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(DeviceRemoval, WritesTheScriptInOrderAndReadsASuccess) {
  PlaceTool("0\r\n");
  ScriptedBackend ui;
  ZIRAState().uiMode = ZIRA_UI_QUIET;
  EXPECT_EQ(ZIRARemoveDevices(*d_), 0);
  // Classes go from the highest order to the lowest: Ports with 3, then Modem and USB with 1 in
  // their stored order, then Net with 0. Service, description and hardware ids follow, each line
  // ending in CR LF.
  EXPECT_EQ(Seen(),
            "Class=Ports\r\nClass=Modem\r\nClass=USB\r\nClass=Net\r\nServiceName=rv40svc\r\n"
            "Desc=RV40 Modem\r\nHardwareID=USB\\VID_1234&PID_0001\r\nHardwareID=USB\\VID_1234&PID_0002\r\n");
  EXPECT_FALSE(fs::exists(Script()));
  EXPECT_FALSE(fs::exists(Result()));
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(DeviceRemoval, FailuresShowTheirLocation) {
  struct Case {
    const char* name;
    std::string result;  // what the tool writes; empty: nothing
    bool stale;          // a result of an earlier run lies there first
    // 4 when the tool itself reports a negative status, 2 when no usable result can be read.
    int rc;
    std::string box;     // the error code shown; empty: no box
  };
  // A result holds the status, the module and the number on separate lines. The box joins the last
  // two: DevMgr2K and 144 show as DevMgr2K144. A missing number shows as 0, and a missing module
  // as "DevMgr remove".
  const Case cases[] = {
      {"tool's own location", "-2\r\nDevMgr2K\r\n144\r\n", false, 4, "DevMgr2K144"},
      {"location without a number", "-1\nDevMgr2K\n", false, 4, "DevMgr2K0"},
      {"no location", "-1\n", false, 4, "DevMgr remove0"},
      {"no result written", "", false, 2, "ZIRA2394"},
      {"stale result is not this run's", "", true, 2, "ZIRA2394"},
      {"empty result", "\n", false, 2, "ZIRA2400"},
      {"garbage result", "ok\n", false, 2, "ZIRA2400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceTool(c.result);
    // This leftover reads as a success, so the case passes only if it is cleared before the tool
    // starts.
    if (c.stale) std::ofstream(Result(), std::ios::binary) << "0\r\n";
    ScriptedBackend ui;
    // Quiet mode still shows errors; only silent mode suppresses them.
    ZIRAState().uiMode = ZIRA_UI_QUIET;
    EXPECT_EQ(ZIRARemoveDevices(*d_), c.rc);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Uninstall Error");
    EXPECT_EQ(ui.Boxes()[0].text,
              "The removal of Pelo Nuvaline Dravonet cannot continue due to error code " + c.box + ".");
    EXPECT_FALSE(fs::exists(Result()));
    EXPECT_FALSE(fs::exists(Script()));
  }
}

TEST_F(DeviceRemoval, SilentFailureShowsNothingAndAMissingToolCannotStart) {
  ScriptedBackend ui;
  ZIRAState().uiMode = ZIRA_UI_SILENT;
  EXPECT_EQ(ZIRARemoveDevices(*d_), 4);  // no device tool in the program folder
  // With no box shown, the stored error is the only place that tells why the step failed.
  EXPECT_EQ(ZIRAState().lastError.number, ZIRA_ERR_TOOL_START);
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(DeviceRemoval, OnlyTheRunningSystemsDriverModelIsRemoved) {
  PlaceTool("0\n");
  SetEnv("QORWW_OS_VERSION", "4.10");  // Windows 98: a WDM2k description is not for it
  EXPECT_EQ(ZIRARemoveDevices(*d_), 0);
  // The copy is made by the tool, so its absence proves that the tool was not started, although
  // the step returned 0.
  EXPECT_FALSE(fs::exists(home_.Dir() / "script.seen"));
  ::unsetenv("QORWW_OS_VERSION");
  // The version override is gone by now, so the empty device name alone must stop this run.
  d_->Device[0] = '\0';
  EXPECT_EQ(ZIRARemoveDevices(*d_), 0);
  EXPECT_FALSE(fs::exists(home_.Dir() / "script.seen"));
}

TEST_F(DeviceRemoval, ALinkPlantedAtTheScriptsNameIsNotFollowed) {
  PlaceTool("0\n");
  const fs::path victim = home_.Dir() / "victim";
  std::ofstream(victim) << "keep";
  // The link takes the script's name before the removal writes it. Writing through the link would
  // replace the text "keep" with the script's lines.
  fs::create_symlink(victim, Script());
  EXPECT_EQ(ZIRARemoveDevices(*d_), 0);
  std::ifstream in(victim);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep");
}

// ---- the services

TEST_F(RemovalSteps, ServicesRunWithTheirUnregisterSwitch) {
  PlaceRecorder(home_.Root() / "windows" / "system32" / "rv40svc");
  // The file is placed as rv40svc in lower case, so the lookup must ignore case. The part after
  // the comma is not passed on: the program gets only -u.
  ZIRASetText(d_->InstalledServices[0], "%WIN_SYS_DIR%\\RV40SVC,auto");
  // The variable's name is accepted in lower case too. The program does not exist, and the step
  // passes over it and still returns 0.
  ZIRASetText(d_->InstalledServices[1], "%win_dir%\\missing.exe");
  d_->NumInstalledServices = 2;
  EXPECT_EQ(ZIRAUnregisterServices(*d_), 0);
  std::vector<std::vector<std::string>> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{(home_.Root() / "windows" / "system32" / "rv40svc").string(), "-u"}));
}

}  // namespace
