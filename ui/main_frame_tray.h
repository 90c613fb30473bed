// The main frame's hand-over to the notification-area icon: the icon and its tip, the menu
// mode, the tip that the document's status gives, and the icon's removal. Until the tray
// icon's own window comes, these bodies keep what was asked (the frame's tests read it) and
// show nothing.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

struct TrayRecord {
  bool present = false;  // created and not removed
  uint32_t iconId = 0;   // 199 normal, 278 waiting or safe to stop
  std::string tip;
  int menuMode = 0;      // 0 normal, 1 background, 2 busy
};

// The icon is created (menu and tip resource 1161) when none exists.
void TrayCreate();
void TraySetIcon(uint32_t iconId, const std::string& tip);
void TraySetMenuMode(int mode);
// Removes and deletes the icon.
void TrayRemove();
// CMainFrame::UpdateTrayTip: the picture and tip that the document's status gives.
void TrayUpdateTip(bool radioOn, int signalBars, int coverage, int registration, int connectionState,
                   const std::string& connectionName);
const TrayRecord& TrayState();

}  // namespace ui
