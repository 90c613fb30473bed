// The name of the device behind a device interface path, as a device event names it: its
// friendly name, else its description.
#pragma once

#include <string>

namespace ui {

// False when the device store has no such interface or the device has neither name.
bool GetDeviceDescription(const std::string& interfacePath, std::string* name);

}  // namespace ui
