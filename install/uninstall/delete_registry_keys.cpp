// The registry steps: the entry in the list of installed programs, the description's
// registry keys by their order, the software key, and the product and maker keys.
#include <algorithm>
#include <string>
#include <vector>

#include "install/uninstall/run_state.h"
#include "install/uninstall/uninstall.h"
#include "platform/registry.h"

namespace {

bool KeyExists(platform::HKEY root, const std::string& path, bool* closed) {
  platform::HKEY key = nullptr;
  *closed = true;
  if (path.empty() || platform::RegOpenKeyEx(root, path.c_str(), platform::KEY_READ, &key) != platform::ERROR_SUCCESS)
    return false;
  *closed = platform::RegCloseKey(key) == platform::ERROR_SUCCESS;
  return true;
}

}  // namespace

int ZIRADeleteUninstallEntry(const ZIRADescription& description) {
  if (description.UninstallKey[0] == '\0') return 0;
  const std::string entry = std::string(ZIRA_UNINSTALL_LIST) + "\\" + description.UninstallKey;
  bool closed = true;
  if (!KeyExists(platform::HKEY_LOCAL_MACHINE, entry, &closed)) return 0;
  if (!closed) {
    ZIRAFail(ZIRA_ERR_UNINSTALL_ENTRY_CLOSE);
    return 2;
  }
  return ZIRADeleteKey(platform::HKEY_LOCAL_MACHINE, entry);
}

int ZIRADeleteRegistryKeys(const ZIRADescription& description) {
  const int count = std::clamp(description.NumRegistryKeys, 0, ZIRA_MAX_NUM_REG_KEYS);
  std::vector<const ZIRARegistryKey*> entries;
  for (int i = 0; i < count; ++i) entries.push_back(&description.RegistryKeys[i]);
  // By order number; entries of one number in the order they were read.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ZIRARegistryKey* a, const ZIRARegistryKey* b) { return a->Order < b->Order; });
  for (const ZIRARegistryKey* e : entries) {
    // Without a base key or a path an entry would name a whole hive: it is skipped.
    if (e->BaseKey != ZIRA_BASE_KEY_LOCAL_MACHINE || e->SubKey[0] == '\0') continue;
    const platform::HKEY root = platform::HKEY_LOCAL_MACHINE;
    const std::string path = e->SubKey;
    if (e->SearchSubKeys[0] == '\0') {
      if (e->DeleteIfNonEmpty || ZIRAIsKeyEmpty(root, path)) ZIRADeleteKey(root, path);
      continue;
    }
    platform::HKEY key = nullptr;
    if (platform::RegOpenKeyEx(root, path.c_str(), platform::KEY_ALL_ACCESS, &key) != platform::ERROR_SUCCESS)
      continue;
    // After a deletion the sub-key that followed takes the deleted one's index.
    platform::DWORD index = 0;
    for (;;) {
      std::string name;
      if (platform::RegEnumKeyEx(key, index, &name) != platform::ERROR_SUCCESS) break;
      if (name.find(e->SearchSubKeys) != std::string::npos &&
          (e->DeleteIfNonEmpty || ZIRAIsKeyEmpty(key, name)) && ZIRADeleteKey(key, name) == 0)
        continue;
      ++index;
    }
    platform::RegCloseKey(key);
  }
  return 0;
}

int ZIRADeleteSoftwareKey(const ZIRADescription& description) {
  if (description.PreserveSoftwareKey || description.SoftwareKey[0] == '\0') return 0;
  bool closed = true;
  if (!KeyExists(platform::HKEY_LOCAL_MACHINE, description.SoftwareKey, &closed)) return 0;
  if (!closed) {
    ZIRAFail(ZIRA_ERR_SOFTWARE_KEY_CLOSE);
    return 2;
  }
  if (ZIRADeleteKey(platform::HKEY_LOCAL_MACHINE, description.SoftwareKey) != 0) {
    ZIRAFail(ZIRA_ERR_SOFTWARE_KEY_DELETE);
    return 2;
  }
  return 0;
}

int ZIRADeleteProductKeys(const ZIRADescription&) {
  const ZIRARunState& state = ZIRAState();
  const platform::HKEY root = platform::HKEY_LOCAL_MACHINE;
  const std::string product = state.side->ProductKey;
  ZIRADeleteKey(root, product + "\\" + ZIRA_UNINSTALL_INFO);
  if (state.fullRemoval || ZIRAIsKeyEmpty(root, product)) ZIRADeleteKey(root, product);
  if (ZIRAIsKeyEmpty(root, state.side->MakerKey)) ZIRADeleteKey(root, state.side->MakerKey);
  return 0;
}
