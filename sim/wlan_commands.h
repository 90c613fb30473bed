// rv40sim's "wlan" commands: the simulated WLAN adapter's knobs, typed by a person.
#pragma once

#include <string>

#include "sim/wlan_adapter.h"

namespace sim {

// The lines of rv40sim --help that describe the commands.
extern const char kWlanCommandHelp[];

// Runs the words after "wlan" (for example "rssi -70"). False for a command it does not
// know or bad arguments; *reply then holds the usage, else what to print (may be empty).
bool RunWlanCommand(WlanAdapter& wlan, const std::string& args, std::string* reply);

}  // namespace sim
