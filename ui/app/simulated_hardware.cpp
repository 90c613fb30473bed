/*
 * Decides from the device map whether the process runs on simulated hardware, and if so installs
 * the card, its devices and the WLAN adapter in that order and routes the simulated card's
 * commands to them.
 */
#include "ui/app/simulated_hardware.h"

#include <string_view>

#include "common/debug_trace.h"
#include "platform/device_map.h"
#include "sim/card.h"
#include "sim/card_commands.h"
#include "sim/card_devices.h"
#include "sim/wlan_adapter.h"
#include "sim/wlan_commands.h"
#include "ui/gui_app.h"

namespace {

constexpr const char* kControlInterface = "qorww_CTRL0";

}  // namespace

bool InstallSimulatedHardware() {
  const auto entry = platform::LookUpDevice(kControlInterface);
  if (!entry || !entry->sim) return false;
  sim::Card& card = sim::InstallCard();
  // For the whole run, as the card: the devices leave the store's present ones when the
  // process ends.
  static auto* devices = new sim::CardDevices(card);
  // Only traced: the run goes on and the function still returns true.
  if (devices->Result() != 0) DebugTrace("qorwwmgr: the simulated card is not in the device store (%ld)", static_cast<long>(devices->Result()));
  sim::WlanAdapter& wlan = sim::InstallWlanAdapter();
  CGuiApp::SetSimulatedCardHook([&card, &wlan](const std::string& line, std::string* reply) {
    constexpr std::string_view kWlan = "wlan";
    const std::string_view text(line);
    // The word must stand alone or be followed by a blank: "wlan x" passes " x" on, while "wlanx"
    // goes to the card.
    if (text == kWlan || text.rfind("wlan ", 0) == 0)
      return sim::RunWlanCommand(wlan, std::string(text.substr(kWlan.size())), reply);
    return sim::RunCardCommand(card, line, reply);
  });
  DebugTrace("qorwwmgr: running on the simulated card");
  return true;
}
