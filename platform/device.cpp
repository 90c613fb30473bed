#include "platform/device.h"

#include <cerrno>
#include <mutex>

#include "platform/device_map.h"
#include "platform/device_tty.h"

namespace platform {
namespace {

std::mutex g_factoryMutex;
SimDeviceFactory& Factory() {
  static SimDeviceFactory factory;
  return factory;
}

}  // namespace

void SetSimDeviceFactory(SimDeviceFactory factory) {
  std::lock_guard<std::mutex> g(g_factoryMutex);
  Factory() = std::move(factory);
}

std::unique_ptr<Device> OpenDevice(std::string_view name, int* error) {
  int ignored = 0;
  if (!error) error = &ignored;
  *error = 0;
  if (name.substr(0, 4) == "\\\\.\\") name.remove_prefix(4);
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
