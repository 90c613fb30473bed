// The main frame's share of the card's life: the card's start, the frame timers, the
// close request.
#include <wx/app.h>

#include "document/gui_doc.h"
#include "ui/main_frame.h"
#include "ui/thread_popups.h"

bool CMainFrame::StartCard(bool background) {
  if (doc_ == nullptr) return false;
  doc_->BeginInitialize(background);
  return true;
}

void CMainFrame::ShowMainWindow() { ActivateMainWindow(); }

void CMainFrame::OnClose(uintptr_t wParam) {
  ui::CloseThreadPopups();
  closeRequested_ = true;
  if (wParam == ZIRA_CLOSE_WPARAM) {
    forcedClose_ = true;
    return;
  }
  SaveWindowRect();
}

void CMainFrame::OnTimer(uint32_t timerId) {
  switch (timerId) {
    case IDT_STATE_DELAY:
      KillTimer(IDT_STATE_DELAY);
      if (doc_ && doc_->GetState() == GUIDOC_WAIT_PNP_COMPLETE) doc_->QueueEvent(GUIDOC_EV_PNP_CARD_INSERTED);
      break;
    default:
      break;
  }
}

void CMainFrame::PollCardNow() {}

CFirmwareUpdateAnswer CMainFrame::DlgFirmwareUpdate() { return {}; }
