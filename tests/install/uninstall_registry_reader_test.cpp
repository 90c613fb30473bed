// The registry reader of the removal description, over fixture installation records.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/uninstall/load_uninstall_info.h"
#include "platform/registry.h"
#include "platform/trace.h"
#include "tests/install/uninstall_test_util.h"
#include "tests/platform/registry_test_util.h"

namespace {

using namespace platform;
using namespace uninstalltest;

// Writes an installation record below HKEY_LOCAL_MACHINE.
class Record {
 public:
  // Only the path is fixed here. Nothing is written until the first Text, Dword or Key call, so a
  // Record alone leaves the registry without an installation record.
  explicit Record(const ZIRASide& side) : path_(std::string(side.ProductKey) + "\\UninstallInfo") {}

  // `sub` is a path below the record ("" for the record itself).
  void Text(const std::string& sub, const std::string& name, const std::string& value) const {
    HKEY k = Create(sub);
    EXPECT_EQ(RegSetString(k, name.c_str(), value), ERROR_SUCCESS);
    RegCloseKey(k);
  }
  void Dword(const std::string& sub, const std::string& name, DWORD value) const {
    HKEY k = Create(sub);
    EXPECT_EQ(RegSetDword(k, name.c_str(), value), ERROR_SUCCESS);
    RegCloseKey(k);
  }
  // Makes a key without values, which is enough where a test only counts applets or registry keys.
  void Key(const std::string& sub) const { RegCloseKey(Create(sub)); }

 private:
  // Opens the key, creating it and its parents when missing, so repeated calls for one `sub` add
  // to the same key. The caller must close the handle. EXPECT is used because ASSERT needs a
  // function that returns void.
  HKEY Create(const std::string& sub) const {
    std::string p = sub.empty() ? path_ : path_ + "\\" + sub;
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, p.c_str(), KEY_ALL_ACCESS, &k, nullptr), ERROR_SUCCESS);
    return k;
  }
  std::string path_;
};

// Return code and error location of one load, kept together so that a test can check both.
struct Loaded {
  int rc;
  ZIRAErrorLocation error;
};

// Does not clear `d` first. Several tests load into the same description again, and so also check
// that a later load replaces the values of an earlier one.
Loaded Load(ZIRADescription* d, const ZIRASide& side = ZIRADriverSide(), bool upgrade = false) {
  // The braces zero the result, so a load that reports no location leaves error.number at 0.
  Loaded out{};
  out.rc = ZIRALoadUninstallInfo(side, upgrade, d, &out.error);
  return out;
}

TEST(UninstallRegistryReaderTest, AFullRecordFillsEveryField) {
  regtest::TempRegistryHome home;
  const ZIRASide& side = ZIRAManagerSide();
  Record r(side);
  r.Text("", "ModemProvider", "Pelo Nuvaline GmbH Ltd");  // 22 characters, cut to 16
  r.Text("", "FullCompanyName", "Pelo Nuvaline");
  r.Text("", "ShortProductName", "Kallivo");
  r.Text("", "FullProductName", "Pelo Nuvaline Kallivo");
  r.Text("", "Version", "3.1.0.1300");
  r.Dword("", "Device", 7);  // not a text: empty
  r.Text("", "UninstallKey", "{6F2A}");
  r.Text("", "CplShortcutFolderName", "Kallivo");
  r.Text("", "CplShortcutItemName", "Kallivo Settings");
  r.Text("FriendlyNames", "PCMCIA\\X", "A;B");
  r.Text("FriendlyNames", "USB\\VID_1234&PID_" + Chars(60, '5'), ";C;;");  // id cut to 64, empty parts skipped
  r.Text("Applets\\Monitor", "Class", "RVQZMMSG");
  r.Text("Applets\\Monitor", "Name", "Pelo Nuvaline Kallivo Monitor");
  r.Text("Applets\\Monitor", "AutoRunValue", "RVQZMMSG");
  r.Text("Applets\\Tray", "Class", "KallivoTray");
  r.Text("", "SoftwareKey", "SOFTWARE\\Pelo Nuvaline\\RVQZ Manager");
  r.Dword("", "PreserveSoftwareKey", 0);  // present: set, whatever its value
  r.Text("", "ForceLocalUninstall", "");
  r.Text("", "RemoveDevice", "no");
  // Semicolons part the entries of one value. The folder variables are expected back as written,
  // since the reader does not expand them.
  r.Text("InstalledFiles", "Main", "%WIN_DIR%\\qorwwmgr;%WIN_SYS_DIR%\\*.dll");
  r.Text("InstalledFiles", "OEMInf0", "%WIN_DIR%\\Inf\\oem3.inf");
  r.Text("InstalledShortcuts", "DesktopShortcut0", "C:\\Users\\Desktop\\Kallivo");
  r.Text("InstalledFolders", "Program", "C:\\Program Files\\Kallivo");
  // A comma does not part entries, so this stays one service together with its suffix.
  r.Text("InstalledServices", "Svc", "%WIN_SYS_DIR%\\rv40svc,extra");
  r.Text("", "WinVer", "WDM2k");
  r.Text("", "DeviceServiceName", "RV40");
  r.Text("DeviceClassNames", "3", "Modem");
  r.Text("DeviceClassNames", "", "Net");  // the unnamed value: order 0
  r.Text("RegistryKeys\\2", "BaseKey", "HKLM");
  // The colon stands for a backslash: the sub key is expected as SOFTWARE\Foo. The one below 3a
  // already has a backslash and stays unchanged.
  r.Text("RegistryKeys\\2", "SubKey", "SOFTWARE:Foo");
  r.Text("RegistryKeys\\2", "DeleteIfNonEmpty", "");
  // The name 3a is no whole number and the base is HKCU. The entry is still read, but with order 0
  // and no base key, while its sub key and search text are kept.
  r.Text("RegistryKeys\\3a", "BaseKey", "HKCU");
  r.Text("RegistryKeys\\3a", "SubKey", "SOFTWARE\\Bar");
  r.Text("RegistryKeys\\3a", "SearchSubKeys", "Kallivo");

  auto d = NewDescription();
  Loaded l = Load(d.get(), side);
  ASSERT_EQ(l.rc, 0);
  EXPECT_EQ(l.error.number, 0);

  // The expected description starts from NewDescription just like the loaded one, so the final
  // comparison also covers fields that the record should leave alone, such as Device.
  auto e = NewDescription();
  ZIRASetText(e->ModemProvider, "Pelo Nuvaline Gm");
  ZIRASetText(e->FullCompanyName, "Pelo Nuvaline");
  ZIRASetText(e->ShortProductName, "Kallivo");
  ZIRASetText(e->FullProductName, "Pelo Nuvaline Kallivo");
  ZIRASetText(e->Version, "3.1.0.1300");
  ZIRASetText(e->UninstallKey, "{6F2A}");
  ZIRASetText(e->CplShortcutFolderName, "Kallivo");
  ZIRASetText(e->CplShortcutItemName, "Kallivo Settings");
  Add(&e->NumHardwareIds, e->HardwareIds, "PCMCIA\\X");
  // The prefix takes 17 characters, so 47 of the 60 digits fit: 17 + 47 = 64.
  Add(&e->NumHardwareIds, e->HardwareIds, "USB\\VID_1234&PID_" + Chars(47, '5'));
  // Names from all values go into one list. It holds three names against two hardware ids, so an
  // index in one list says nothing about the other.
  Add(&e->NumFriendlyNames, e->FriendlyNames, "A");
  Add(&e->NumFriendlyNames, e->FriendlyNames, "B");
  Add(&e->NumFriendlyNames, e->FriendlyNames, "C");
  e->NumApplets = 2;
  ZIRASetText(e->Applets[0].Class, "RVQZMMSG");
  ZIRASetText(e->Applets[0].Name, "Pelo Nuvaline Kallivo Monitor");
  ZIRASetText(e->Applets[0].AutoRunValue, "RVQZMMSG");
  ZIRASetText(e->Applets[1].Class, "KallivoTray");
  ZIRASetText(e->SoftwareKey, "SOFTWARE\\Pelo Nuvaline\\RVQZ Manager");
  e->PreserveSoftwareKey = e->ForceLocalUninstall = e->RemoveDevice = true;
  Add(&e->NumInstalledFiles, e->InstalledFiles, "%WIN_DIR%\\qorwwmgr");
  Add(&e->NumInstalledFiles, e->InstalledFiles, "%WIN_SYS_DIR%\\*.dll");
  // Values below InstalledFiles share one list too: two entries from Main, then one from OEMInf0.
  Add(&e->NumInstalledFiles, e->InstalledFiles, "%WIN_DIR%\\Inf\\oem3.inf");
  Add(&e->NumInstalledShortcuts, e->InstalledShortcuts, "C:\\Users\\Desktop\\Kallivo");
  Add(&e->NumInstalledFolders, e->InstalledFolders, "C:\\Program Files\\Kallivo");
  Add(&e->NumInstalledServices, e->InstalledServices, "%WIN_SYS_DIR%\\rv40svc,extra");
  e->DriverModel = ZIRA_DRIVER_WDM2K;
  ZIRASetText(e->DeviceServiceName, "RV40");
  e->NumDeviceClasses = 2;
  // The classes stay as they were written, 3 before 0. The reader records the order but does not
  // sort by it.
  e->DeviceClasses[0].Order = 3;
  ZIRASetText(e->DeviceClasses[0].Name, "Modem");
  ZIRASetText(e->DeviceClasses[1].Name, "Net");
  e->NumRegistryKeys = 2;
  // The members are the order, the base key, the sub key, the delete flag and the search text. The
  // empty DeleteIfNonEmpty value sets its flag just by being present.
  e->RegistryKeys[0] = {2, ZIRA_BASE_KEY_LOCAL_MACHINE, {}, true, {}};
  ZIRASetText(e->RegistryKeys[0].SubKey, "SOFTWARE\\Foo");
  e->RegistryKeys[1] = {0, ZIRA_BASE_KEY_NONE, {}, false, {}};
  ZIRASetText(e->RegistryKeys[1].SubKey, "SOFTWARE\\Bar");
  ZIRASetText(e->RegistryKeys[1].SearchSubKeys, "Kallivo");
  ExpectSameDescription(*d, *e);

  // The other side's build looks under its own product key, where there is no record.
  EXPECT_EQ(Load(d.get(), ZIRADriverSide()).rc, 1);
}

TEST(UninstallRegistryReaderTest, FlagsDriverModelAndUpgrade) {
  regtest::TempRegistryHome home;
  Record r(ZIRADriverSide());
  r.Text("", "RemoveDevice", "");
  auto d = NewDescription();

  ASSERT_EQ(Load(d.get(), ZIRADriverSide(), /*upgrade=*/true).rc, 0);
  EXPECT_FALSE(d->RemoveDevice);  // devices stay in an upgrade
  EXPECT_FALSE(d->PreserveSoftwareKey);
  EXPECT_FALSE(d->ForceLocalUninstall);
  // The same record without the upgrade argument sets the flag, so the argument alone held it back
  // above.
  ASSERT_EQ(Load(d.get()).rc, 0);
  EXPECT_TRUE(d->RemoveDevice);

  // The text must match exactly, in case and without a trailing space. The order of the rows
  // matters: the description is reused, so the unknown "wdm2k" after "VxD" also shows that an old
  // model is reset to none.
  const std::pair<const char*, ZIRADriverModel> models[] = {
      {"WDM98", ZIRA_DRIVER_WDM98}, {"WDM2k", ZIRA_DRIVER_WDM2K}, {"NT4", ZIRA_DRIVER_NT4},
      {"VxD", ZIRA_DRIVER_VXD},     {"wdm2k", ZIRA_DRIVER_NONE},  {"WDM2k ", ZIRA_DRIVER_NONE},
      {"", ZIRA_DRIVER_NONE},
  };
  for (const auto& [text, model] : models) {
    r.Text("", "WinVer", text);
    ASSERT_EQ(Load(d.get()).rc, 0);
    EXPECT_EQ(d->DriverModel, model) << text;
  }
}

TEST(UninstallRegistryReaderTest, HardwareIdsComeOnlyFromNamedValues) {
  regtest::TempRegistryHome home;
  Record r(ZIRADriverSide());
  r.Text("FriendlyNames", "", "Default Name");  // the unnamed value
  r.Text("FriendlyNames", "   ", "Blank Name");
  r.Text("FriendlyNames", "PCMCIA\\X", "A;B");
  auto d = NewDescription();
  // The capture must exist before the load to hold what the load traces.
  TraceCapture trace;
  ASSERT_EQ(Load(d.get()).rc, 0);
  ASSERT_EQ(d->NumHardwareIds, 1);
  EXPECT_STREQ(d->HardwareIds[0], "PCMCIA\\X");
  // The unnamed and the blank value give no hardware id but still give their names: 1 + 1 + 2 = 4,
  // which puts A and B at indexes 2 and 3.
  ASSERT_EQ(d->NumFriendlyNames, 4);
  EXPECT_STREQ(d->FriendlyNames[0], "Default Name");
  EXPECT_STREQ(d->FriendlyNames[3], "B");
  EXPECT_TRUE(trace.Contains("no hardware id"));
}

// Fills each list exactly to its limit, and the hardware ids beyond it. The fault cases further
// down go one step past the same limits.
TEST(UninstallRegistryReaderTest, EveryListTakesItsLimitAndNoMore) {
  regtest::TempRegistryHome home;
  Record r(ZIRADriverSide());
  std::string names, files;
  // Joins 64 names of 128 characters with 63 semicolons, a value of 8255 characters, so the reader
  // must also cope with a value far longer than one entry.
  for (int i = 0; i < 64; ++i) names += (i ? ";" : "") + Chars(128, 'a' + i % 26);
  for (int i = 0; i < 64; ++i) files += (i ? ";" : "") + Chars(128, 'f');
  r.Text("FriendlyNames", "ID" + Chars(126, 'n'), names);  // a name of 128 characters
  // With the long name above this offers 141 ids for 128 places. The surplus is dropped without an
  // error, unlike surplus friendly names. The values are empty, so they add no names to the 64.
  for (int i = 0; i < 140; ++i) r.Text("FriendlyNames", "HW" + std::to_string(i), "");
  for (int i = 0; i < 8; ++i) r.Text("Applets\\A" + std::to_string(i), "Class", "C");
  for (const char* list : {"InstalledFiles", "InstalledShortcuts", "InstalledFolders", "InstalledServices"}) {
    r.Text(list, "All", files);
  }
  // "Class0xx" has 8 characters, the longest class name accepted; 9 characters are a fault.
  for (int i = 0; i < 4; ++i) r.Text("DeviceClassNames", std::to_string(i), "Class" + std::to_string(i) + "xx");
  for (int i = 0; i < 64; ++i) r.Text("RegistryKeys\\" + std::to_string(i), "BaseKey", "HKLM");
  // Both texts have the greatest length that fits. One character more would empty the whole entry.
  r.Text("RegistryKeys\\0", "SubKey", Chars(1024, 'k'));
  r.Text("RegistryKeys\\0", "SearchSubKeys", Chars(128, 's'));

  auto d = NewDescription();
  Loaded l = Load(d.get());
  ASSERT_EQ(l.rc, 0) << l.error.number;
  EXPECT_EQ(d->NumFriendlyNames, 64);
  EXPECT_EQ(d->NumHardwareIds, 128);
  // The id written first comes first, although "HW0" would sort before it. Its 128 characters are
  // cut to 64, 2 for "ID" and 62 of the rest.
  EXPECT_EQ(std::string(d->HardwareIds[0]), "ID" + Chars(62, 'n'));
  EXPECT_EQ(d->NumApplets, 8);
  EXPECT_EQ(d->NumInstalledFiles, 64);
  EXPECT_EQ(d->NumInstalledShortcuts, 64);
  EXPECT_EQ(d->NumInstalledFolders, 64);
  EXPECT_EQ(d->NumInstalledServices, 64);
  EXPECT_EQ(d->NumDeviceClasses, 4);
  EXPECT_STREQ(d->DeviceClasses[3].Name, "Class3xx");
  EXPECT_EQ(d->NumRegistryKeys, 64);
  EXPECT_EQ(std::string(d->RegistryKeys[0].SubKey), Chars(1024, 'k'));
  EXPECT_EQ(std::string(d->RegistryKeys[0].SearchSubKeys), Chars(128, 's'));
}

// Each case writes one fault into an otherwise good record.
struct FaultCase {
  const char* what;
  // A std::function, because some cases capture the `entries` helper and a plain function pointer
  // could not hold them.
  std::function<void(const Record&)> write;
  int code;  // 0: a stop without a code
};

TEST(UninstallRegistryReaderTest, OverflowAndFormatFaultsStopWithTheirCodes) {
  // Builds a list of `n` entries of `len` characters each; entries(3, 2) gives "ee;ee;ee".
  auto entries = [](int n, std::size_t len) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? ";" : "") + Chars(len, 'e');
    return s;
  };
  const FaultCase cases[] = {
      {"a value name of 129 characters", [](const Record& r) { r.Text("FriendlyNames", Chars(129), "A"); },
       ZIRA_ERR_FRIENDLY_NAMES_ENUM},
      {"65 friendly names over two values",
       [&](const Record& r) {
         // Neither value passes 64 alone. Only their sum, 40 + 25 = 65, does, so the limit must
         // count over all values.
         r.Text("FriendlyNames", "X", entries(40, 4));
         r.Text("FriendlyNames", "Y", entries(25, 4));
       },
       ZIRA_ERR_TOO_MANY_FRIENDLY_NAMES},
      {"a friendly name of 129 characters", [](const Record& r) { r.Text("FriendlyNames", "X", "A;" + Chars(129)); },
       ZIRA_ERR_FRIENDLY_NAME_TOO_LONG},
      {"a 9th applet",
       [](const Record& r) {
         // Empty keys suffice, because an applet takes a place by its key and not by its values.
         for (int i = 0; i < 9; ++i) r.Key("Applets\\A" + std::to_string(i));
       },
       ZIRA_ERR_TOO_MANY_APPLETS},
      {"65 installed files", [&](const Record& r) { r.Text("InstalledFiles", "F", entries(65, 3)); },
       ZIRA_ERR_TOO_MANY_FILES},
      {"an installed file of 129 characters", [](const Record& r) { r.Text("InstalledFiles", "F", Chars(129)); },
       ZIRA_ERR_FILE_TOO_LONG},
      {"65 shortcuts", [&](const Record& r) { r.Text("InstalledShortcuts", "S", entries(65, 3)); },
       ZIRA_ERR_TOO_MANY_SHORTCUTS},
      {"a shortcut of 129 characters", [](const Record& r) { r.Text("InstalledShortcuts", "S", Chars(129)); },
       ZIRA_ERR_SHORTCUT_TOO_LONG},
      {"65 folders", [&](const Record& r) { r.Text("InstalledFolders", "D", entries(65, 3)); },
       ZIRA_ERR_TOO_MANY_FOLDERS},
      {"a folder of 129 characters", [](const Record& r) { r.Text("InstalledFolders", "D", Chars(129)); },
       ZIRA_ERR_FOLDER_TOO_LONG},
      {"65 services", [&](const Record& r) { r.Text("InstalledServices", "S", entries(65, 3)); },
       ZIRA_ERR_TOO_MANY_SERVICES},
      {"a service of 129 characters", [](const Record& r) { r.Text("InstalledServices", "S", Chars(129)); },
       ZIRA_ERR_SERVICE_TOO_LONG},
      {"a 5th device class",
       [](const Record& r) {
         // One-character names keep the length check out of this case, so only the count can fail.
         for (int i = 0; i < 5; ++i) r.Text("DeviceClassNames", std::to_string(i), "C");
       },
       ZIRA_ERR_TOO_MANY_DEVICE_CLASSES},
      {"a device class named 3a", [](const Record& r) { r.Text("DeviceClassNames", "3a", "Modem"); },
       ZIRA_ERR_DEVICE_CLASS_ORDER},
      {"a device class name of 9 characters", [](const Record& r) { r.Text("DeviceClassNames", "1", Chars(9)); }, 0},
      {"a 65th registry key",
       [](const Record& r) {
         for (int i = 0; i < 65; ++i) r.Key("RegistryKeys\\" + std::to_string(i));
       },
       ZIRA_ERR_TOO_MANY_REGISTRY_KEYS},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own registry. Otherwise the fault of one case would still be there for
    // the next.
    regtest::TempRegistryHome home;
    Record r(ZIRADriverSide());
    r.Text("", "FullProductName", "Pelo Nuvaline Dravonet");
    c.write(r);
    auto d = NewDescription();
    Loaded l = Load(d.get());
    EXPECT_EQ(l.rc, 1);
    EXPECT_EQ(l.error.number, c.code);
    // A stop without a code must leave the module empty as well, so that no half-filled location
    // is reported.
    EXPECT_EQ(l.error.module, c.code ? "ZIRA" : "");
    EXPECT_STREQ(d->FullProductName, "Pelo Nuvaline Dravonet");  // filled as far as it got
  }
}

TEST(UninstallRegistryReaderTest, AStopKeepsWhatWasReadBeforeIt) {
  regtest::TempRegistryHome home;
  Record r(ZIRADriverSide());
  r.Text("FriendlyNames", "PCMCIA\\X", "A");
  // The ninth applet causes the stop. The classes run from C0 to C8, so C7 in the last place shows
  // that the first eight were kept.
  for (int i = 0; i < 9; ++i) r.Text("Applets\\A" + std::to_string(i), "Class", "C" + std::to_string(i));
  r.Text("InstalledFiles", "F", "never read");
  auto d = NewDescription();
  Loaded l = Load(d.get());
  ASSERT_EQ(l.error.number, ZIRA_ERR_TOO_MANY_APPLETS);
  EXPECT_EQ(d->NumHardwareIds, 1);
  EXPECT_EQ(d->NumApplets, 8);
  EXPECT_STREQ(d->Applets[7].Class, "C7");
  // The applets are read before the installed files, so the stop comes before this list is
  // touched.
  EXPECT_EQ(d->NumInstalledFiles, 0);
}

// A shortened key path would name a different key, so a path that is too long becomes empty.
// Display texts such as ModemProvider are cut instead. The load still succeeds, as this is no
// fault.
TEST(UninstallRegistryReaderTest, KeyPathsThatDoNotFitAreLeftOutNotCut) {
  regtest::TempRegistryHome home;
  Record r(ZIRADriverSide());
  r.Text("", "SoftwareKey", "SOFTWARE\\" + Chars(120));  // 129 characters
  r.Text("", "UninstallKey", Chars(129));
  r.Text("RegistryKeys\\0", "BaseKey", "HKLM");
  r.Text("RegistryKeys\\0", "SubKey", "SOFTWARE:" + Chars(1016));  // 1025 characters
  r.Text("RegistryKeys\\1", "BaseKey", "HKLM");
  r.Text("RegistryKeys\\1", "SubKey", "SOFTWARE:Pelo Nuvaline");
  r.Text("RegistryKeys\\1", "SearchSubKeys", Chars(129));  // cut, it would match more keys
  r.Text("RegistryKeys\\2", "BaseKey", "HKLM");
  r.Text("RegistryKeys\\2", "SubKey", "SOFTWARE:Kept");
  auto d = NewDescription();
  ASSERT_EQ(Load(d.get()).rc, 0);
  EXPECT_STREQ(d->SoftwareKey, "");
  EXPECT_STREQ(d->UninstallKey, "");
  // Entries 0 and 1 are emptied but keep their places, so the good entry stays at index 2.
  ASSERT_EQ(d->NumRegistryKeys, 3);
  // One text that does not fit empties the whole entry: entry 0 fails by its sub key, entry 1 by
  // its search text, and both also lose the base key.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(d->RegistryKeys[i].BaseKey, ZIRA_BASE_KEY_NONE) << i;
    EXPECT_STREQ(d->RegistryKeys[i].SubKey, "");
    EXPECT_STREQ(d->RegistryKeys[i].SearchSubKeys, "");
  }
  EXPECT_EQ(d->RegistryKeys[2].BaseKey, ZIRA_BASE_KEY_LOCAL_MACHINE);
  EXPECT_STREQ(d->RegistryKeys[2].SubKey, "SOFTWARE\\Kept");
}

// A missing record and a refused one both return 1. Only the error number tells them apart, and it
// stays 0 here.
TEST(UninstallRegistryReaderTest, AMissingRecordFailsWithoutACode) {
  regtest::TempRegistryHome home;
  auto d = NewDescription();
  Loaded l = Load(d.get());
  EXPECT_EQ(l.rc, 1);
  EXPECT_EQ(l.error.number, 0);
}

TEST(UninstallRegistryReaderTest, AHiveOthersCanChangeIsRefused) {
  regtest::TempRegistryHome home;
  Record r(ZIRADriverSide());
  r.Text("", "FullProductName", "Pelo Nuvaline Dravonet");
  auto d = NewDescription();
  // This load must succeed first, so that the failures below can come only from the changed
  // permissions or owner.
  ASSERT_EQ(Load(d.get()).rc, 0);

  // Each function applies its change with true and undoes it with false: a hive writable by
  // everyone, a folder writable by everyone, and a hive owned by another user.
  const std::function<void(bool)> faults[] = {
      [&](bool on) { ::chmod(home.MachineHive().c_str(), on ? 0666 : 0644); },
      [&](bool on) { ::chmod(home.MachineHive().parent_path().c_str(), on ? 0777 : 0755); },
      [&](bool on) { ASSERT_EQ(::chown(home.MachineHive().c_str(), on ? 4321 : ::geteuid(), -1), 0); },
  };
  for (const auto& fault : faults) {
    // The address comparison works only because `fault` is a reference into the array; a copy
    // would never match.
    if (&fault == &faults[2] && ::geteuid() != 0) continue;  // only root can give a file away
    fault(true);
    TraceCapture trace;
    Loaded l = Load(d.get());
    EXPECT_EQ(l.rc, 1);
    EXPECT_EQ(l.error.number, ZIRA_ERR_RECORD_UNTRUSTED);
    // The first load had filled this name, so an empty text shows that a refused load also clears
    // what the description held.
    EXPECT_STREQ(d->FullProductName, "");
    EXPECT_TRUE(trace.Contains("refused")) << trace.Text();
    // Undone before the next round, so that each change is tested alone.
    fault(false);
  }
  // Shows that the refusal depends on the state of the hive at each load and does not last.
  EXPECT_EQ(Load(d.get()).rc, 0);
}

}  // namespace
