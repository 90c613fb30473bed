// The name of the device behind a device-interface path (a device notification's name).
#pragma once

#include <string>

// True with the device's friendly name, or its device description when it has none (at
// most 99 bytes, cut at a character boundary); false when the path names no device of
// the device store or the device has neither.
bool GetDeviceFriendlyName(const std::string& interfacePath, std::string* name);
