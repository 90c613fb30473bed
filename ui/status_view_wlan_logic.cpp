/*
 * Works out the WLAN panel from the readings alone. WlanMode picks the mode, the switch fills in
 * what that mode shows, and a common step then sets the list and its line when no network is
 * joined. Fields a mode leaves alone keep their WlanPanelState defaults, so the caller can apply
 * the whole result each time.
 */
#include "ui/status_view_wlan_logic.h"

#include "ui/display_text.h"
#include "ui/status_view_logic.h"

namespace ui {

namespace {

std::string Item(const std::vector<std::string>& texts, size_t index, const char* builtIn) {
  return index < texts.size() && !texts[index].empty() ? texts[index] : std::string(builtIn);
}

}  // namespace

int WlanMode(bool open, bool radioOff, bool associated) {
  // An adapter that cannot be used, with the radio-off flag clear, falls through to searching.
  if (open && !radioOff && associated) return kWlanModeJoined;
  return radioOff ? kWlanModeRadioOff : kWlanModeSearching;
}

WlanPanelState ComputeWlanPanel(const WlanPanelInput& in) {
  WlanPanelState out;
  out.mode = WlanMode(in.open, in.radioOff, in.associated);
  switch (out.mode) {
    case kWlanModeJoined:
      out.notAssociated = false;
      // A value out of range becomes 0, not the nearest level; 6 would otherwise select the
      // picture for a radio switched off.
      out.level = in.level < 0 || in.level > 5 ? 0 : in.level;
      out.connectedIcon = true;
      out.wepIcon = in.wep;
      out.wepTip = in.wep ? Item(in.texts, 3, "WEP encryption enabled") : std::string();
      out.firstLine = DisplayableText(in.ssid);
      // Speed comes in units of 100 bit/s, so 110000 * 0.0001 gives 11.0 Mbps.
      out.secondLine =
          RateLine(CheckedFormat(Item(in.texts, 0, kWlanLinkFormat), StatsFormat::kRate, kWlanLinkFormat),
                   in.linkSpeed * 0.0001);
      out.linkTip = out.secondLine;
      out.sent = CountLine(CheckedFormat(in.sentFormat, StatsFormat::kBytes, kPacketsSentFormat), in.txPackets);
      out.received =
          CountLine(CheckedFormat(in.receivedFormat, StatsFormat::kBytes, kPacketsReceivedFormat), in.rxPackets);
      out.logoSsid = in.ssid;
      out.signalTip = in.signalTip;
      break;
    case kWlanModeSearching:
      out.notAssociated = true;
      break;
    default:
      out.notAssociated = false;
      out.firstLine = Item(in.texts, 2, "Radio disabled");
      out.level = kWlanLevelRadioOff;
      out.signalTip = in.signalTip;
      break;
  }
  if (out.notAssociated) {
    out.listShown = true;
    if (in.scanPending) {
      out.clearList = true;
      out.firstLine = in.updatingText + "...";
    } else {
      out.listEnabled = true;
      out.fillList = true;
      out.firstLine = in.accessPointsEmpty ? Item(in.texts, 1, "No Network Available") : Item(in.texts, 4, "Not Connected");
    }
    out.secondLine.clear();
  }
  // During a connection the button stays usable only if bridging is not disabled.
  out.radioButtonEnabled = in.open && (in.connectionState == 0 || !in.disableBridging);
  return out;
}

}  // namespace ui
