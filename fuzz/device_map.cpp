// Fuzz target: the devices.ini mapping. The input is the file; each interface name of the
// card, and the input's first line as a name, is looked up.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/device_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::string_view name : {"qorww_CTRL0", "qorww_LOG0", "qorww_PASSTHRU0", "", "sim"}) {
    (void)platform::LookUpDeviceIn(text, name);
  }
  (void)platform::LookUpDeviceIn(text, text.substr(0, text.find('\n')));
  return 0;
}
