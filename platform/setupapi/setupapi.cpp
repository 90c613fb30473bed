/*
 * Answers the SetupDi calls from device sets held in memory and filled from the device store. A
 * handle is a number in one table for the process. Enumeration fills the caller's structs, whose
 * Reserved field carries an entry's index plus one; later calls use it to find the entry again.
 * Properties, keys and state changes then go to the store by instance id, so they see its present
 * contents even when the set was built earlier. The table and each set have their own mutex, and
 * results are reported through the last error.
 */
#include "platform/setupapi/setupapi.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/path.h"
#include "platform/setupapi/config_manager.h"

namespace platform {

namespace {

// The class and the device number are taken when the device joins the set and are not refreshed
// afterwards.
struct SetDevice {
  std::string instanceId;
  GUID classGuid;
  DEVINST devInst = 0;
  // Parameters left by SetupDiSetClassInstallParams for SetupDiChangeState; empty until they are
  // set.
  std::optional<SP_PROPCHANGE_PARAMS> propChange;
};

struct SetInterface {
  std::string path;
  GUID interfaceClass;
  // An index survives the growth of the vector, where a pointer would not.
  size_t device = 0;  // index into devices
};

// The mutex guards both vectors. Entries are only appended, so an index handed out in a Reserved
// field stays good for the life of the set.
struct DeviceSet {
  std::mutex mu;
  std::vector<SetDevice> devices;
  std::vector<SetInterface> interfaces;
};

// The mutex guards the map and the counter. Shared ownership lets a call that has already found
// its set finish after another thread destroys the handle. Numbers start at 1, so 0 is not a live
// handle.
struct Sets {
  std::mutex mu;
  std::map<std::uintptr_t, std::shared_ptr<DeviceSet>> live;
  std::uintptr_t next = 1;
};
Sets& S() {
  // Deliberately not freed, so calls made while static objects are being destroyed still find the
  // table.
  static auto* s = new Sets;
  return *s;
}

// Sets the last error and returns the given result, so that calls returning a handle or key can
// fail in one statement; the form below returns 0.
template <class T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}
BOOL Fail(DWORD error) { return Fail<BOOL>(error, 0); }
BOOL Ok() {
  SetLastError(0);
  return 1;
}

// The table's lock is released on return, before the caller locks the set, so the two are not held
// together. Null means an unknown or destroyed handle.
std::shared_ptr<DeviceSet> Find(HDEVINFO set) {
  Sets& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.live.find(reinterpret_cast<std::uintptr_t>(set));
  return it == s.live.end() ? nullptr : it->second;
}

// Numbers count upward and are not handed out again after a destroy, so an old handle does not
// reach a newer set.
HDEVINFO Publish(std::shared_ptr<DeviceSet> set) {
  Sets& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  std::uintptr_t id = s.next++;
  s.live[id] = std::move(set);
  SetLastError(0);
  return reinterpret_cast<HDEVINFO>(id);
}

// Returns the index of the device, adding it only when no entry has the same id without case. The
// caller must hold the set's mutex unless the set is not yet published. A device whose class the
// store cannot tell gets the zero GUID.
size_t AddDevice(DeviceSet& set, const std::string& instanceId) {
  for (size_t i = 0; i < set.devices.size(); ++i) {
    if (EqualsNoCase(set.devices[i].instanceId, instanceId)) return i;
  }
  SetDevice d;
  d.instanceId = instanceId;
  d.classGuid = devstore::DeviceClass(instanceId).value_or(GUID{});
  d.devInst = DevInstOf(instanceId);
  set.devices.push_back(std::move(d));
  return set.devices.size() - 1;
}

// Adds the owning device as well, so the device index of an interface in the set is valid. The
// locking rule is that of AddDevice.
size_t AddInterface(DeviceSet& set, const devstore::DeviceInterface& ifc) {
  for (size_t i = 0; i < set.interfaces.size(); ++i) {
    if (EqualsNoCase(set.interfaces[i].path, ifc.path)) return i;
  }
  set.interfaces.push_back({ifc.path, ifc.interfaceClass, AddDevice(set, ifc.instanceId)});
  return set.interfaces.size() - 1;
}

void FillInterface(const DeviceSet& set, size_t index, SP_DEVICE_INTERFACE_DATA* out) {
  const SetInterface& i = set.interfaces[index];
  out->InterfaceClassGuid = i.interfaceClass;
  // Presence is asked of the store at this moment, not remembered from when the set was built.
  out->Flags = devstore::IsPresent(set.devices[i.device].instanceId) ? SPINT_ACTIVE : 0;
  // One is added so that a zeroed struct, with Reserved 0, can be told from the first entry.
  out->Reserved = index + 1;
}

// An empty enumerator matches everything. Otherwise the whole id matches, or, unless wholeId is
// set, a leading part that ends at a backslash: "ROOT" matches "ROOT\X\0000" but not
// "ROOTS\X\0000".
bool StartsWithEnumerator(const std::string& id, const char* enumerator, bool wholeId) {
  if (!enumerator || !*enumerator) return true;
  const std::string e = enumerator;
  if (EqualsNoCase(id, e)) return true;
  return !wholeId && id.size() > e.size() && id[e.size()] == '\\' && EqualsNoCase(id.substr(0, e.size()), e);
}

// The set and the device a SP_DEVINFO_DATA names, checked; the error is set on failure.
struct Resolved {
  std::shared_ptr<DeviceSet> set;
  // Declared after the set, so it is destroyed first: the mutex is unlocked before the last
  // reference to the set can go.
  std::unique_lock<std::mutex> lock;
  SetDevice* device = nullptr;
};
// On success the set stays locked for as long as the Resolved object lives. The device pointer is
// good only during that time and only until a device is added, since the vector may move.
bool Resolve(HDEVINFO handle, const SP_DEVINFO_DATA* data, Resolved* r) {
  r->set = Find(handle);
  if (!r->set) return Fail(ERROR_INVALID_HANDLE);
  if (!data) return Fail(ERROR_INVALID_PARAMETER);
  if (data->cbSize != sizeof(SP_DEVINFO_DATA)) return Fail(ERROR_INVALID_USER_BUFFER);
  r->lock = std::unique_lock<std::mutex>(r->set->mu);
  const std::uintptr_t index = data->Reserved;
  // Comparing the device number catches a struct whose index belongs to a different device, for
  // example one filled from another set.
  if (index == 0 || index > r->set->devices.size() || r->set->devices[index - 1].devInst != data->DevInst) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  r->device = &r->set->devices[index - 1];
  return true;
}

// The size is reported before the buffer is checked. A query with a null buffer therefore fails
// with ERROR_INSUFFICIENT_BUFFER but still tells the size, which GetDeviceText and
// GetDeviceStrings rely on.
BOOL CopyOut(const std::string& bytes, BYTE* buffer, DWORD size, DWORD* required) {
  if (required) *required = static_cast<DWORD>(bytes.size());
  if (!buffer || size < bytes.size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(buffer, bytes.data(), bytes.size());
  return Ok();
}

struct Property {
  DWORD id;
  const char* value;
  DWORD type;
};
// The properties that can be read, with their value names in the instance key;
// SetupDiSetDeviceRegistryProperty accepts fewer.
constexpr Property kProperties[] = {
    {SPDRP_DEVICEDESC, "DeviceDesc", REG_SZ}, {SPDRP_HARDWAREID, "HardwareID", REG_MULTI_SZ},
    {SPDRP_CLASS, "Class", REG_SZ},           {SPDRP_CLASSGUID, "ClassGUID", REG_SZ},
    {SPDRP_DRIVER, "Driver", REG_SZ},         {SPDRP_CONFIGFLAGS, "ConfigFlags", REG_DWORD},
    {SPDRP_FRIENDLYNAME, "FriendlyName", REG_SZ},
};
const Property* FindProperty(DWORD id) {
  for (const Property& p : kProperties) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

}  // namespace

HDEVINFO SetupDiGetClassDevs(const GUID* classGuid, const char* enumerator, TargetHandle, DWORD flags) {
  const bool all = (flags & DIGCF_ALLCLASSES) != 0;
  const bool present = (flags & DIGCF_PRESENT) != 0;
  if (!all && !classGuid) return Fail(ERROR_INVALID_PARAMETER, INVALID_DEVINFO_HANDLE);
  auto set = std::make_shared<DeviceSet>();
  std::optional<GUID> cls;
  // Left empty, the class means all classes to the store's lists.
  if (!all) cls = *classGuid;
  // With this flag the GUID is an interface class and the enumerator must be a complete instance
  // id; without it the GUID is a setup class and a leading part of the id is enough.
  if (flags & DIGCF_DEVICEINTERFACE) {
    for (const devstore::DeviceInterface& ifc : devstore::ListInterfaces(cls)) {
      if (!StartsWithEnumerator(ifc.instanceId, enumerator, true)) continue;
      if (present && !devstore::IsPresent(ifc.instanceId)) continue;
      AddInterface(*set, ifc);
    }
  } else {
    for (const std::string& id : devstore::ListInstances(cls, present)) {
      if (StartsWithEnumerator(id, enumerator, false)) AddDevice(*set, id);
    }
  }
  // No other thread can reach the set before this point, so it was filled without its lock.
  return Publish(std::move(set));
}

// The set starts empty; SetupDiOpenDeviceInterface can add to it.
HDEVINFO SetupDiCreateDeviceInfoList(const GUID*, TargetHandle) { return Publish(std::make_shared<DeviceSet>()); }

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) {
  Sets& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  // Drops only the table's reference; a call still working on the set keeps it alive until it is
  // done.
  if (s.live.erase(reinterpret_cast<std::uintptr_t>(set)) == 0) return Fail(ERROR_INVALID_HANDLE);
  return Ok();
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO handle, DWORD index, SP_DEVINFO_DATA* data) {
  std::shared_ptr<DeviceSet> set = Find(handle);
  if (!set) return Fail(ERROR_INVALID_HANDLE);
  if (!data) return Fail(ERROR_INVALID_PARAMETER);
  if (data->cbSize != sizeof(SP_DEVINFO_DATA)) return Fail(ERROR_INVALID_USER_BUFFER);
  std::lock_guard<std::mutex> lock(set->mu);
  // This error ends the caller's loop, which counts up from 0.
  if (index >= set->devices.size()) return Fail(ERROR_NO_MORE_ITEMS);
  const SetDevice& d = set->devices[index];
  data->ClassGuid = d.classGuid;
  data->DevInst = d.devInst;
  data->Reserved = index + 1;
  return Ok();
}

BOOL SetupDiGetDeviceInstanceId(HDEVINFO set, const SP_DEVINFO_DATA* data, char* id, DWORD size, DWORD* required) {
  Resolved r;
  if (!Resolve(set, data, &r)) return 0;
  const std::string& text = r.device->instanceId;
  if (required) *required = static_cast<DWORD>(text.size() + 1);
  if (!id || size < text.size() + 1) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(id, text.c_str(), text.size() + 1);
  return Ok();
}

BOOL SetupDiGetDeviceRegistryProperty(HDEVINFO set, const SP_DEVINFO_DATA* data, DWORD property, DWORD* type,
                                      BYTE* buffer, DWORD size, DWORD* required) {
  Resolved r;
  if (!Resolve(set, data, &r)) return 0;
  const Property* p = FindProperty(property);
  if (!p) return Fail(ERROR_INVALID_REG_PROPERTY);
  DWORD stored = REG_NONE;
  std::string bytes;
  LONG rc = devstore::ReadInstanceValue(r.device->instanceId, p->value, &stored, &bytes);
  // The cast gives both sides the same signed type, as the store returns this large code as a
  // LONG. A device gone from the store is reported as such; other read failures become
  // ERROR_INVALID_DATA.
  if (rc == static_cast<LONG>(ERROR_NO_SUCH_DEVINST)) return Fail(ERROR_NO_SUCH_DEVINST);
  if (rc != ERROR_SUCCESS) return Fail(ERROR_INVALID_DATA);
  // Set before the copy, so a size query learns the type too.
  if (type) *type = stored;
  return CopyOut(bytes, buffer, size, required);
}

BOOL SetupDiSetDeviceRegistryProperty(HDEVINFO set, const SP_DEVINFO_DATA* data, DWORD property, const BYTE* buffer,
                                      DWORD size) {
  Resolved r;
  if (!Resolve(set, data, &r)) return 0;
  if (!buffer && size != 0) return Fail(ERROR_INVALID_PARAMETER);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  DWORD type = REG_SZ;
  const char* name = nullptr;
  if (property == SPDRP_CONFIGFLAGS) {
    if (size != sizeof(DWORD)) return Fail(ERROR_INVALID_DATA);
    type = REG_DWORD;
    name = "ConfigFlags";
  } else if (property == SPDRP_FRIENDLYNAME || property == SPDRP_DEVICEDESC) {
    name = property == SPDRP_FRIENDLYNAME ? "FriendlyName" : "DeviceDesc";
    // Texts are stored with their terminator, so a missing one is added: "COM" passed with size 3
    // is stored as 4 bytes.
    if (bytes.empty() || bytes.back() != '\0') bytes.push_back('\0');
  } else {
    return Fail(ERROR_INVALID_REG_PROPERTY);
  }
  LONG rc = devstore::WriteInstanceValue(r.device->instanceId, name, type, bytes);
  return rc == ERROR_SUCCESS ? Ok() : Fail(static_cast<DWORD>(rc));
}

// Opens an existing key and does not create one; the caller closes it. Both scopes lead to the
// same key.
HKEY SetupDiOpenDevRegKey(HDEVINFO set, const SP_DEVINFO_DATA* data, DWORD scope, DWORD, DWORD keyType,
                          REGSAM access) {
  Resolved r;
  if (!Resolve(set, data, &r)) return INVALID_KEY_HANDLE;
  if (scope != DICS_FLAG_GLOBAL && scope != DICS_FLAG_CONFIGSPECIFIC) return Fail(ERROR_INVALID_PARAMETER, INVALID_KEY_HANDLE);
  std::string path;
  if (keyType == DIREG_DRV) {
    path = devstore::DriverKeyPath(r.device->instanceId);
  } else if (keyType == DIREG_DEV) {
    // For a missing device the path stays empty and ends in the same error as a missing key.
    if (devstore::DeviceExists(r.device->instanceId)) {
      path = devstore::InstanceKeyPath(r.device->instanceId) + "\\Device Parameters";
    }
  } else {
    return Fail(ERROR_INVALID_PARAMETER, INVALID_KEY_HANDLE);
  }
  HKEY key = nullptr;
  if (path.empty() || RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), access, &key) != ERROR_SUCCESS) {
    return Fail(ERROR_KEY_DOES_NOT_EXIST, INVALID_KEY_HANDLE);
  }
  SetLastError(0);
  return key;
}

BOOL SetupDiClassGuidsFromName(const char* className, GUID* guids, DWORD size, DWORD* required) {
  if (!className || !required) return Fail(ERROR_INVALID_PARAMETER);
  std::optional<GUID> g = ClassGuidFromName(className);
  *required = g ? 1 : 0;
  // An unknown name is a success with a count of 0, so the caller has to look at the count.
  if (!g) return Ok();
  if (!guids || size < 1) return Fail(ERROR_INSUFFICIENT_BUFFER);
  guids[0] = *g;
  return Ok();
}

BOOL SetupDiClassNameFromGuid(const GUID* classGuid, char* name, DWORD size, DWORD* required) {
  if (!classGuid) return Fail(ERROR_INVALID_PARAMETER);
  std::optional<std::string> n = ClassNameFromGuid(*classGuid);
  if (!n) return Fail(ERROR_INVALID_CLASS);
  if (required) *required = static_cast<DWORD>(n->size() + 1);
  if (!name || size < n->size() + 1) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(name, n->c_str(), n->size() + 1);
  return Ok();
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO handle, const SP_DEVINFO_DATA* data, const GUID* interfaceClass,
                                 DWORD index, SP_DEVICE_INTERFACE_DATA* out) {
  std::shared_ptr<DeviceSet> set;
  Resolved r;
  if (data) {
    if (!Resolve(handle, data, &r)) return 0;
    set = r.set;
  } else {
    set = Find(handle);
    if (!set) return Fail(ERROR_INVALID_HANDLE);
    // Resolve locks the set in the other branch; here it has to be done directly.
    r.lock = std::unique_lock<std::mutex>(set->mu);
  }
  if (!interfaceClass || !out) return Fail(ERROR_INVALID_PARAMETER);
  if (out->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) return Fail(ERROR_INVALID_USER_BUFFER);
  // The interfaces of the class that the set's devices (or the one device) expose, in the
  // store's order.
  std::vector<devstore::DeviceInterface> found;
  const size_t count = set->devices.size();
  // The list is built anew on each call and the index runs across all devices: if the first has 2
  // interfaces and the second 1, index 2 is the second device's. A store change between calls can
  // shift the positions.
  for (size_t i = 0; i < count; ++i) {
    if (data && &set->devices[i] != r.device) continue;
    for (auto& ifc : devstore::ListInterfaces(*interfaceClass, set->devices[i].instanceId)) found.push_back(ifc);
  }
  if (index >= found.size()) return Fail(ERROR_NO_MORE_ITEMS);
  // Only the interface asked for joins the set, giving the detail call an entry to find.
  FillInterface(*set, AddInterface(*set, found[index]), out);
  return Ok();
}

BOOL SetupDiOpenDeviceInterface(HDEVINFO handle, const char* path, DWORD, SP_DEVICE_INTERFACE_DATA* out) {
  std::shared_ptr<DeviceSet> set = Find(handle);
  if (!set) return Fail(ERROR_INVALID_HANDLE);
  if (!path) return Fail(ERROR_INVALID_PARAMETER);
  if (out && out->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) return Fail(ERROR_INVALID_USER_BUFFER);
  // The store is searched before the set is locked, so other users of the set do not wait for it.
  std::optional<devstore::DeviceInterface> ifc = devstore::FindInterface(path);
  if (!ifc) return Fail(ERROR_NO_SUCH_DEVICE_INTERFACE);
  std::lock_guard<std::mutex> lock(set->mu);
  size_t index = AddInterface(*set, *ifc);
  if (out) FillInterface(*set, index, out);
  return Ok();
}

BOOL SetupDiGetDeviceInterfaceDetail(HDEVINFO handle, const SP_DEVICE_INTERFACE_DATA* ifc,
                                     SP_DEVICE_INTERFACE_DETAIL_DATA* detail, DWORD size, DWORD* required,
                                     SP_DEVINFO_DATA* device) {
  std::shared_ptr<DeviceSet> set = Find(handle);
  if (!set) return Fail(ERROR_INVALID_HANDLE);
  if (!ifc) return Fail(ERROR_INVALID_PARAMETER);
  if (ifc->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) return Fail(ERROR_INVALID_USER_BUFFER);
  if (device && device->cbSize != sizeof(SP_DEVINFO_DATA)) return Fail(ERROR_INVALID_USER_BUFFER);
  if (detail && detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA)) return Fail(ERROR_INVALID_USER_BUFFER);
  std::lock_guard<std::mutex> lock(set->mu);
  // The index is looked up in this set, so the struct must come from a call with the same handle.
  const std::uintptr_t index = ifc->Reserved;
  if (index == 0 || index > set->interfaces.size()) return Fail(ERROR_INVALID_PARAMETER);
  const SetInterface& i = set->interfaces[index - 1];
  // The device is filled in before the size check, so a call that only asks for the size gets it
  // as well.
  if (device) {
    const SetDevice& d = set->devices[i.device];
    device->ClassGuid = d.classGuid;
    device->DevInst = d.devInst;
    device->Reserved = i.device + 1;
  }
  // The size covers the whole struct: the offset of the path, its characters and the terminator.
  const DWORD need = static_cast<DWORD>(kInterfaceDetailPathOffset + i.path.size() + 1);
  if (required) *required = need;
  if (!detail || size < need) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(reinterpret_cast<char*>(detail) + kInterfaceDetailPathOffset, i.path.c_str(), i.path.size() + 1);
  return Ok();
}

BOOL SetupDiSetClassInstallParams(HDEVINFO set, const SP_DEVINFO_DATA* data, const SP_CLASSINSTALL_HEADER* params,
                                  DWORD size) {
  Resolved r;
  if (!Resolve(set, data, &r)) return 0;
  // Null parameters withdraw an earlier request.
  if (!params) {
    r.device->propChange.reset();
    return Ok();
  }
  if (params->cbSize != sizeof(SP_CLASSINSTALL_HEADER)) return Fail(ERROR_INVALID_USER_BUFFER);
  if (params->InstallFunction != DIF_PROPERTYCHANGE) return Fail(ERROR_INVALID_PARAMETER);
  // The caller passes a pointer to the header only; the size must be that of the full struct
  // before the copy below reads past the header.
  if (size != sizeof(SP_PROPCHANGE_PARAMS)) return Fail(ERROR_INVALID_PARAMETER);
  SP_PROPCHANGE_PARAMS p;
  std::memcpy(static_cast<void*>(&p), params, sizeof p);
  if (p.StateChange < DICS_ENABLE || p.StateChange > DICS_PROPCHANGE) return Fail(ERROR_INVALID_PARAMETER);
  r.device->propChange = p;
  return Ok();
}

BOOL SetupDiChangeState(HDEVINFO set, const SP_DEVINFO_DATA* data) {
  Resolved r;
  if (!Resolve(set, data, &r)) return 0;
  if (!r.device->propChange) return Fail(ERROR_INVALID_PARAMETER);
  // The request is not cleared afterwards, so another call repeats it.
  const std::string id = r.device->instanceId;
  LONG rc = ERROR_SUCCESS;
  switch (r.device->propChange->StateChange) {
    case DICS_PROPCHANGE:
      rc = devstore::RestartDevice(id);
      break;
    case DICS_ENABLE:
      rc = devstore::UpdateConfigFlags(id, 0, CONFIGFLAG_DISABLED);
      // The flag comes first and the restart follows only if it was stored, so a restart does not
      // announce a state that was not saved. Disabling works the same way.
      if (rc == ERROR_SUCCESS) rc = devstore::RestartDevice(id);
      break;
    case DICS_DISABLE:
      rc = devstore::UpdateConfigFlags(id, CONFIGFLAG_DISABLED, 0);
      if (rc == ERROR_SUCCESS) rc = devstore::RestartDevice(id);
      break;
  }
  return rc == ERROR_SUCCESS ? Ok() : Fail(static_cast<DWORD>(rc));
}

BOOL SetupDiCallClassInstaller(DI_FUNCTION function, HDEVINFO set, const SP_DEVINFO_DATA* data) {
  // Passed on before Resolve, because SetupDiChangeState locks the set itself and locking the same
  // mutex twice in one thread would hang.
  if (function == DIF_PROPERTYCHANGE) return SetupDiChangeState(set, data);
  if (function != DIF_REMOVE) return Fail(ERROR_INVALID_CLASS_INSTALLER);
  Resolved r;
  if (!Resolve(set, data, &r)) return 0;
  // Only the store loses the device. Its entry stays in the set, so the indices of the others
  // hold, and later property reads report ERROR_NO_SUCH_DEVINST.
  LONG rc = devstore::RemoveDevice(r.device->instanceId);
  return rc == ERROR_SUCCESS ? Ok() : Fail(static_cast<DWORD>(rc));
}

bool GetDeviceText(HDEVINFO set, const SP_DEVINFO_DATA* data, DWORD property, std::string* out) {
  DWORD type = 0, need = 0;
  SetupDiGetDeviceRegistryProperty(set, data, property, &type, nullptr, 0, &need);
  // The query without a buffer is expected to fail this way; another error means that there is no
  // value to read.
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
  std::string buf(need, '\0');
  // If the value grew since the query, this read fails and the result is false with the output
  // untouched.
  if (!SetupDiGetDeviceRegistryProperty(set, data, property, &type, reinterpret_cast<BYTE*>(buf.data()), need, &need) ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return false;
  }
  // Cuts at the first terminator: the 4 bytes "COM\0" become a string of 3.
  buf.resize(std::strlen(buf.c_str()));
  *out = std::move(buf);
  return true;
}

bool GetDeviceStrings(HDEVINFO set, const SP_DEVINFO_DATA* data, DWORD property, std::vector<std::string>* out) {
  DWORD type = 0, need = 0;
  SetupDiGetDeviceRegistryProperty(set, data, property, &type, nullptr, 0, &need);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
  std::string buf(need, '\0');
  if (!SetupDiGetDeviceRegistryProperty(set, data, property, &type, reinterpret_cast<BYTE*>(buf.data()), need, &need) ||
      type != REG_MULTI_SZ) {
    return false;
  }
  // Cleared only after a good read, so a failure leaves the caller's list as it was.
  out->clear();
  size_t pos = 0;
  // An empty string ends the list: "A\0B\0\0" gives "A" and "B", and a lone terminator gives an
  // empty list and true.
  while (pos < buf.size() && buf[pos] != '\0') {
    size_t end = buf.find('\0', pos);
    if (end == std::string::npos) end = buf.size();
    out->push_back(buf.substr(pos, end - pos));
    pos = end + 1;
  }
  return true;
}

}  // namespace platform
