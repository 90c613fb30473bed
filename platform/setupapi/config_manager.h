// The Configuration Manager calls over the device store: device nodes by number, their
// status, re-enumeration and the wait for pending installations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry.h"

namespace platform {

using CONFIGRET = DWORD;
using DEVINST = DWORD;

inline constexpr CONFIGRET CR_SUCCESS = 0x00;
inline constexpr CONFIGRET CR_INVALID_POINTER = 0x03;
inline constexpr CONFIGRET CR_INVALID_FLAG = 0x04;
inline constexpr CONFIGRET CR_INVALID_DEVNODE = 0x05;
inline constexpr CONFIGRET CR_BUFFER_SMALL = 0x1A;
inline constexpr CONFIGRET CR_NO_SUCH_DEVNODE = 0x0D;

inline constexpr DWORD CM_LOCATE_DEVNODE_NORMAL = 0;
inline constexpr DWORD CM_LOCATE_DEVNODE_PHANTOM = 1;
inline constexpr DWORD CM_REENUMERATE_NORMAL = 0;
inline constexpr DWORD CM_REENUMERATE_SYNCHRONOUS = 1;

// Node status bits and problems.
inline constexpr DWORD DN_DRIVER_LOADED = 0x00000002;
inline constexpr DWORD DN_STARTED = 0x00000008;
inline constexpr DWORD DN_HAS_PROBLEM = 0x00000400;
inline constexpr DWORD CM_PROB_REINSTALL = 18;
inline constexpr DWORD CM_PROB_DISABLED = 22;

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD INFINITE = 0xFFFFFFFFu;

// The node number of an instance id (stable for the process; 1 is the root node) and back.
DEVINST DevInstOf(const std::string& instanceId);
std::optional<std::string> InstanceOfDevInst(DEVINST devInst);
inline constexpr DEVINST kRootDevInst = 1;

// A node by instance id (null: the root). NORMAL finds present devices only, PHANTOM any
// device of the store.
CONFIGRET CM_Locate_DevNode(DEVINST* devInst, const char* instanceId, DWORD flags);
// Status and problem of a present device: DN_DRIVER_LOADED | DN_STARTED, with DN_HAS_PROBLEM
// and CM_PROB_DISABLED or CM_PROB_REINSTALL from its configuration flags.
// CR_NO_SUCH_DEVNODE for a device that is not present (or gone).
CONFIGRET CM_Get_DevNode_Status(DWORD* status, DWORD* problem, DEVINST devInst, DWORD flags);
CONFIGRET CM_Get_Device_ID(DEVINST devInst, char* buffer, DWORD size, DWORD flags);
// Re-enumerates below a node; from the root every simulated device's step runs (it
// registers itself again when it is there). Always synchronous.
CONFIGRET CM_Reenumerate_DevNode(DEVINST devInst, DWORD flags);
// Device installation is done when a registration returns, so nothing is ever pending.
DWORD CMP_WaitNoPendingInstallEvents(DWORD timeoutMs);

}  // namespace platform
