// Devices opened by interface name: the card's control interface, data channel and
// passthrough interface. The device map (section [Devices] of QORWW_ROOT/devices.ini)
// names for each interface a serial tty path (a real modem) or "sim" (the simulated
// card of sim/); a name that is not in the map does not open. Without a devices.ini
// the default map sends qorww_CTRL0, qorww_LOG0 and qorww_PASSTHRU0 to the simulated card.
// Simulated devices of their own (a network adapter's driver, opened by "\\.\" and its
// instance GUID) open by the name they add, whatever the map says.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class Event;

// Why an I/O control failed, as the thread's last error (platform/last_error.h) gives it.
inline constexpr std::uint32_t ERROR_INVALID_FUNCTION = 1;      // the device knows no such control code
inline constexpr std::uint32_t ERROR_NOT_READY = 21;            // the device cannot answer that now
inline constexpr std::uint32_t ERROR_NOT_SUPPORTED = 50;        // the device does not answer that request
inline constexpr std::uint32_t ERROR_OPERATION_ABORTED = 995;   // a pending request was cancelled
inline constexpr std::uint32_t ERROR_IO_INCOMPLETE = 996;       // an overlapped request still runs
inline constexpr std::uint32_t ERROR_IO_PENDING = 997;          // an overlapped request goes on
inline constexpr std::uint32_t ERROR_DEVICE_NOT_CONNECTED = 1167;
inline constexpr std::uint32_t ERROR_TIMEOUT = 1460;

// An overlapped request (what Windows keeps in an OVERLAPPED): the device completes it, at
// once or later, and then sets the caller's event (a manual-reset event, may be null). One
// request at a time per object; it must outlive its request (complete or cancelled).
class Overlapped {
 public:
  explicit Overlapped(Event* event = nullptr) : event_(event) {}
  Overlapped(const Overlapped&) = delete;
  Overlapped& operator=(const Overlapped&) = delete;

  // The device's side: the request goes on (the event is reset) ...
  void Start();
  // ... and ends: the result is kept and the event set.
  void Complete(bool ok, std::uint32_t bytes, std::uint32_t error);

  // The result: true with *bytes when the request succeeded; false with the last error set
  // (ERROR_IO_INCOMPLETE while it goes on and `wait` is false, ERROR_OPERATION_ABORTED once
  // it was cancelled, else the device's error; *bytes then holds what the device reported,
  // the size needed for ERROR_MORE_DATA). With `wait` it first waits (on platform::Clock)
  // for the end.
  bool Result(std::uint32_t* bytes, bool wait);

 private:
  std::mutex m_;
  std::condition_variable cv_;
  Event* event_;
  bool done_ = true;
  bool ok_ = false;
  std::uint32_t bytes_ = 0;
  std::uint32_t error_ = 0;
};

// GetOverlappedResult.
inline bool GetOverlappedResult(Overlapped& overlapped, std::uint32_t* bytes, bool wait) {
  return overlapped.Result(bytes, wait);
}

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
  // Waits (poll) up to timeoutMs of real time (-1: with no limit, until bytes come or the
  // device fails or is closed) for bytes to read. True when a Read would not block: bytes
  // are there, or the device failed (the Read then reports it).
  virtual bool WaitReadable(int timeoutMs) = 0;
  // Returns the byte count written, or -1 on failure.
  virtual long Write(const void* data, size_t size) = 0;
  // Driver I/O control: true when the driver accepted it; *bytesReturned gets the
  // number of bytes answered in `out` (0 when the control failed, except that a device
  // answering ERROR_MORE_DATA gives the size it needs). A device that says why it failed
  // sets the last error. A plain tty answers every code as not supported (false).
  virtual bool IoControl(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                         uint32_t* bytesReturned) = 0;
  // Overlapped I/O control. True: done at once (as IoControl; `overlapped` is complete and
  // its event set). False with last error ERROR_IO_PENDING: the request goes on and the
  // device completes `overlapped` later (the buffers must stay valid until then); false
  // with another last error: it failed at once. Unless a device overrides it, the control
  // runs as IoControl and is always done at once.
  virtual bool IoControlOverlapped(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                                   Overlapped* overlapped, uint32_t* bytesReturned);
  // Cancels the pending requests of this handle: each completes with ERROR_OPERATION_ABORTED
  // before CancelIo returns, and the device touches their buffers no more. A synchronous
  // IoControl that waits on the device returns with that error too.
  virtual bool CancelIo() { return true; }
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

// A simulated device of its own name (compared without case, without "\\.\"): OpenDevice
// asks its factory before it looks at the map. The newest of two with one name serves it.
// Returns the id that RemoveNamedSimDevice takes; an open that starts after the removal
// no longer reaches the factory.
using NamedSimDeviceFactory = std::function<std::unique_ptr<Device>(int* error)>;
std::uint64_t AddNamedSimDevice(const std::string& name, NamedSimDeviceFactory factory);
void RemoveNamedSimDevice(std::uint64_t id);

}  // namespace platform
