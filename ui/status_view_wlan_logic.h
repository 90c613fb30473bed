// What the status view's WLAN panel shows, worked out without a window from the readings
// of the WLAN radio control: the panel's mode, its level picture, icons, lines and tips,
// the packet lines, what the access-point list and its Refresh button do, and whether the
// radio button may be pressed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// The panel's modes.
enum WlanPanelMode : int {
  kWlanModeJoined = 0,     // adapter open, radio on, joined to a network
  kWlanModeSearching = 1,  // radio on but joined to none (or the adapter cannot be used)
  kWlanModeRadioOff = 2,
};

// The level pictures (bitmap 283): 0-5 the levels, 6 the radio switched off.
inline constexpr int kWlanLevelRadioOff = 6;

struct WlanPanelInput {
  bool open = false;      // the adapter can be used
  bool radioOff = false;  // the view's radio-off flag
  bool associated = false;
  int level = 0;          // RssiToLevel of the signal (read only when joined)
  bool wep = false;
  std::string ssid;
  uint32_t linkSpeed = 0;  // units of 100 bit/s
  uint32_t txPackets = 0;
  uint32_t rxPackets = 0;
  bool scanPending = false;
  bool accessPointsEmpty = true;  // the radio control's access-point list
  int32_t connectionState = 0;    // the document's (0: no connection)
  bool disableBridging = false;   // modems.ini DisableGprsWlanBridging
  std::vector<std::string> texts;  // string list 32951
  std::string sentFormat;          // the packet formats of the form
  std::string receivedFormat;
  std::string signalTip;    // string 32953
  std::string updatingText; // string 2531
};

struct WlanPanelState {
  int mode = kWlanModeSearching;
  bool notAssociated = true;
  int level = 0;
  bool connectedIcon = false;
  bool wepIcon = false;
  std::string firstLine;   // into 1199 and 1202
  std::string secondLine;  // into 1210
  std::string sent;        // 1169
  std::string received;    // 1170
  std::string signalTip;   // tool area 5
  std::string wepTip;      // tool area 7
  std::string linkTip;     // tool area 8
  std::string logoSsid;    // the SSID whose logo may show (empty: none)
  bool listShown = false;  // 1323, 1324 and 1113
  bool listEnabled = false;  // the list and Refresh
  bool clearList = false;    // a scan is pending: the rows go
  bool fillList = false;     // the rows are rebuilt from the adapter's list
  bool radioButtonEnabled = false;
};

// The mode alone (what decides whether the list is refilled before the lines are made).
int WlanMode(bool open, bool radioOff, bool associated);
WlanPanelState ComputeWlanPanel(const WlanPanelInput& in);

// The built-in texts, used when the resources' texts are not safe formats: the link text
// (item 0 of the texts) and the packet lines.
inline constexpr const char* kWlanLinkFormat = "Connected at %2.1f Mbps";
inline constexpr const char* kPacketsSentFormat = "Sent: %s Packets";
inline constexpr const char* kPacketsReceivedFormat = "Received: %s Packets";

}  // namespace ui
