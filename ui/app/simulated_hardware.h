// The simulated card and WLAN adapter inside the manager, for a machine without the card:
// installed when the device map sends the card's control interface to the simulated card.
#pragma once

// When the device map sends qorww_CTRL0 to the simulated card (no devices.ini under
// QORWW_ROOT, or its entry says sim): installs the card (plugged in, a present modem and
// network adapter in the device store) and the WLAN adapter for the whole run, and gives
// the automation channel their commands (sim/card_commands.h; "wlan ..." for the adapter).
// False when the card's interfaces go elsewhere (nothing is installed).
bool InstallSimulatedHardware();
