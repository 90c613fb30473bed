#include "platform/ras/ras_devices.h"

#include <mutex>

#include "platform/setupapi/device_store.h"

namespace platform {
namespace {

std::mutex g_mutex;
RasDeviceSource g_source;

}  // namespace

void SetRasDeviceSource(RasDeviceSource source) {
  std::lock_guard<std::mutex> g(g_mutex);
  g_source = std::move(source);
}

std::vector<RasDevice> ListRasDevices() {
  RasDeviceSource source;
  {
    std::lock_guard<std::mutex> g(g_mutex);
    source = g_source;
  }
  if (source) return source();
  // The default: the present modems of the device store, by friendly name. They dial over
  // the card's data channel.
  std::vector<RasDevice> devices;
  for (const devstore::DeviceSummary& modem : devstore::ListDevices("Modem", true)) {
    if (modem.friendlyName.empty()) continue;
    RasDevice device;
    device.name = modem.friendlyName;
    devices.push_back(std::move(device));
  }
  return devices;
}

ScopedRasDevices::ScopedRasDevices(std::vector<RasDevice> devices) {
  SetRasDeviceSource([devices] { return devices; });
}

ScopedRasDevices::~ScopedRasDevices() { SetRasDeviceSource(nullptr); }

}  // namespace platform
