// The main frame's tray icon: made (not yet shown) with the frame, shown from the first
// picture the card's start sets, given its menu mode as the program starts, runs and
// closes, its tip rebuilt at each status change of the document, and deleted by the final
// close or by a background start that hides the tray.
#include "ui/main_frame.h"
#include "ui/tray_backend.h"
#include "ui/tray_icon.h"
#include "ui/tray_tip.h"

void CMainFrame::TrayCreate() {
  if (tray_) return;
  tray_ = std::make_unique<ui::CTrayIcon>(ui::IDR_TRAYICON, ui::MakeTrayBackend());
  tray_->SetNotificationWnd(this);
}

void CMainFrame::TraySetIcon(uint32_t iconId) {
  TrayCreate();
  tray_->SetIcon(iconId);
}

void CMainFrame::TraySetIcon(uint32_t iconId, const std::string& tip) {
  TrayCreate();
  tray_->SetIconTip(iconId, tip);
}

void CMainFrame::TraySetMenuMode(int mode) {
  if (tray_) tray_->SetMenuMode(mode);
}

void CMainFrame::TrayRemove() { tray_.reset(); }

void CMainFrame::UpdateTrayTip(bool radioOn, int signalBars, int coverage, int registration, int connectionState,
                               const std::string& connectionName) {
  if (!tray_) return;
  ui::TrayStatus status;
  status.radioOn = radioOn;
  status.signalBars = signalBars;
  status.coverage = coverage;
  status.registration = registration;
  status.connectionState = connectionState;
  status.connectionName = connectionName;
  ui::UpdateTrayTip(*tray_, app_.config, status);
}
