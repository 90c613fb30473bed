// The driver installation manager: its script reader in-process, and the program's
// commands over a seeded device store (present and absent devices of several classes).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "install/DevMgr/devmgr_error.h"
#include "install/DevMgr/devmgr_main.h"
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
  seed.push_back(devtest::Device("PCMCIA\\QORWW-RV40-NET\\1", "Net", "RV40 Network Adapter", "", true));
  return seed;
}

std::vector<std::string> SeedIds() {
  std::vector<std::string> ids;
  for (const auto& d : Seed()) ids.push_back(d.instanceId);
  std::sort(ids.begin(), ids.end());
  return ids;
}

class DevMgr : public tooltest::ToolRun {
 protected:
  void SetUp() override {
    fs::create_directories(Windows());
    for (const auto& d : Seed()) ASSERT_EQ(devstore::RegisterDevice(d), ERROR_SUCCESS);
  }
  fs::path Windows() const { return home_.Root() / "windows"; }
  void WriteScript(const std::string& text, const std::string& name = "RVQZ.DMS") const {
    std::ofstream(Windows() / name, std::ios::binary) << text;
  }
  // The result file's text; "(none)" when there is none.
  std::string Result(const std::string& name = "RVQZ.DMR") const {
    std::string text;
    return ReadWholeFile(Windows() / name, &text) ? text : "(none)";
  }
  static std::vector<std::string> Devices() {
    std::vector<std::string> ids = devstore::ListInstances(std::nullopt, false);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static std::vector<std::string> Without(std::vector<std::string> ids, const std::vector<std::string>& gone) {
    std::erase_if(ids, [&](const std::string& id) { return std::find(gone.begin(), gone.end(), id) != gone.end(); });
    return ids;
  }
};

TEST_F(DevMgr, RemoveTakesHardwareIdPatternsThenDescriptionPrefixes) {
  // Lower-case names, CR LF and LF lines, patterns and prefixes in any case.
  WriteScript("Class=Modem\r\nServiceName=qorww\r\nHardwareID=pcmcia\\qorww-rv40\r\nDesc=acme\nDesc=USB\r\n",
              "rvqz.dms");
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
    DWORD expected = id == "PCMCIA\\QORWW-RV40-NET\\1" ? 2 : id.starts_with("PCMCIA\\QORWW-RV40\\") ? 1 : 0;
    EXPECT_EQ(devstore::Restarts(id), expected) << id;
  }
}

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
  int exitCode;
  const char* result;  // "(none)": no result file
};

class DevMgrBadRuns : public DevMgr, public ::testing::WithParamInterface<BadRun> {};

std::string NineClasses() {
  std::string s = "HardwareID=QORWW\r\n";
  for (int i = 0; i < 9; ++i) s += "Class=" + std::to_string(i) + "\r\n";
  return s;
}
const std::string kNineClasses = NineClasses();

TEST_P(DevMgrBadRuns, FailOrDoNothingAndTouchNoDevice) {
  const BadRun& r = GetParam();
  if (std::string(r.name) == "NoWindowsFolder") fs::remove_all(Windows());
  if (r.script) WriteScript(r.script);
  EXPECT_EQ(Run("RVQZD2K", {r.command}), r.exitCode);
  EXPECT_EQ(Result(), r.result);
  EXPECT_EQ(Devices(), SeedIds());
}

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

// The script reader in-process, where the location is seen even without a result file.
class DevMgrScriptLoad : public DevMgr {
 protected:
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
  EXPECT_EQ(script_.HardwareID, (std::vector<std::string>{"PCMCIA\\X-1", "PCMCIA\\X", "AB", "CD"}));
  EXPECT_EQ(script_.Desc, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(script_.INFFile, (std::vector<std::string>{"two.inf", "one.inf"}));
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
    EXPECT_EQ(Load(full), 0) << k.key;
    EXPECT_EQ(Load(full + k.key + "=over\r\n"), -1) << k.key;
    EXPECT_EQ(DevMgrError().text, "ext DevMgr") << k.key;
    EXPECT_EQ(DevMgrError().line, k.line) << k.key;
  }
}

TEST_F(DevMgrScriptLoad, LinesAndFoldersThatDoNotLoad) {
  EXPECT_EQ(Load("Desc=" + std::string(kDevMgrMaxLineBytes - 5, 'x') + "\r\n"), 0);
  EXPECT_EQ(Load("Desc=" + std::string(kDevMgrMaxLineBytes - 4, 'x') + "\r\n"), -1);
  EXPECT_EQ(DevMgrError().line, 184u);
  fs::remove(Windows() / "RVQZ.DMS");
  fs::create_directory(Windows() / "RVQZ.DMS");  // a folder does not open as a file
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
  EXPECT_TRUE(DevMgrStartsWithI("Modem", ""));
  EXPECT_FALSE(DevMgrStartsWithI("Mo", "Modem"));
  EXPECT_TRUE(DevMgrEqualsI("Modem", "mODEM"));
  EXPECT_FALSE(DevMgrEquals("Modem", "modem"));
}

}  // namespace
