// The calling thread's last error, as the Windows calls that report failure by a false or
// invalid result leave it (the device store, the power and device notifications).
#pragma once

#include <cstdint>

namespace platform {

std::uint32_t GetLastError();
void SetLastError(std::uint32_t error);

}  // namespace platform
