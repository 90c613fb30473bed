// A walk over every device of the store, for the device operations.
#pragma once

#include <functional>
#include <string>

#include "platform/setupapi/setupapi.h"

// Calls `visit` for each device of a set of all devices of all classes, present or not,
// with its instance id; a device whose id cannot be read is skipped. False when the set
// cannot be taken.
bool DevMgr2KForEachDevice(
    const std::function<void(platform::HDEVINFO set, const platform::SP_DEVINFO_DATA& device,
                             const std::string& instanceId)>& visit);
