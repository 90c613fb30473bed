// The device map: which backend serves an interface name. Read from section [Devices]
// of QORWW_ROOT/devices.ini, one "name=target" line per interface, where the target is
// a tty path (a real modem) or "sim" (the simulated card). Names are compared without
// case; the first line for a name wins; one pair of enclosing double quotes is stripped
// from a target; lines starting with ";" or "#" are comments. Without a devices.ini the
// default map sends qorww_CTRL0, qorww_LOG0 and qorww_PASSTHRU0 to the simulated card.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct DeviceMapEntry {
  bool sim = false;   // served by the simulated card
  std::string path;   // else: the tty path
};

// The map entry for an interface name (without "\\.\"); nullopt when not mapped.
std::optional<DeviceMapEntry> LookUpDevice(std::string_view interfaceName);

// The map entry from the text of a devices.ini (for tests of the reader).
std::optional<DeviceMapEntry> LookUpDeviceIn(std::string_view iniText, std::string_view interfaceName);

}  // namespace platform
