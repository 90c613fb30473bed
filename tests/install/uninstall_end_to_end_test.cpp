// The removal tool end to end on a fixture installation: its record in the registry, files,
// keys, shortcuts, a device in the store removed by the real device tool, and a stand-in
// manager that receives the close. What is left afterwards is exactly what was not the
// product's.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/uninstall/entry.h"
#include "install/uninstall/run_state.h"
#include "install/uninstall/uninstall.h"
#include "platform/folders.h"
#include "platform/messages/message_receiver.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/setupapi/device_store.h"
#include "platform/system/restart.h"
#include "platform/toolui/scripted_backend.h"
#include "tests/install/clock_runner.h"
#include "tests/platform/device_store_fixture.h"
#include "tests/platform/registry_test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// Takes the place of unlink once a test hands it to ZIRASetUnlink. A path whose last part contains
// "busy" fails the way a file in use would; other paths are really deleted. Folder names higher up
// do not count.
int RefuseBusy(const char* path) {
  if (std::strstr(fs::path(path).filename().c_str(), "busy")) {
    errno = EBUSY;
    return -1;
  }
  return ::unlink(path);
}

// Builds an installation inside a temporary home. SetUp redirects the environment, Install writes
// the record with the items it names and some neighbours it does not name, a test runs the
// removal, and ExpectOnlyTheResidue compares what is left. Install and the final check need the
// same side, applet class and device flag, since key names are built from them.
class RemovalEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"LC_ALL", "XDG_RUNTIME_DIR", "XDG_DESKTOP_DIR", "PATH"})
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
    ::setenv("LC_ALL", "C", 1);
    fs::create_directories(home_.Dir() / "run");
    ::chmod((home_.Dir() / "run").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", (home_.Dir() / "run").c_str(), 1);
    ::setenv("XDG_DESKTOP_DIR", Desktop().c_str(), 1);
    // A restart asked of the system reaches a recorder, never the machine.
    fs::create_directories(home_.Dir() / "fakebin");
    // fakebin comes first in PATH, so a lookup of systemctl finds this copy. LAUNCH_RECORD names
    // the file "restarts", and the silent test takes its absence as proof that no restart was
    // asked for.
    fs::copy_file(fs::path(QORWW_BIN_DIR) / "argv_recorder", home_.Dir() / "fakebin" / "systemctl");
    ::setenv("PATH", ((home_.Dir() / "fakebin").string() + ":/usr/bin:/bin").c_str(), 1);
    ::setenv("LAUNCH_RECORD", (home_.Dir() / "restarts").c_str(), 1);
    fs::create_directories(Bin());
    fs::copy_file(fs::path(QORWW_BIN_DIR) / "RVQZD2K", Bin() / "RVQZD2K");
    fs::create_directories(Windows() / "system32");
    platform::SetProgramFolder(Bin());
  }
  void TearDown() override {
    platform::SetProgramFolder({});
    ZIRASetUnlink(nullptr);
    // Unsetting comes before restoring: a variable that did not exist before SetUp has no entry in
    // saved_ and must end up unset. PATH is left out because SetUp only replaces it, and its old
    // value comes back from saved_.
    for (const char* name : {"LC_ALL", "XDG_RUNTIME_DIR", "XDG_DESKTOP_DIR", "LAUNCH_RECORD"}) ::unsetenv(name);
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }

  fs::path Bin() const { return home_.Dir() / "bin"; }
  fs::path Windows() const { return home_.Root() / "windows"; }
  fs::path Desktop() const { return home_.Dir() / "Desktop"; }
  fs::path App() const { return home_.Root() / "drive_c" / "Program Files" / "Pelo"; }

  static void Value(const std::string& key, const char* name, const std::string& value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), KEY_ALL_ACCESS, &k, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetString(k, name, value), ERROR_SUCCESS);
    RegCloseKey(k);
  }
  static bool Exists(const std::string& key) {
    HKEY k = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }
  static void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
  }

  // A full installation of one side, as its installation package would leave it.
  void Install(const ZIRASide& side, const std::string& appletClass, bool devices) {
    const std::string record = std::string(side.ProductKey) + "\\UninstallInfo";
    Value(record, "Device", "RV40");
    // This is a name below ZIRA_UNINSTALL_LIST, while SoftwareKey holds a whole path. Both have to
    // agree with the keys created further down, or those would survive the run.
    Value(record, "UninstallKey", "RV40 " + appletClass);
    Value(record, "CplShortcutFolderName", "Pelo Nuvaline");
    Value(record, "CplShortcutItemName", "RV40 Settings");
    Value(record, "SoftwareKey", std::string(side.MakerKey) + "\\Settings " + appletClass);
    Value(record, "WinVer", "WDM2k");
    // The value's presence is the flag; its text is empty. The manager side goes without it, and
    // the USB modem must then survive although its friendly name is still in the record.
    if (devices) Value(record, "RemoveDevice", "");
    Value(record + "\\FriendlyNames", "USB\\VID_1234&PID_0001", "Zed USB Modem");
    Value(record + "\\Applets\\0", "Class", appletClass);
    Value(record + "\\Applets\\0", "Name", "Monitor");
    Value(record + "\\Applets\\0", "AutoRunValue", appletClass);
    // One value can hold several patterns, parted by semicolons. C: stands for drive_c below the
    // root, which is where App() lies.
    Value(record + "\\InstalledFiles", "a", R"(C:\Program Files\Pelo\*.*;%WIN_SYS_DIR%\rv40.sys)");
    Value(record + "\\InstalledShortcuts", "DesktopShortcut0", (Desktop() / "Kallivo").string());
    Value(record + "\\InstalledFolders", "a", R"(C:\Program Files\Pelo)");
    Value(record + "\\DeviceClassNames", "0", "Modem");
    Value(record + "\\RegistryKeys\\0", "BaseKey", "HKLM");
    // A colon parts the levels here, so this means SOFTWARE\RV40 Extra. That key has Deep below
    // it, which is the case DeleteIfNonEmpty covers.
    Value(record + "\\RegistryKeys\\0", "SubKey", "SOFTWARE:RV40 Extra");
    Value(record + "\\RegistryKeys\\0", "DeleteIfNonEmpty", "");
    Value(std::string(ZIRA_UNINSTALL_LIST) + "\\RV40 " + appletClass, "DisplayName", "RV40");
    Value(std::string(side.MakerKey) + "\\Settings " + appletClass, "Port", "COM3");
    Value("SOFTWARE\\RV40 Extra\\Deep", "v", "x");
    Value(ZIRA_RUN_KEY, appletClass.c_str(), "monitor");
    // Other, Unrelated, other.sys and Other.desktop are named nowhere in the record. They sit
    // right beside the product's items, so a removal that takes too much is noticed.
    Value(ZIRA_RUN_KEY, "Other", "other");
    Value("SOFTWARE\\Unrelated", "v", "x");
    Touch(App() / "qorwwmgr");
    Touch(App() / "Readme.txt");
    Touch(Windows() / "system32" / "rv40.sys");
    Touch(Windows() / "system32" / "other.sys");
    Touch(Desktop() / "Kallivo.desktop");
    Touch(Desktop() / "Other.desktop");
    Touch(Windows() / "Start Menu" / "Pelo Nuvaline" / "RV40 Settings.desktop");
    // The instance is the hardware id from FriendlyNames plus \7, with the same friendly name and
    // the class from DeviceClassNames. The Ethernet device below matches none of these.
    ASSERT_EQ(devstore::RegisterDevice(devtest::Device("USB\\VID_1234&PID_0001\\7", "Modem", "USB Modem",
                                                       "Zed USB Modem", true)),
              ERROR_SUCCESS);
    ASSERT_EQ(devstore::RegisterDevice(devtest::Device("PCI\\VEN_8086&DEV_1000\\3", "Net", "Ethernet", "", true)),
              ERROR_SUCCESS);
  }

  // Only what was never the product's is left.
  void ExpectOnlyTheResidue(const ZIRASide& side, const std::string& appletClass, bool devices) {
    EXPECT_FALSE(Exists(side.ProductKey));
    // The whole maker's key has to go, not only the Settings key that the record names below it.
    EXPECT_FALSE(Exists(side.MakerKey));
    EXPECT_FALSE(Exists(std::string(ZIRA_UNINSTALL_LIST) + "\\RV40 " + appletClass));
    EXPECT_FALSE(Exists("SOFTWARE\\RV40 Extra"));
    EXPECT_TRUE(Exists("SOFTWARE\\Unrelated"));
    HKEY run = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, ZIRA_RUN_KEY, KEY_READ, &run), ERROR_SUCCESS);
    std::string v;
    EXPECT_NE(RegGetString(run, appletClass.c_str(), &v), ERROR_SUCCESS);
    EXPECT_EQ(RegGetString(run, "Other", &v), ERROR_SUCCESS);
    RegCloseKey(run);
    EXPECT_FALSE(fs::exists(App()));
    EXPECT_FALSE(fs::exists(Windows() / "system32" / "rv40.sys"));
    EXPECT_TRUE(fs::exists(Windows() / "system32" / "other.sys"));
    EXPECT_FALSE(fs::exists(Desktop() / "Kallivo.desktop"));
    EXPECT_TRUE(fs::exists(Desktop() / "Other.desktop"));
    EXPECT_FALSE(fs::exists(Windows() / "Start Menu" / "Pelo Nuvaline"));
    // With devices true the modem must be gone; with false it must still be there.
    EXPECT_EQ(devstore::DeviceExists("USB\\VID_1234&PID_0001\\7"), !devices);
    EXPECT_TRUE(devstore::DeviceExists("PCI\\VEN_8086&DEV_1000\\3"));
    // Install creates neither of these two, so one found here was written during the removal and
    // left behind.
    EXPECT_FALSE(fs::exists(Windows() / "RVQZ.dms"));
    EXPECT_FALSE(fs::exists(Windows() / "RVQZ.dmr"));
  }

  regtest::TempRegistryHome home_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

// Runs the removal inside the test process, so that the unlink hook, the restart handler and the
// scripted answer reach it. They must be in place before ZIRAWinMain starts, because the box and
// the close happen during that call.
TEST_F(RemovalEndToEnd, QuietDriverSideRemovesTheWholeInstallationAndAsksToRestart) {
  Install(ZIRADriverSide(), "RVQZMSG", true);
  Touch(App() / "busy.dll");  // in use: scheduled, and the restart question follows
  ZIRASetUnlink(&RefuseBusy);
  devtest::RecordingTarget manager;
  // Class and title equal those of Applets\0 in the record, which is how the close can find this
  // receiver.
  auto receiver = MessageReceiver::Open("RVQZMSG", "Monitor", manager.Handle());
  ASSERT_TRUE(receiver);
  int restarts = 0;
  RestartHandler previous = SetRestartHandler([&] { return ++restarts > 0; });
  toolui::ScriptedBackend ui;
  ui.QueueAnswer(toolui::Answer::kOk);

  {
    uninstalltest::ClockRunner clock;
    const char* argv[] = {"RVQZDU", "quiet"};
    EXPECT_EQ(ZIRAWinMain(ZIRADriverSide(), 2, argv), 0);
  }
  SetRestartHandler(previous);

  // No error on the way; the one box is the restart question.
  ASSERT_EQ(ui.Boxes().size(), 1u) << ui.Boxes()[0].text;
  EXPECT_EQ(ui.Boxes()[0].caption, "Restart Windows");
  EXPECT_EQ(restarts, 1);
  const std::vector<Message>& closes = manager.Wait(1);
  ASSERT_FALSE(closes.empty());
  EXPECT_EQ(closes[0].message, kWmClose);
  EXPECT_EQ(closes[0].wParam, ZIRA_CLOSE_WPARAM);
  // The file in use waits for the restart (so does its folder); everything else of the
  // product is gone.
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(App())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{"busy.dll"});
  // Clears the busy file's folder by hand, as the check that follows expects App() to be gone.
  fs::remove_all(App());
  ExpectOnlyTheResidue(ZIRADriverSide(), "RVQZMSG", true);
}

// Starts the program as a process of its own, so hooks set in the test process would not reach it.
// A restart would show only through the systemctl recorder.
TEST_F(RemovalEndToEnd, SilentManagerSideProgramRemovesItsInstallation) {
  // The manager's installation has no devices of its own.
  Install(ZIRAManagerSide(), "RVQZMMSG", false);
  fs::copy_file(fs::path(QORWW_BIN_DIR) / "RVQZMU", Bin() / "RVQZMU");
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  std::string error;
  std::optional<int> code = platform::RunProcess({(Bin() / "RVQZMU").string(), "silent"}, &error);
  // An empty result means there is no exit code to check, and error then says why.
  ASSERT_TRUE(code) << error;
  EXPECT_EQ(*code, 0);
  EXPECT_FALSE(fs::exists(home_.Dir() / "restarts"));  // nothing was in use: no restart
  ExpectOnlyTheResidue(ZIRAManagerSide(), "RVQZMMSG", false);
}

}  // namespace
