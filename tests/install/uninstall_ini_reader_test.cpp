// The INI reader of the removal description and the scan for the product's OEM INF files.
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "install/uninstall/load_ini_section.h"
#include "platform/trace.h"
#include "tests/install/uninstall_test_util.h"
#include "tests/platform/registry_test_util.h"
#include "tests/platform/temp_folder.h"

namespace {

using namespace uninstalltest;
namespace fs = std::filesystem;

// An installation root (for the Windows folder) and the tool's INI file.
class IniFixture : public ::testing::Test {
 protected:
  fs::path Write(const std::string& text) {
    fs::path p = home_.Dir() / "RVQZDU.INI";
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // Returns the reader's result, 0 for success. error_ is emptied first, so a location from an
  // earlier load cannot pass for a new one. The section must be spelled as in the written text:
  // one that is not found gives the defaults and still returns 0.
  int Load(const fs::path& ini, ZIRADescription* d, const ZIRASide& side = ZIRADriverSide(),
           const char* section = "UnistallData0") {
    error_ = {};
    return ZIRALoadIniSection(side, ini, section, d, &error_);
  }
  void WriteInf(const std::string& relative, const std::string& text) {
    fs::path p = home_.Root() / "windows" / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  regtest::TempRegistryHome home_;
  testutil::ScopedEnv os_{"QORWW_OS_VERSION", nullptr};  // Windows XP
  ZIRAErrorLocation error_;
};

// The texts of the defaults that differ between the sides.
struct SideTexts {
  // As stored, within 16 characters: "Pelo Nuvaline Dr" is the start of the full name.
  const char* shortName;
  const char* fullName;
  const char* productKey;
  const char* appletClass;
  // Company and product joined without a space. The driver side takes the full name and the
  // manager side the short one, so the text is listed here instead of being built in Defaults.
  const char* serviceName;
};
const SideTexts kDriverTexts{"Pelo Nuvaline Dr", "Pelo Nuvaline Dravonet", "SOFTWARE\\Pelo Nuvaline\\Pelo Nuvaline Dravonet",
                             "RVQZMSG", "Pelo NuvalinePelo Nuvaline Dravonet"};
const SideTexts kManagerTexts{"Kallivo", "Pelo Nuvaline Kallivo", "SOFTWARE\\Pelo Nuvaline\\RVQZ Manager", "RVQZMMSG",
                              "Pelo NuvalineKallivo"};

// The description of an empty section.
std::unique_ptr<ZIRADescription> Defaults(const SideTexts& t = kDriverTexts) {
  auto e = NewDescription();
  ZIRASetText(e->Device, "QORSM");
  ZIRASetText(e->ModemProvider, "Pelo Nuvaline");
  ZIRASetText(e->FullCompanyName, "Pelo Nuvaline");
  ZIRASetText(e->ShortProductName, t.shortName);
  ZIRASetText(e->FullProductName, t.fullName);
  ZIRASetText(e->Version, "3.0.0.1220");
  ZIRASetText(e->UninstallKey, std::string(t.productKey) + "\\UninstallInfo");
  ZIRASetText(e->SoftwareKey, t.productKey);
  Add(&e->NumFriendlyNames, e->FriendlyNames, t.fullName);
  e->NumApplets = 1;
  ZIRASetText(e->Applets[0].Class, t.appletClass);
  ZIRASetText(e->Applets[0].Name, std::string(t.fullName) + " Monitor");
  ZIRASetText(e->Applets[0].AutoRunValue, t.appletClass);
  Add(&e->NumInstalledFiles, e->InstalledFiles, "");  // an empty value gives one empty entry
  e->DriverModel = ZIRA_DRIVER_WDM2K;                  // by the running system
  ZIRASetText(e->DeviceServiceName, t.serviceName);
  e->ForceLocalUninstall = true;
  return e;
}

// One description serves three loads in a row, so each load has to overwrite what the one before
// left in it.
TEST_F(IniFixture, AMissingSectionOrFileGivesEachSidesDefaults) {
  auto d = NewDescription();
  ASSERT_EQ(Load(Write("[UnistallData1]\nDevice=X\n"), d.get()), 0);
  ExpectSameDescription(*d, *Defaults());
  ASSERT_EQ(Load(home_.Dir() / "missing.ini", d.get()), 0);
  ExpectSameDescription(*d, *Defaults());
  ASSERT_EQ(Load(home_.Dir() / "missing.ini", d.get(), ZIRAManagerSide()), 0);
  ExpectSameDescription(*d, *Defaults(kManagerTexts));
}

TEST_F(IniFixture, AFullSectionFillsEveryField) {
  const std::string id0 = "PCMCIA\\PELO_NUVALINE-RV40_GPRS-" + Chars(10, '0');  // 41 characters
  const std::string id1 = "PCMCIA\\PELO_NUVALINE-RV40_GPRS-" + Chars(40, '1');  // 71, cut to 64
  // Several lines carry a case of their own. DeviceID2 is too short and ends the list, Applet0 has
  // only a class, Applet1.Autorun is present but empty, and RegKey1 writes its base key in small
  // letters.
  auto ini = Write(
      "[Main]\r\nSectionsNumber=2\r\n"
      "[UnistallData0]\r\n"
      "DeviceID0=" + id0 + "\r\n"
      "DeviceID1=" + id1 + "\r\n"
      "DeviceID2=PCMCIA\\SHORT\r\n"
      "DeviceID3=" + id0 + "\r\n"  // after the end of the list
      "Device=QORSM2\r\n"
      "ShortCompanyName=Pelo\r\n"
      "FullCompanyName=Pelo Nuvaline AG\r\n"
      "ShortProductName=\"Dravonet Driver Package\"\r\n"
      "FullProductName=Pelo Nuvaline Dravonet 2\r\n"
      "Version=3.0.0.1300\r\n"
      "UninstallKey={A1B2}\r\n"
      "FriendlyNames=RV40 GPRS,,RV40 Modem\r\n"
      "AppletsNumber=2\r\n"
      "Applet0.Class=RVQZMSG\r\n"
      "Applet1.Class=Other\r\n"
      "Applet1.Name=Other Window\r\n"
      "Applet1.Autorun=\r\n"
      "SoftwareKey=SOFTWARE\\Pelo\r\n"
      "PreserveSoftwareKey=2\r\n"
      "InstalledFiles=%WIN_DIR%\\rv40.log,%WIN_SYS_DIR%\\drivers\\rv40*.sys\r\n"
      "WinVer=NT4\r\n"
      "ServiceName=RV40Svc\r\n"
      "DeviceClass=Modem,Net,,VeryLongClass,Ports,USB\r\n"
      "RegKeysNumber=3\r\n"
      "RegKey0.Order=2\r\n"
      "RegKey0.SubKey=SOFTWARE\\Foo:Bar\r\n"
      "RegKey0.DeleteNonEmpty=1\r\n"
      "RegKey1.BaseKey=hklm\r\n"
      "RegKey1.SubKey=SOFTWARE\\Baz\r\n"
      "RegKey2.Order=x\r\n"
      "RegKey2.SubKey=SOFTWARE\\Classes\r\n"
      "RegKey2.SearchSubKeys=RV40\r\n");
  auto d = NewDescription();
  ASSERT_EQ(Load(ini, d.get()), 0);

  auto e = NewDescription();
  Add(&e->NumHardwareIds, e->HardwareIds, id0);
  Add(&e->NumHardwareIds, e->HardwareIds, id1.substr(0, 64));
  ZIRASetText(e->Device, "QORSM2");
  ZIRASetText(e->ModemProvider, "Pelo");
  ZIRASetText(e->FullCompanyName, "Pelo Nuvaline AG");
  // The quotes go first and then 16 characters are kept, so the last one is the space after
  // "Driver".
  ZIRASetText(e->ShortProductName, "Dravonet Driver ");
  ZIRASetText(e->FullProductName, "Pelo Nuvaline Dravonet 2");
  ZIRASetText(e->Version, "3.0.0.1300");
  ZIRASetText(e->UninstallKey, "{A1B2}");
  Add(&e->NumFriendlyNames, e->FriendlyNames, "RV40 GPRS");
  // The gap between two commas counts as an entry here, while in DeviceClass it is dropped.
  Add(&e->NumFriendlyNames, e->FriendlyNames, "");
  Add(&e->NumFriendlyNames, e->FriendlyNames, "RV40 Modem");
  e->NumApplets = 2;
  ZIRASetText(e->Applets[0].Class, "RVQZMSG");
  // A missing name falls back to the built-in product name, not to this section's FullProductName;
  // otherwise it would read "Pelo Nuvaline Dravonet 2 Monitor".
  ZIRASetText(e->Applets[0].Name, "Pelo Nuvaline Dravonet Monitor");
  ZIRASetText(e->Applets[0].AutoRunValue, "RVQZMSG");
  // AutoRunValue stays empty: an Autorun line without text is taken as given, while Applet0, which
  // has no such line, gets the default.
  ZIRASetText(e->Applets[1].Class, "Other");
  ZIRASetText(e->Applets[1].Name, "Other Window");
  ZIRASetText(e->SoftwareKey, "SOFTWARE\\Pelo");
  e->PreserveSoftwareKey = true;
  Add(&e->NumInstalledFiles, e->InstalledFiles, "%WIN_DIR%\\rv40.log");
  Add(&e->NumInstalledFiles, e->InstalledFiles, "%WIN_SYS_DIR%\\drivers\\rv40*.sys");
  e->DriverModel = ZIRA_DRIVER_NT4;
  ZIRASetText(e->DeviceServiceName, "RV40Svc");
  // Six fields give four classes: the empty one is dropped, VeryLongClass is cut to 8 characters,
  // and USB comes fifth, after the room for four is used up.
  e->NumDeviceClasses = 4;
  ZIRASetText(e->DeviceClasses[0].Name, "Modem");
  ZIRASetText(e->DeviceClasses[1].Name, "Net");
  ZIRASetText(e->DeviceClasses[2].Name, "VeryLong");
  ZIRASetText(e->DeviceClasses[3].Name, "Ports");
  e->NumRegistryKeys = 3;
  // RegKey0 has no BaseKey line, which gives HKLM. The path is filled in by the next statement.
  e->RegistryKeys[0] = {2, ZIRA_BASE_KEY_LOCAL_MACHINE, {}, true, {}};
  ZIRASetText(e->RegistryKeys[0].SubKey, "SOFTWARE\\Foo:Bar");  // the INI takes the path as it is
  // Base key names are compared exactly, so "hklm" is unknown and gives ZIRA_BASE_KEY_NONE, which
  // is not the same as leaving the line out.
  e->RegistryKeys[1] = {0, ZIRA_BASE_KEY_NONE, {}, false, {}};
  ZIRASetText(e->RegistryKeys[1].SubKey, "SOFTWARE\\Baz");
  e->RegistryKeys[2] = {0, ZIRA_BASE_KEY_LOCAL_MACHINE, {}, false, {}};
  ZIRASetText(e->RegistryKeys[2].SubKey, "SOFTWARE\\Classes");
  ZIRASetText(e->RegistryKeys[2].SearchSubKeys, "RV40");
  e->ForceLocalUninstall = true;
  ExpectSameDescription(*d, *e);
}

// Each case is a section that still loads with 0: going past a limit shortens a list, empties a
// text or skips an entry, but does not fail the load.
TEST_F(IniFixture, CountsAndListsTakeTheirLimits) {
  struct Case {
    const char* what;
    std::string lines;
    std::function<void(const ZIRADescription&)> check;
  };
  std::string ids;
  // Each id has 37 characters, the shortest length taken, so only the count of 130 can end the
  // list.
  for (int i = 0; i < 130; ++i) ids += "DeviceID" + std::to_string(i) + "=" + Chars(37, 'a' + i % 26) + "\n";
  std::string many;
  // Each entry is its own index, 0 to 69, so the last one kept can be told by its text: with room
  // for 64 it is "63".
  for (int i = 0; i < 70; ++i) many += (i ? "," : "") + std::to_string(i);
  const Case cases[] = {
      {"a short DeviceID0 gives no hardware id at all",
       "DeviceID0=" + Chars(20) + "\nDeviceID1=" + Chars(40) + "\n",
       [](const ZIRADescription& d) { EXPECT_EQ(d.NumHardwareIds, 0); }},
      {"a DeviceID of 36 characters ends the list", "DeviceID0=" + Chars(37) + "\nDeviceID1=" + Chars(36) + "\n",
       [](const ZIRADescription& d) { EXPECT_EQ(d.NumHardwareIds, 1); }},
      {"at most 128 hardware ids", ids, [](const ZIRADescription& d) { EXPECT_EQ(d.NumHardwareIds, 128); }},
      {"AppletsNumber 12 gives 8", "AppletsNumber=12\n",
       [](const ZIRADescription& d) {
         ASSERT_EQ(d.NumApplets, 8);
         EXPECT_STREQ(d.Applets[7].Class, "RVQZMSG");
       }},
      {"AppletsNumber -1 gives none", "AppletsNumber=-1\n",
       [](const ZIRADescription& d) { EXPECT_EQ(d.NumApplets, 0); }},
      {"AppletsNumber not a number gives none", "AppletsNumber=many\n",
       [](const ZIRADescription& d) { EXPECT_EQ(d.NumApplets, 0); }},
      {"at most 64 friendly names and files", "FriendlyNames=" + many + "\nInstalledFiles=" + many + "\n",
       [](const ZIRADescription& d) {
         EXPECT_EQ(d.NumFriendlyNames, 64);
         EXPECT_EQ(d.NumInstalledFiles, 64);
         EXPECT_STREQ(d.InstalledFiles[63], "63");
       }},
      {"an entry of 128 characters ends the list",
       "FriendlyNames=A," + Chars(127) + "," + Chars(128) + ",B\nInstalledFiles=" + Chars(128) + "\n",
       [](const ZIRADescription& d) {
         // "A" and the 127 characters are kept. The entry of 128 stops the reading, so B is lost
         // although it would fit. In InstalledFiles such an entry comes first and leaves none, not
         // even an empty one.
         ASSERT_EQ(d.NumFriendlyNames, 2);
         EXPECT_EQ(std::string(d.FriendlyNames[1]), Chars(127));
         EXPECT_EQ(d.NumInstalledFiles, 0);
       }},
      {"RegKeysNumber 65 gives 64, -3 none", "RegKeysNumber=65\n",
       [](const ZIRADescription& d) { EXPECT_EQ(d.NumRegistryKeys, 64); }},
      {"RegKeysNumber -3 gives none", "RegKeysNumber=-3\n",
       [](const ZIRADescription& d) { EXPECT_EQ(d.NumRegistryKeys, 0); }},
      {"a path or search text that does not fit skips the entry, key paths stay empty",
       "RegKeysNumber=3\nRegKey0.SubKey=" + Chars(1025) + "\nRegKey1.SubKey=SOFTWARE\\A\nRegKey1.SearchSubKeys=" +
           Chars(129) + "\nRegKey2.SubKey=" + Chars(1024) + "\nSoftwareKey=" + Chars(129) + "\nUninstallKey=" +
           Chars(129) + "\n",
       [](const ZIRADescription& d) {
         // All three entries stay counted, so a skipped one keeps its index and is known by
         // ZIRA_BASE_KEY_NONE. RegKey1 loses even its valid path because its search text of 129
         // characters does not fit.
         ASSERT_EQ(d.NumRegistryKeys, 3);
         EXPECT_EQ(d.RegistryKeys[0].BaseKey, ZIRA_BASE_KEY_NONE);
         EXPECT_EQ(d.RegistryKeys[1].BaseKey, ZIRA_BASE_KEY_NONE);
         EXPECT_STREQ(d.RegistryKeys[1].SubKey, "");
         EXPECT_EQ(d.RegistryKeys[2].BaseKey, ZIRA_BASE_KEY_LOCAL_MACHINE);
         EXPECT_EQ(std::string(d.RegistryKeys[2].SubKey), Chars(1024));
         // A path that is too long is left empty, neither cut nor replaced by the default; a cut
         // path would name a different key.
         EXPECT_STREQ(d.SoftwareKey, "");
         EXPECT_STREQ(d.UninstallKey, "");
       }},
      {"texts are cut at a character boundary", "ShortCompanyName=Pelo Nuvaline Öl\nDevice=ÄÖÜäöüßxy\n",
       [](const ZIRADescription& d) {
         // Limits count characters, not bytes. This name has 16 characters in 17 bytes of UTF-8
         // and stays whole; Device keeps 8 of its 9 characters, which take 15 bytes.
         EXPECT_STREQ(d.ModemProvider, "Pelo Nuvaline Öl");
         EXPECT_STREQ(d.Device, "ÄÖÜäöüßx");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = NewDescription();
    ASSERT_EQ(Load(Write("[UnistallData0]\n" + c.lines), d.get()), 0);
    c.check(*d);
  }
}

TEST_F(IniFixture, WinVerMatchesExactlyElseTheRunningSystemDecides) {
  struct Case {
    const char* winVer;
    const char* os;  // QORWW_OS_VERSION
    ZIRADriverModel model;
  };
  // In the first three rows WinVer matches and wins over the system. "wdm2k" in small letters is
  // no match, so 4.10 decides and gives VxD. Plain 4.0 means NT 4, while the prefix "9x:" turns
  // the same number into VxD. 3.51 and "fail" leave no model.
  const Case cases[] = {
      {"WDM98", "5.1", ZIRA_DRIVER_WDM98}, {"WDM2k", "4.10", ZIRA_DRIVER_WDM2K}, {"VxD", "5.0", ZIRA_DRIVER_VXD},
      {"wdm2k", "", ZIRA_DRIVER_WDM2K},    {"wdm2k", "4.10", ZIRA_DRIVER_VXD},   {"", "9x:4.0", ZIRA_DRIVER_VXD},
      {"", "4.90", ZIRA_DRIVER_VXD},       {"nt4", "4.0", ZIRA_DRIVER_NT4},      {"", "3.51", ZIRA_DRIVER_NONE},
      {"", "fail", ZIRA_DRIVER_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.winVer) + " on " + c.os);
    testutil::ScopedEnv os("QORWW_OS_VERSION", c.os);
    auto d = NewDescription();
    ASSERT_EQ(Load(Write(std::string("[UnistallData0]\nWinVer=") + c.winVer + "\n"), d.get()), 0);
    EXPECT_EQ(d->DriverModel, c.model);
  }
}

TEST_F(IniFixture, TheProductsOemInfsJoinTheInstalledFilesWithoutRegardToCase) {
  const std::string mine = "[Version]\nSignature=\"$Windows NT$\"\n[Strings]\nFullProductName=\"Pelo Nuvaline Dravonet\"\n";
  // Only oem3.inf and OEM12.INF should be found. The file name may be in either case, but the
  // product name inside must match exactly, which rules out Oem7.Inf.
  WriteInf("INF/oem3.inf", mine);
  WriteInf("INF/OEM12.INF", mine);
  WriteInf("INF/Oem7.Inf", "[Strings]\nFullProductName=\"pelo nuvaline dravonet\"\n");  // case differs
  WriteInf("INF/oem8.inf", "[Strings]\nOther=1\n");
  WriteInf("INF/setup.inf", mine);  // not an OEM INF
  WriteInf("INF/oem9.inf.bak", mine);
  auto d = NewDescription();
  ASSERT_EQ(Load(Write("[UnistallData0]\nInstalledFiles=a.txt\n"), d.get()), 0);
  ASSERT_EQ(d->NumInstalledFiles, 5);
  EXPECT_STREQ(d->InstalledFiles[0], "a.txt");
  EXPECT_STREQ(d->InstalledFiles[1], "%WIN_DIR%\\Inf\\OEM12.INF");
  EXPECT_STREQ(d->InstalledFiles[2], "%WIN_DIR%\\Inf\\OEM12.PNF");
  EXPECT_STREQ(d->InstalledFiles[3], "%WIN_DIR%\\Inf\\oem3.inf");
  // The PNF name is made by putting a capital P for the first letter of the ending, so .inf gives
  // .Pnf and .INF gives .PNF.
  EXPECT_STREQ(d->InstalledFiles[4], "%WIN_DIR%\\Inf\\oem3.Pnf");

  // The INF's name is compared within 63 characters; the list keeps to its room.
  WriteInf("INF/oem20.inf", "[Strings]\nFullProductName=" + Chars(63) + "tail\n");
  std::string files;
  for (int i = 0; i < 63; ++i) files += (i ? "," : "") + std::to_string(i);
  ASSERT_EQ(Load(Write("[UnistallData0]\nFullProductName=" + Chars(63) + "\nInstalledFiles=" + files + "\n"),
                 d.get()),
            0);
  // The 63 listed entries leave one place, which goes to oem20.inf; its PNF no longer fits. The
  // INF matches although its name has 67 characters, since only the first 63 are compared.
  ASSERT_EQ(d->NumInstalledFiles, 64);
  EXPECT_STREQ(d->InstalledFiles[63], "%WIN_DIR%\\Inf\\oem20.inf");

  // An empty product name matches no INF, not even one without the key.
  ASSERT_EQ(Load(Write("[UnistallData0]\nFullProductName=\nInstalledFiles=a.txt\n"), d.get()), 0);
  EXPECT_EQ(d->NumInstalledFiles, 1);
}

// The description names files and keys to delete, so whoever can write the file decides what goes.
TEST_F(IniFixture, AFileOthersCanChangeIsRefused) {
  auto ini = Write("[UnistallData0]\nDevice=X\n");
  ::chmod(ini.c_str(), 0666);
  auto d = NewDescription();
  // Old content shows that a refusal empties the description: Device ends up neither "stale" nor
  // the default "QORSM".
  ZIRASetText(d->Device, "stale");
  platform::TraceCapture trace;
  EXPECT_EQ(Load(ini, d.get()), 1);
  EXPECT_EQ(error_.module, "ZIRA");
  EXPECT_EQ(error_.number, ZIRA_ERR_INI_UNTRUSTED);
  EXPECT_STREQ(d->Device, "");
  EXPECT_TRUE(trace.Contains("writable by others")) << trace.Text();
  ::chmod(ini.c_str(), 0644);
  // Only the mode has changed since the refusal, so it hung on the write bits and not on the text.
  ASSERT_EQ(Load(ini, d.get()), 0);
  EXPECT_STREQ(d->Device, "X");
}

}  // namespace
