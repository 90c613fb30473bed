/*
 * Carries out one registry line: the tail with name, flags and data is parsed, and the value is
 * then set or deleted below a given root. HomolWriteValue checks all fields before it creates a
 * key, so a refused line leaves the registry untouched. For network adapters,
 * HomolApplyToNetDevices finds the driver keys whose device id matches and passes the same
 * unparsed tail to HomolWriteValue for each one.
 */
#include "install/customise/homol_value.h"

#include <optional>
#include <vector>

#include "install/customise/homol_field.h"
#include "platform/case_fold.h"
#include "platform/os_version.h"

using namespace platform;

namespace {

constexpr char kNtNetClass[] = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
constexpr char k9xNetClass[] = "SYSTEM\\CurrentControlSet\\Services\\Class\\Net";

// The bits combine: 3 stores a number, but only when the value does not exist yet.
constexpr uint32_t kFlagDword = 0x1;
constexpr uint32_t kFlagKeep = 0x2;
constexpr uint32_t kFlagsMax = 0x3;

// Opens the key rather than creating it, so a deletion below an absent key adds nothing.
void DeleteValue(HKEY root, const std::string& keyPath, const std::string& name) {
  HKEY key;
  if (RegOpenKeyEx(root, keyPath.c_str(), KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegDeleteValue(key, name.c_str());
  RegCloseKey(key);
}

// With no data buffer only the size is asked for, so a value counts whatever its type or length.
bool ValueExists(HKEY key, const char* name) {
  DWORD size = 0;
  return RegQueryValueEx(key, name, nullptr, nullptr, &size) == ERROR_SUCCESS;
}

}  // namespace

void HomolWriteValue(const std::string& keyPath, std::string_view rest, HKEY root) {
  HomolField name = HomolParseField(&rest, kHomolNameField);
  if (!name.usable || name.text.empty()) return;
  uint32_t flags = 0;
  // A line that ends after the name or the flags is a deletion: v and v,0 delete the value, while
  // v,0, has an empty data field and sets an empty string.
  bool remove = name.Last();
  if (!remove) {
    HomolField flagsField = HomolParseField(&rest, kHomolNameField);
    if (!flagsField.usable) return;
    if (!flagsField.text.empty()) {
      std::optional<uint32_t> parsed = HomolParseHex(flagsField.text);
      if (!parsed || *parsed > kFlagsMax) return;
      flags = *parsed;
    }
    remove = flagsField.Last();
  }
  if (remove) {
    DeleteValue(root, keyPath, name.text);
    return;
  }
  HomolField data = HomolParseField(&rest, kHomolDataField);
  if (!data.usable) return;
  std::optional<uint32_t> number;
  if (flags & kFlagDword) {
    // Digits are hexadecimal without a prefix: 10 stores 16, and empty data stops the line.
    number = HomolParseHex(data.text);
    if (!number) return;
  }
  HKEY key;
  if (RegCreateKeyEx(root, keyPath.c_str(), KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  if (!((flags & kFlagKeep) && ValueExists(key, name.text.c_str()))) {
    if (number) RegSetDword(key, name.text.c_str(), *number);
    else RegSetString(key, name.text.c_str(), data.text);
  }
  RegCloseKey(key);
}

std::string HomolNetClassKey() {
  // The 9x platforms (and Win32s) are the ones whose version has the high bit set; a
  // failed query counts as the NT platform, the system's own.
  std::optional<OsVersion> os = GetOsVersion();
  return (!os || os->platform == OsPlatform::kNt) ? kNtNetClass : k9xNetClass;
}

void HomolApplyToNetDevices(const std::string& classKey, const std::string& deviceId,
                            const std::string& extraPath, std::string_view rest) {
  HKEY cls;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, classKey.c_str(), KEY_READ, &cls) != ERROR_SUCCESS) return;
  // The driver keys are listed first: the writes below may add keys under them.
  std::vector<std::string> driverKeys;
  std::string sub;
  for (DWORD i = 0; RegEnumKeyEx(cls, i, &sub) == ERROR_SUCCESS; ++i) driverKeys.push_back(sub);
  for (const std::string& driverKey : driverKeys) {
    HKEY key;
    if (RegOpenKeyEx(cls, driverKey.c_str(), KEY_READ, &key) != ERROR_SUCCESS) continue;
    std::string matching;
    // DriverDesc need only exist, while MatchingDeviceId must be readable and equal the wanted id
    // without case.
    bool match = ValueExists(key, "DriverDesc") && RegGetString(key, "MatchingDeviceId", &matching) == ERROR_SUCCESS &&
                 EqualsNoCase(matching, deviceId);
    RegCloseKey(key);
    if (!match) continue;
    std::string path = classKey + "\\" + driverKey;
    if (!extraPath.empty()) path += "\\" + extraPath;
    // The tail is passed by value, so each matching key parses it from the start.
    HomolWriteValue(path, rest, HKEY_LOCAL_MACHINE);
  }
  RegCloseKey(cls);
}
