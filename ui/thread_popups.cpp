/*
 * Collects the open modal dialogs, then the other shown ones, reverses only the modal part at the
 * front, and requests a forced close of each in that order.
 */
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
    // Modal dialogs are top-level windows too; the search keeps them from being listed twice.
    if (dialog && dialog->IsShown() && std::find(targets.begin(), targets.end(), dialog) == targets.end()) {
      targets.push_back(dialog);
    }
  }
  // Innermost first.
  std::reverse(targets.begin(), targets.begin() + static_cast<long>(OpenModalDialogs().size()));
  for (wxDialog* dialog : targets) RequestForcedClose(dialog);
}

}  // namespace ui
