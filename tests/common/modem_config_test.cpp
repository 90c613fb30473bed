/*
 * Checks how modem settings are read from modems.ini and how a product's registry values and data
 * folder are brought over from a legacy key. A test writes its ini text and seeds the registry and
 * files before it builds a CModemConfig. The constructor lists the sections; Load then fills the
 * public fields for one section and runs the migration. Results are read from those fields, the
 * registry and the file system. The subkey Active marks a finished migration and keeps later loads
 * from repeating it.
 */
#include "common/modem_config.h"

#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/trace.h"
#include "tests/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// A program folder and an application-data folder (with the user hive) of our own.
class ModemConfigTest : public ::testing::Test {
 protected:
  // Uses tmp_, so tmp_ must stay declared before data_: members are built in the order of their
  // declaration.
  ModemConfigTest() : data_("XDG_DATA_HOME", (tmp_.Path() / "data").c_str()) {
    fs::create_directories(Prog());
    SetProgramFolder(Prog());
  }
  ~ModemConfigTest() override { SetProgramFolder({}); }

  fs::path Prog() const { return tmp_.Path() / "prog"; }
  fs::path AppData() const { return tmp_.Path() / "data"; }
  // Call this before building the CModemConfig under test, because the constructor already takes
  // the section list from the file.
  void Ini(const std::string& text) const { tmp_.Write("prog/modems.ini", text); }

  // The ASSERT macros need a function that returns void, and a failure leaves this helper only,
  // not the test that called it.
  static void SetValue(const std::string& key, const char* name, const std::string& value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), KEY_ALL_ACCESS, &k, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetString(k, name, value), ERROR_SUCCESS);
    RegCloseKey(k);
  }
  // The value's text, "<missing>" when the key or value is absent.
  static std::string Value(const std::string& key, const char* name) {
    HKEY k = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), KEY_READ, &k) != ERROR_SUCCESS) return "<missing>";
    std::string v;
    LONG rc = RegGetString(k, name, &v);
    RegCloseKey(k);
    return rc == ERROR_SUCCESS ? v : "<missing>";
  }
  static bool KeyExists(const std::string& key) {
    HKEY k = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }
  // Gives the direct subkeys alone, not deeper ones. A missing key gives an empty list, the same
  // as a key without subkeys.
  static std::vector<std::string> SubKeys(const std::string& key) {
    std::vector<std::string> names;
    HKEY k = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), KEY_READ, &k) != ERROR_SUCCESS) return names;
    std::string name;
    for (DWORD i = 0; RegEnumKeyEx(k, i, &name) == ERROR_SUCCESS; ++i) names.push_back(name);
    RegCloseKey(k);
    return names;
  }

  testutil::TempFolder tmp_;
  testutil::ScopedEnv data_;
};

TEST_F(ModemConfigTest, SectionListPutsDefaultFirst) {
  struct Case {
    const char* ini;
    std::vector<std::string> list;
  } cases[] = {
      {"[B]\n[Default]\n[A]\n", {"Default", "B", "A"}},
      {"[B]\n[default]\n[A]\n", {"B", "default", "A"}},  // only the exact name moves
      {"; no sections\n", {""}},
  };
  for (const auto& c : cases) {
    Ini(c.ini);
    // The list is ready without a Load. A file without sections, or no file, still gives one empty
    // entry, so SectionList[0] can be read.
    EXPECT_EQ(CModemConfig().SectionList, c.list) << c.ini;
  }
  fs::remove(Prog() / "modems.ini");
  EXPECT_EQ(CModemConfig().SectionList, std::vector<std::string>{""});
}

// No modems.ini: the first Load uses string 1166 as its section and every built-in default.
TEST_F(ModemConfigTest, MissingFileGivesBuiltInDefaults) {
  CModemConfig cfg;
  EXPECT_EQ(cfg.IniPath, (Prog() / "modems.ini").string());
  cfg.Load(cfg.SectionList[0]);
  EXPECT_EQ(cfg.CurrentSection, "Quillon Dravonet");
  EXPECT_EQ(cfg.SectionList[0], "Quillon Dravonet");
  EXPECT_EQ(cfg.RegistryKey, "Quillon\\Kallivo");
  // With no ini the legacy key equals the current one, which leaves the migration nothing to copy.
  EXPECT_EQ(cfg.LegacyRegistryKey, "Quillon\\Kallivo");
  EXPECT_EQ(cfg.WinClass, "qorww-Manager-Class");
  EXPECT_EQ(cfg.DriverInterface, "qorww_CTRL0");
  EXPECT_EQ(cfg.DriverLegacyInterface, "qorww_CTRL0");
  EXPECT_EQ(cfg.PassthroughInterface, "qorww_PASSTHRU0");
  EXPECT_EQ(cfg.PassthroughLegacyInterface, "qorww_PASSTHRU0");
  EXPECT_EQ(cfg.ResDLL, "qorww_RC.DLL");
  EXPECT_EQ(cfg.HelpFile, (Prog() / "qorwwHelp.chm").string());
  EXPECT_EQ(cfg.UserGuideFile, "");
  EXPECT_EQ(cfg.Title, "Kallivo");
  EXPECT_EQ(cfg.OEM, "Quillon");
  EXPECT_EQ(cfg.Name, "Quillon Dravonet");
  EXPECT_EQ(cfg.Adapter, "Quillon Wireless WAN Adapter");
  EXPECT_FALSE(cfg.SupportURL.empty());
  // An UpdateURL that is not set takes the value of SupportURL.
  EXPECT_EQ(cfg.UpdateURL, cfg.SupportURL);
  EXPECT_EQ(cfg.IconIndex, 1);
  EXPECT_TRUE(cfg.SupportCSD && cfg.SupportHSCSD && cfg.SupportCallMgr && cfg.SupportDaraRarar &&
              cfg.SupportAdvancedGPRS && cfg.SupportSimToolkit && cfg.SupportCellBroadcast &&
              cfg.SupportFreqBandSelect && cfg.SupportSettingsPreferredNetworks && cfg.AdjustWin98RouteMetrics &&
              cfg.DisplayMessageBoxOnSmsFull);
  EXPECT_FALSE(cfg.SupportWireless || cfg.DisableGprsWlanBridging || cfg.AttachGprsOnConnect ||
               cfg.NeverDisplayNoService || cfg.UseUcs2OpList);
  EXPECT_EQ(cfg.GprsReConnectTime, 60);
  EXPECT_EQ(cfg.GprsAPNReTryTime, 1);
  EXPECT_EQ(cfg.StkEventTimeoutSeconds, 30);
  EXPECT_EQ(cfg.WlanName, "");
  EXPECT_EQ(cfg.WlanDeviceId, (std::vector<std::string>{"pci\\ven_7c5d&dev_d1c3", "pci\\ven_7c5d&dev_d1c9"}));
  EXPECT_EQ(cfg.Firmware, "");
  EXPECT_EQ(cfg.CardType, 0);
  EXPECT_EQ(cfg.ForceFlash, 0);
  // The data folder follows RegistryKey, with each backslash starting a new folder level.
  EXPECT_EQ(cfg.DataFolder, (AppData() / "Quillon" / "Kallivo").string());
}

TEST_F(ModemConfigTest, ModelThenDefaultThenBuiltIn) {
  const std::string longText(250, 'x');
  std::string wide;
  // Paired with longText to show that the length limit counts characters and not bytes.
  for (int i = 0; i < 250; ++i) wide += "\xC3\xA9";  // 250 two-byte characters
  Ini("[Default]\n"
      "Title=Default title\n"
      "OEM=Default OEM\n"
      "GprsReConnectTime=\n"
      "IconIndex=7\n"
      "[M]\n"
      "Title=\n"  // empty: the Default value shows through
      "OEM=Model OEM\n"
      "SupportCSD=2\n"
      "SupportWireless=1\n"
      "GprsReConnectTime=\n"
      "GprsAPNReTryTime=abc\n"
      "StkEventTimeoutSeconds=12abc\n"
      "CardType=999999999999999\n"
      "ForceFlash=-999999999999999\n"
      "WlanDeviceId=a,,b\n"
      "WlanName=" + longText + "\n"
      "Adapter=" + wide + "\n"
      "[default]\n");
  CModemConfig cfg;
  cfg.Load("M");
  EXPECT_EQ(cfg.CurrentSection, "M");
  EXPECT_EQ(cfg.Title, "Default title");
  EXPECT_EQ(cfg.OEM, "Model OEM");
  EXPECT_EQ(cfg.Name, "Quillon Dravonet");
  // The built-in value is true, yet "2" reads as false: a flag is not switched on by just any
  // non-zero number.
  EXPECT_FALSE(cfg.SupportCSD);
  EXPECT_TRUE(cfg.SupportWireless);
  EXPECT_EQ(cfg.GprsReConnectTime, 60);  // empty in both
  // "abc" is present but holds no number, so it gives 0 and not the built-in 1. Only an empty or
  // absent value falls through to the next source.
  EXPECT_EQ(cfg.GprsAPNReTryTime, 0);
  // Reading stops at the first character that is not a digit, so "12abc" gives 12.
  EXPECT_EQ(cfg.StkEventTimeoutSeconds, 12);
  EXPECT_EQ(cfg.IconIndex, 7);
  // Numbers too large or too small for an int stop at its limits instead of wrapping round.
  EXPECT_EQ(cfg.CardType, INT_MAX);
  EXPECT_EQ(cfg.ForceFlash, INT_MIN);
  // The empty entry between the two commas is dropped.
  EXPECT_EQ(cfg.WlanDeviceId, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(cfg.WlanName, std::string(199, 'x'));
  // Cut to 199 characters of two bytes each, so 398 bytes, with none split.
  EXPECT_EQ(cfg.Adapter, wide.substr(0, 2 * 199));
  EXPECT_EQ(cfg.GetString("Nothing", "dflt"), "dflt");
  EXPECT_EQ(cfg.GetInt("Nothing", -5), -5);
  // The fallback here is a string resource: ID 57344 holds "Kallivo", and an ID with no string
  // gives "".
  EXPECT_EQ(cfg.GetStringRes("Nothing", 57344), "Kallivo");
  EXPECT_EQ(cfg.GetStringRes("Nothing", 4242), "");
}

// The lookups compare section names without case, so "default" still serves as Default.
TEST_F(ModemConfigTest, LowerCaseDefaultIsStillFound) {
  Ini("[M]\n[default]\nOEM=from default\n");
  CModemConfig cfg;
  cfg.Load("M");
  EXPECT_EQ(cfg.OEM, "from default");
}

TEST_F(ModemConfigTest, FilesAreMadeFullPathsInTheProgramFolder) {
  Ini("[Default]\n"
      "HelpFile=help\\Guide.chm\n"
      "UserGuideFile=/docs/guide.pdf\n"  // absolute: still below the program folder
      "Firmware=fw\\image.bin\n"
      "[Escape]\n"
      "HelpFile=..\\..\\x.chm\n"
      "UserGuideFile=a/../../y.pdf\n"
      "Firmware=..\\fw.bin\n");
  CModemConfig cfg;
  cfg.Load("Default");
  // Backslashes in the ini value become folder levels of the host's own path form.
  EXPECT_EQ(cfg.HelpFile, (Prog() / "help" / "Guide.chm").string());
  EXPECT_EQ(cfg.UserGuideFile, (Prog() / "docs" / "guide.pdf").string());
  EXPECT_EQ(cfg.Firmware, (Prog() / "fw" / "image.bin").string());

  TraceCapture trace;
  cfg.Load("Escape");
  // A refused path takes the built-in value. It does not fall back to the Default section, whose
  // HelpFile is help\Guide.chm.
  EXPECT_EQ(cfg.HelpFile, (Prog() / "qorwwHelp.chm").string());
  // "a/../../y.pdf" goes down one level and up two, so it ends outside although it starts inside.
  EXPECT_EQ(cfg.UserGuideFile, "");
  EXPECT_EQ(cfg.Firmware, "");
  EXPECT_TRUE(trace.Contains("Firmware"));
}

TEST_F(ModemConfigTest, ProductKeysThatLeaveTheirFolderAreRefused) {
  // The forms tried are a climb at the start, a climb further in that ends one level above, a
  // rooted path with either slash, and a drive letter.
  for (const char* bad : {"..\\Evil", "Quillon\\..\\..\\Evil", "/etc/Evil", "\\Root\\Evil", "C:\\Evil"}) {
    Ini(std::string("[Default]\nRegistryKey=") + bad + "\nLegacyRegistryKey=" + bad + "\n");
    TraceCapture trace;
    CModemConfig cfg;
    cfg.Load("Default");
    EXPECT_EQ(cfg.RegistryKey, "Quillon\\Kallivo") << bad;
    EXPECT_EQ(cfg.LegacyRegistryKey, "Quillon\\Kallivo") << bad;
    EXPECT_TRUE(trace.Contains("refused")) << bad;
  }
  // The data folder is tmp/data, so an accepted "..\Evil" would have been made here.
  EXPECT_FALSE(fs::exists(tmp_.Path() / "Evil"));
  EXPECT_FALSE(fs::exists(AppData().parent_path() / "Evil"));
}

TEST_F(ModemConfigTest, ShippedFileLoads) {
  // Swaps in the folder of the built program, while XDG_DATA_HOME still points at the temporary
  // folder, so the Load does not touch the user's own data.
  SetProgramFolder(QORWW_BIN_DIR);
  CModemConfig cfg;
  ASSERT_FALSE(cfg.SectionList.empty());
  EXPECT_EQ(cfg.SectionList[0], "Default");
  ASSERT_NE(std::find(cfg.SectionList.begin(), cfg.SectionList.end(), "RV40 GPRS Card (simulated)"),
            cfg.SectionList.end());
  cfg.Load("RV40 GPRS Card (simulated)");
  EXPECT_EQ(cfg.RegistryKey, "Quillon\\Kallivo");
  EXPECT_EQ(cfg.ResDLL, "qorww_RC.DLL");
  EXPECT_EQ(cfg.DriverInterface, "qorww_CTRL0");
  EXPECT_EQ(cfg.PassthroughInterface, "qorww_PASSTHRU0");
  EXPECT_EQ(cfg.Adapter, "Quillon Wireless WAN Adapter");
  EXPECT_EQ(cfg.DataFolder, (AppData() / "Quillon" / "Kallivo").string());
}

// Legacy equal to current (the defaults): the data folder and the marker, nothing else.
TEST_F(ModemConfigTest, MigrationWithLegacyEqualToCurrent) {
  SetValue("SOFTWARE\\Quillon\\Kallivo\\Settings", "Kept", "yes");
  CModemConfig cfg;
  cfg.Load("");
  EXPECT_TRUE(fs::is_directory(AppData() / "Quillon" / "Kallivo"));
  EXPECT_TRUE(KeyExists("SOFTWARE\\Quillon\\Kallivo\\Active"));
  // Settings was made first but is listed second, so the expected lists in these tests are in name
  // order.
  EXPECT_EQ(SubKeys("SOFTWARE\\Quillon\\Kallivo"), (std::vector<std::string>{"Active", "Settings"}));
  EXPECT_EQ(Value("SOFTWARE\\Quillon\\Kallivo\\Settings", "Kept"), "yes");
  // A working key would be named "KallivoTMP" and would show up beside Kallivo.
  EXPECT_EQ(SubKeys("SOFTWARE\\Quillon"), std::vector<std::string>{"Kallivo"});  // no TMP left
}

TEST_F(ModemConfigTest, MigrationMergesLegacyOnceWithCurrentValuesWinning) {
  Ini("[Default]\nRegistryKey=Quillon\\Kallivo\nLegacyRegistryKey=OldCo\\OldProduct\n");
  const std::string legacy = "SOFTWARE\\OldCo\\OldProduct", current = "SOFTWARE\\Quillon\\Kallivo";
  // "Both" exists on each side with different values, so it shows which side wins. "LegacyOnly"
  // and the Usage key show what is added.
  SetValue(legacy + "\\Settings", "Both", "legacy");
  SetValue(legacy + "\\Settings", "LegacyOnly", "legacy");
  SetValue(legacy + "\\Usage\\GPRS", "Tx", "10");
  SetValue(current + "\\Settings", "Both", "current");
  tmp_.Write("data/OldCo/OldProduct/Saved.mbx", "old mail");

  CModemConfig cfg;
  cfg.Load("Default");
  EXPECT_EQ(Value(current + "\\Settings", "Both"), "current");
  EXPECT_EQ(Value(current + "\\Settings", "LegacyOnly"), "legacy");
  EXPECT_EQ(Value(current + "\\Usage\\GPRS", "Tx"), "10");
  EXPECT_TRUE(KeyExists(current + "\\Active"));
  // The merge's working key, the current name with TMP added, must be gone at the end.
  EXPECT_FALSE(KeyExists(current + "TMP"));
  EXPECT_EQ(SubKeys(legacy), (std::vector<std::string>{"Settings", "Usage"}));  // legacy unchanged
  EXPECT_EQ(Value(legacy + "\\Settings", "Both"), "legacy");
  std::string mail;
  // Reading with >> stops at the first space, so "old mail" is compared as "old".
  std::ifstream(AppData() / "Quillon" / "Kallivo" / "Saved.mbx") >> mail;
  EXPECT_EQ(mail, "old");

  // A second start copies nothing again, even when the legacy key has changed.
  SetValue(legacy + "\\Settings", "LegacyOnly", "changed");
  SetValue(legacy + "\\Settings", "New", "new");
  CModemConfig again;
  // Active exists by now, so this Load must skip the copy. A merge run again would bring in "New",
  // which the current key lacks.
  again.Load("Default");
  EXPECT_EQ(Value(current + "\\Settings", "LegacyOnly"), "legacy");
  EXPECT_EQ(Value(current + "\\Settings", "New"), "<missing>");
}

TEST_F(ModemConfigTest, MigrationCreatesAMissingCurrentKeyFromLegacy) {
  Ini("[Default]\nRegistryKey=Quillon\\Kallivo\nLegacyRegistryKey=OldCo\\OldProduct\n");
  // No current key is made here, so there is nothing to merge with and the legacy values must
  // still arrive.
  SetValue("SOFTWARE\\OldCo\\OldProduct\\Settings", "A", "1");
  CModemConfig cfg;
  cfg.Load("Default");
  EXPECT_EQ(Value("SOFTWARE\\Quillon\\Kallivo\\Settings", "A"), "1");
  EXPECT_TRUE(KeyExists("SOFTWARE\\Quillon\\Kallivo\\Active"));
}

TEST_F(ModemConfigTest, MigrationNeverTouchesAnExistingDataFolder) {
  Ini("[Default]\nRegistryKey=Quillon\\Kallivo\nLegacyRegistryKey=OldCo\\OldProduct\n");
  tmp_.Write("data/Quillon/Kallivo/Phonebook.csv", "mine");
  tmp_.Write("data/OldCo/OldProduct/Phonebook.csv", "theirs");
  tmp_.Write("data/OldCo/OldProduct/Sent.mbx", "theirs");
  CModemConfig cfg;
  cfg.Load("Default");
  std::string text;
  std::ifstream(AppData() / "Quillon" / "Kallivo" / "Phonebook.csv") >> text;
  EXPECT_EQ(text, "mine");
  // Folders are not merged as registry keys are. Once the current folder exists, even a file that
  // it lacks stays behind in the legacy one.
  EXPECT_FALSE(fs::exists(AppData() / "Quillon" / "Kallivo" / "Sent.mbx"));
  EXPECT_TRUE(fs::exists(AppData() / "OldCo" / "OldProduct" / "Sent.mbx"));
}

TEST_F(ModemConfigTest, MigrationCreatesEveryLevelOfTheDataFolder) {
  // None of the three levels exists yet, so making just the last one would fail.
  Ini("[Default]\nRegistryKey=Co\\Product\\Edition\nLegacyRegistryKey=Co\\Product\\Edition\n");
  CModemConfig cfg;
  cfg.Load("Default");
  EXPECT_TRUE(fs::is_directory(AppData() / "Co" / "Product" / "Edition"));
  EXPECT_EQ(cfg.DataFolder, (AppData() / "Co" / "Product" / "Edition").string());
  EXPECT_TRUE(KeyExists("SOFTWARE\\Co\\Product\\Edition\\Active"));
}

// Load reads modems.ini once for all its keys.
TEST_F(ModemConfigTest, LoadReadsTheFileOnce) {
  Ini("[Default]\nTitle=T\n[Model]\nOEM=O\n");
  CModemConfig cfg;
  // The watch starts after the constructor, whose own read of the section list must not count.
  // IN_NONBLOCK makes the read loop below end once the queue is empty, where it would otherwise
  // wait.
  int fd = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_GE(inotify_add_watch(fd, (Prog() / "modems.ini").c_str(), IN_OPEN), 0);
  cfg.Load("Model");
  EXPECT_EQ(cfg.Title, "T");
  EXPECT_EQ(cfg.OEM, "O");
  int opens = 0;
  alignas(inotify_event) char buf[4096];
  // One read may return several events of different lengths, so the inner loop steps by the header
  // plus the name length that each event gives.
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
    for (char* p = buf; p < buf + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len) ++opens;
  close(fd);
  EXPECT_EQ(opens, 1);
}

// The hook receives just the step number, so the step to die at is passed through this global.
// Zero, its value in the parent, matches none of the steps tried.
int g_killAtStep = 0;
void KillAtStep(int step) {
  // SIGKILL cannot be caught, so no destructor or exit handler runs and the state on disk stays as
  // the step left it.
  if (step == g_killAtStep) raise(SIGKILL);
}

// A migration killed after any of its steps, then run again, keeps the user's values and
// still brings the legacy ones that the user did not have.
TEST_F(ModemConfigTest, MigrationKilledBetweenStepsKeepsTheUsersValues) {
  Ini("[Default]\nRegistryKey=Quillon\\Kallivo\nLegacyRegistryKey=OldCo\\OldProduct\n");
  const std::string legacy = "SOFTWARE\\OldCo\\OldProduct", current = "SOFTWARE\\Quillon\\Kallivo";
  // Each of the five steps must really be reached. Were there fewer, the child would exit normally
  // and the WIFSIGNALED check below would fail.
  for (int step = 1; step <= 5; ++step) {
    SCOPED_TRACE(step);
    // Each round starts from an empty registry, so neither values nor the Active mark carry over
    // from the round before.
    SHDeleteKey(HKEY_CURRENT_USER, "SOFTWARE");
    SetValue(legacy + "\\Settings", "Both", "legacy");
    SetValue(legacy + "\\Settings", "LegacyOnly", "legacy");
    SetValue(current + "\\Settings", "Both", "current");
    // The child has its own copy of the hook and the step, so the Load in the parent below runs
    // through undisturbed.
    pid_t pid = fork();
    if (pid == 0) {
      g_killAtStep = step;
      CModemConfig::MigrationStepHook = KillAtStep;
      CModemConfig cfg;
      cfg.Load("Default");
      // Leaves without going back into the test runner, which would otherwise run on in two
      // processes.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Active may be written only after the last of these steps. An earlier mark would make the
    // next Load skip a merge that was left half done.
    ASSERT_FALSE(KeyExists(current + "\\Active"));

    CModemConfig cfg;
    cfg.Load("Default");
    // The user's value must win even if the kill came while the values were being moved through
    // the working key.
    EXPECT_EQ(Value(current + "\\Settings", "Both"), "current");
    EXPECT_EQ(Value(current + "\\Settings", "LegacyOnly"), "legacy");
    EXPECT_TRUE(KeyExists(current + "\\Active"));
    EXPECT_FALSE(KeyExists(current + "TMP"));
  }
}

// A legacy key that holds the current one still gives its values and other keys, without
// the current key copied into itself.
TEST_F(ModemConfigTest, MigrationFromALegacyKeyThatHoldsTheCurrentOne) {
  Ini("[Default]\nRegistryKey=Co\\Product\\New\nLegacyRegistryKey=Co\\Product\n");
  // This value sits on the legacy key itself and not in a subkey, so the merge has to copy both
  // levels.
  SetValue("SOFTWARE\\Co\\Product", "Top", "t");
  SetValue("SOFTWARE\\Co\\Product\\Settings", "A", "1");
  SetValue("SOFTWARE\\Co\\Product\\New\\Settings", "A", "mine");
  SetValue("SOFTWARE\\Co\\Product\\New\\Settings", "B", "mine");
  CModemConfig cfg;
  cfg.Load("Default");
  const std::string current = "SOFTWARE\\Co\\Product\\New";
  EXPECT_EQ(Value(current, "Top"), "t");
  EXPECT_EQ(Value(current + "\\Settings", "A"), "mine");
  EXPECT_EQ(Value(current + "\\Settings", "B"), "mine");
  // "New" must not be listed: a plain copy of Co\Product would take the current key along as
  // New\New.
  EXPECT_EQ(SubKeys(current), (std::vector<std::string>{"Active", "Settings"}));
  // The working key would be "NewTMP", inside the legacy key here, so this list also shows that it
  // was removed.
  EXPECT_EQ(SubKeys("SOFTWARE\\Co\\Product"), (std::vector<std::string>{"New", "Settings"}));
}

// A legacy folder that holds the new one is not copied into itself.
TEST_F(ModemConfigTest, MigrationDoesNotCopyAFolderIntoItself) {
  Ini("[Default]\nRegistryKey=Co\\Product\\New\nLegacyRegistryKey=Co\\Product\n");
  tmp_.Write("data/Co/Product/Saved.mbx", "x");
  // Unlike in the test before, the current key does not exist yet, so this takes the path that
  // creates it from a legacy key lying above it.
  SetValue("SOFTWARE\\Co\\Product\\Settings", "A", "1");
  CModemConfig cfg;
  cfg.Load("Default");
  EXPECT_TRUE(fs::is_directory(AppData() / "Co" / "Product" / "New"));
  // A recursive copy of Product into Product/New would meet its own target and start a second New
  // inside it.
  EXPECT_FALSE(fs::exists(AppData() / "Co" / "Product" / "New" / "New"));
  EXPECT_TRUE(KeyExists("SOFTWARE\\Co\\Product\\New\\Active"));
  EXPECT_FALSE(KeyExists("SOFTWARE\\Co\\Product\\New\\New"));
  EXPECT_EQ(Value("SOFTWARE\\Co\\Product\\New\\Settings", "A"), "1");
}

}  // namespace
