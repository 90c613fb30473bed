/*
 * Reads a modem's settings from an INI file in the program folder and brings the user's older data
 * over to the configured product key. The constructor lists the sections; Load picks one, fills
 * the fields from a single snapshot of the file and ends with MigrateUserData. A value missing
 * from the chosen section is looked up in "Default", and after that a resource string or constant
 * takes its place. RegistryKey and LegacyRegistryKey have to be read before the migration, as they
 * name both the folders and the registry keys it copies between.
 */
#include "common/modem_config.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "common/debug_trace.h"
#include "common/res_util.h"
#include "common/str_util.h"
#include "platform/folders.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/trace.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kIniName = "modems.ini";
constexpr const char* kDefaultSection = "Default";
constexpr size_t kSectionNamesBuffer = 2000;  // names beyond it are not listed
constexpr size_t kStringChars = 199;
constexpr size_t kIntChars = 15;

constexpr uint32_t kIdRegistryKey = 90;
constexpr uint32_t kIdName = 1162;
constexpr uint32_t kIdSupportUrl = 1164;
constexpr uint32_t kIdAdapter = 1165;
constexpr uint32_t kIdDefaultSection = 1166;
constexpr uint32_t kIdOem = 1304;
constexpr uint32_t kIdWinClass = 1318;
constexpr uint32_t kIdDriverInterface = 1319;
constexpr uint32_t kIdResDll = 1320;
constexpr uint32_t kIdHelpFile = 1321;
constexpr uint32_t kIdPassthroughInterface = 1331;
constexpr uint32_t kIdUserGuideFile = 1337;
constexpr uint32_t kIdTitle = 57344;

constexpr const char* kDefaultWlanDeviceId = "pci\\ven_7c5d&dev_d1c3,pci\\ven_7c5d&dev_d1c9";

// The first `maxChars` characters (UTF-8 code points) of `text`.
std::string CutChars(std::string text, size_t maxChars) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation byte
    // The cut falls on the byte that starts one character too many, so no sequence is split: with
    // maxChars 1, a two-byte character followed by "a" is cut to 2 bytes.
    if (chars++ == maxChars) {
      text.resize(i);
      break;
    }
  }
  return text;
}

// The components of a key path, "\" or "/" separated, empty ones dropped.
std::vector<std::string> PathParts(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// A product key names folders below application data: no ".." and nothing absolute.
bool IsSafeProductKey(const std::string& key, std::string* why) {
  if (!key.empty() && (key[0] == '\\' || key[0] == '/')) {
    *why = "absolute path";
    return false;
  }
  if (key.size() >= 2 && key[1] == ':') {
    *why = "drive in path";
    return false;
  }
  // Whole components are compared, so a name such as "a..b" passes.
  for (const auto& part : PathParts(key)) {
    if (part == "..") {
      *why = "\"..\" component";
      return false;
    }
  }
  return true;
}

// Appending part by part makes "\" in a key nest folders even where the file system treats it as
// an ordinary character; an empty key gives `base` itself.
fs::path FolderBelow(const fs::path& base, const std::string& key) {
  fs::path p = base;
  for (const auto& part : PathParts(key)) p /= part;
  return p;
}

// True when `inner` is `outer` or lies inside it (registry paths, compared without case).
bool KeyWithin(const std::string& inner, const std::string& outer) {
  // Components are compared instead of raw text, so "A\B" lies within "A" but "AB" does not.
  std::vector<std::string> in = PathParts(inner), out = PathParts(outer);
  if (out.size() > in.size()) return false;
  for (size_t i = 0; i < out.size(); ++i) {
    if (!platform::EqualsNoCase(in[i], out[i])) return false;
  }
  return true;
}

// True when `inner` is `outer` or lies below it, judged on the normalized path text without
// looking at the disk.
bool FolderWithin(const fs::path& inner, const fs::path& outer) {
  auto in = inner.lexically_normal(), out = outer.lexically_normal();
  auto [o, i] = std::mismatch(out.begin(), out.end(), in.begin(), in.end());
  // An `outer` that ends in a separator has an empty last element: "/a/" against "/a/b" stops
  // there and still counts as a match.
  return o == out.end() || (std::next(o) == out.end() && o->empty());
}

bool KeyExists(const std::string& path, platform::REGSAM access = platform::KEY_READ) {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, path.c_str(), access, &key) != platform::ERROR_SUCCESS) {
    return false;
  }
  platform::RegCloseKey(key);
  return true;
}

bool CreateKey(const std::string& path) {
  platform::HKEY key = nullptr;
  if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, path.c_str(), platform::KEY_ALL_ACCESS, &key, nullptr) !=
      platform::ERROR_SUCCESS) {
    return false;
  }
  platform::RegCloseKey(key);
  return true;
}

// Copies HKCU\`from` into HKCU\`to` (merging; values in the target are overwritten).
void CopyKey(const std::string& from, const std::string& to) {
  // The target is opened, not created, so callers must have made it first.
  platform::HKEY dst = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, to.c_str(), platform::KEY_ALL_ACCESS, &dst) !=
      platform::ERROR_SUCCESS) {
    return;
  }
  platform::LONG rc = platform::SHCopyKey(platform::HKEY_CURRENT_USER, from.c_str(), dst);
  // A missing source only means there is nothing to copy, so it is not traced.
  if (rc != platform::ERROR_SUCCESS && rc != platform::ERROR_FILE_NOT_FOUND) {
    DebugTrace("*** MigrateUserData: copy of %s to %s failed: %d", from.c_str(), to.c_str(), static_cast<int>(rc));
  }
  platform::RegCloseKey(dst);
}

// Copies HKCU\`from` into HKCU\`to` as CopyKey does, but without the keys in `skip`
// (full paths below `from`) and what they hold.
void CopyKeyExcept(const std::string& from, const std::string& to, const std::vector<std::string>& skip) {
  platform::HKEY src = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, from.c_str(), platform::KEY_READ, &src) !=
      platform::ERROR_SUCCESS) {
    return;
  }
  platform::HKEY dst = nullptr;
  if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, to.c_str(), platform::KEY_ALL_ACCESS, &dst, nullptr) ==
      platform::ERROR_SUCCESS) {
    platform::RegValue v;
    for (platform::DWORD i = 0; platform::RegEnumValue(src, i, &v) == platform::ERROR_SUCCESS; ++i) {
      platform::RegSetValueEx(dst, v.name.c_str(), v.type, v.data.data(), static_cast<platform::DWORD>(v.data.size()));
    }
    platform::RegCloseKey(dst);
  }
  // The child names are collected first so that `src` can be closed before the recursion.
  std::vector<std::string> children;
  std::string name;
  for (platform::DWORD i = 0; platform::RegEnumKeyEx(src, i, &name) == platform::ERROR_SUCCESS; ++i) {
    children.push_back(name);
  }
  platform::RegCloseKey(src);
  for (const auto& child : children) {
    const std::string path = from + "\\" + child, target = to + "\\" + child;
    bool skipped = false, holdsSkipped = false;
    for (const auto& k : skip) {
      skipped = skipped || (KeyWithin(k, path) && KeyWithin(path, k));
      // A child that holds a skipped key further down cannot be copied whole. With SOFTWARE\A\B\C
      // skipped, copying SOFTWARE\A descends into B, leaves out C there, and copies the other
      // children of A in one go.
      holdsSkipped = holdsSkipped || KeyWithin(k, path);
    }
    if (skipped) continue;
    if (holdsSkipped) {
      CopyKeyExcept(path, target, skip);
    } else if (CreateKey(target)) {
      CopyKey(path, target);
    }
  }
}

void MigrationStep(int step) {
  if (CModemConfig::MigrationStepHook) CModemConfig::MigrationStepHook(step);
}

}  // namespace

// Receives 1 to 5 as the temporary-key migration moves from stage to stage; while it is null,
// MigrationStep does nothing.
void (*CModemConfig::MigrationStepHook)(int step) = nullptr;

CModemConfig::CModemConfig() {
  IniPath = (platform::ProgramFolder() / kIniName).string();
  size_t used = 1;  // the list's closing terminator
  for (auto& name : platform::Profile(IniPath).SectionNames()) {
    // Each name costs its bytes plus a terminator: 199 names of nine bytes bring the count to
    // 1991, and one more would make 2001, so the list stops there.
    if (used + name.size() + 1 > kSectionNamesBuffer) break;
    used += name.size() + 1;
    if (name == kDefaultSection) {
      SectionList.insert(SectionList.begin(), std::move(name));
    } else {
      SectionList.push_back(std::move(name));
    }
  }
  // Load writes to the first entry when it is given an empty section, so the list must never be
  // empty.
  if (SectionList.empty()) SectionList.emplace_back();
}

CModemConfig::~CModemConfig() = default;

std::string CModemConfig::ReadValue(const char* key, size_t maxChars) const {
  std::optional<platform::ProfileSnapshot> fresh;
  // While Load runs, its snapshot is shared; at other times each call reads the file anew, and
  // `fresh` keeps that snapshot alive until the return.
  const platform::ProfileSnapshot& ini = loading_ ? *loading_ : fresh.emplace(IniPath);
  std::string value = CutChars(ini.GetString(CurrentSection, key, ""), maxChars);
  // An empty value counts as missing, so a section cannot blank out a value that "Default" sets.
  if (value.empty()) value = CutChars(ini.GetString(kDefaultSection, key, ""), maxChars);
  return value;
}

std::string CModemConfig::GetString(const char* key, const std::string& def) const {
  std::string value = ReadValue(key, kStringChars);
  return value.empty() ? def : value;
}

std::string CModemConfig::GetStringRes(const char* key, uint32_t id) const {
  return GetString(key, LoadResString(id));
}

int CModemConfig::GetInt(const char* key, int def) const {
  std::string value = ReadValue(key, kIntChars);
  if (value.empty()) return def;
  // Text without a leading number gives 0, not the default, and "12x" gives 12.
  long n = std::strtol(value.c_str(), nullptr, 10);
  // Where long is wider than int, the value is clamped instead of wrapped: 3000000000 becomes
  // 2147483647.
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

std::string CModemConfig::SafeProductKey(const char* key, uint32_t id) const {
  std::string value = GetStringRes(key, id);
  std::string why;
  if (IsSafeProductKey(value, &why)) return value;
  std::string fallback = LoadResString(id);
  DebugTrace("*** CModemConfig: %s \"%s\" refused (%s); using \"%s\"", key, platform::TraceEscape(value).c_str(),
             why.c_str(), fallback.c_str());
  return fallback;
}

// The program folder followed by `value` (leading separators dropped, so an absolute value
// still lands in the program folder). A value that would leave the folder gives `fallback`.
std::string CModemConfig::ProgramFile(const char* key, const std::string& value, const std::string& fallback) const {
  size_t start = value.find_first_not_of("\\/");
  std::string relative = start == std::string::npos ? std::string() : value.substr(start);
  // An empty value would name the program folder itself, which is why Load leaves an empty
  // UserGuideFile or Firmware alone instead of passing it here.
  if (relative.empty()) return platform::ProgramFolder().string();
  if (auto path = platform::JoinRelative(platform::ProgramFolder(), relative)) return path->string();
  DebugTrace("*** CModemConfig: %s \"%s\" refused (leaves the program folder)", key,
             platform::TraceEscape(value).c_str());
  return fallback;
}

void CModemConfig::Load(const std::string& section) {
  const platform::ProfileSnapshot ini(IniPath);  // the file is read once for all the keys
  loading_ = &ini;
  CurrentSection = section;
  if (CurrentSection.empty()) {
    CurrentSection = LoadResString(kIdDefaultSection);
    SectionList[0] = CurrentSection;
  }

  // Both keys share one resource default. With neither set in the file they are equal, and the
  // migration finds no legacy registry values to add.
  RegistryKey = SafeProductKey("RegistryKey", kIdRegistryKey);
  LegacyRegistryKey = SafeProductKey("LegacyRegistryKey", kIdRegistryKey);
  WinClass = GetStringRes("WinClass", kIdWinClass);
  DriverInterface = GetStringRes("DriverInterface", kIdDriverInterface);
  DriverLegacyInterface = GetStringRes("DriverLegacyInterface", kIdDriverInterface);
  PassthroughInterface = GetStringRes("PassthroughInterface", kIdPassthroughInterface);
  PassthroughLegacyInterface = GetStringRes("PassthroughLegacyInterface", kIdPassthroughInterface);
  ResDLL = GetStringRes("ResDLL", kIdResDll);
  HelpFile = GetStringRes("HelpFile", kIdHelpFile);
  // The fallback is the resource's own help file resolved the same way, or an empty text when that
  // is refused too.
  HelpFile = ProgramFile("HelpFile", HelpFile, ProgramFile("HelpFile", LoadResString(kIdHelpFile), ""));
  UserGuideFile = GetStringRes("UserGuideFile", kIdUserGuideFile);
  if (!UserGuideFile.empty()) UserGuideFile = ProgramFile("UserGuideFile", UserGuideFile, "");
  Title = GetStringRes("Title", kIdTitle);
  OEM = GetStringRes("OEM", kIdOem);
  Name = GetStringRes("Name", kIdName);
  Adapter = GetStringRes("Adapter", kIdAdapter);
  SupportURL = GetStringRes("SupportURL", kIdSupportUrl);
  // The fallback is the resource default of SupportURL, not the SupportURL read from the file.
  UpdateURL = GetStringRes("UpdateURL", kIdSupportUrl);
  IconIndex = GetInt("IconIndex", 1);
  SupportCSD = GetFlag("SupportCSD", 1);
  SupportHSCSD = GetFlag("SupportHSCSD", 1);
  SupportCallMgr = GetFlag("SupportCallMgr", 1);
  SupportDaraRarar = GetFlag("SupportDaraRarar", 1);
  SupportWireless = GetFlag("SupportWireless", 0);
  SupportAdvancedGPRS = GetFlag("SupportAdvancedGPRS", 1);
  SupportSimToolkit = GetFlag("SupportSimToolkit", 1);
  SupportCellBroadcast = GetFlag("SupportCellBroadcast", 1);
  SupportFreqBandSelect = GetFlag("SupportFreqBandSelect", 1);
  SupportSettingsPreferredNetworks = GetFlag("SupportSettingsPreferredNetworks", 1);
  GprsReConnectTime = GetInt("GprsReConnectTime", 60);
  GprsAPNReTryTime = GetInt("GprsAPNReTryTime", 1);
  AdjustWin98RouteMetrics = GetFlag("AdjustWin98RouteMetrics", 1);
  StkEventTimeoutSeconds = GetInt("StkEventTimeoutSeconds", 30);
  DisableGprsWlanBridging = GetFlag("DisableGprsWlanBridging", 0);
  AttachGprsOnConnect = GetFlag("AttachGprsOnConnect", 0);
  NeverDisplayNoService = GetFlag("NeverDisplayNoService", 0);
  DisplayMessageBoxOnSmsFull = GetFlag("DisplayMessageBoxOnSmsFull", 1);
  UseUcs2OpList = GetFlag("UseUcs2OpList", 0);
  WlanName = GetString("WlanName", "");
  SplitCommaList(GetString("WlanDeviceId", kDefaultWlanDeviceId), &WlanDeviceId);
  Firmware = GetString("Firmware", "");
  if (!Firmware.empty()) Firmware = ProgramFile("Firmware", Firmware, "");
  CardType = GetInt("CardType", 0);
  ForceFlash = GetInt("ForceFlash", 0);
  // The snapshot is a local of this call, so the pointer must be dropped before returning; later
  // reads would otherwise use a dead object.
  loading_ = nullptr;

  MigrateUserData();
}

// Brings over the data folder first and the registry values second. It runs at the end of each
// Load, so both halves check whether their work is done: the folder half by the data folder's
// existence, the registry half by the "Active" key. Folder errors go to `ec` and do not throw, so
// the registry half is still reached after a failed copy.
void CModemConfig::MigrateUserData() {
  std::error_code ec;
  const fs::path appData = platform::AppDataFolder();
  fs::create_directories(appData, ec);
  const std::vector<std::string> parts = PathParts(RegistryKey);
  if (!parts.empty()) fs::create_directory(appData / parts[0], ec);

  const fs::path legacy = FolderBelow(appData, LegacyRegistryKey);
  const fs::path data = FolderBelow(appData, RegistryKey);
  DataFolder = data.string();
  if (!fs::exists(data, ec)) {
    // A data folder inside the legacy one is not filled by copying, since the recursive copy would
    // run into its own output.
    if (fs::is_directory(legacy, ec) && !FolderWithin(data, legacy)) {
      fs::create_directories(data.parent_path(), ec);
      fs::copy(legacy, data, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
      if (ec) DebugTrace("*** MigrateUserData: copy of %s failed: %s", legacy.c_str(), ec.message().c_str());
    }
    // Also reached when there was no legacy folder or its copy failed, so that the data folder
    // gets created anyway.
    fs::create_directories(data, ec);
  }

  const std::string current = "SOFTWARE\\" + RegistryKey;
  const std::string old = "SOFTWARE\\" + LegacyRegistryKey;
  // "Active" is created as the very last step, so a run that was cut off is taken up again at the
  // next Load.
  if (KeyExists(current + "\\Active")) return;
  // The suffix makes this a sibling of the current key, not a child: "A\B" gives SOFTWARE\A\BTMP.
  const std::string tmp = current + "TMP";
  // A migration cut off before it ended left the current values in the temporary key,
  // perhaps with legacy values over them in the current key: those values go back first.
  if (KeyExists(tmp)) {
    // If the cut came while the temporary key was still being filled, legacy values had not been
    // copied yet, so writing its part of the values back changes nothing.
    if (KeyExists(current) || CreateKey(current)) CopyKey(tmp, current);
    platform::SHDeleteKey(platform::HKEY_CURRENT_USER, tmp.c_str());
  }
  // A legacy key that is the current one has nothing to add; one that holds the current
  // key gives everything else it holds.
  const bool legacyHoldsCurrent = KeyWithin(RegistryKey, LegacyRegistryKey);
  const bool legacyIsCurrent = legacyHoldsCurrent && KeyWithin(LegacyRegistryKey, RegistryKey);
  auto copyLegacy = [&] {
    // A plain copy would put the current key into itself. The temporary key is left out too,
    // because a legacy key "A" above the current "A\B" also holds "A\BTMP".
    if (legacyHoldsCurrent) {
      CopyKeyExcept(old, current, {current, tmp});
    } else {
      CopyKey(old, current);
    }
  };
  // Current values must win, but CopyKey overwrites its target, so they are saved to the temporary
  // key, the legacy values are laid over the current key, and the saved ones are put back. With
  // X=1 current and X=2, Y=3 legacy, the current key goes through X=2, Y=3 and ends as X=1, Y=3.
  // The temporary key is deleted only after that, since until then it may hold the sole copy of
  // X=1.
  if (KeyExists(current)) {
    // Without a temporary key the legacy copy is left out altogether, as it would overwrite
    // current values that were not saved.
    if (!legacyIsCurrent && CreateKey(tmp)) {
      MigrationStep(1);
      CopyKey(current, tmp);
      MigrationStep(2);
      copyLegacy();
      MigrationStep(3);
      CopyKey(tmp, current);
      MigrationStep(4);
      platform::SHDeleteKey(platform::HKEY_CURRENT_USER, tmp.c_str());
      MigrationStep(5);
    }
  } else if (CreateKey(current) && !legacyIsCurrent) {
    // A newly created key has no values to protect, so the legacy ones go straight in.
    copyLegacy();
  }
  CreateKey(current + "\\Active");
}
