// A real card on ttys: Windows registers a plugged card's modem itself; here the device map
// names the tty that the card's control interface is on, and this registration puts the
// card's modem into the device store, present while that tty exists (a USB modem's tty
// comes and goes with the card). The simulated card registers its own devices.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry.h"

namespace platform {

// The device store's instance of a card on a tty.
inline constexpr const char* kMappedModemInstanceId = "ROOT\\QORWW_TTY_MODEM\\0000";

// When the device map sends `interfaceName` to a tty: registers (or updates) the modem with
// this friendly name and description, present while the tty's path exists, and returns
// ERROR_SUCCESS. ERROR_FILE_NOT_FOUND when the map sends the interface nowhere or to the
// simulated card (nothing is registered, and an earlier map's registration is removed);
// else the store's error.
LONG RegisterMappedModem(std::string_view interfaceName, const std::string& friendlyName);

}  // namespace platform
