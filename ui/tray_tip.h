// The tray icon's picture and tip for the card's state (CMainFrame::UpdateTrayTip): a pure
// function over the state and the texts, and the frame's one call that shows the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CModemConfig;

namespace ui {

class CTrayIcon;

// What the document reports (CGuiDocUi::UpdateTrayTip).
struct TrayStatus {
  bool radioOn = false;
  int signalBars = 0;       // 0 to 5; more counts as 5
  int coverage = 6;         // string list 32882; 6 (and anything outside 0-6): no status data
  int registration = 0;     // 1 home, 5 roaming
  int connectionState = 0;  // string list 32883; 1 connected
  std::string connectionName;
};

// What the tip depends on besides the state.
struct TrayTipContext {
  bool neverDisplayNoService = false;  // "No Service" reads as "Searching..."
  bool csdConnection = false;          // the connection is a stored one of type CSD
  bool lineBreak = true;               // Windows major version above 4: "\r\n", else " - "
};

// The texts, from the resource library.
struct TrayTipTexts {
  std::vector<std::string> coverage;      // 32882
  std::vector<std::string> registration;  // 32881: Home, Roaming
  std::vector<std::string> connection;    // 32883: Not Connected, Connected to
  std::string csd;                        // 32987, HSCSD wording removed where unsupported
  std::string radioOff;                   // 32887
};
TrayTipTexts LoadTrayTipTexts(bool supportHscsd);

struct TrayTip {
  uint32_t icon = 0;
  std::string tip;  // not yet cut to the tray's tip length
};

TrayTip ComputeTrayTip(const TrayStatus& status, const TrayTipContext& context, const TrayTipTexts& texts);

// The frame's CGuiDocUi::UpdateTrayTip: computes the tip for this state with the
// configuration, the stored connection's type and the Windows version, and shows it.
void UpdateTrayTip(CTrayIcon& tray, const CModemConfig& config, const TrayStatus& status);

}  // namespace ui
