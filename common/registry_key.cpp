/*
 * Holds one registry key handle from construction to destruction and does its reads and writes
 * through it. The reads that take a default may also write: they store the default when the read
 * fails, which needs a key opened with write access. SetString opens a second, short-lived object
 * of the same class when the name carries a path.
 */
#include "common/registry_key.h"

#include <cstring>
#include <string_view>
#include <vector>

using namespace platform;

CRegistryKey::CRegistryKey(HKEY parent, const char* subKey, REGSAM access, bool openOnly) {
  LONG rc = openOnly ? RegOpenKeyEx(parent, subKey, access, &key_)
                     : RegCreateKeyEx(parent, subKey, access, &key_, &disposition_);
  // A null handle is the only sign of failure; the destructor tests it before closing.
  if (rc != ERROR_SUCCESS) key_ = nullptr;
}

CRegistryKey::~CRegistryKey() {
  if (key_) RegCloseKey(key_);
}

DWORD CRegistryKey::GetDword(const char* name, DWORD defaultValue) {
  DWORD value = 0;  // a stored value shorter than 4 bytes fills only its own bytes
  DWORD size = sizeof value;
  if (RegQueryValueEx(key_, name, nullptr, &value, &size) == ERROR_SUCCESS) return value;
  if (defaultValue != kRegNoWriteDefault) RegSetDword(key_, name, defaultValue);
  return defaultValue;
}

LONG CRegistryKey::QueryDword(const char* name, DWORD* value) {
  // Reading into a local keeps the caller's value unchanged when the read fails.
  DWORD read = 0;
  DWORD size = sizeof read;
  LONG rc = RegQueryValueEx(key_, name, nullptr, &read, &size);
  if (rc == ERROR_SUCCESS && value) *value = read;
  return rc;
}

std::string CRegistryKey::GetString(const char* name, const char* defaultValue) {
  if (!name) return std::string();
  DWORD size = 0;
  if (RegQueryValueEx(key_, name, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    // The first query only gave the size. Registry text may be stored without a terminator, so the
    // buffer has one extra zero byte.
    std::vector<char> buffer(size + 1, '\0');
    DWORD got = size;
    if (RegQueryValueEx(key_, name, nullptr, buffer.data(), &got) == ERROR_SUCCESS) {
      return std::string(buffer.data(), strnlen(buffer.data(), got));
    }
  }
  if (!defaultValue) return std::string();
  SetString(name, defaultValue);
  return defaultValue;
}

bool CRegistryKey::SetString(const char* name, const char* value) {
  if (!name || !value) return false;
  std::string_view n(name);
  // Splitting at the last backslash leaves no separator in the value name, so the call on the
  // sub-key goes no deeper. If that key cannot be opened, its handle is null and the write fails.
  size_t slash = n.rfind('\\');
  if (slash != std::string_view::npos) {
    std::string path(n.substr(0, slash));
    std::string valueName(n.substr(slash + 1));
    CRegistryKey sub(key_, path.c_str(), KEY_READ | KEY_WRITE, false);
    return sub.SetString(valueName.c_str(), value);
  }
  return RegSetValueEx(key_, name, REG_SZ, value, static_cast<DWORD>(std::strlen(value) + 1)) == ERROR_SUCCESS;
}

bool CRegistryKey::ValueExists(const char* name) {
  return name && RegQueryValueEx(key_, name, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}
