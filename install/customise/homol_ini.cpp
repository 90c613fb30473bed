#include "install/customise/homol_ini.h"

#include <cstdint>
#include <chrono>
#include <ctime>
#include <string_view>

#include "install/customise/homol_build.h"
#include "install/customise/homol_field.h"
#include "install/customise/homol_value.h"
#include "platform/case_fold.h"
#include "platform/clock.h"
#include "platform/text_file.h"

using namespace platform;

namespace {

constexpr char kTimeStampValue[] = "HomolTimeStamp";
constexpr char kCountryKey[] = "Country";

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The ordinary roots, by their exact names; null for any other name.
HKEY OrdinaryRoot(const std::string& name) {
  if (name == "HKLM") return HKEY_LOCAL_MACHINE;
  if (name == "HKCR") return HKEY_CLASSES_ROOT;
  if (name == "HKCU") return HKEY_CURRENT_USER;
  if (name == "HKEY_USERS") return HKEY_USERS;
  if (name == "HKEY_CURRENT_CONFIG") return HKEY_CURRENT_CONFIG;
  return nullptr;
}

void ApplyRegistryLine(std::string_view rest) {
  HomolField root = HomolParseField(&rest, kHomolNameField);
  if (!root.usable) return;
  if (root.text == "HKND") {
    HomolField deviceId = HomolParseField(&rest, kHomolPathField);
    HomolField extraPath = HomolParseField(&rest, kHomolPathField);
    if (!deviceId.usable || deviceId.text.empty() || !extraPath.usable) return;
    HomolApplyToNetDevices(HomolNetClassKey(), deviceId.text, extraPath.text, rest);
    return;
  }
  HKEY hive = OrdinaryRoot(root.text);
  if (!hive) return;
  HomolField keyPath = HomolParseField(&rest, kHomolPathField);
  if (!keyPath.usable || keyPath.text.empty()) return;
  HomolWriteValue(keyPath.text, rest, hive);
}

// Reads header names from `text` (after the "[" or on a continuation line); sets
// `*selected` when one equals `section`. True when the header ended on this line.
bool ReadHeaderNames(std::string_view text, const std::string& section, bool* selected) {
  for (;;) {
    HomolField name = HomolParseField(&text, kHomolPathField, true);
    if (name.usable && EqualsNoCase(name.text, section)) *selected = true;
    if (name.end == HomolFieldEnd::kHeaderEnd) return true;
    if (name.end == HomolFieldEnd::kLineEnd) return false;
  }
}

// The run's time as seconds since 1970, four bytes in little-endian order.
void StampTime(HKEY product) {
  std::time_t now = std::chrono::system_clock::to_time_t(GetClock().WallNow());
  uint32_t seconds = static_cast<uint32_t>(now);
  unsigned char bytes[4] = {static_cast<unsigned char>(seconds), static_cast<unsigned char>(seconds >> 8),
                            static_cast<unsigned char>(seconds >> 16), static_cast<unsigned char>(seconds >> 24)};
  RegSetBinary(product, kTimeStampValue, bytes, sizeof bytes);
}

// Opens the transient "Country" key with its sub-keys cleared, or creates it.
HKEY OpenCountry(HKEY product) {
  HKEY country = nullptr;
  if (RegOpenKeyEx(product, kCountryKey, KEY_ALL_ACCESS, &country) == ERROR_SUCCESS) {
    HomolDeleteSubKeys(country);
  } else if (RegCreateKeyEx(product, kCountryKey, KEY_ALL_ACCESS, &country, nullptr) != ERROR_SUCCESS) {
    country = nullptr;
  }
  return country;
}

bool OpensAsFile(const std::filesystem::path& ini, TextLineReader* reader) {
  std::error_code ec;
  return !std::filesystem::is_directory(ini, ec) && reader->Open(ini);
}

}  // namespace

void HomolDeleteSubKeys(HKEY key) {
  // A deleted key's place is taken by the next one, so the index moves on only past a
  // key that stays.
  DWORD index = 0;
  std::string name;
  while (RegEnumKeyEx(key, index, &name) == ERROR_SUCCESS) {
    if (SHDeleteKey(key, name.c_str()) != ERROR_SUCCESS) ++index;
  }
}

HomolIniResult HomolApplyIni(const std::filesystem::path& ini, const std::string& section) {
  TextLineReader reader;
  if (!OpensAsFile(ini, &reader)) return HOMOL_INI_NOT_OPEN;

  HKEY product = nullptr;
  HKEY country = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kHomolProductKey, KEY_ALL_ACCESS, &product, nullptr) == ERROR_SUCCESS) {
    StampTime(product);
    country = OpenCountry(product);
  }

  bool selected = false;
  bool inHeader = false;
  bool hadLines = false;
  std::string line;
  while (reader.ReadLine(&line)) {
    // A line too long for the reader's buffer is skipped whole; a header among such lines
    // selects nothing, so its block is not taken for the one before it.
    const bool tooLong = HomolCharCount(line) > kHomolLineChars;
    if (inHeader || (!line.empty() && line[0] == '[')) {
      if (!inHeader) selected = false;
      if (tooLong) {
        selected = inHeader = false;
        continue;
      }
      std::string_view names(line);
      if (!inHeader) names.remove_prefix(1);
      inHeader = !ReadHeaderNames(names, section, &selected);
      continue;
    }
    if (!selected || (!line.empty() && line[0] == ';') || IsBlankLine(line)) continue;
    hadLines = true;
    if (!tooLong) ApplyRegistryLine(line);
  }
  reader.Close();

  if (country) RegCloseKey(country);
  if (product) {
    RegDeleteKey(product, kCountryKey);
    RegCloseKey(product);
  }
  return hadLines ? HOMOL_SECTION_APPLIED : HOMOL_SECTION_EMPTY;
}

bool HomolApplySection(const std::filesystem::path& ini, const std::string& section) {
  HomolIniResult result = HomolApplyIni(ini, section);
  if (result == HOMOL_INI_NOT_OPEN) return false;
  size_t loc = section.find(".loc.");
  if (result == HOMOL_SECTION_EMPTY && loc != std::string::npos) {
    result = HomolApplyIni(ini, section.substr(0, loc) + ".loc.default");
  }
  return result != HOMOL_INI_NOT_OPEN;
}
