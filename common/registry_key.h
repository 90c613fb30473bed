// One open registry key for the life of the object, with typed reads that fall back to
// a default (and store it when the value is missing) and a string write that accepts a
// sub-key path in front of the value name.
#pragma once

#include <string>

#include "platform/registry.h"

// A DWORD default that GetDword never writes back.
inline constexpr platform::DWORD kRegNoWriteDefault = 0xDEF0;

class CRegistryKey {
 public:
  // With `openOnly` false the key is opened or created; with true it is only opened.
  // On failure the handle is 0 and every operation fails or returns its default.
  CRegistryKey(platform::HKEY parent, const char* subKey, platform::REGSAM access, bool openOnly);
  virtual ~CRegistryKey();
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;

  // The value read as 4 bytes whatever its type; when that fails, the default (stored as
  // REG_DWORD unless it is kRegNoWriteDefault).
  platform::DWORD GetDword(const char* name, platform::DWORD defaultValue);
  // The status of the read; `value` is changed only when it succeeded.
  platform::LONG QueryDword(const char* name, platform::DWORD* value);
  // The value as text; when missing, a non-null default is stored and returned.
  std::string GetString(const char* name, const char* defaultValue);
  // Writes a REG_SZ value; "a\b\c" writes value c in the sub-key a\b (created as needed).
  bool SetString(const char* name, const char* value);
  bool ValueExists(const char* name);

  platform::HKEY Handle() const { return key_; }
  platform::DWORD Disposition() const { return disposition_; }

 private:
  platform::HKEY key_ = nullptr;
  platform::DWORD disposition_ = 0;
};
