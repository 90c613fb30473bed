// The removal's clean-up steps: files (wildcards, the tool itself, files in use, paths that
// would leave the installation), the uninstall entry, registry keys by order and search,
// the software and product keys, shortcuts, folders and the restart question.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/uninstall/run_state.h"
#include "install/uninstall/text_fields.h"
#include "install/uninstall/uninstall.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/system/delayed_delete.h"
#include "platform/system/restart.h"
#include "platform/toolui/scripted_backend.h"
#include "tests/install/uninstall_test_util.h"
#include "tests/platform/registry_test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using platform::toolui::Answer;
using platform::toolui::ScriptedBackend;

// Refuses to delete any file whose name holds "busy", as a file in use is refused.
int RefuseBusy(const char* path) {
  // Only the last part of the path is searched, so a folder with "busy" in its name does not block
  // its files. The refusal follows unlink's contract: -1 with errno set.
  if (std::strstr(fs::path(path).filename().c_str(), "busy")) {
    errno = EACCES;
    return -1;
  }
  return ::unlink(path);
}

// Each test fills the description d_ with what was installed, calls one or more removal steps and
// then looks at the disk, the registry and the shared state.
class Cleanup : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Windows() / "system32");
    ::setenv("XDG_DESKTOP_DIR", (home_.Dir() / "Desktop").c_str(), 1);
    ::unsetenv("QORWW_OS_VERSION");
    ::setenv("LC_ALL", "C", 1);  // the texts checked are the English ones
    // The state is shared by the whole process, so it is reset before each test, and the program
    // name is set after that. The file step spares the file of this name.
    ZIRAResetState(ZIRADriverSide());
    ZIRAState().programName = "RVQZDU";
    d_ = uninstalltest::NewDescription();
  }
  void TearDown() override {
    // The unlink hook and the environment variables outlive the fixture; left in place, RefuseBusy
    // or the Windows 98 version would change the tests that follow.
    ZIRASetUnlink(nullptr);
    ::unsetenv("QORWW_OS_VERSION");
    ::unsetenv("XDG_DESKTOP_DIR");
    ::unsetenv("LC_ALL");
  }

  fs::path Windows() const { return home_.Root() / "windows"; }
  // The disk side of C:\Program Files\Pelo: tests create files through this path and name them to
  // the removal in the Windows form.
  fs::path App() const { return home_.Root() / "drive_c" / "Program Files" / "Pelo"; }

  static void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
  }
  // NumInstalledFiles is both the count and the next free slot, so the entries are kept in the
  // order of the calls.
  void AddFile(const std::string& entry) { ZIRASetText(d_->InstalledFiles[d_->NumInstalledFiles++], entry); }

  // Creates the missing parent keys too. The second argument is the name of a value, not its data;
  // giving one makes the key non-empty, which the emptiness rules below depend on. A failed ASSERT
  // leaves only this helper, not the calling test.
  static void Key(const std::string& path, const char* value = nullptr) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), KEY_ALL_ACCESS, &k, nullptr), ERROR_SUCCESS);
    if (value) {
      ASSERT_EQ(RegSetString(k, value, "v"), ERROR_SUCCESS);
    }
    RegCloseKey(k);
  }
  static bool Exists(const std::string& path) {
    HKEY k = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }
  // Without a search text the entry is about the key at path itself; with one it is about the
  // subkeys whose names match. nonEmpty set to false spares a key that still holds something.
  void AddKey(int order, const std::string& path, bool nonEmpty, const std::string& search = {},
              ZIRABaseKey base = ZIRA_BASE_KEY_LOCAL_MACHINE) {
    ZIRARegistryKey& k = d_->RegistryKeys[d_->NumRegistryKeys++];
    k.Order = order;
    k.BaseKey = base;
    ZIRASetText(k.SubKey, path);
    k.DeleteIfNonEmpty = nonEmpty;
    ZIRASetText(k.SearchSubKeys, search);
  }

  regtest::TempRegistryHome home_;
  std::unique_ptr<ZIRADescription> d_;
};

// ---- files

TEST_F(Cleanup, FilesMatchingAreDeletedButNeverTheToolItself) {
  Touch(App() / "qorwwmgr");
  Touch(App() / "Readme.TXT");
  Touch(App() / "rvqzdu");  // the tool's own name, in another case
  Touch(App() / "keep" / "inner.txt");
  Touch(Windows() / "system32" / "rv40.sys");
  // The file's own permission must not stop the removal; a read-only file is expected to go like
  // the others.
  fs::permissions(App() / "Readme.TXT", fs::perms::owner_read);  // read-only
  // The pattern has its DOS meaning: *.* also takes qorwwmgr, which has no dot.
  AddFile(R"(C:\Program Files\Pelo\*.*)");
  // The variable stands for windows/system32, and the name is matched without regard to case, so
  // RV40.SYS finds rv40.sys.
  AddFile(R"(%WIN_SYS_DIR%\RV40.SYS)");
  EXPECT_EQ(ZIRADeleteFiles(*d_), 0);
  EXPECT_FALSE(fs::exists(App() / "qorwwmgr"));
  EXPECT_FALSE(fs::exists(App() / "Readme.TXT"));
  EXPECT_TRUE(fs::exists(App() / "rvqzdu"));
  EXPECT_TRUE(fs::exists(App() / "keep" / "inner.txt"));  // folders are not entered
  EXPECT_FALSE(fs::exists(Windows() / "system32" / "rv40.sys"));
  // Nothing had to be put off to the next start, so there is no reason to restart.
  EXPECT_FALSE(ZIRAState().restartNeeded);
}

// A refused pattern is not an error: the step still returns 0, and the surviving files are the
// proof. An entry may leave the installation by its text, by an absolute path or through a link,
// and each way is tried.
TEST_F(Cleanup, PatternsThatWouldLeaveTheInstallationAreRefused) {
  const fs::path outside = home_.Dir() / "outside";
  Touch(outside / "victim.txt");
  Touch(home_.Root() / "top.txt");
  Touch(App() / "a.txt");
  // A link planted inside the installation, pointing out of it.
  fs::create_directories(App());
  fs::create_directory_symlink(outside, App() / "link");
  AddFile("");
  // From Pelo the four steps up pass Program Files, drive_c and the root, and end one level above
  // the root.
  AddFile(R"(C:\Program Files\Pelo\..\..\..\..\outside\*.*)");
  AddFile(outside.string() + "/victim.txt");
  AddFile(home_.Root().string() + "/*");  // a bare "*" at a root
  // The link is tried with a wildcard and with a plain name, since either could reach victim.txt
  // through a path that looks as if it were inside.
  AddFile(R"(C:\Program Files\Pelo\link\*.txt)");
  AddFile(R"(C:\Program Files\Pelo\link\victim.txt)");
  EXPECT_EQ(ZIRADeleteFiles(*d_), 0);
  EXPECT_TRUE(fs::exists(outside / "victim.txt"));
  EXPECT_TRUE(fs::exists(home_.Root() / "top.txt"));
  EXPECT_TRUE(fs::exists(App() / "a.txt"));
}

TEST_F(Cleanup, FilesInUseAreScheduledAndAskForARestart) {
  // Every delete of the two files now fails with EACCES, which makes the step schedule them
  // instead.
  ZIRASetUnlink(&RefuseBusy);
  Touch(App() / "busy.dll");
  Touch(App() / "busy2.dll");
  AddFile(R"(C:\Program Files\Pelo\busy*.dll)");

  // Windows 2000 and later: the system's delayed delete.
  EXPECT_EQ(ZIRADeleteFiles(*d_), 0);
  std::vector<PendingFileOperation> pending = PendingFileOperations();
  ASSERT_EQ(pending.size(), 2u);
  // An empty target marks a pending delete rather than a rename.
  EXPECT_EQ(pending[0].target, "");
  // This also checks the order, as "busy.dll" is not part of the name busy2.dll.
  EXPECT_NE(pending[0].source.find("busy.dll"), std::string::npos);
  EXPECT_TRUE(ZIRAState().restartNeeded);

  // Windows 98: WININIT.INI, with both NUL lines kept.
  ::setenv("QORWW_OS_VERSION", "4.10", 1);
  // The first pass set this flag; unless it is cleared, the check after the second pass could not
  // tell whether install mode left it alone.
  ZIRAState().restartNeeded = false;
  ZIRAState().fullRemoval = false;  // install mode schedules but asks nothing
  // The files were only scheduled, not deleted, so the same pattern finds both again.
  EXPECT_EQ(ZIRADeleteFiles(*d_), 0);
  EXPECT_FALSE(ZIRAState().restartNeeded);
  // Both lines have the same key, NUL, so the section is read as whole lines; a lookup by key
  // could not tell the two apart.
  std::optional<std::vector<std::string>> rename = Profile(Windows() / "WININIT.INI").GetSection("rename");
  ASSERT_TRUE(rename);
  ASSERT_EQ(rename->size(), 2u);
  EXPECT_EQ((*rename)[0], "NUL=" + (App() / "busy.dll").string());
  EXPECT_EQ((*rename)[1], "NUL=" + (App() / "busy2.dll").string());
}

// ---- registry

TEST_F(Cleanup, DeleteKeyTakesTheWholeTreeAndRefusesAnEmptyPath) {
  Key("SOFTWARE\\A\\B\\C", "x");
  Key("SOFTWARE\\A\\D", "y");
  Key("SOFTWARE\\Other", "z");
  // An empty path would mean the hive itself, with everything below it. It gets the same code 2 as
  // a key that does not exist.
  EXPECT_EQ(ZIRADeleteKey(HKEY_LOCAL_MACHINE, ""), 2);
  EXPECT_EQ(ZIRADeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Missing"), 2);
  EXPECT_EQ(ZIRADeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\A"), 0);
  EXPECT_FALSE(Exists("SOFTWARE\\A"));
  EXPECT_TRUE(Exists("SOFTWARE\\Other"));
}

// Under Run the search takes both RV40 keys although they hold values, and leaves Other. Under
// Empty, where non-empty keys are spared, only "RV40 empty" goes. Full and Kept show the same flag
// without a search: both hold a value, and only Full is allowed to go with it.
TEST_F(Cleanup, RegistryKeysGoByOrderWithTheirSearchAndEmptinessRules) {
  Key("SOFTWARE\\Run\\RV40 one", "v");
  Key("SOFTWARE\\Run\\RV40 two", "v");
  Key("SOFTWARE\\Run\\Other");
  Key("SOFTWARE\\Empty\\RV40 empty");
  Key("SOFTWARE\\Empty\\RV40 full", "v");
  Key("SOFTWARE\\Full", "v");
  Key("SOFTWARE\\Kept", "v");
  // The order-2 entry empties "Parent" only after the order-0 and order-1 entries removed
  // its children, whatever the list's order.
  Key("SOFTWARE\\Parent\\Child", "v");
  // The entry is listed first but has the highest order. Handled in list order, Parent would still
  // hold Child and, being non-empty, would stay.
  AddKey(2, "SOFTWARE\\Parent", false);
  AddKey(1, "SOFTWARE\\Parent\\Child", true);
  AddKey(0, "SOFTWARE\\Run", true, "RV40");
  AddKey(0, "SOFTWARE\\Empty", false, "RV40");
  AddKey(0, "SOFTWARE\\Full", true);
  AddKey(0, "SOFTWARE\\Kept", false);
  AddKey(0, "", true);                                           // no path: the hive stays
  // The flag would allow the whole SOFTWARE tree to go, so the check of SOFTWARE at the end would
  // notice if a missing base key were taken for a real one.
  AddKey(0, "SOFTWARE", true, {}, ZIRA_BASE_KEY_NONE);           // no base key
  EXPECT_EQ(ZIRADeleteRegistryKeys(*d_), 0);
  EXPECT_FALSE(Exists("SOFTWARE\\Run\\RV40 one"));
  EXPECT_FALSE(Exists("SOFTWARE\\Run\\RV40 two"));
  EXPECT_TRUE(Exists("SOFTWARE\\Run\\Other"));
  EXPECT_FALSE(Exists("SOFTWARE\\Empty\\RV40 empty"));
  EXPECT_TRUE(Exists("SOFTWARE\\Empty\\RV40 full"));
  EXPECT_FALSE(Exists("SOFTWARE\\Full"));
  EXPECT_TRUE(Exists("SOFTWARE\\Kept"));
  EXPECT_FALSE(Exists("SOFTWARE\\Parent"));
  EXPECT_TRUE(Exists("SOFTWARE"));
}

TEST_F(Cleanup, UninstallEntrySoftwareAndProductKeys) {
  const std::string entry = std::string(ZIRA_UNINSTALL_LIST) + "\\Dravonet";
  const std::string product = ZIRADriverSide().ProductKey;
  const std::string maker = ZIRADriverSide().MakerKey;
  Key(entry, "UninstallString");
  Key("SOFTWARE\\PeloSoft\\Settings", "v");
  Key(product + "\\UninstallInfo", "v");
  Key(product + "\\Settings", "v");
  ZIRASetText(d_->UninstallKey, "Dravonet");
  ZIRASetText(d_->SoftwareKey, "SOFTWARE\\PeloSoft");

  // The preserving call comes first because the second one removes the tree. Keeping the key
  // counts as success, so both return 0.
  d_->PreserveSoftwareKey = true;
  EXPECT_EQ(ZIRADeleteSoftwareKey(*d_), 0);
  EXPECT_TRUE(Exists("SOFTWARE\\PeloSoft"));
  d_->PreserveSoftwareKey = false;
  EXPECT_EQ(ZIRADeleteSoftwareKey(*d_), 0);
  EXPECT_FALSE(Exists("SOFTWARE\\PeloSoft"));
  EXPECT_EQ(ZIRADeleteUninstallEntry(*d_), 0);
  EXPECT_FALSE(Exists(entry));

  // Install mode: the record goes, the product key only when empty.
  ZIRAState().fullRemoval = false;
  // Settings is still below the product key, so that key is not empty and stays, and the maker key
  // stays because it holds the product key.
  EXPECT_EQ(ZIRADeleteProductKeys(*d_), 0);
  EXPECT_FALSE(Exists(product + "\\UninstallInfo"));
  EXPECT_TRUE(Exists(product));
  EXPECT_TRUE(Exists(maker));
  // A full removal takes it with what is left, then the maker key, now empty.
  ZIRAState().fullRemoval = true;
  // UninstallInfo is already gone from the call before, and the step still returns 0: a missing
  // record is not a failure.
  EXPECT_EQ(ZIRADeleteProductKeys(*d_), 0);
  EXPECT_FALSE(Exists(product));
  EXPECT_FALSE(Exists(maker));
}

// ---- shortcuts, folders, restart

TEST_F(Cleanup, ShortcutsAndFolders) {
  // The menu folder lies inside the installation root, while the desktop is the folder that SetUp
  // named in XDG_DESKTOP_DIR.
  const fs::path menu = home_.Root() / "windows" / "Start Menu";
  Touch(menu / "Pelo" / "Control.desktop");
  Touch(home_.Dir() / "Desktop" / "Kallivo.desktop");
  Touch(App() / "full" / "f.txt");
  fs::create_directories(App() / "empty");
  ZIRASetText(d_->CplShortcutFolderName, "Pelo");
  ZIRASetText(d_->CplShortcutItemName, "Control");
  // Shortcuts are described without an extension; the removal has to find the .desktop file, here
  // and for Control in the menu.
  ZIRASetText(d_->InstalledShortcuts[0], (home_.Dir() / "Desktop" / "Kallivo").string());
  d_->NumInstalledShortcuts = 1;
  ZIRASetText(d_->InstalledFolders[0], R"(C:\Program Files\Pelo\empty)");
  // This folder still holds f.txt, so it is left in place, and the step returns 0 all the same.
  ZIRASetText(d_->InstalledFolders[1], R"(C:\Program Files\Pelo\full)");
  d_->NumInstalledFolders = 2;
  EXPECT_EQ(ZIRADeleteShortcuts(*d_), 0);
  EXPECT_EQ(ZIRADeleteFolders(*d_), 0);
  // Control was the only shortcut in the menu folder, so the folder goes with it.
  EXPECT_FALSE(fs::exists(menu / "Pelo"));
  EXPECT_FALSE(fs::exists(home_.Dir() / "Desktop" / "Kallivo.desktop"));
  EXPECT_FALSE(fs::exists(App() / "empty"));
  EXPECT_TRUE(fs::exists(App() / "full" / "f.txt"));
}

TEST_F(Cleanup, TheRestartQuestionRestartsOnlyOnOk) {
  int restarts = 0;
  // The handler counts instead of restarting the machine. It refers to the local counter, so it
  // must not stay set after this test.
  RestartHandler previous = SetRestartHandler([&] {
    ++restarts;
    return true;
  });
  ScriptedBackend ui;
  // The answers are used up in order: the first prompt gets Cancel and leaves the count at 0, the
  // second gets OK and raises it to 1.
  ui.QueueAnswer(Answer::kCancel);
  ui.QueueAnswer(Answer::kOk);
  ZIRAPromptReboot();
  EXPECT_EQ(restarts, 0);
  ZIRAPromptReboot();
  EXPECT_EQ(restarts, 1);
  // The cancelled prompt counts too: each call shows exactly one box, whatever the answer.
  ASSERT_EQ(ui.Boxes().size(), 2u);
  EXPECT_EQ(ui.Boxes()[0].caption, "Restart Windows");
  EXPECT_EQ(ui.Boxes()[0].text, "Uninstall needs to restart your system to complete");
  SetRestartHandler(previous);
}

}  // namespace
