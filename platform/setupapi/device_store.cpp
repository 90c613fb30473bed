/*
 * Keeps devices as registry keys under HKEY_LOCAL_MACHINE. An instance key under Enum holds the
 * descriptive values, the flags and a Driver link to a numbered key under Class; interface keys
 * under DeviceClasses point back to the instance through DeviceInstance. The Control subkey
 * carries presence and the restart counter. RegisterDevice writes all these parts, and
 * RemoveDevice follows the same links to delete them. Writers work inside a StoreChange on one
 * topic, while the read functions here open keys without one. Enumerator steps live in process
 * memory, and Reenumerate runs them.
 */
#include "platform/setupapi/device_store.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/path.h"
#include "platform/store_watch.h"

namespace platform {

namespace {

constexpr const char* kEnumKey = "SYSTEM\\CurrentControlSet\\Enum";
constexpr const char* kClassKey = "SYSTEM\\CurrentControlSet\\Control\\Class";
constexpr const char* kInterfacesKey = "SYSTEM\\CurrentControlSet\\Control\\DeviceClasses";
constexpr const char* kTopic = "devices";

// Built-in classes resolve without the registry. They are tried before the stored classes, so a
// stored class of the same name cannot replace them.
struct KnownClass {
  const char* name;
  GUID guid;
};
constexpr KnownClass kKnownClasses[] = {
    {"Modem", GUID_DEVCLASS_MODEM},
    {"Net", GUID_DEVCLASS_NET},
    {"Ports", GUID_DEVCLASS_PORTS},
    {"USB", GUID_DEVCLASS_USB},
};

// An open key, closed on scope exit.
class Key {
 public:
  Key() = default;
  ~Key() { Close(); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  // Closes the held key before lending the slot, so one Key can be passed to several opens in turn
  // without leaking a handle.
  HKEY* out() {
    Close();
    return &h_;
  }
  HKEY get() const { return h_; }
  void Close() {
    if (h_) RegCloseKey(h_);
    h_ = nullptr;
  }

 private:
  HKEY h_ = nullptr;
};

LONG Open(const std::string& path, REGSAM access, Key* key) {
  return RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), access, key->out());
}
LONG Create(const std::string& path, Key* key, DWORD* disposition = nullptr) {
  return RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), KEY_ALL_ACCESS, key->out(), disposition);
}

// Collects the names before the caller acts on them, so later changes under the key do not disturb
// the index. An enumeration error ends the list just as its real end does.
std::vector<std::string> SubKeys(HKEY key) {
  std::vector<std::string> names;
  std::string name;
  for (DWORD i = 0; RegEnumKeyEx(key, i, &name) == ERROR_SUCCESS; ++i) names.push_back(name);
  return names;
}

// Empty parts are kept: "A\\C" with two backslashes in a row gives "A", "", "C", and "" gives one
// empty part. ValidId relies on this to refuse such ids.
std::vector<std::string> SplitId(const std::string& id) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t bs = id.find('\\', start);
    parts.push_back(id.substr(start, bs == std::string::npos ? std::string::npos : bs - start));
    if (bs == std::string::npos) break;
    start = bs + 1;
  }
  return parts;
}

// Exactly three non-empty parts are needed. A shorter id such as "USB\X" would name a level above
// the instance keys, so the functions that open an instance key check this first.
bool ValidId(const std::string& id) {
  std::vector<std::string> parts = SplitId(id);
  return parts.size() == 3 && std::none_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); });
}

// "\\?\" + the id with "#" for "\" + "#" + the class, lower case as the system writes it.
std::string InterfacePath(const std::string& instanceId, const GUID& cls) {
  std::string p = "\\\\?\\";
  for (char c : instanceId) p += c == '\\' ? '#' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string g = GuidToString(cls);
  std::transform(g.begin(), g.end(), g.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return p + "#" + g;
}
// The key name of an interface path: "\\?\" becomes "##?#".
std::string InterfaceKeyName(const std::string& path) {
  // A backslash would split the name into key levels, so the four-character prefix is swapped for
  // one without any. PathOfKeyName undoes exactly this; both give an empty string when the prefix
  // does not match.
  if (path.rfind("\\\\?\\", 0) != 0) return {};
  return "##?#" + path.substr(4);
}
std::string PathOfKeyName(const std::string& keyName) {
  if (keyName.rfind("##?#", 0) != 0) return {};
  return "\\\\?\\" + keyName.substr(4);
}

std::string ClassKeyPath(const GUID& g) { return std::string(kClassKey) + "\\" + GuidToString(g); }

// Signal 0 sends nothing and only tests that the process exists; EPERM means it exists under
// another user. Pid 0 stands for no recorded owner and counts as alive.
bool ProcessAlive(DWORD pid) { return pid == 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// A non-empty PresencePath decides alone, and Present and OwnerPid are then not read. Without one,
// Present must be non-zero and the owner process must still run, so a device whose owner has ended
// reads as absent although nobody cleared its flag.
bool PresentAt(HKEY instance) {
  Key control;
  if (RegOpenKeyEx(instance, "Control", KEY_READ, control.out()) != ERROR_SUCCESS) return false;
  std::string path;
  if (RegGetString(control.get(), "PresencePath", &path) == ERROR_SUCCESS && !path.empty()) {
    std::error_code ec;
    // With `ec`, a path that cannot be examined counts as absent and does not throw.
    return std::filesystem::exists(path, ec);
  }
  DWORD present = 0, pid = 0;
  if (RegGetDword(control.get(), "Present", &present) != ERROR_SUCCESS || present == 0) return false;
  // The result is ignored on purpose of the default: without an OwnerPid, pid stays 0 and passes
  // as alive.
  RegGetDword(control.get(), "OwnerPid", &pid);
  return ProcessAlive(pid);
}

LONG WriteText(HKEY key, const char* name, const std::string& text) { return RegSetString(key, name, text); }

// Marking a device present ties it to the calling process. The owner is written before Present
// turns 1, so a reader that comes between the two writes does not pair a fresh 1 with an earlier
// owner.
LONG SetPresentAt(HKEY instance, bool present) {
  Key control;
  LONG rc = RegCreateKeyEx(instance, "Control", KEY_ALL_ACCESS, control.out(), nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetDword(control.get(), "OwnerPid", present ? static_cast<DWORD>(::getpid()) : 0);
  if (rc == ERROR_SUCCESS) rc = RegSetDword(control.get(), "Present", present ? 1 : 0);
  return rc;
}

// Makes a new driver key NNNN under the class; the first free number wins (a create that
// finds the key already there tries the next).
LONG NewDriverKey(const GUID& cls, std::string* name) {
  // With 0000 and 0002 taken, the new key is 0001. The returned name is relative to the Class key,
  // which is the form the instance's Driver value stores.
  for (int n = 0; n < 10000; ++n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", n);
    Key key;
    DWORD disposition = 0;
    LONG rc = Create(ClassKeyPath(cls) + "\\" + buf, &key, &disposition);
    if (rc != ERROR_SUCCESS) return rc;
    if (disposition == REG_CREATED_NEW_KEY) {
      *name = GuidToString(cls) + "\\" + buf;
      return ERROR_SUCCESS;
    }
  }
  // Reached when all 10000 numbers of the class are in use.
  return ERROR_NOT_ENOUGH_MEMORY;
}

// Types other than REG_DWORD and REG_EXPAND_SZ are written as REG_SZ from the text field.
LONG WriteStoreValue(HKEY key, const devstore::StoreValue& v) {
  if (v.type == REG_DWORD) return RegSetDword(key, v.name.c_str(), v.number);
  return RegSetString(key, v.name.c_str(), v.text, v.type == REG_EXPAND_SZ ? REG_EXPAND_SZ : REG_SZ);
}

// Deletes a key and then each parent up to (not including) `stop` that is left empty.
void DeleteUpwards(const std::string& path, size_t stopDepth) {
  SHDeleteKey(HKEY_LOCAL_MACHINE, path.c_str());
  std::string p = path;
  for (;;) {
    size_t bs = p.rfind('\\');
    if (bs == std::string::npos) return;
    p.resize(bs);
    // Depth is counted in backslashes. RemoveDevice passes 3: from Enum\USB\X\1 under the control
    // set, the parents X (4) and USB (3) are examined, and Enum itself (2) ends the climb.
    if (static_cast<size_t>(std::count(p.begin(), p.end(), '\\')) < stopDepth) return;
    Key key;
    if (Open(p, KEY_READ, &key) != ERROR_SUCCESS) return;
    DWORD subKeys = 0, values = 0;
    if (RegQueryInfoKey(key.get(), &subKeys, nullptr, &values, nullptr, nullptr) != ERROR_SUCCESS) return;
    // Closed before the delete below, so the key is not removed while this function still holds it
    // open.
    key.Close();
    // A sibling instance or a stored value keeps this level and therefore the levels above it. If
    // the delete below fails, the parent still has a subkey and the climb ends there.
    if (subKeys != 0 || values != 0) return;
    RegDeleteKey(HKEY_LOCAL_MACHINE, p.c_str());
  }
}

struct Enumerators {
  std::mutex mu;
  std::map<std::uint64_t, devstore::Enumerator> steps;
  std::uint64_t next = 1;
};
Enumerators& Steps() {
  static auto* e = new Enumerators;
  return *e;
}

}  // namespace

// The class keys are named by GUID, so a name that is not built in is found by reading the Class
// value of one key after another.
std::optional<GUID> ClassGuidFromName(const std::string& className) {
  for (const KnownClass& k : kKnownClasses) {
    if (EqualsNoCase(k.name, className)) return k.guid;
  }
  Key classes;
  if (Open(kClassKey, KEY_READ, &classes) != ERROR_SUCCESS) return std::nullopt;
  for (const std::string& sub : SubKeys(classes.get())) {
    Key cls;
    std::string name;
    if (RegOpenKeyEx(classes.get(), sub.c_str(), KEY_READ, cls.out()) == ERROR_SUCCESS &&
        RegGetString(cls.get(), "Class", &name) == ERROR_SUCCESS && EqualsNoCase(name, className)) {
      // A key whose name does not parse as a GUID is passed over and the search goes on.
      if (auto g = GuidFromString(sub)) return g;
    }
  }
  return std::nullopt;
}

std::optional<std::string> ClassNameFromGuid(const GUID& classGuid) {
  for (const KnownClass& k : kKnownClasses) {
    if (k.guid == classGuid) return std::string(k.name);
  }
  // The key name is the GUID, so this direction needs a single open and no search.
  Key cls;
  std::string name;
  if (Open(ClassKeyPath(classGuid), KEY_READ, &cls) == ERROR_SUCCESS &&
      RegGetString(cls.get(), "Class", &name) == ERROR_SUCCESS && !name.empty()) {
    return name;
  }
  return std::nullopt;
}

namespace devstore {

std::string InstanceKeyPath(const std::string& instanceId) { return std::string(kEnumKey) + "\\" + instanceId; }

// Serves both a first registration and a repeated one: existing keys are opened and their values
// written over. The first failure returns its code and leaves what was written until then.
LONG RegisterDevice(const DeviceRegistration& d) {
  if (!ValidId(d.instanceId)) return static_cast<LONG>(ERROR_INVALID_DEVINST_NAME);
  std::optional<GUID> cls = ClassGuidFromName(d.className);
  if (!cls) return static_cast<LONG>(ERROR_INVALID_CLASS);
  // Takes the class's own spelling, so a device registered with "ports" is stored with "Ports".
  const std::string className = ClassNameFromGuid(*cls).value_or(d.className);
  // Opened after the id and class checks, so refused input starts no store change.
  StoreChange change(kTopic);

  Key classKey;
  LONG rc = Create(ClassKeyPath(*cls), &classKey);
  std::string stored;
  // Written only when no class name can be read, so a name already stored stays.
  if (rc == ERROR_SUCCESS && RegGetString(classKey.get(), "Class", &stored) != ERROR_SUCCESS) {
    rc = WriteText(classKey.get(), "Class", className);
  }
  if (rc != ERROR_SUCCESS) return rc;

  Key inst;
  if ((rc = Create(InstanceKeyPath(d.instanceId), &inst)) != ERROR_SUCCESS) return rc;
  if ((rc = WriteText(inst.get(), "DeviceDesc", d.description)) != ERROR_SUCCESS) return rc;
  // A repeated registration without a friendly name must drop the old one. The result is not
  // checked, since the value may not exist.
  if (d.friendlyName.empty()) {
    RegDeleteValue(inst.get(), "FriendlyName");
  } else if ((rc = WriteText(inst.get(), "FriendlyName", d.friendlyName)) != ERROR_SUCCESS) {
    return rc;
  }
  if ((rc = RegSetMultiString(inst.get(), "HardwareID", d.hardwareIds)) != ERROR_SUCCESS) return rc;
  if ((rc = WriteText(inst.get(), "Class", className)) != ERROR_SUCCESS) return rc;
  if ((rc = WriteText(inst.get(), "ClassGUID", GuidToString(*cls))) != ERROR_SUCCESS) return rc;
  // Flags survive a repeated registration: 0 is written only when none can be read, so a disabled
  // device stays disabled.
  DWORD flags = 0;
  if (RegGetDword(inst.get(), "ConfigFlags", &flags) != ERROR_SUCCESS &&
      (rc = RegSetDword(inst.get(), "ConfigFlags", 0)) != ERROR_SUCCESS) {
    return rc;
  }

  std::string driver;
  Key driverKey;
  // The old driver key is reused while its link still opens, which keeps the number stable across
  // registrations. A missing, empty or dangling link gets a new key.
  if (RegGetString(inst.get(), "Driver", &driver) != ERROR_SUCCESS || driver.empty() ||
      Open(std::string(kClassKey) + "\\" + driver, KEY_ALL_ACCESS, &driverKey) != ERROR_SUCCESS) {
    if ((rc = NewDriverKey(*cls, &driver)) != ERROR_SUCCESS) return rc;
    if ((rc = WriteText(inst.get(), "Driver", driver)) != ERROR_SUCCESS) return rc;
    if ((rc = Open(std::string(kClassKey) + "\\" + driver, KEY_ALL_ACCESS, &driverKey)) != ERROR_SUCCESS) return rc;
  }
  // Values are replaced by name; others already in a reused driver key stay.
  for (const StoreValue& v : d.driverValues) {
    if ((rc = WriteStoreValue(driverKey.get(), v)) != ERROR_SUCCESS) return rc;
  }

  for (const GUID& ifc : d.interfaces) {
    Key ifKey;
    const std::string path = InterfacePath(d.instanceId, ifc);
    rc = Create(std::string(kInterfacesKey) + "\\" + GuidToString(ifc) + "\\" + InterfaceKeyName(path), &ifKey);
    // This link back is how ListInterfaces ties an interface to its device, and so how
    // RemoveDevice finds the keys to delete.
    if (rc == ERROR_SUCCESS) rc = WriteText(ifKey.get(), "DeviceInstance", d.instanceId);
    if (rc != ERROR_SUCCESS) return rc;
  }

  // Control comes last: PresentAt gives false without it, so a new device cannot be seen as
  // present before its other values and interfaces exist.
  Key control;
  if ((rc = RegCreateKeyEx(inst.get(), "Control", KEY_ALL_ACCESS, control.out(), nullptr)) != ERROR_SUCCESS) return rc;
  // An old path has to go, because PresentAt would let it override the Present flag. When a path
  // is set, d.present is still stored but does not decide.
  if (d.presencePath.empty()) {
    RegDeleteValue(control.get(), "PresencePath");
  } else if ((rc = WriteText(control.get(), "PresencePath", d.presencePath)) != ERROR_SUCCESS) {
    return rc;
  }
  return SetPresentAt(inst.get(), d.present);
}

// Runs `change` on the open instance key as one store change; ERROR_NO_SUCH_DEVINST when
// the device is not in the store.
template <class F>
LONG ChangeInstance(const std::string& instanceId, F&& change) {
  // An id of the wrong form cannot be in the store, so it gets the same code as an unknown device.
  if (!ValidId(instanceId)) return static_cast<LONG>(ERROR_NO_SUCH_DEVINST);
  // Opened before the key is, so finding the device and changing it belong to one store change.
  StoreChange lock(kTopic);
  Key inst;
  if (Open(InstanceKeyPath(instanceId), KEY_ALL_ACCESS, &inst) != ERROR_SUCCESS) {
    // Nothing was written, so the change is marked as having no effect.
    lock.Unchanged();
    return static_cast<LONG>(ERROR_NO_SUCH_DEVINST);
  }
  return change(inst.get());
}

// Setting true also makes the calling process the owner; the device then counts as present while
// that process runs, unless a PresencePath decides.
LONG SetDevicePresent(const std::string& instanceId, bool present) {
  return ChangeInstance(instanceId, [&](HKEY inst) { return SetPresentAt(inst, present); });
}

LONG RemoveDevice(const std::string& instanceId) {
  return ChangeInstance(instanceId, [&](HKEY inst) {
    // Gone for the watchers first, then its keys.
    SetPresentAt(inst, false);
    std::string driver;
    // Driver is stored text that goes into a recursive delete. An empty one would make the path
    // end at the Class key itself, and ".." is refused, so in both cases no driver key is deleted.
    if (RegGetString(inst, "Driver", &driver) == ERROR_SUCCESS && !driver.empty() &&
        driver.find("..") == std::string::npos) {
      SHDeleteKey(HKEY_LOCAL_MACHINE, (std::string(kClassKey) + "\\" + driver).c_str());
    }
    // The list is complete before the first delete, so removing keys does not shift the
    // enumeration.
    for (const DeviceInterface& ifc : ListInterfaces(std::nullopt, instanceId)) {
      SHDeleteKey(HKEY_LOCAL_MACHINE, (std::string(kInterfacesKey) + "\\" + GuidToString(ifc.interfaceClass) + "\\" +
                                       InterfaceKeyName(ifc.path)).c_str());
    }
    // Enum\<enumerator>\<id>\<instance>: the empty <id> and <enumerator> levels go too.
    const size_t enumDepth = static_cast<size_t>(std::count(kEnumKey, kEnumKey + std::char_traits<char>::length(kEnumKey), '\\'));
    DeleteUpwards(InstanceKeyPath(instanceId), enumDepth + 1);
    Key check;
    // The deletes' own results are not looked at; success means that the instance key can no
    // longer be opened.
    return Open(InstanceKeyPath(instanceId), KEY_READ, &check) == ERROR_SUCCESS ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
  });
}

// Nothing is stopped or started: only a counter grows, and the notifier reads a changed counter as
// a removal followed by an arrival. A missing counter counts as 0, so the first restart stores 1.
LONG RestartDevice(const std::string& instanceId) {
  return ChangeInstance(instanceId, [&](HKEY inst) {
    Key control;
    LONG rc = RegCreateKeyEx(inst, "Control", KEY_ALL_ACCESS, control.out(), nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    DWORD restarts = 0;
    RegGetDword(control.get(), "Restarts", &restarts);
    return RegSetDword(control.get(), "Restarts", restarts + 1);
  });
}

// Walks enumerator, device and instance levels and skips a key that does not open. The ids come
// back in the spelling of the key names.
std::vector<std::string> ListInstances(const std::optional<GUID>& classGuid, bool presentOnly) {
  std::vector<std::string> ids;
  Key root;
  if (Open(kEnumKey, KEY_READ, &root) != ERROR_SUCCESS) return ids;
  for (const std::string& enumerator : SubKeys(root.get())) {
    Key e;
    if (RegOpenKeyEx(root.get(), enumerator.c_str(), KEY_READ, e.out()) != ERROR_SUCCESS) continue;
    for (const std::string& device : SubKeys(e.get())) {
      Key dev;
      if (RegOpenKeyEx(e.get(), device.c_str(), KEY_READ, dev.out()) != ERROR_SUCCESS) continue;
      for (const std::string& instance : SubKeys(dev.get())) {
        Key inst;
        if (RegOpenKeyEx(dev.get(), instance.c_str(), KEY_READ, inst.out()) != ERROR_SUCCESS) continue;
        if (classGuid) {
          std::string text;
          // Under a class filter, an instance without a readable ClassGUID is left out.
          if (RegGetString(inst.get(), "ClassGUID", &text) != ERROR_SUCCESS) continue;
          std::optional<GUID> g = GuidFromString(text);
          if (!g || !(*g == *classGuid)) continue;
        }
        if (presentOnly && !PresentAt(inst.get())) continue;
        ids.push_back(enumerator + "\\" + device + "\\" + instance);
      }
    }
  }
  return ids;
}

// True for absent devices too, as long as their instance key is stored; IsPresent also asks
// PresentAt.
bool DeviceExists(const std::string& instanceId) {
  Key inst;
  return ValidId(instanceId) && Open(InstanceKeyPath(instanceId), KEY_READ, &inst) == ERROR_SUCCESS;
}

bool IsPresent(const std::string& instanceId) {
  Key inst;
  return ValidId(instanceId) && Open(InstanceKeyPath(instanceId), KEY_READ, &inst) == ERROR_SUCCESS &&
         PresentAt(inst.get());
}

std::optional<GUID> DeviceClass(const std::string& instanceId) {
  DWORD type = 0;
  std::string data;
  if (ReadInstanceValue(instanceId, "ClassGUID", &type, &data) != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  // The value is read as raw bytes, so a string can carry its terminator; it is cut off before
  // parsing.
  if (!data.empty() && data.back() == '\0') data.pop_back();
  return GuidFromString(data);
}

// Gives 0 for an unknown device as well as for one that was never restarted.
DWORD Restarts(const std::string& instanceId) {
  Key control;
  DWORD n = 0;
  if (ValidId(instanceId) && Open(InstanceKeyPath(instanceId) + "\\Control", KEY_READ, &control) == ERROR_SUCCESS) {
    RegGetDword(control.get(), "Restarts", &n);
  }
  return n;
}

// A missing device gives ERROR_NO_SUCH_DEVINST, while a failed read of the value gives the
// registry's own code, so callers can tell the two apart.
LONG ReadInstanceValue(const std::string& instanceId, const char* name, DWORD* type, std::string* data) {
  Key inst;
  if (!ValidId(instanceId) || Open(InstanceKeyPath(instanceId), KEY_READ, &inst) != ERROR_SUCCESS) {
    return static_cast<LONG>(ERROR_NO_SUCH_DEVINST);
  }
  return RegGetBinary(inst.get(), name, data, type);
}

LONG WriteInstanceValue(const std::string& instanceId, const char* name, DWORD type, const std::string& data) {
  return ChangeInstance(instanceId, [&](HKEY inst) {
    // The bytes go in as given; no terminator is added for string types.
    return RegSetValueEx(inst, name, type, data.data(), static_cast<DWORD>(data.size()));
  });
}

bool ReadConfigFlags(const std::string& instanceId, DWORD* flags) {
  Key inst;
  if (!ValidId(instanceId) || Open(InstanceKeyPath(instanceId), KEY_READ, &inst) != ERROR_SUCCESS) return false;
  *flags = 0;
  LONG rc = RegGetDword(inst.get(), "ConfigFlags", flags);
  // A device without the value succeeds with flags 0. False means that the device is missing or
  // the read failed in another way.
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

LONG UpdateConfigFlags(const std::string& instanceId, DWORD set, DWORD clear) {
  // One read-modify-write at a time across processes.
  return ChangeInstance(instanceId, [&](HKEY inst) {
    DWORD flags = 0;
    LONG rc = RegGetDword(inst, "ConfigFlags", &flags);
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return rc;
    // Clearing comes before setting, so a bit in both masks ends up set: flags 1 with clear 1 and
    // set 1 stay 1.
    return RegSetDword(inst, "ConfigFlags", (flags & ~clear) | set);
  });
}

// Builds the path from the Driver link under the same rule as RemoveDevice: an empty link or one
// with ".." gives an empty path. The key itself is not opened.
std::string DriverKeyPath(const std::string& instanceId) {
  DWORD type = 0;
  std::string data;
  if (ReadInstanceValue(instanceId, "Driver", &type, &data) != ERROR_SUCCESS || type != REG_SZ) return {};
  if (!data.empty() && data.back() == '\0') data.pop_back();
  if (data.empty() || data.find("..") != std::string::npos) return {};
  return std::string(kClassKey) + "\\" + data;
}

// Without a class all classes are listed, and an empty instance id matches all devices. Presence
// is not tested, so callers that need it must ask IsPresent.
std::vector<DeviceInterface> ListInterfaces(const std::optional<GUID>& interfaceClass, const std::string& instanceId) {
  std::vector<DeviceInterface> out;
  Key root;
  if (Open(kInterfacesKey, KEY_READ, &root) != ERROR_SUCCESS) return out;
  for (const std::string& clsName : SubKeys(root.get())) {
    std::optional<GUID> cls = GuidFromString(clsName);
    if (!cls || (interfaceClass && !(*cls == *interfaceClass))) continue;
    Key clsKey;
    if (RegOpenKeyEx(root.get(), clsName.c_str(), KEY_READ, clsKey.out()) != ERROR_SUCCESS) continue;
    for (const std::string& ifName : SubKeys(clsKey.get())) {
      Key ifKey;
      std::string inst;
      if (RegOpenKeyEx(clsKey.get(), ifName.c_str(), KEY_READ, ifKey.out()) != ERROR_SUCCESS ||
          RegGetString(ifKey.get(), "DeviceInstance", &inst) != ERROR_SUCCESS) {
        continue;
      }
      if (!instanceId.empty() && !EqualsNoCase(inst, instanceId)) continue;
      std::string path = PathOfKeyName(ifName);
      // An empty path means that the key name lacks the "##?#" prefix, so it is no interface and
      // is skipped.
      if (!path.empty()) out.push_back({path, *cls, inst});
    }
  }
  return out;
}

std::optional<DeviceInterface> FindInterface(const std::string& path) {
  // Searches the whole list without regard to case, since registered paths are stored in lower
  // case and a caller may spell them otherwise.
  for (DeviceInterface& ifc : ListInterfaces(std::nullopt)) {
    if (EqualsNoCase(ifc.path, path)) return ifc;
  }
  return std::nullopt;
}

std::vector<std::string> PresencePaths() {
  std::vector<std::string> paths;
  // Absent devices are included: their file may appear later, and a watcher has to know its path
  // beforehand.
  for (const std::string& id : ListInstances(std::nullopt, false)) {
    Key control;
    std::string path;
    if (Open(InstanceKeyPath(id) + "\\Control", KEY_READ, &control) == ERROR_SUCCESS &&
        RegGetString(control.get(), "PresencePath", &path) == ERROR_SUCCESS && !path.empty()) {
      paths.push_back(path);
    }
  }
  return paths;
}

std::vector<DeviceSummary> ListDevices(const std::string& className, bool presentOnly) {
  std::vector<DeviceSummary> out;
  std::optional<GUID> cls = ClassGuidFromName(className);
  if (!cls) return out;
  // Asks for absent devices too and tests presence below, because each summary reports the flag
  // anyway and one test is enough.
  for (const std::string& id : ListInstances(cls, false)) {
    Key inst;
    if (Open(InstanceKeyPath(id), KEY_READ, &inst) != ERROR_SUCCESS) continue;
    DeviceSummary s;
    s.instanceId = id;
    s.present = PresentAt(inst.get());
    if (presentOnly && !s.present) continue;
    RegGetString(inst.get(), "FriendlyName", &s.friendlyName);
    RegGetString(inst.get(), "DeviceDesc", &s.description);
    out.push_back(std::move(s));
  }
  return out;
}

std::uint64_t AddEnumerator(Enumerator step) {
  Enumerators& e = Steps();
  std::lock_guard<std::mutex> lock(e.mu);
  // Ids start at 1 and are not reused, so 0 never names a step.
  std::uint64_t id = e.next++;
  e.steps[id] = std::move(step);
  return id;
}

void RemoveEnumerator(std::uint64_t id) {
  Enumerators& e = Steps();
  std::lock_guard<std::mutex> lock(e.mu);
  // An unknown id is ignored. A Reenumerate already under way works on copies and may still run
  // the removed step.
  e.steps.erase(id);
}

void Reenumerate() {
  std::vector<Enumerator> steps;
  {
    Enumerators& e = Steps();
    std::lock_guard<std::mutex> lock(e.mu);
    // Steps are copied in order of their ids and run after the lock is released, so a step can add
    // or remove enumerators without blocking on this mutex.
    for (auto& [id, step] : e.steps) steps.push_back(step);
  }
  for (auto& step : steps) step();
}

}  // namespace devstore
}  // namespace platform
