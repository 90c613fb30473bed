// Devices opened by interface name: the card's control interface, data channel and
// passthrough interface. The device map (section [Devices] of QORWW_ROOT/devices.ini)
// names for each interface a serial tty path (a real modem) or "sim" (the simulated
// card of sim/); a name that is not in the map does not open. Without a devices.ini
// the default map sends qorww_CTRL0, qorww_LOG0 and qorww_PASSTHRU0 to the simulated card.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The serial time-outs of a device, in milliseconds, as Windows keeps them.
struct CommTimeouts {
  uint32_t readIntervalTimeout = 0;
  uint32_t readTotalTimeoutMultiplier = 0;
  uint32_t readTotalTimeoutConstant = 0;
  uint32_t writeTotalTimeoutMultiplier = 0;
  uint32_t writeTotalTimeoutConstant = 0;
};

// Read interval MAXDWORD with both read totals 0: a read returns at once with what has arrived.
inline constexpr uint32_t kMaxDword = 0xFFFFFFFFu;

class Device {
 public:
  virtual ~Device() = default;

  // Reads what has arrived, waiting as the comm time-outs say. Returns the byte count
  // (0: nothing arrived in time), or -1 when the device failed: end of file, hang-up,
  // pulled card or closed handle.
  virtual long Read(void* buffer, size_t size) = 0;
  // Waits (poll) up to timeoutMs of real time for bytes to read. True when a Read would
  // not block: bytes are there, or the device failed (the Read then reports it).
  virtual bool WaitReadable(int timeoutMs) = 0;
  // Returns the byte count written, or -1 on failure.
  virtual long Write(const void* data, size_t size) = 0;
  // Driver I/O control: true when the driver accepted it; *bytesReturned gets the
  // number of bytes answered in `out` (0 when the control failed). A plain tty answers
  // every code as not supported (false).
  virtual bool IoControl(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                         uint32_t* bytesReturned) = 0;
  virtual bool GetCommTimeouts(CommTimeouts* out) = 0;
  virtual bool SetCommTimeouts(const CommTimeouts& in) = 0;
  // Idempotent. Safe while another thread is in Read or WaitReadable: that call returns
  // promptly with a failure.
  virtual void Close() = 0;
};

// Opens a device by name ("\\.\" in front is stripped). Opens are exclusive. Returns null
// when the name is not mapped, the device is missing or already open; *error then gets
// an errno value (ENOENT not mapped or missing, EBUSY already open).
std::unique_ptr<Device> OpenDevice(std::string_view name, int* error = nullptr);

// The simulated card's side: sim/ installs the factory that opens an interface name
// mapped to "sim". Without one, such names do not open.
using SimDeviceFactory = std::function<std::unique_ptr<Device>(const std::string& interfaceName, int* error)>;
void SetSimDeviceFactory(SimDeviceFactory factory);

}  // namespace platform
