/*
 * Opens devices by interface name and gives overlapped requests their default handling. OpenDevice
 * strips the "\\.\" prefix, asks the named factories first and the device map second; the map
 * entry then leads to the installed simulator factory or to a tty. Each of the two registries has
 * its own mutex, and a factory is copied out under it and called after it is released, so a
 * factory may itself add or remove devices. An Overlapped is shared between the device's side,
 * which calls Start and Complete, and the caller, who collects the outcome through Result.
 */
#include "platform/device.h"

#include <cerrno>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/case_fold.h"
#include "platform/clock.h"
#include "platform/device_map.h"
#include "platform/device_tty.h"
#include "platform/last_error.h"
#include "platform/sync.h"

namespace platform {
namespace {

std::mutex g_factoryMutex;
// Built on first use, so a static initializer in another file can already install a factory.
SimDeviceFactory& Factory() {
  static SimDeviceFactory factory;
  return factory;
}

struct NamedDevice {
  std::uint64_t id;
  std::string name;
  NamedSimDeviceFactory factory;
};
std::mutex g_namedMutex;
std::vector<NamedDevice>& NamedDevices() {
  static std::vector<NamedDevice> devices;
  return devices;
}
// Guarded by g_namedMutex. Ids are not handed out again, so removing with an old id cannot hit a
// device added later.
std::uint64_t g_nextNamedId = 1;

// The factory of the newest named simulated device called `name`, if any.
std::optional<NamedSimDeviceFactory> FindNamed(std::string_view name) {
  std::lock_guard<std::mutex> g(g_namedMutex);
  const auto& devices = NamedDevices();
  // New devices are appended, so the backward search meets the newest first; once that one is
  // removed, an older one of the same name serves again.
  for (auto it = devices.rbegin(); it != devices.rend(); ++it) {
    if (EqualsNoCase(it->name, name)) return it->factory;
  }
  return std::nullopt;
}

}  // namespace

void Overlapped::Start() {
  std::lock_guard<std::mutex> g(m_);
  done_ = false;
  ok_ = false;
  bytes_ = 0;
  error_ = ERROR_IO_INCOMPLETE;
  if (event_) event_->Reset();
}

// The event is set with the lock held: a caller woken by it reads the result only after
// the lock is free, and may then free the object; nothing here touches it afterwards.
void Overlapped::Complete(bool ok, std::uint32_t bytes, std::uint32_t error) {
  std::lock_guard<std::mutex> g(m_);
  done_ = true;
  ok_ = ok;
  bytes_ = bytes;
  error_ = ok ? 0 : error;
  cv_.notify_all();
  if (event_) event_->Set();
}

bool Overlapped::Result(std::uint32_t* bytes, bool wait) {
  std::unique_lock<std::mutex> lock(m_);
  // An object that was never started has done_ true, so waiting on it does not block.
  if (wait) GetClock().WaitFor(lock, cv_, kInfinite, [&] { return done_; });
  if (!done_) {
    if (bytes) *bytes = 0;
    SetLastError(ERROR_IO_INCOMPLETE);
    return false;
  }
  if (bytes) *bytes = bytes_;
  if (!ok_) SetLastError(error_);
  return ok_;
}

bool Device::IoControlOverlapped(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                                 Overlapped* overlapped, uint32_t* bytesReturned) {
  uint32_t bytes = 0;
  SetLastError(ERROR_NOT_SUPPORTED);  // what a device that says nothing more leaves
  bool ok = IoControl(code, in, inSize, out, outSize, &bytes);
  // Taken straight after IoControl, because completing the request may run calls that change the
  // thread's last error; it is put back at the end.
  std::uint32_t error = ok ? 0 : GetLastError();
  if (!ok && error == ERROR_IO_PENDING) error = ERROR_NOT_SUPPORTED;  // a plain control never goes on
  if (overlapped) overlapped->Complete(ok, bytes, error);
  if (bytesReturned) *bytesReturned = bytes;
  SetLastError(error);
  return ok;
}

std::uint64_t AddNamedSimDevice(const std::string& name, NamedSimDeviceFactory factory) {
  std::string n = name.substr(0, 4) == "\\\\.\\" ? name.substr(4) : name;
  std::lock_guard<std::mutex> g(g_namedMutex);
  std::uint64_t id = g_nextNamedId++;
  NamedDevices().push_back({id, std::move(n), std::move(factory)});
  return id;
}

void RemoveNamedSimDevice(std::uint64_t id) {
  std::lock_guard<std::mutex> g(g_namedMutex);
  auto& devices = NamedDevices();
  for (auto it = devices.begin(); it != devices.end(); ++it) {
    if (it->id == id) {
      devices.erase(it);
      return;
    }
  }
}

void SetSimDeviceFactory(SimDeviceFactory factory) {
  std::lock_guard<std::mutex> g(g_factoryMutex);
  Factory() = std::move(factory);
}

std::unique_ptr<Device> OpenDevice(std::string_view name, int* error) {
  int ignored = 0;
  if (!error) error = &ignored;
  *error = 0;
  if (name.substr(0, 4) == "\\\\.\\") name.remove_prefix(4);
  if (!name.empty()) {
    // A matching name settles the open: when its factory fails, the map is not tried.
    if (std::optional<NamedSimDeviceFactory> named = FindNamed(name)) {
      std::unique_ptr<Device> device = (*named)(error);
      // A null device with no reason given becomes ENOENT, so a failed open does not report 0.
      if (!device && *error == 0) *error = ENOENT;
      if (device) *error = 0;
      return device;
    }
  }
  std::optional<DeviceMapEntry> entry = name.empty() ? std::nullopt : LookUpDevice(name);
  if (!entry) {
    *error = ENOENT;
    return nullptr;
  }
  std::unique_ptr<Device> device;
  if (entry->sim) {
    SimDeviceFactory factory;
    {
      std::lock_guard<std::mutex> g(g_factoryMutex);
      factory = Factory();
    }
    if (!factory) {
      *error = ENOENT;
      return nullptr;
    }
    device = factory(std::string(name), error);
  } else {
    device = OpenTtyDevice(entry->path, error);
  }
  if (!device && *error == 0) *error = ENOENT;
  if (device) *error = 0;
  return device;
}

}  // namespace platform
