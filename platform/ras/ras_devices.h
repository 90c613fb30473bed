// The devices remote access can dial through: the modems of the device store, by friendly
// name, each with the interface (platform/device) that carries its data calls. The list
// comes from one source function: by default the present modems of the device store,
// tests install their own list.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct RasDevice {
  std::string type = "modem";         // RASDT_Modem
  std::string name;                   // the friendly name, compared exactly
  std::string port = "qorww_LOG0";    // the data channel opened to dial
};

using RasDeviceSource = std::function<std::vector<RasDevice>()>;

// Replaces the source (an empty function restores the default). Thread-safe.
void SetRasDeviceSource(RasDeviceSource source);
std::vector<RasDevice> ListRasDevices();

// Installs a fixed device list for the life of the object (tests).
class ScopedRasDevices {
 public:
  explicit ScopedRasDevices(std::vector<RasDevice> devices);
  ~ScopedRasDevices();
  ScopedRasDevices(const ScopedRasDevices&) = delete;
  ScopedRasDevices& operator=(const ScopedRasDevices&) = delete;
};

}  // namespace platform
