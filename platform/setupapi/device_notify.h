// Device arrival and removal as WM_DEVICECHANGE messages to registered message targets.
//
// A registration names a target and a device interface class (or every class). While any
// registration lives, a watch thread follows the device store (every change made through
// device_store.h, in any process) and the presence files of mapped ttys (inotify, no
// polling). When an interface's device becomes present, each matching target gets
// WM_DEVICECHANGE with DBT_DEVICEARRIVAL; when it goes, DBT_DEVICEREMOVECOMPLETE; a
// restarted device (a property change) goes and comes back. The long parameter is a
// broadcast id: GetDeviceBroadcast turns it into the record (the interface class and
// path) for the handler, as DEV_BROADCAST_DEVICEINTERFACE is read on Windows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/message_target.h"
#include "platform/setupapi/guid.h"

namespace platform {

inline constexpr std::uint32_t DBT_DEVICEARRIVAL = 0x8000;
inline constexpr std::uint32_t DBT_DEVICEREMOVECOMPLETE = 0x8004;
inline constexpr std::uint32_t DBT_DEVTYP_DEVICEINTERFACE = 0x00000005;

struct DeviceBroadcast {
  std::uint32_t deviceType = DBT_DEVTYP_DEVICEINTERFACE;
  GUID classGuid;
  std::string name;  // the interface path
};

using HDEVNOTIFY = std::uint64_t;  // 0: none

// `interfaceClass` null: every interface class (DEVICE_NOTIFY_ALL_INTERFACE_CLASSES). The
// devices present at this moment raise nothing. 0 for the null target.
HDEVNOTIFY RegisterDeviceNotification(TargetHandle recipient, const GUID* interfaceClass);
// False for an unknown or already removed registration. After it returns no further
// message of this registration is posted.
bool UnregisterDeviceNotification(HDEVNOTIFY notification);

// The record behind a message's long parameter; false when the id is unknown or so old
// that it has been dropped (the newest 256 are kept).
bool GetDeviceBroadcast(std::intptr_t lParam, DeviceBroadcast* out);

}  // namespace platform
