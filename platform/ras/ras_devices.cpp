#include "platform/ras/ras_devices.h"

#include <mutex>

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
  if (!source) return {};
  return source();
}

ScopedRasDevices::ScopedRasDevices(std::vector<RasDevice> devices) {
  SetRasDeviceSource([devices] { return devices; });
}

ScopedRasDevices::~ScopedRasDevices() { SetRasDeviceSource(nullptr); }

}  // namespace platform
