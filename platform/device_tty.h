// The tty backend of platform::Device: a real modem's serial port. Opened raw (termios),
// without becoming the controlling terminal, and exclusively: TIOCEXCL against other
// openers and an advisory lock (flock) that also holds against a second open by a
// privileged process. I/O controls: IOCTL_SERIAL_GET_MODEMSTATUS (TIOCMGET, DCD in bit 0x80)
// and IOCTL_SERIAL_CLR_DTR (TIOCMBIC); every other code is not supported.
#pragma once

#include <memory>
#include <string>

#include "platform/device.h"

namespace platform {

inline constexpr uint32_t kIoctlSerialClrDtr = 0x1B0028;
inline constexpr uint32_t kIoctlSerialGetModemStatus = 0x1B0068;
inline constexpr uint32_t kSerialDcd = 0x80;  // MS_RLSD_ON

// Null on failure with *error set to the errno value (EBUSY when the tty is taken).
std::unique_ptr<Device> OpenTtyDevice(const std::string& path, int* error);

}  // namespace platform
