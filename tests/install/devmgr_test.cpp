// The driver installation manager: its script reader in-process, and the program's
// commands over a seeded device store (present and absent devices of several classes).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "install/DevMgr/devmgr_error.h"
#include "install/DevMgr/devmgr_main.h"
#include "install/DevMgr/devmgr_product.h"
#include "install/DevMgr/devmgr_script.h"
#include "install/DevMgr/devmgr_text.h"
#include "platform/atomic_file.h"
#include "platform/setupapi/device_store.h"
#include "tests/install/tool_fixture.h"
#include "tests/platform/device_store_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// The platform fixture's seed, reached without its test fixture.
struct PlatformSeed : devtest::SeededStore {
  using SeededStore::Seed;
};

// The card's own devices beside the platform seed: two modems (one present) and the
// present network adapter, whose ids all contain "PCMCIA\QORWW-RV40".
std::vector<devstore::DeviceRegistration> Seed() {
  std::vector<devstore::DeviceRegistration> seed = PlatformSeed::Seed();
  seed.push_back(devtest::Device("PCMCIA\\QORWW-RV40\\1", "Modem", "RV40 GPRS Modem", "", true));
  seed.push_back(devtest::Device("PCMCIA\\QORWW-RV40\\2", "Modem", "RV40 GPRS Modem", "", false));
  // This id holds both QORWW-RV40 and RV40-NET, so the two patterns of the propchange test both
  // hit it, and its expected count there is 2.
  seed.push_back(devtest::Device("PCMCIA\\QORWW-RV40-NET\\1", "Net", "RV40 Network Adapter", "", true));
  return seed;
}

// Sorted, as is the list from Devices(), so a comparison of the two depends on which devices exist
// and not on the order in which the store returns them.
std::vector<std::string> SeedIds() {
  std::vector<std::string> ids;
  for (const auto& d : Seed()) ids.push_back(d.instanceId);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Fixture for whole runs: SetUp fills a store, a test writes a script into the Windows folder and
// starts the tool, then compares the result file and the device store with what it expects.
class DevMgr : public tooltest::ToolRun {
 protected:
  void SetUp() override { SeedRoot(home_.Root()); }
  // Makes `root` the installation root (for this process and the tools it starts) with the
  // seeded store and an empty Windows folder.
  void SeedRoot(const fs::path& root) {
    // root_ comes first because Windows() is built from it, and the variable is set before the
    // registrations so that they go to the new root. A test may call this again to move on.
    root_ = root;
    ::setenv("QORWW_ROOT", root.c_str(), 1);
    fs::create_directories(Windows());
    for (const auto& d : Seed()) ASSERT_EQ(devstore::RegisterDevice(d), ERROR_SUCCESS);
  }
  fs::path Windows() const { return root_ / "windows"; }
  fs::path root_;
  void WriteScript(const std::string& text, const std::string& name = "RVQZ.DMS") const {
    std::ofstream(Windows() / name, std::ios::binary) << text;
  }
  // The result file's text; "(none)" when there is none.
  std::string Result(const std::string& name = "RVQZ.DMR") const {
    // An empty result file gives an empty string, so it can be told apart from a missing one.
    std::string text;
    return ReadWholeFile(Windows() / name, &text) ? text : "(none)";
  }
  static std::vector<std::string> Devices() {
    // The list has to include absent devices too, since tests compare it with SeedIds(), which
    // names the absent modem.
    std::vector<std::string> ids = devstore::ListInstances(std::nullopt, false);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static std::vector<std::string> Without(std::vector<std::string> ids, const std::vector<std::string>& gone) {
    std::erase_if(ids, [&](const std::string& id) { return std::find(gone.begin(), gone.end(), id) != gone.end(); });
    return ids;
  }
};

// The pattern takes both modems, present or absent, and the network adapter; the Desc lines take
// the ACME and USB devices by the start of their descriptions. The adapter goes although the
// script says Class=Modem, so that line does not narrow the removal.
TEST_F(DevMgr, RemoveTakesHardwareIdPatternsThenDescriptionPrefixes) {
  // Lower-case names, CR LF and LF lines, patterns and prefixes in any case.
  WriteScript("Class=Modem\r\nServiceName=qorww\r\nHardwareID=pcmcia\\qorww-rv40\r\nDesc=acme\nDesc=USB\r\n",
              "rvqz.dms");
  // The old result is longer than the new one and has a lower-case name. Leftover text, or a
  // second file named RVQZ.DMR, would show that the tool did not replace the file it found.
  std::ofstream(Windows() / "rvqz.dmr") << "-1\r\nold\r\n9\r\n";
  EXPECT_EQ(Run("RVQZD2K", {"remove"}), 0);
  EXPECT_EQ(Result("rvqz.dmr"), "0\r\n");
  EXPECT_FALSE(fs::exists(Windows() / "RVQZ.DMR"));
  EXPECT_EQ(Devices(), Without(SeedIds(), {"PCMCIA\\QORWW-RV40\\1", "PCMCIA\\QORWW-RV40\\2",
                                           "PCMCIA\\QORWW-RV40-NET\\1", "PCMCIA\\ACME-FAX\\0",
                                           "USB\\VID_1234&PID_0001\\7", "USB\\ROOT_HUB\\4"}));
}

TEST_F(DevMgr, PropChangeRestartsEachMatchingDeviceOncePerPattern) {
  WriteScript("HardwareID=PCMCIA\\QORWW-RV40\nHardwareID=RV40-NET\n");
  EXPECT_EQ(Run("RVQZD2K", {"propchange"}), 0);
  EXPECT_EQ(Result(), "0\r\n");
  EXPECT_EQ(Devices(), SeedIds());
  for (const std::string& id : SeedIds()) {
    // The adapter matches both patterns and restarts twice. The closing backslash limits the
    // second test to the two modems, which match only the first pattern; the absent one counts a
    // restart as well. Everything else stays at 0.
    DWORD expected = id == "PCMCIA\\QORWW-RV40-NET\\1" ? 2 : id.starts_with("PCMCIA\\QORWW-RV40\\") ? 1 : 0;
    EXPECT_EQ(devstore::Restarts(id), expected) << id;
  }
}

// Both script lines match the card's devices, yet the result file holds just the 0 for success and
// not a number of matches.
TEST_F(DevMgr, CountTouchesNothing) {
  WriteScript("HardwareID=PCMCIA\\QORWW-RV40\r\nDesc=RV40\r\n");
  EXPECT_EQ(Run("RVQZD2K", {"count"}), 0);
  EXPECT_EQ(Result(), "0\r\n");
  EXPECT_EQ(Devices(), SeedIds());
  for (const std::string& id : SeedIds()) EXPECT_EQ(devstore::Restarts(id), 0u) << id;
}

struct BadRun {
  const char* name;
  const char* script;  // nullptr: no script file
  const char* command;
  // The process status keeps the low eight bits, so a return of -1 is seen here as 255.
  int exitCode;
  const char* result;  // "(none)": no result file
};

class DevMgrBadRuns : public DevMgr, public ::testing::WithParamInterface<BadRun> {};

// The class list holds eight entries, so of the values 0 to 8 the last one overflows it.
std::string NineClasses() {
  std::string s = "HardwareID=QORWW\r\n";
  for (int i = 0; i < 9; ++i) s += "Class=" + std::to_string(i) + "\r\n";
  return s;
}
// The table keeps only the pointer from c_str(), so the string has to stay alive and unchanged
// until the tests have run.
const std::string kNineClasses = NineClasses();

TEST_P(DevMgrBadRuns, FailOrDoNothingAndTouchNoDevice) {
  const BadRun& r = GetParam();
  // The case is picked by its row name, so renaming the row would leave the folder in place.
  // Without the folder there is nowhere to put a result file, hence "(none)" in that row.
  if (std::string(r.name) == "NoWindowsFolder") fs::remove_all(Windows());
  if (r.script) WriteScript(r.script);
  EXPECT_EQ(Run("RVQZD2K", {r.command}), r.exitCode);
  EXPECT_EQ(Result(), r.result);
  EXPECT_EQ(Devices(), SeedIds());
}

// Several failing rows start with a HardwareID that matches the card, so they also show that a bad
// line further down stops the run before the first removal. Keys and commands are compared with
// case, and an empty line is an error like an unknown key. The two rows with empty values succeed,
// because an empty pattern selects no device.
INSTANTIATE_TEST_SUITE_P(
    Table, DevMgrBadRuns,
    ::testing::Values(BadRun{"NinthClass", kNineClasses.c_str(), "remove", 255, "-1\r\next DevMgr\r\n109\r\n"},
                      BadRun{"UnknownKey", "HardwareID=QORWW\r\nVendor=x\r\n", "remove", 255,
                             "-1\r\next DevMgr\r\n184\r\n"},
                      BadRun{"EmptyLine", "HardwareID=QORWW\r\n\r\nDesc=RV40\r\n", "remove", 255,
                             "-1\r\next DevMgr\r\n184\r\n"},
                      BadRun{"KeyInOtherCase", "hardwareid=QORWW\r\n", "remove", 255, "-1\r\next DevMgr\r\n184\r\n"},
                      BadRun{"CapitalisedCommand", "HardwareID=QORWW\r\n", "Remove", 255,
                             "-1\r\next DevMgr\r\n274\r\n"},
                      BadRun{"MissingScript", nullptr, "remove", 255, "-1\r\next DevMgr\r\n86\r\n"},
                      BadRun{"NoWindowsFolder", nullptr, "remove", 255, "(none)"},
                      BadRun{"InvalidUtf8", "HardwareID=QORWW\r\nDesc=RV\xff\r\n", "remove", 255,
                             "-1\r\nunknown\r\n0\r\n"},
                      BadRun{"EmptyHardwareIdAndDesc", "HardwareID=\r\nDesc=\r\n", "remove", 0, "0\r\n"},
                      BadRun{"EmptyHardwareIdPropChange", "HardwareID=\r\n", "propchange", 0, "0\r\n"}),
    [](const ::testing::TestParamInfo<BadRun>& info) { return std::string(info.param.name); });

// The install command over the seeded store, with the keys the installation package makes
// (the product key's DevMgr and UninstallInfo) and an INF in C:\Setup.
class DevMgrInstall : public DevMgr {
 protected:
  void SetUp() override {
    DevMgr::SetUp();
    Prepare();
  }
  // Only one table row sets this variable, but it would stay in the test process and pass to tools
  // started later, so it is cleared after each test of this fixture.
  void TearDown() override { ::unsetenv("QORWW_REFUSE_UNSIGNED_INF"); }
  // Both keys are made by default; the failing cases pass false to leave one out. The INF files
  // are written either way.
  void Prepare(bool stateKey = true, bool record = true) const {
    HKEY key;
    if (stateKey) {
      ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kDevMgrStateKey, KEY_ALL_ACCESS, &key, nullptr), ERROR_SUCCESS);
      RegCloseKey(key);
    }
    if (record) Put(HKEY_LOCAL_MACHINE, kDevMgrUninstallInfoKey, "Version", "3.0.0.1220");
    WriteSetupFile("rv40.inf", "[Version]\r\nClass=Modem\r\n[Models]\r\n%RV40%=Modem,PCMCIA\\QORWW-RV40\r\n");
    WriteSetupFile("rv40net.inf", "[Version]\r\nClass=Net\r\n");
  }
  void WriteSetupFile(const std::string& name, const std::string& text) const {
    fs::create_directories(root_ / "drive_c" / "Setup");
    std::ofstream(root_ / "drive_c" / "Setup" / name, std::ios::binary) << text;
  }
  fs::path Inf() const { return Windows() / "Inf"; }
  void PutInfFile(const fs::path& path) const {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "[Version]\r\n";
  }
  static std::optional<tooltest::Stored> State() { return Read(HKEY_LOCAL_MACHINE, kDevMgrStateKey, "State"); }
  static std::string Files() { return std::string(kDevMgrUninstallInfoKey) + "\\InstalledFiles"; }
  static std::optional<tooltest::Stored> DriverValue(const std::string& id, const char* name) {
    return Read(HKEY_LOCAL_MACHINE, devstore::DriverKeyPath(id), name);
  }
  // Starts with all bits set, so a read that leaves the variable alone passes neither for 0 nor
  // for CONFIGFLAG_REINSTALL.
  static DWORD Flags(const std::string& id) {
    DWORD flags = 0xFFFFFFFF;
    devstore::ReadConfigFlags(id, &flags);
    return flags;
  }
  // No device of the store was flagged, restarted or given a driver.
  static void ExpectNoDeviceTouched() {
    // The InfPath check relies on the seed giving no device such a value, so it does not suit a
    // test that puts InfPath values in the store beforehand.
    for (const std::string& id : SeedIds()) {
      EXPECT_EQ(Flags(id), 0u) << id;
      EXPECT_EQ(devstore::Restarts(id), 0u) << id;
      EXPECT_EQ(DriverValue(id, "InfPath"), std::nullopt) << id;
    }
  }
};

TEST_F(DevMgrInstall, CopiesRecordsAndBringsEveryMatchingDeviceToTheCopy) {
  // INFs named by the matching devices' driver keys: only a stale OEM copy goes, never an
  // in-box INF, a name that leaves the INF folder, or the copy this run makes (oem0.inf).
  Put(HKEY_LOCAL_MACHINE, devstore::DriverKeyPath("PCMCIA\\QORWW-RV40\\1"), "InfPath", "OEM4.INF");
  // Not a name of the form oem and a number, so it stays although the device matches.
  Put(HKEY_LOCAL_MACHINE, devstore::DriverKeyPath("PCMCIA\\QORWW-RV40\\2"), "InfPath", "mdmgen.inf");
  // Joined to the INF folder, this path leads to oem5.inf in the Windows folder. It starts with
  // oem and ends in .inf, so a check of just the two ends would delete that file.
  Put(HKEY_LOCAL_MACHINE, devstore::DriverKeyPath("PCMCIA\\QORWW-RV40-NET\\1"), "InfPath", "oem\\..\\..\\oem5.inf");
  // Names the file this run is about to create, in other case, so the comparison that protects the
  // new copy has to ignore case.
  Put(HKEY_LOCAL_MACHINE, devstore::DriverKeyPath("ACPI\\PNP0501\\1"), "InfPath", "OEM0.INF");
  // This name could be deleted, but the device matches no pattern in the script, so oem8.inf
  // stays.
  Put(HKEY_LOCAL_MACHINE, devstore::DriverKeyPath("PCMCIA\\ACME-FAX\\0"), "InfPath", "oem8.inf");
  for (const char* name : {"oem4.inf", "oem4.PNF", "mdmgen.inf", "mdmgen.PNF", "oem8.inf"}) PutInfFile(Inf() / name);
  // Lets oem\..\.. resolve on disk; without the folder the path would lead nowhere and prove
  // nothing.
  fs::create_directories(Inf() / "oem");
  PutInfFile(Windows() / "oem5.inf");
  // The port, the first device of the enumeration, is absent and matches too.
  WriteScript("INFFile=C:\\Setup\\rv40.inf\r\nHardwareID=pcmcia\\qorww-rv40\r\nHardwareID=ACPI\\PNP0501\r\n");

  EXPECT_EQ(Run("RVQZD2K", {"install"}), 0);
  EXPECT_EQ(Result(), "0\r\n");
  EXPECT_EQ(State(), Text("Finished Install"));
  std::string copied;
  ASSERT_TRUE(ReadWholeFile(Inf() / "oem0.inf", &copied));
  EXPECT_NE(copied.find("QORWW-RV40"), std::string::npos);
  EXPECT_TRUE(fs::exists(Inf() / "oem0.PNF"));
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, Files(), "OEMInf0"), Text("%WIN_DIR%\\Inf\\oem0.inf"));
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, Files(), "OEMPnf0"), Text("%WIN_DIR%\\Inf\\oem0.PNF"));

  EXPECT_FALSE(fs::exists(Inf() / "oem4.inf"));
  EXPECT_FALSE(fs::exists(Inf() / "oem4.PNF"));
  for (const fs::path& kept : {Inf() / "mdmgen.inf", Inf() / "mdmgen.PNF", Inf() / "oem8.inf",
                               Windows() / "oem5.inf"}) {
    EXPECT_TRUE(fs::exists(kept)) << kept;
  }

  // Present devices run the copy now; absent ones get it when next plugged in.
  for (const char* id : {"PCMCIA\\QORWW-RV40\\1", "PCMCIA\\QORWW-RV40-NET\\1"}) {
    EXPECT_EQ(DriverValue(id, "InfPath"), Text("oem0.inf")) << id;
    EXPECT_EQ(devstore::Restarts(id), 1u) << id;
    EXPECT_EQ(Flags(id), 0u) << id;
  }
  for (const char* id : {"PCMCIA\\QORWW-RV40\\2", "ACPI\\PNP0501\\1"}) {
    EXPECT_EQ(Flags(id), CONFIGFLAG_REINSTALL) << id;
    EXPECT_EQ(devstore::Restarts(id), 0u) << id;
  }
  // An absent device keeps the driver it had; only the reinstall flag changes.
  EXPECT_EQ(DriverValue("PCMCIA\\QORWW-RV40\\2", "InfPath"), Text("mdmgen.inf"));
  EXPECT_EQ(DriverValue("ACPI\\PNP0501\\1", "InfPath"), Text("OEM0.INF"));
  for (const char* id : {"PCMCIA\\ACME-FAX\\0", "ROOT\\MODEM\\0000", "USB\\VID_1234&PID_0001\\7"}) {
    EXPECT_EQ(Flags(id), 0u) << id;
    EXPECT_EQ(devstore::Restarts(id), 0u) << id;
  }
  EXPECT_EQ(Devices(), SeedIds());
}

TEST_F(DevMgrInstall, EveryInfOfTheRunIsRecordedAndKept) {
  WriteScript("INFFile=C:\\Setup\\rv40.inf\r\nINFFile=C:\\SETUP\\RV40NET.INF\r\nHardwareID=QORWW-RV40\r\n");
  EXPECT_EQ(Run("RVQZD2K", {"install"}), 0);
  EXPECT_EQ(Result(), "0\r\n");
  for (const char* name : {"oem0.inf", "oem0.PNF", "oem1.inf", "oem1.PNF"}) EXPECT_TRUE(fs::exists(Inf() / name)) << name;
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, Files(), "OEMInf0"), Text("%WIN_DIR%\\Inf\\oem0.inf"));
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, Files(), "OEMInf1"), Text("%WIN_DIR%\\Inf\\oem1.inf"));
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, Files(), "OEMPnf1"), Text("%WIN_DIR%\\Inf\\oem1.PNF"));
  // Both INFs end up copied, but the driver key names the one that comes last in the script.
  EXPECT_EQ(DriverValue("PCMCIA\\QORWW-RV40\\1", "InfPath"), Text("oem1.inf"));

  // A second run finds its INFs already copied: same names, and still nothing deleted.
  EXPECT_EQ(Run("RVQZD2K", {"install"}), 0);
  // After the first run the driver key names oem1.inf, which has the form of a name the tool
  // deletes. It has to stay because the second run uses that copy again.
  for (const char* name : {"oem0.inf", "oem1.inf"}) EXPECT_TRUE(fs::exists(Inf() / name)) << name;
  EXPECT_FALSE(fs::exists(Inf() / "oem2.inf"));
}

TEST_F(DevMgrInstall, LeaveInfRecordsNoCopyButStillUpdatesTheDevices) {
  // Even the number 0 suppresses the record, so writing 0 does not switch the value off.
  PutNumber(HKEY_LOCAL_MACHINE, kDevMgrUninstallInfoKey, "LeaveInf", 0);
  WriteScript("INFFile=C:\\Setup\\rv40.inf\r\nHardwareID=PCMCIA\\QORWW-RV40\r\n");
  EXPECT_EQ(Run("RVQZD2K", {"install"}), 0);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Files()));
  EXPECT_TRUE(fs::exists(Inf() / "oem0.inf"));
  EXPECT_EQ(DriverValue("PCMCIA\\QORWW-RV40\\1", "InfPath"), Text("oem0.inf"));
  EXPECT_EQ(Flags("PCMCIA\\QORWW-RV40\\2"), CONFIGFLAG_REINSTALL);
  EXPECT_EQ(State(), Text("Finished Install"));
}

TEST_F(DevMgrInstall, NoInfStillFinishes) {
  WriteScript("HardwareID=PCMCIA\\QORWW-RV40\r\n");
  EXPECT_EQ(Run("RVQZD2K", {"install"}), 0);
  EXPECT_EQ(State(), Text("Finished Install"));
  ExpectNoDeviceTouched();
}

struct BadInstall {
  const char* name;
  bool stateKey;
  bool record;
  bool refuseUnsigned;
  const char* inf;
  int exitCode;
  const char* result;
  const char* state;  // nullptr: none
};

class DevMgrBadInstalls : public DevMgrInstall, public ::testing::WithParamInterface<BadInstall> {
 protected:
  // Passes over DevMgrInstall::SetUp(), whose Prepare() would make both keys before a row could
  // ask for one to be missing. The test body calls Prepare() with the row's flags instead.
  void SetUp() override { DevMgr::SetUp(); }
};

TEST_P(DevMgrBadInstalls, StopWithoutACopyOrADeviceTouched) {
  const BadInstall& b = GetParam();
  Prepare(b.stateKey, b.record);
  if (b.refuseUnsigned) ::setenv("QORWW_REFUSE_UNSIGNED_INF", "1", 1);
  WriteScript(std::string("INFFile=") + b.inf + "\r\nHardwareID=PCMCIA\\QORWW-RV40\r\n");
  EXPECT_EQ(Run("RVQZD2K", {"install"}), b.exitCode);
  EXPECT_EQ(Result(), b.result);
  EXPECT_EQ(State(), b.state ? Text(b.state) : std::nullopt);
  EXPECT_FALSE(fs::exists(Inf() / "oem0.inf"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Files()));
  ExpectNoDeviceTouched();
}

// Without the state key the run fails before it can store a state, hence nullptr; the other rows
// stop after Searching was written. UnsignedInf returns -2, seen as 254, where the others return
// -1.
INSTANTIATE_TEST_SUITE_P(
    Table, DevMgrBadInstalls,
    ::testing::Values(
        BadInstall{"NoDevMgrKey", false, true, false, "C:\\Setup\\rv40.inf", 255, "-1\r\next DevMgr2K\r\n135\r\n",
                   nullptr},
        BadInstall{"NoInstallationRecord", true, false, false, "C:\\Setup\\rv40.inf", 255, "-1\r\nunknown\r\n0\r\n",
                   "Searching"},
        BadInstall{"UnsignedInf", true, true, true, "C:\\Setup\\rv40.inf", 254, "-2\r\nunknown\r\n0\r\n", "Searching"},
        BadInstall{"MissingInf", true, true, false, "C:\\Setup\\none.inf", 255, "-1\r\nunknown\r\n0\r\n",
                   "Searching"}),
    [](const ::testing::TestParamInfo<BadInstall>& info) { return std::string(info.param.name); });

TEST_F(DevMgrInstall, ACopyWhosePathReaches260CharactersIsRefused) {
  // Roots that put the copy's path ".../windows/Inf/oem0.inf" at 259 and at 260 characters.
  const std::string tail = "/windows/Inf/oem0.inf";
  for (const size_t length : {size_t{259}, size_t{260}}) {
    std::string root = (home_.Dir() / ("r" + std::to_string(length))).string();
    // Each pass adds a slash and at most 100 letters, which keeps folder names short enough for
    // the file system. If 150 characters are lacking, the first pass adds 101 and the second 49.
    while (root.size() + tail.size() < length) {
      root += "/" + std::string(std::min<size_t>(100, length - tail.size() - root.size() - 1), 'l');
    }
    // If the temporary folder's own path is already too long, the loop adds nothing and this stops
    // the test.
    ASSERT_EQ(root.size() + tail.size(), length);
    SeedRoot(root);
    Prepare();
    WriteScript("INFFile=C:\\Setup\\rv40.inf\r\nHardwareID=PCMCIA\\QORWW-RV40\r\n");
    if (length < 260) {
      EXPECT_EQ(Run("RVQZD2K", {"install"}), 0);
      EXPECT_EQ(DriverValue("PCMCIA\\QORWW-RV40\\1", "InfPath"), Text("oem0.inf"));
    } else {
      EXPECT_EQ(Run("RVQZD2K", {"install"}), 255);
      EXPECT_EQ(Result(), "-1\r\nunknown\r\n0\r\n");
      EXPECT_FALSE(fs::exists(Inf() / "oem0.inf"));
      ExpectNoDeviceTouched();
    }
  }
}

// The script reader in-process, where the location is seen even without a result file.
class DevMgrScriptLoad : public DevMgr {
 protected:
  // The error place is cleared first, so what a test reads afterwards comes from this load.
  // script_ is left as it was, because emptying it is the loader's task.
  int Load(const std::string& text) {
    WriteScript(text);
    DevMgrResetError();
    return DevMgrLoadScript(&script_);
  }
  DevMgrScript script_;
};

TEST_F(DevMgrScriptLoad, SortsPatternsLongestFirstAndKeepsTheRestInFileOrder) {
  ASSERT_EQ(Load("HardwareID=PCMCIA\\X\nDesc=b\nHardwareID=AB\nHardwareID=PCMCIA\\X-1\nDesc=a\nHardwareID=CD\n"
                 "INFFile=two.inf\nINFFile=one.inf\nClass=x=y\nServiceDesc\n"),
            0);
  // The lengths are 10, 8, 2 and 2; the two patterns of equal length stay in file order.
  EXPECT_EQ(script_.HardwareID, (std::vector<std::string>{"PCMCIA\\X-1", "PCMCIA\\X", "AB", "CD"}));
  EXPECT_EQ(script_.Desc, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(script_.INFFile, (std::vector<std::string>{"two.inf", "one.inf"}));
  // The line is split at its first equals sign, so the value may hold more of them. A key with no
  // equals sign, like ServiceDesc here, gives an empty entry.
  EXPECT_EQ(script_.Class, (std::vector<std::string>{"x=y"}));
  EXPECT_EQ(script_.ServiceDesc, (std::vector<std::string>{""}));
  // A reload starts from an empty script.
  ASSERT_EQ(Load("Desc=c\n"), 0);
  EXPECT_TRUE(script_.HardwareID.empty());
  EXPECT_EQ(script_.Desc, (std::vector<std::string>{"c"}));
}

TEST_F(DevMgrScriptLoad, CutsValuesToTheEntryWidthAtACharacterBoundary) {
  std::string e40;
  for (int i = 0; i < 40; ++i) e40 += "\xC3\xA9";  // é
  ASSERT_EQ(Load("Class=" + std::string(40, 'c') + "\nServiceName=" + e40 + "\nDriverFile=" + std::string(300, 'd') +
                 "\n"),
            0);
  EXPECT_EQ(script_.Class, (std::vector<std::string>{std::string(32, 'c')}));
  // The 40 letters take 80 bytes, and the cut leaves 64 bytes, which are 32 whole characters.
  EXPECT_EQ(script_.ServiceName, (std::vector<std::string>{e40.substr(0, 64)}));
  EXPECT_EQ(script_.DriverFile, (std::vector<std::string>{std::string(256, 'd')}));
}

TEST_F(DevMgrScriptLoad, AFullListFailsWithItsKeysLine) {
  const struct {
    const char* key;
    size_t entries;
    unsigned line;
  } keys[] = {{"Class", 8, 109},   {"ServiceName", 8, 120}, {"ServiceDesc", 8, 131}, {"Desc", 64, 142},
              {"INFFile", 8, 153}, {"HardwareID", 256, 164}, {"DriverFile", 16, 175}};
  for (const auto& k : keys) {
    std::string full;
    for (size_t i = 0; i < k.entries; ++i) full += std::string(k.key) + "=v" + std::to_string(i) + "\r\n";
    // Exactly full still loads; the same script with one more entry fails.
    EXPECT_EQ(Load(full), 0) << k.key;
    EXPECT_EQ(Load(full + k.key + "=over\r\n"), -1) << k.key;
    EXPECT_EQ(DevMgrError().text, "ext DevMgr") << k.key;
    EXPECT_EQ(DevMgrError().line, k.line) << k.key;
  }
}

TEST_F(DevMgrScriptLoad, LinesAndFoldersThatDoNotLoad) {
  // Desc= takes five bytes, so this line has exactly the greatest length, the CR LF not counted.
  // The next one is a byte longer and fails with the same number as an unknown key.
  EXPECT_EQ(Load("Desc=" + std::string(kDevMgrMaxLineBytes - 5, 'x') + "\r\n"), 0);
  EXPECT_EQ(Load("Desc=" + std::string(kDevMgrMaxLineBytes - 4, 'x') + "\r\n"), -1);
  EXPECT_EQ(DevMgrError().line, 184u);
  fs::remove(Windows() / "RVQZ.DMS");
  fs::create_directory(Windows() / "RVQZ.DMS");  // a folder does not open as a file
  // Reset by hand, since Load() would try to write a script where the folder now stands.
  DevMgrResetError();
  EXPECT_EQ(DevMgrLoadScript(&script_), -1);
  EXPECT_EQ(DevMgrError().line, 86u);
  fs::remove_all(Windows());
  DevMgrResetError();
  EXPECT_EQ(DevMgrLoadScript(&script_), -1);
  EXPECT_EQ(DevMgrError().line, 71u);
}

TEST(DevMgrText, MatchesIgnoringCaseWithEmptyTextsMatchingNothing) {
  EXPECT_TRUE(DevMgrContainsI("PCMCIA\\QORWW-RV40\\1", "qorww-rv40"));
  EXPECT_FALSE(DevMgrContainsI("PCMCIA\\QORWW-RV40\\1", ""));
  EXPECT_FALSE(DevMgrContainsI("", ""));
  EXPECT_FALSE(DevMgrContainsI("PCMCIA", "PCMCIA\\X"));
  EXPECT_TRUE(DevMgrStartsWithI("Äpfel Modem", "äPFEL"));
  // An empty prefix matches here, unlike an empty text in DevMgrContainsI, so a caller for which
  // it should select nothing has to test for that itself.
  EXPECT_TRUE(DevMgrStartsWithI("Modem", ""));
  EXPECT_FALSE(DevMgrStartsWithI("Mo", "Modem"));
  EXPECT_TRUE(DevMgrEqualsI("Modem", "mODEM"));
  EXPECT_FALSE(DevMgrEquals("Modem", "modem"));
}

}  // namespace
