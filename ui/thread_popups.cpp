#include "ui/thread_popups.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <vector>

#include "ui/modal_loop.h"

namespace ui {

void CloseThreadPopups() {
  std::vector<wxDialog*> targets = OpenModalDialogs();
  for (wxWindow* w : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(w);
    if (dialog && dialog->IsShown() && std::find(targets.begin(), targets.end(), dialog) == targets.end()) {
      targets.push_back(dialog);
    }
  }
  for (wxDialog* dialog : targets) {
    // Queued to the dialog itself: a dialog destroyed first takes its pending events along.
    auto* close = new wxCloseEvent(wxEVT_CLOSE_WINDOW, dialog->GetId());
    close->SetEventObject(dialog);
    close->SetCanVeto(false);
    wxQueueEvent(dialog, close);
  }
}

}  // namespace ui
