/*
 * Fills a removal description from one INI section, using a default for each missing key. The
 * check of who can change the file comes before any reading, and a refusal leaves the description
 * cleared. After that, IniReader answers each lookup from a single snapshot of the file, and the
 * helper functions append to the description's lists at their current counts. The product name and
 * the InstalledFiles list have to be read before the INF scan, which compares the one and extends
 * the other.
 */
#include "install/uninstall/load_ini_section.h"

#include <algorithm>
#include <string>

#include "install/uninstall/os_kind.h"
#include "install/uninstall/text_fields.h"
#include "platform/profile.h"
#include "platform/system/trusted_file.h"
#include "platform/trace.h"

namespace {

using ItemText = ZIRAText<ZIRA_MAX_INSTALLED_FILE_NAME_LEN>;
// List() fills FriendlyNames through an ItemText pointer, so both element types must have the same
// size, here 4 * 128 + 1 = 513 bytes.
static_assert(sizeof(ItemText) == sizeof(ZIRAText<ZIRA_MAX_FRIENDLY_NAME_LEN>));

// The defaults that both sides share.
constexpr const char* kDevice = "QORSM";
constexpr const char* kCompanyName = "Pelo Nuvaline";
constexpr const char* kVersion = "3.0.0.1220";

void Trace(const std::string& text) { platform::TraceWrite("ZIRA: " + platform::TraceEscape(text) + "\n"); }

std::string Indexed(const char* prefix, int i, const char* suffix = "") {
  return prefix + std::to_string(i) + suffix;
}

class IniReader {
 public:
  IniReader(const platform::ProfileSnapshot& ini, std::string_view section) : ini_(ini), section_(section) {}

  std::string Text(std::string_view key, std::string_view def) const { return ini_.GetString(section_, key, def); }
  int Number(std::string_view key, int def) const { return ini_.GetInt(section_, key, def); }

  template <std::size_t N>
  void Field(std::string_view key, std::string_view def, char (&field)[N]) const {
    ZIRASetText(field, Text(key, def));
  }
  // A key path: kept only when it fits whole (a cut path would name another key).
  template <std::size_t N>
  bool KeyPath(std::string_view key, std::string_view def, char (&field)[N]) const {
    if (ZIRASetWholeText(field, Text(key, def))) return true;
    Trace("the INI key " + std::string(key) + " is too long for a key path and is left out");
    return false;
  }

  // A ","-separated list: entries of fewer than 128 characters, at most 64; a longer
  // entry ends the list.
  void List(std::string_view key, std::string_view def, int* count, ItemText* items) const {
    // Kept in a local for the whole loop, because the entries are views and not copies.
    const std::string text = Text(key, def);
    for (std::string_view entry : ZIRASplit(text, ',')) {
      // The longest entry kept has 127 characters; entries before a longer one stay in the list,
      // those after it are lost.
      if (*count >= ZIRA_MAX_NUM_INSTALLED_FILES || ZIRACharCount(entry) >= ZIRA_MAX_INSTALLED_FILE_NAME_LEN) return;
      ZIRASetText(items[(*count)++], entry);
    }
  }

 private:
  // Held by reference, so the snapshot must outlive the reader; the section name is a copy.
  const platform::ProfileSnapshot& ini_;
  std::string section_;
};

void ReadHardwareIds(const IniReader& r, ZIRADescription* d) {
  for (int i = 0; i < ZIRA_MAX_NUM_HARDWARE_IDS; ++i) {
    std::string value = r.Text(Indexed("DeviceID", i), "");
    std::string_view id = ZIRACutChars(value, ZIRA_MAX_HARDWARE_ID_LEN);
    // A missing key reads as empty text, so a gap in the numbering ends the list too: with
    // DeviceID0 and DeviceID2 present, only the first is read.
    if (ZIRACharCount(id) < ZIRA_MIN_INI_DEVICE_ID_LEN) return;
    // An unusable id is passed over without taking a slot, so the count can fall behind i.
    if (ZIRAIsUsableHardwareId(id)) ZIRASetText(d->HardwareIds[d->NumHardwareIds++], id);
  }
}

void ReadApplets(const IniReader& r, const ZIRAIniDefaults& defs, ZIRADescription* d) {
  // Without AppletsNumber there is one applet, made of the side's defaults unless its own keys are
  // present. The clamp turns 20 into 8 and -1 into 0, which keeps the index below within the
  // array.
  int n = std::clamp(r.Number("AppletsNumber", 1), 0, ZIRA_MAX_NUM_APPLETS);
  for (int i = 0; i < n; ++i) {
    ZIRAApplet& a = d->Applets[d->NumApplets++];
    r.Field(Indexed("Applet", i, ".Class"), defs.AppletClass, a.Class);
    r.Field(Indexed("Applet", i, ".Name"), defs.AppletName, a.Name);
    r.Field(Indexed("Applet", i, ".Autorun"), defs.AppletAutorun, a.AutoRunValue);
  }
}

void ReadDeviceClasses(const IniReader& r, ZIRADescription* d) {
  const std::string text = r.Text("DeviceClass", "");
  for (std::string_view name : ZIRASplit(text, ',')) {
    if (d->NumDeviceClasses >= ZIRA_MAX_NUM_DEVICE_CLASS_NAMES) return;
    // An empty name takes no slot: "A,,B" gives two classes.
    if (name.empty()) continue;
    ZIRADeviceClass& c = d->DeviceClasses[d->NumDeviceClasses++];
    c.Order = 0;
    ZIRASetText(c.Name, name);
  }
}

void ReadRegistryKeys(const IniReader& r, ZIRADescription* d) {
  int n = std::clamp(r.Number("RegKeysNumber", 0), 0, ZIRA_MAX_NUM_REG_KEYS);
  for (int i = 0; i < n; ++i) {
    ZIRARegistryKey& k = d->RegistryKeys[d->NumRegistryKeys++];
    k.Order = r.Number(Indexed("RegKey", i, ".Order"), 0);
    // The comparison is exact: "hklm" gives no base key, and the entry is then skipped, while a
    // missing key counts as HKLM.
    k.BaseKey = r.Text(Indexed("RegKey", i, ".BaseKey"), "HKLM") == "HKLM" ? ZIRA_BASE_KEY_LOCAL_MACHINE
                                                                           : ZIRA_BASE_KEY_NONE;
    k.DeleteIfNonEmpty = r.Number(Indexed("RegKey", i, ".DeleteNonEmpty"), 0) != 0;
    if (!r.KeyPath(Indexed("RegKey", i, ".SubKey"), "", k.SubKey) ||
        !r.KeyPath(Indexed("RegKey", i, ".SearchSubKeys"), "", k.SearchSubKeys)) {
      // A cut path or search text would delete keys other than the ones meant.
      k.BaseKey = ZIRA_BASE_KEY_NONE;
      // Both texts are emptied together, since a SubKey left without its search text would stand
      // for the key itself and not for its matching sub-keys.
      k.SubKey[0] = k.SearchSubKeys[0] = '\0';
    }
  }
}

}  // namespace

int ZIRALoadIniSection(const ZIRASide& side, const std::filesystem::path& iniFile, std::string_view section,
                       ZIRADescription* d, ZIRAErrorLocation* error) {
  // The same record is reused from section to section, and the list readers append at its counts,
  // so these must start at zero.
  ZIRAClearDescription(d);
  std::string why;
  if (!platform::IsTrustedFile(iniFile, &why)) {
    Trace("the INI description is refused: " + why);
    ZIRASetError(error, ZIRA_ERR_INI_UNTRUSTED);
    return 1;
  }
  const platform::ProfileSnapshot ini(iniFile);
  const IniReader r(ini, section);
  const ZIRAIniDefaults& defs = side.Ini;

  ReadHardwareIds(r, d);

  r.Field("Device", kDevice, d->Device);
  r.Field("ShortCompanyName", kCompanyName, d->ModemProvider);
  r.Field("FullCompanyName", kCompanyName, d->FullCompanyName);
  r.Field("ShortProductName", defs.ShortProductName, d->ShortProductName);
  r.Field("FullProductName", defs.FullProductName, d->FullProductName);
  r.Field("Version", kVersion, d->Version);
  // A path that does not fit is only traced; the load goes on without it.
  r.KeyPath("UninstallKey", defs.UninstallKey, d->UninstallKey);
  r.KeyPath("SoftwareKey", defs.SoftwareKey, d->SoftwareKey);

  r.List("FriendlyNames", defs.FriendlyNames, &d->NumFriendlyNames, d->FriendlyNames);
  ReadApplets(r, defs, d);
  d->PreserveSoftwareKey = r.Number("PreserveSoftwareKey", 0) != 0;
  r.List("InstalledFiles", "", &d->NumInstalledFiles, d->InstalledFiles);
  // Runs after the InstalledFiles list, so listed files get their slots first; when they fill all
  // 64, no INF is added.
  ZIRAAddOemInfFiles(d);

  d->DriverModel = ZIRADriverModelOf(r.Text("WinVer", ""));
  if (d->DriverModel == ZIRA_DRIVER_NONE) d->DriverModel = ZIRARunningDriverModel();
  r.Field("ServiceName", defs.ServiceName, d->DeviceServiceName);
  ReadDeviceClasses(r, d);
  ReadRegistryKeys(r, d);

  d->ForceLocalUninstall = true;
  return 0;
}
