// The application's profile in the registry, as the application object sets it up:
// section `S`, entry `E` is the value E of HKEY_CURRENT_USER\Software\<company>\<product>\S.
// With no company set the profile reads its defaults and writes nothing.
#pragma once

#include <string>

#include "platform/registry.h"

namespace platform {

// Sets the company key and the program's key below it (an empty product puts the
// sections straight under the company's key).
void SetProfileRegistryKey(const std::string& company, const std::string& product);
std::string ProfileCompany();
std::string ProfileProduct();

// Opens, creating it when missing, Software\<company>\<product> under HKEY_CURRENT_USER
// with read and write access. Null when no company is set or the key cannot be made.
// The caller closes it.
HKEY GetAppRegistryKey();
// The same for a section below it.
HKEY GetSectionKey(const char* section);

// An unsigned 32-bit entry (REG_DWORD); the default when missing or of another form.
unsigned GetProfileInt(const char* section, const char* entry, int defaultValue);
// A text entry (REG_SZ); the default when missing or of another form.
std::string GetProfileString(const char* section, const char* entry, const char* defaultValue = "");
bool WriteProfileInt(const char* section, const char* entry, int value);
// Writes a text entry; a null value deletes the entry, a null entry deletes the section.
bool WriteProfileString(const char* section, const char* entry, const char* value);

}  // namespace platform
