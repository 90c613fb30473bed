/*
 * Moves data between the registry and the fixed-width fields of a connection profile. Reads land
 * in a local buffer first and reach the caller's field only after the value has been accepted,
 * while text writes are cut to the field's width beforehand. Passwords pass through the scramble
 * functions on both ways. DunWriteConnectionKey ties the writes together: it checks the name,
 * opens the entry, lets the caller's callback write through a DunStoreWriter and turns the first
 * registry error into a result code.
 */
#include "dun/store_values.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/debug_trace.h"
#include "common/str_util.h"
#include "dun/connection_name.h"
#include "dun/dun_result.h"
#include "dun/password_scramble.h"

using namespace platform;

inline constexpr const char* kPasswordValue = "Password";

LONG DunReadStoreText(HKEY key, const char* name, char* field, size_t width) {
  std::vector<char> buffer(width, '\0');
  DWORD size = static_cast<DWORD>(width);
  LONG rc = RegQueryValueEx(key, name, nullptr, buffer.data(), &size);
  if (rc != ERROR_SUCCESS) return rc;
  // The stored text may lack a terminator, so the scan is bounded by the bytes read. With width 4,
  // "abc" gives 3 and fits; four letters without a terminator give 4 and are refused.
  const size_t len = strnlen(buffer.data(), size);
  if (len >= width) return ERROR_MORE_DATA;
  std::memset(field, 0, width);
  std::memcpy(field, buffer.data(), len);
  return ERROR_SUCCESS;
}

LONG DunWriteStoreText(HKEY key, const char* name, const char* field, size_t width) {
  // The field itself may be unterminated, so its length is bounded before the copy gives it a
  // terminator.
  const std::string text(field, strnlen(field, width));
  std::vector<char> bounded(width, '\0');
  BoundedStrCopy(bounded.data(), text.c_str(), width);
  return RegSetValueEx(key, name, REG_SZ, bounded.data(), static_cast<DWORD>(std::strlen(bounded.data()) + 1));
}

LONG DunReadStoreDword(HKEY key, const char* name, uint32_t* value) {
  // The zeros matter for short values: a single stored byte 5 reads as 5.
  uint8_t bytes[4] = {};
  DWORD size = sizeof bytes;
  LONG rc = RegQueryValueEx(key, name, nullptr, bytes, &size);
  if (rc == ERROR_SUCCESS) *value = DunAddressToDword(bytes);
  return rc;
}

LONG DunWriteStoreDword(HKEY key, const char* name, uint32_t value) { return RegSetDword(key, name, value); }

uint32_t DunAddressToDword(const uint8_t address[4]) {
  return uint32_t{address[0]} | uint32_t{address[1]} << 8 | uint32_t{address[2]} << 16 | uint32_t{address[3]} << 24;
}

void DunDwordToAddress(uint32_t value, uint8_t address[4]) {
  for (int i = 0; i < 4; ++i) address[i] = static_cast<uint8_t>(value >> (8 * i));
}

void DunReadStorePassword(HKEY key, char password[kDunPasswordSize]) {
  // Cleared first, so a failed query leaves an empty password and not the field's former content.
  std::memset(password, 0, kDunPasswordSize);
  uint8_t stored[kDunPasswordSize + 1];
  DWORD size = sizeof stored;  // one byte more, so that a longer value shows as one
  if (RegQueryValueEx(key, kPasswordValue, nullptr, stored, &size) == ERROR_SUCCESS) {
    DunDecodeStoredPassword(stored, size, password);
  }
  explicit_bzero(stored, sizeof stored);
}

LONG DunWriteStorePassword(HKEY key, const DunConnectionProfile* profile) {
  if (profile->savePassword == 0 || DunFieldTextLength(profile->password, kDunPasswordSize) == 0) {
    LONG rc = RegDeleteValue(key, kPasswordValue);
    // A value that is already absent is the state wanted here, so it counts as success.
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
  }
  uint8_t stored[kDunPasswordSize];
  // When the password cannot be encoded, nothing is written and the value already stored stays.
  if (DunEncodeStoredPassword(profile->password, stored) != 0) return ERROR_INVALID_PARAMETER;
  LONG rc = RegSetValueEx(key, kPasswordValue, REG_BINARY, stored, sizeof stored);
  explicit_bzero(stored, sizeof stored);
  return rc;
}

int DunWriteConnectionKey(HKEY store, const char* name, const char* who, const DunConnectionProfile* profile,
                          void (*write)(DunStoreWriter& w, const DunConnectionProfile& p)) {
  if (!name || !*name) return DUN_ERR_NOT_FOUND;
  if (!DunIsValidConnectionName(name)) return DUN_ERR_INVALID_NAME;
  HKEY key = nullptr;
  LONG rc = RegCreateKeyEx(store, name, KEY_READ | KEY_WRITE, &key, nullptr);
  if (rc == ERROR_SUCCESS) {
    DunStoreWriter w(key);
    // The callback returns nothing; the writer remembers the first failure. Values written before
    // it stay in the key, as nothing is rolled back.
    write(w, *profile);
    rc = w.Result();
    RegCloseKey(key);
  }
  if (rc != ERROR_SUCCESS) {
    DebugTrace("%s: registry err %d", who, static_cast<int>(rc));
    return DUN_ERR_FAILED;
  }
  return DUN_OK;
}

HKEY DunOpenConnectionKey(HKEY store, const char* name) {
  HKEY key = nullptr;
  // The name is checked first, so an invalid one does not reach the registry.
  if (!DunIsValidConnectionName(name) || RegOpenKeyEx(store, name, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}
