// Deleting a registry key with everything below it, and the emptiness test.
#include <string>

#include "install/uninstall/run_state.h"
#include "install/uninstall/uninstall.h"
#include "platform/registry.h"

// Empties the key depth first, calling itself for the sub-keys, and then deletes it from its
// parent. Returns 0 on success and 2 at the first failure; what was deleted by then stays deleted.
// A key that does not open gives 2 without a ZIRAFail number.
int ZIRADeleteKey(platform::HKEY root, const std::string& path) {
  // An empty path would name the root itself.
  if (path.empty()) return 2;
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(root, path.c_str(), platform::KEY_ALL_ACCESS, &key) != platform::ERROR_SUCCESS)
    return 2;
  auto fail = [&](int number) {
    platform::RegCloseKey(key);
    ZIRAFail(number);
    return 2;
  };
  // Always the first sub-key, then always the first value, until none is left.
  for (;;) {
    std::string name;
    // Deleting shifts the rest down: once A of A, B, C is gone, B has index 0, and index 1 would
    // skip it.
    platform::LONG rc = platform::RegEnumKeyEx(key, 0, &name);
    if (rc == platform::ERROR_NO_MORE_ITEMS) break;
    if (rc != platform::ERROR_SUCCESS) return fail(ZIRA_ERR_KEY_ENUM);
    // Going on after a failure would meet the same sub-key at index 0 forever.
    if (ZIRADeleteKey(key, name) != 0) return fail(ZIRA_ERR_SUB_KEY_DELETE);
  }
  for (;;) {
    platform::RegValue value;
    platform::LONG rc = platform::RegEnumValue(key, 0, &value);
    if (rc == platform::ERROR_NO_MORE_ITEMS) break;
    if (rc != platform::ERROR_SUCCESS) return fail(ZIRA_ERR_VALUE_ENUM);
    if (platform::RegDeleteValue(key, value.name.c_str()) != platform::ERROR_SUCCESS)
      return fail(ZIRA_ERR_VALUE_DELETE);
  }
  // The handle is closed before the key is deleted by path, so none of this call's handles is open
  // on it.
  if (platform::RegCloseKey(key) != platform::ERROR_SUCCESS) {
    ZIRAFail(ZIRA_ERR_KEY_CLOSE);
    return 2;
  }
  if (platform::RegDeleteKey(root, path.c_str()) != platform::ERROR_SUCCESS) {
    ZIRAFail(ZIRA_ERR_KEY_DELETE);
    return 2;
  }
  return 0;
}

// A key that cannot be opened or queried counts as not empty, so callers that delete only empty
// keys leave it alone.
bool ZIRAIsKeyEmpty(platform::HKEY root, const std::string& path) {
  if (path.empty()) return false;
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(root, path.c_str(), platform::KEY_READ, &key) != platform::ERROR_SUCCESS) return false;
  platform::DWORD subKeys = 0;
  platform::DWORD values = 0;
  bool ok = platform::RegQueryInfoKey(key, &subKeys, nullptr, &values, nullptr, nullptr) == platform::ERROR_SUCCESS;
  platform::RegCloseKey(key);
  return ok && subKeys == 0 && values == 0;
}
