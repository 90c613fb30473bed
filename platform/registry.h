// The registry: keys and typed values in hives stored as SQLite files.
//
// Hives:
//   - the machine hive, QORWW_ROOT/registry/machine.db, holds HKEY_LOCAL_MACHINE,
//     HKEY_CLASSES_ROOT and HKEY_CURRENT_CONFIG (mode 0644);
//   - the user hive, <application data>/qorww/registry/user.db (mode 0600, folders 0700),
//     is HKEY_CURRENT_USER for the effective user;
//   - HKEY_USERS has one sub-key per user id ("1000") naming that user's hive.
// Every call is one SQLite statement or one transaction, so several threads and several
// processes may use one hive at once. A hive file that the caller cannot write is opened
// read-only: every write to it fails with ERROR_ACCESS_DENIED and changes nothing.
//
// Names: a sub-key path is "\"-separated; a leading "\" or an empty component is
// refused with ERROR_BAD_PATHNAME; an empty or null path means the key itself. Key and
// value names keep their case and are compared without case. The empty (or null) value
// name is the key's unnamed default value. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

using DWORD = std::uint32_t;
using LONG = std::int32_t;
using REGSAM = std::uint32_t;

// An open key. Handles are opaque: never dereferenced, only passed back to these calls.
struct RegistryKeyHandle;
using HKEY = RegistryKeyHandle*;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000u});
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001u});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002u});
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(std::uintptr_t{0x80000003u});
inline HKEY const HKEY_CURRENT_CONFIG = reinterpret_cast<HKEY>(std::uintptr_t{0x80000005u});

// Result codes (the Windows error numbers).
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_DISK_FULL = 112;
inline constexpr LONG ERROR_BAD_PATHNAME = 161;
inline constexpr LONG ERROR_BUSY = 170;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_BADDB = 1009;
inline constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016;
inline constexpr LONG ERROR_KEY_DELETED = 1018;
inline constexpr LONG ERROR_UNSUPPORTED_TYPE = 1630;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

// Access rights of a handle.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_DELETE = 0x00010000;  // the standard DELETE right
inline constexpr REGSAM KEY_READ = 0x00020019;
inline constexpr REGSAM KEY_WRITE = 0x00020006;
inline constexpr REGSAM KEY_EXECUTE = KEY_READ;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// Dispositions of RegCreateKeyEx.
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens `subKey` below `parent`, creating the missing levels. `disposition` (may be null)
// says whether the last level was created. Creating needs a writable hive and
// KEY_CREATE_SUB_KEY on `parent`; asking for write rights in a read-only hive is denied.
LONG RegCreateKeyEx(HKEY parent, const char* subKey, REGSAM access, HKEY* result, DWORD* disposition);
// Opens an existing key. An empty path gives a new handle to `parent` (a predefined root
// is returned as it is).
LONG RegOpenKeyEx(HKEY parent, const char* subKey, REGSAM access, HKEY* result);
// Closes a handle (closing a predefined root does nothing).
LONG RegCloseKey(HKEY key);

// Raw sized read, whatever the type. `data` null: `*size` receives the stored size.
// A buffer smaller than the value gives ERROR_MORE_DATA with the needed size in `*size`.
LONG RegQueryValueEx(HKEY key, const char* name, DWORD* type, void* data, DWORD* size);
// Stores `size` bytes as given (texts: include their terminator).
LONG RegSetValueEx(HKEY key, const char* name, DWORD type, const void* data, DWORD size);
LONG RegDeleteValue(HKEY key, const char* name);

// Deletes the key `subKey` (the key itself when empty) with its values; refused
// (ERROR_ACCESS_DENIED) while it has sub-keys, and for the roots.
LONG RegDeleteKey(HKEY parent, const char* subKey);
// Deletes the key `subKey` (the key itself when empty) and everything below it.
LONG SHDeleteKey(HKEY parent, const char* subKey);
// Copies the values and sub-keys of `src`\`subKey` into `dst`, merging: keys are created
// as needed and values present in the target are overwritten. Hives may differ.
LONG SHCopyKey(HKEY src, const char* subKey, HKEY dst);

// Sub-keys by index, sorted without case. `*nameChars`: in, the buffer size with room for
// the terminator; out, the name's length. ERROR_MORE_DATA when the buffer is too small
// (`*nameChars` then holds the size needed, terminator included); ERROR_NO_MORE_ITEMS
// past the end.
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameChars);
LONG RegEnumKeyEx(HKEY key, DWORD index, std::string* name);
// Values by index, in creation order (an overwritten value keeps its place). Name as in
// RegEnumKeyEx; data as in RegQueryValueEx (`data` and `size` may be null).
LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameChars, DWORD* type, void* data,
                  DWORD* size);
struct RegValue {
  std::string name;
  DWORD type = REG_NONE;
  std::string data;  // raw bytes
};
LONG RegEnumValue(HKEY key, DWORD index, RegValue* value);
// Counts and the longest names (in bytes, no terminator) and data; any pointer may be null.
LONG RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values,
                     DWORD* maxValueNameLen, DWORD* maxValueLen);

// Typed reads. Strings accept REG_SZ and REG_EXPAND_SZ (not expanded) and drop the
// terminator; a DWORD must be REG_DWORD of 4 bytes; other types give ERROR_UNSUPPORTED_TYPE.
LONG RegGetString(HKEY key, const char* name, std::string* value);
LONG RegGetDword(HKEY key, const char* name, DWORD* value);
LONG RegGetMultiString(HKEY key, const char* name, std::vector<std::string>* values);
LONG RegGetBinary(HKEY key, const char* name, std::string* bytes, DWORD* type = nullptr);
// Typed writes; strings are stored with their terminator.
LONG RegSetString(HKEY key, const char* name, const std::string& value, DWORD type = REG_SZ);
LONG RegSetDword(HKEY key, const char* name, DWORD value);
LONG RegSetMultiString(HKEY key, const char* name, const std::vector<std::string>& values);
LONG RegSetBinary(HKEY key, const char* name, const void* data, DWORD size);

// The file of the machine hive (QORWW_ROOT/registry/machine.db), for a caller that must
// know who can change it.
std::filesystem::path MachineHiveFile();

}  // namespace platform
