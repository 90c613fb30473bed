// The SetupDi calls over the device store (device_store.h), as the device tools, the modem
// search, the WLAN adapter search and the device-name look-up use them. Texts are UTF-8.
// A call that fails returns FALSE (or INVALID_HANDLE_VALUE) and leaves its reason in
// platform::GetLastError (the Windows error numbers).
//
// A device information set is a snapshot of which devices matched when it was made; their
// properties are read from the store at each call. A set's handle is never reused: a
// handle used after SetupDiDestroyDeviceInfoList, or one that was never made, fails with
// ERROR_INVALID_HANDLE; an index past the end gives ERROR_NO_MORE_ITEMS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/last_error.h"
#include "platform/message_target.h"
#include "platform/registry.h"
#include "platform/setupapi/device_store.h"
#include "platform/setupapi/guid.h"

namespace platform {

using BOOL = int;
using BYTE = std::uint8_t;
using DEVINST = DWORD;
using DI_FUNCTION = DWORD;

struct DeviceInfoSetHandle;
using HDEVINFO = DeviceInfoSetHandle*;
inline HDEVINFO const INVALID_DEVINFO_HANDLE = reinterpret_cast<HDEVINFO>(~std::uintptr_t{0});
inline HKEY const INVALID_KEY_HANDLE = reinterpret_cast<HKEY>(~std::uintptr_t{0});

// SetupDiGetClassDevs flags.
inline constexpr DWORD DIGCF_DEFAULT = 0x01;
inline constexpr DWORD DIGCF_PRESENT = 0x02;
inline constexpr DWORD DIGCF_ALLCLASSES = 0x04;
inline constexpr DWORD DIGCF_PROFILE = 0x08;
inline constexpr DWORD DIGCF_DEVICEINTERFACE = 0x10;

// Registry properties.
inline constexpr DWORD SPDRP_DEVICEDESC = 0x00;
inline constexpr DWORD SPDRP_HARDWAREID = 0x01;
inline constexpr DWORD SPDRP_CLASS = 0x07;
inline constexpr DWORD SPDRP_CLASSGUID = 0x08;
inline constexpr DWORD SPDRP_DRIVER = 0x09;
inline constexpr DWORD SPDRP_CONFIGFLAGS = 0x0A;
inline constexpr DWORD SPDRP_FRIENDLYNAME = 0x0C;

// Class-installer functions and state changes.
inline constexpr DI_FUNCTION DIF_REMOVE = 0x05;
inline constexpr DI_FUNCTION DIF_PROPERTYCHANGE = 0x12;
inline constexpr DWORD DICS_ENABLE = 1;
inline constexpr DWORD DICS_DISABLE = 2;
inline constexpr DWORD DICS_PROPCHANGE = 3;
inline constexpr DWORD DICS_FLAG_GLOBAL = 1;
inline constexpr DWORD DICS_FLAG_CONFIGSPECIFIC = 2;

// SetupDiOpenDevRegKey key types.
inline constexpr DWORD DIREG_DEV = 1;
inline constexpr DWORD DIREG_DRV = 2;

// Interface flags.
inline constexpr DWORD SPINT_ACTIVE = 1;

struct SP_DEVINFO_DATA {
  DWORD cbSize = sizeof(SP_DEVINFO_DATA);
  GUID ClassGuid;
  DWORD DevInst = 0;
  std::uintptr_t Reserved = 0;
};

struct SP_DEVICE_INTERFACE_DATA {
  DWORD cbSize = sizeof(SP_DEVICE_INTERFACE_DATA);
  GUID InterfaceClassGuid;
  DWORD Flags = 0;
  std::uintptr_t Reserved = 0;
};

// Followed in the caller's buffer by the path (terminated): DevicePath is its first byte.
struct SP_DEVICE_INTERFACE_DETAIL_DATA {
  DWORD cbSize;
  char DevicePath[1];
};
inline constexpr size_t kInterfaceDetailPathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA, DevicePath);

struct SP_CLASSINSTALL_HEADER {
  DWORD cbSize = sizeof(SP_CLASSINSTALL_HEADER);
  DI_FUNCTION InstallFunction = 0;
};

struct SP_PROPCHANGE_PARAMS {
  SP_CLASSINSTALL_HEADER ClassInstallHeader;
  DWORD StateChange = 0;
  DWORD Scope = 0;
  DWORD HwProfile = 0;
};

// Sets: a class (GUID; with DIGCF_DEVICEINTERFACE an interface class), or every class with
// DIGCF_ALLCLASSES; DIGCF_PRESENT keeps the present devices only. `enumerator` (may be
// null) keeps those whose instance id starts with that enumerator.
HDEVINFO SetupDiGetClassDevs(const GUID* classGuid, const char* enumerator, TargetHandle parent, DWORD flags);
HDEVINFO SetupDiCreateDeviceInfoList(const GUID* classGuid, TargetHandle parent);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);
BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* data);

// The instance id; `size` in bytes with the terminator; too small: ERROR_INSUFFICIENT_BUFFER
// and *required (may be null) gets the size needed.
BOOL SetupDiGetDeviceInstanceId(HDEVINFO set, const SP_DEVINFO_DATA* data, char* id, DWORD size, DWORD* required);
// A registry property, raw, as Windows gives it (texts terminated, multi-strings doubly).
// A property the device does not have: ERROR_INVALID_DATA.
BOOL SetupDiGetDeviceRegistryProperty(HDEVINFO set, const SP_DEVINFO_DATA* data, DWORD property, DWORD* type,
                                      BYTE* buffer, DWORD size, DWORD* required);
// Writes SPDRP_CONFIGFLAGS (a DWORD), SPDRP_FRIENDLYNAME or SPDRP_DEVICEDESC.
BOOL SetupDiSetDeviceRegistryProperty(HDEVINFO set, const SP_DEVINFO_DATA* data, DWORD property,
                                      const BYTE* buffer, DWORD size);
// The device's key: DIREG_DRV its driver key, DIREG_DEV its "Device Parameters" key.
// INVALID_KEY_HANDLE with ERROR_KEY_DOES_NOT_EXIST when it has none. Close with RegCloseKey.
HKEY SetupDiOpenDevRegKey(HDEVINFO set, const SP_DEVINFO_DATA* data, DWORD scope, DWORD hwProfile, DWORD keyType,
                          REGSAM access);

// Class names and GUIDs.
BOOL SetupDiClassGuidsFromName(const char* className, GUID* guids, DWORD size, DWORD* required);
BOOL SetupDiClassNameFromGuid(const GUID* classGuid, char* name, DWORD size, DWORD* required);

// Device interfaces. With `data` null the set's every device is looked at.
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, const SP_DEVINFO_DATA* data, const GUID* interfaceClass, DWORD index,
                                 SP_DEVICE_INTERFACE_DATA* out);
// Adds the device behind an interface path to the set. ERROR_NO_SUCH_DEVICE_INTERFACE when
// the store has no such interface.
BOOL SetupDiOpenDeviceInterface(HDEVINFO set, const char* path, DWORD flags, SP_DEVICE_INTERFACE_DATA* out);
// The interface's path into `detail` (its cbSize must be sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA));
// `device` (may be null) gets its device. With no buffer: ERROR_INSUFFICIENT_BUFFER, *required
// set and `device` filled, as Windows answers the size query.
BOOL SetupDiGetDeviceInterfaceDetail(HDEVINFO set, const SP_DEVICE_INTERFACE_DATA* ifc,
                                     SP_DEVICE_INTERFACE_DETAIL_DATA* detail, DWORD size, DWORD* required,
                                     SP_DEVINFO_DATA* device);

// Class installer: DIF_REMOVE removes the device from the store; DIF_PROPERTYCHANGE applies
// the parameters set with SetupDiSetClassInstallParams (DICS_PROPCHANGE restarts the
// device; DICS_ENABLE and DICS_DISABLE clear and set CONFIGFLAG_DISABLED).
BOOL SetupDiCallClassInstaller(DI_FUNCTION function, HDEVINFO set, const SP_DEVINFO_DATA* data);
BOOL SetupDiSetClassInstallParams(HDEVINFO set, const SP_DEVINFO_DATA* data, const SP_CLASSINSTALL_HEADER* params,
                                  DWORD size);
BOOL SetupDiChangeState(HDEVINFO set, const SP_DEVINFO_DATA* data);

// Copies an INF into the Windows INF folder (QORWW_ROOT/windows/Inf) as the first free
// oemN.inf, with its precompiled oemN.PNF beside it; an INF already there with the same
// contents is not copied again (its name is answered). `dest` gets the full path and
// *destFilePart (may be null) points at its file name. Refused with
// TRUST_E_SUBJECT_FORM_UNKNOWN while unsigned INFs are refused (below) and the INF names no
// catalog file ("CatalogFile" in [Version]) that exists beside it. A `dest` buffer too small
// for the answer gives ERROR_INSUFFICIENT_BUFFER (and *required); a new copy is then not made.
inline constexpr DWORD SPOST_NONE = 0;
inline constexpr DWORD SPOST_PATH = 1;
inline constexpr DWORD SPOST_URL = 2;
inline constexpr DWORD SP_COPY_REPLACEONLY = 0x0000002;
inline constexpr DWORD SP_COPY_NOOVERWRITE = 0x0000008;
BOOL SetupCopyOEMInf(const char* source, const char* mediaLocation, DWORD mediaType, DWORD copyStyle, char* dest,
                     DWORD destSize, DWORD* required, char** destFilePart);
// Unsigned INFs are refused while this is on: set by a call, or at start by the environment
// variable QORWW_REFUSE_UNSIGNED_INF=1.
void SetRefuseUnsignedInf(bool refuse);
bool RefuseUnsignedInf();

// Installs the INF (a path; a Windows path text is resolved) as the driver of every present
// device that has `hardwareId` among its hardware ids (without case): its driver key gets
// InfPath (the INF's file name) and MatchingDeviceId, CONFIGFLAG_REINSTALL is cleared.
// ERROR_FILE_NOT_FOUND for a missing INF, ERROR_NO_SUCH_DEVINST when no present device has
// the id. *rebootRequired (may be null) is always FALSE.
inline constexpr DWORD INSTALLFLAG_FORCE = 0x1;
BOOL UpdateDriverForPlugAndPlayDevices(TargetHandle parent, const char* hardwareId, const char* infPath, DWORD flags,
                                       BOOL* rebootRequired);

// Text helpers over SetupDiGetDeviceRegistryProperty: a REG_SZ property, and a multi-string.
bool GetDeviceText(HDEVINFO set, const SP_DEVINFO_DATA* data, DWORD property, std::string* out);
bool GetDeviceStrings(HDEVINFO set, const SP_DEVINFO_DATA* data, DWORD property, std::vector<std::string>* out);

}  // namespace platform
