// The device store: the devices of the machine, kept in the machine hive in the Windows
// layout, and the plain calls over it (the SetupDi and CM calls of setupapi.h and
// config_manager.h are written on these).
//
//   HKLM\SYSTEM\CurrentControlSet\Enum\<enumerator>\<device id>\<instance>
//       DeviceDesc, FriendlyName, HardwareID (multi-string, first one first), Driver
//       ("{class guid}\NNNN"), ConfigFlags, Class, ClassGUID;
//       Control\  Present (1 while the device is there), OwnerPid (the process that said
//       so; the device lapses when it ends), PresencePath (present while this file exists:
//       a real tty), Restarts (counts property changes)
//   HKLM\SYSTEM\CurrentControlSet\Control\Class\{class guid}         Class = the class name
//   HKLM\SYSTEM\CurrentControlSet\Control\Class\{class guid}\NNNN    the driver key
//   HKLM\SYSTEM\CurrentControlSet\Control\DeviceClasses\{interface guid}\##?#<id with # for \>#{interface guid}
//       DeviceInstance = the instance id
//
// Every change is one StoreChange of the topic "devices": processes take turns, and every
// device notification watcher wakes after it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/setupapi/guid.h"

namespace platform {

// SetupAPI and Configuration Manager error numbers that the store reports.
inline constexpr DWORD ERROR_INVALID_DATA = 13;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_INVALID_USER_BUFFER = 1784;
inline constexpr DWORD ERROR_NOT_FOUND = 1168;
inline constexpr DWORD ERROR_KEY_DOES_NOT_EXIST = 0xE0000204;
inline constexpr DWORD ERROR_INVALID_DEVINST_NAME = 0xE0000205;
inline constexpr DWORD ERROR_INVALID_CLASS = 0xE0000206;
inline constexpr DWORD ERROR_INVALID_REG_PROPERTY = 0xE0000209;
inline constexpr DWORD ERROR_NO_SUCH_DEVINST = 0xE000020B;
inline constexpr DWORD ERROR_INVALID_CLASS_INSTALLER = 0xE000020D;
inline constexpr DWORD ERROR_NO_SUCH_DEVICE_INTERFACE = 0xE0000225;
inline constexpr DWORD TRUST_E_SUBJECT_FORM_UNKNOWN = 0x800B0003;

// Configuration flags.
inline constexpr DWORD CONFIGFLAG_DISABLED = 0x00000001;
inline constexpr DWORD CONFIGFLAG_REINSTALL = 0x00000020;

// The setup classes the store knows by name (others may be stored under Control\Class).
inline constexpr GUID GUID_DEVCLASS_MODEM = {0x4D36E96D, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
inline constexpr GUID GUID_DEVCLASS_NET = {0x4D36E972, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
inline constexpr GUID GUID_DEVCLASS_PORTS = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
inline constexpr GUID GUID_DEVCLASS_USB = {0x36FC9E60, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// Device interface classes.
inline constexpr GUID GUID_DEVINTERFACE_COMPORT = {0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};
inline constexpr GUID GUID_DEVINTERFACE_MODEM = {0x2C7089AA, 0x2E0E, 0x11D1, {0xB1, 0x14, 0x00, 0xC0, 0x4F, 0xC2, 0xAA, 0xE4}};
inline constexpr GUID GUID_DEVINTERFACE_NET = {0xCAC88484, 0x7515, 0x4C03, {0x82, 0xE6, 0x71, 0xA8, 0x7A, 0xBA, 0xC3, 0x61}};

// Class names and GUIDs: the built-in table, then the classes stored in the hive; names
// without case.
std::optional<GUID> ClassGuidFromName(const std::string& className);
std::optional<std::string> ClassNameFromGuid(const GUID& classGuid);

namespace devstore {

// One value of a driver key.
struct StoreValue {
  std::string name;
  DWORD type = REG_SZ;
  std::string text;   // REG_SZ / REG_EXPAND_SZ
  DWORD number = 0;   // REG_DWORD
  static StoreValue Text(std::string name, std::string text) { return {std::move(name), REG_SZ, std::move(text), 0}; }
  static StoreValue Number(std::string name, DWORD n) { return {std::move(name), REG_DWORD, {}, n}; }
};

// What a device (a simulated one, or a real modem on a tty) registers.
struct DeviceRegistration {
  std::string instanceId;               // "<enumerator>\<device id>\<instance>"
  std::string className;                // "Modem", "Net", "Ports", "USB" or a stored class
  std::vector<std::string> hardwareIds; // the first one first
  std::string description;              // DeviceDesc
  std::string friendlyName;             // FriendlyName; empty: the device has none
  std::vector<StoreValue> driverValues; // written to its driver key
  std::vector<GUID> interfaces;         // the device interface classes it exposes
  bool present = false;                 // present now (owned by this process)
  std::string presencePath;             // else: present while this file exists
};

// Adds or updates a device. A device already in the store keeps its driver key and its
// configuration flags. ERROR_INVALID_DEVINST_NAME for an id that is not three components,
// ERROR_INVALID_CLASS for an unknown class name, else a registry error.
LONG RegisterDevice(const DeviceRegistration& device);
// Sets or clears "present" (this process then owns the state). ERROR_NO_SUCH_DEVINST when
// the device is not in the store.
LONG SetDevicePresent(const std::string& instanceId, bool present);
// Removes the device, its driver key and its interfaces from the store.
LONG RemoveDevice(const std::string& instanceId);
// Restarts a device (a property change): its interfaces go and come back for the watchers.
LONG RestartDevice(const std::string& instanceId);

// The instance ids of the store in enumeration order, optionally only those of one class,
// or only the present ones.
std::vector<std::string> ListInstances(const std::optional<GUID>& classGuid, bool presentOnly);
bool DeviceExists(const std::string& instanceId);
bool IsPresent(const std::string& instanceId);
std::optional<GUID> DeviceClass(const std::string& instanceId);
// The restart count of a device (0 when none).
DWORD Restarts(const std::string& instanceId);

// Reads a value of the instance key: REG_SZ, REG_MULTI_SZ or REG_DWORD as stored (raw bytes,
// texts with their terminators). ERROR_NO_SUCH_DEVINST, or ERROR_FILE_NOT_FOUND when the
// value is missing.
LONG ReadInstanceValue(const std::string& instanceId, const char* name, DWORD* type, std::string* data);
// Writes a value of the instance key (one change).
LONG WriteInstanceValue(const std::string& instanceId, const char* name, DWORD type, const std::string& data);
// The configuration flags (0 when the value is missing; false when it is not a DWORD or the
// device is missing) and a change of them in one step.
bool ReadConfigFlags(const std::string& instanceId, DWORD* flags);
LONG UpdateConfigFlags(const std::string& instanceId, DWORD set, DWORD clear);

// The path below HKLM of the device's driver key ("SYSTEM\...\Class\{guid}\0000"); empty
// when the device has none.
std::string DriverKeyPath(const std::string& instanceId);
std::string InstanceKeyPath(const std::string& instanceId);

// A device interface: its symbolic path ("\\?\pcmcia#...#{guid}") and class.
struct DeviceInterface {
  std::string path;
  GUID interfaceClass;
  std::string instanceId;
};
// The interfaces of the store (of one class, or all), optionally of one device.
std::vector<DeviceInterface> ListInterfaces(const std::optional<GUID>& interfaceClass,
                                            const std::string& instanceId = {});
// The interface behind a symbolic path (compared without case).
std::optional<DeviceInterface> FindInterface(const std::string& path);

// The presence paths of the registered devices (for the watchers).
std::vector<std::string> PresencePaths();

// The plain listing: the devices of a class (by name) with their names.
struct DeviceSummary {
  std::string instanceId;
  std::string friendlyName;  // empty when the device has none
  std::string description;
  bool present = false;
};
std::vector<DeviceSummary> ListDevices(const std::string& className, bool presentOnly);

// In-process re-enumeration: simulated devices add a step that registers them again when
// they are there (after a removal); a root re-enumeration runs every step. The id removes it.
using Enumerator = std::function<void()>;
std::uint64_t AddEnumerator(Enumerator step);
void RemoveEnumerator(std::uint64_t id);
void Reenumerate();

}  // namespace devstore
}  // namespace platform
