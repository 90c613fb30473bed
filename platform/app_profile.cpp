/*
 * Maps section and entry names to registry keys built from one company and product pair, which all
 * threads share under g_mutex. SetProfileRegistryKey has to run first, since KeyPath refuses to
 * build a path without a company. The profile readers open existing keys only, while the writers
 * go through GetSectionKey, which creates what is missing.
 */
#include "platform/app_profile.h"

#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
std::string g_company;
std::string g_product;

// "Software\<company>\<product>\<section>" with the empty parts left out; false when
// there is no company.
bool KeyPath(const char* section, std::string* path) {
  // Held while both names are read, so a path cannot mix the company of one SetProfileRegistryKey
  // call with the product of another.
  std::lock_guard<std::mutex> g(g_mutex);
  if (g_company.empty()) return false;
  *path = "Software\\" + g_company;
  if (!g_product.empty()) *path += "\\" + g_product;
  // Company A, product B and section S give Software\A\B\S; a null or empty section gives
  // Software\A\B.
  if (section && *section) *path += std::string("\\") + section;
  return true;
}

HKEY OpenForRead(const char* section) {
  std::string path;
  HKEY key = nullptr;
  if (!KeyPath(section, &path) || RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), KEY_READ, &key) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

}  // namespace

void SetProfileRegistryKey(const std::string& company, const std::string& product) {
  std::lock_guard<std::mutex> g(g_mutex);
  g_company = company;
  g_product = product;
}

std::string ProfileCompany() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_company;
}

std::string ProfileProduct() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_product;
}

HKEY GetSectionKey(const char* section) {
  std::string path;
  HKEY key = nullptr;
  if (!KeyPath(section, &path) ||
      RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), KEY_READ | KEY_WRITE, &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

HKEY GetAppRegistryKey() { return GetSectionKey(nullptr); }

unsigned GetProfileInt(const char* section, const char* entry, int defaultValue) {
  HKEY key = OpenForRead(section);
  // The default passes through an unsigned type, so -1 comes back as 4294967295.
  DWORD value = static_cast<DWORD>(defaultValue);
  if (key && entry) {
    // Set again on failure, so the result does not depend on what the failed read left in value.
    if (RegGetDword(key, entry, &value) != ERROR_SUCCESS) value = static_cast<DWORD>(defaultValue);
  }
  RegCloseKey(key);
  return value;
}

std::string GetProfileString(const char* section, const char* entry, const char* defaultValue) {
  HKEY key = OpenForRead(section);
  std::string value;
  bool found = key && entry && RegGetString(key, entry, &value) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (found) return value;
  return defaultValue ? defaultValue : "";
}

bool WriteProfileInt(const char* section, const char* entry, int value) {
  if (!entry) return false;
  HKEY key = GetSectionKey(section);
  if (!key) return false;
  bool ok = RegSetDword(key, entry, static_cast<DWORD>(value)) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

bool WriteProfileString(const char* section, const char* entry, const char* value) {
  if (!entry) {
    HKEY app = GetAppRegistryKey();
    if (!app) return false;
    // A null or empty section is refused before the delete, which therefore never targets the
    // application's own key.
    bool ok = section && *section && SHDeleteKey(app, section) == ERROR_SUCCESS;
    RegCloseKey(app);
    return ok;
  }
  HKEY key = GetSectionKey(section);
  if (!key) return false;
  LONG rc = value ? RegSetString(key, entry, value) : RegDeleteValue(key, entry);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

}  // namespace platform
