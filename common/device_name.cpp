#include "common/device_name.h"

#include "common/str_util.h"
#include "platform/setupapi/setupapi.h"

using namespace platform;

namespace {

// A name property into the 100-byte buffer of the look-up.
bool ReadName(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, std::string* name) {
  char buffer[100] = {0};
  std::string text;
  if (!GetDeviceText(set, device, property, &text)) return false;
  BoundedStrCopy(buffer, text.c_str(), sizeof buffer);
  *name = buffer;
  return true;
}

}  // namespace

bool GetDeviceFriendlyName(const std::string& interfacePath, std::string* name) {
  HDEVINFO set = SetupDiCreateDeviceInfoList(nullptr, kNullTarget);
  if (set == INVALID_DEVINFO_HANDLE) return false;
  bool found = false;
  SP_DEVICE_INTERFACE_DATA ifc;
  SP_DEVINFO_DATA device;
  if (SetupDiOpenDeviceInterface(set, interfacePath.c_str(), 0, &ifc)) {
    // Only the device's record is wanted: the size query's expected error is success.
    DWORD required = 0;
    if (SetupDiGetDeviceInterfaceDetail(set, &ifc, nullptr, 0, &required, &device) ||
        GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
      found = ReadName(set, &device, SPDRP_FRIENDLYNAME, name) || ReadName(set, &device, SPDRP_DEVICEDESC, name);
    }
  }
  SetupDiDestroyDeviceInfoList(set);
  return found;
}
