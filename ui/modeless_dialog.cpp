/*
 * Wires up dialogs that destroy themselves on close, and buttons whose handler does not skip the
 * event, which ends its processing there.
 */
#include "ui/modeless_dialog.h"

namespace ui {

void MakeSelfDeleting(wxDialog* dialog, int escapeId) {
  dialog->SetEscapeId(escapeId);
  dialog->Bind(wxEVT_CLOSE_WINDOW, [dialog](wxCloseEvent&) { dialog->Destroy(); });
}

void BindOwnButton(wxWindow* window, int id, std::function<void()> action) {
  if (wxWindow* button = window->FindWindow(id)) {
    button->Bind(wxEVT_BUTTON, [action = std::move(action)](wxCommandEvent&) { action(); });
  }
}

}  // namespace ui
