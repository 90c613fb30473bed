/*
 * Opens the interface path in a temporary device information set, reads the name from the device
 * found there and destroys the set on success and failure alike.
 */
#include "ui/device_description.h"

#include "platform/setupapi/setupapi.h"

namespace ui {

bool GetDeviceDescription(const std::string& interfacePath, std::string* name) {
  platform::HDEVINFO set = platform::SetupDiCreateDeviceInfoList(nullptr, platform::kNullTarget);
  if (set == platform::INVALID_DEVINFO_HANDLE) return false;
  bool found = false;
  platform::SP_DEVICE_INTERFACE_DATA ifc{};
  ifc.cbSize = sizeof(ifc);
  platform::SP_DEVINFO_DATA device{};
  device.cbSize = sizeof(device);
  platform::DWORD required = 0;
  if (platform::SetupDiOpenDeviceInterface(set, interfacePath.c_str(), 0, &ifc)) {
    // Called without a buffer just to get `device` filled in, so its result is not checked.
    platform::SetupDiGetDeviceInterfaceDetail(set, &ifc, nullptr, 0, &required, &device);
    // A friendly name that exists but is empty also falls through to the description.
    found = (platform::GetDeviceText(set, &device, platform::SPDRP_FRIENDLYNAME, name) && !name->empty()) ||
            (platform::GetDeviceText(set, &device, platform::SPDRP_DEVICEDESC, name) && !name->empty());
  }
  platform::SetupDiDestroyDeviceInfoList(set);
  return found;
}

}  // namespace ui
