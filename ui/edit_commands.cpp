/*
 * Runs the Edit-menu commands on text controls and typeable combo boxes and works out the matching
 * menu states. Both paths go through AsEdit, which turns a window into the shared wxTextEntry
 * interface or into null. DoEditCommand acts on the window it is given, while the update functions
 * look up the focused window at each call, so no state is kept between calls.
 */
#include "ui/edit_commands.h"

#include <wx/combobox.h>
#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "ui/command_ids.h"

namespace ui {

namespace {

// A null window passes through both casts as null, so FocusEdit can hand over FindFocus's result
// untested when nothing has the focus.
wxTextEntry* AsEdit(wxWindow* window) {
  if (auto* text = dynamic_cast<wxTextCtrl*>(window)) return text;
  if (auto* combo = dynamic_cast<wxComboBox*>(window)) {
    if (!combo->HasFlag(wxCB_READONLY)) return combo;
  }
  return nullptr;
}

wxTextEntry* FocusEdit() { return AsEdit(wxWindow::FindFocus()); }

// With no selection both ends are the caret position, so equal ends mean that nothing is selected.
bool HasSelection(wxTextEntry* edit) {
  long from = 0;
  long to = 0;
  edit->GetSelection(&from, &to);
  return from != to;
}

}  // namespace

bool IsEditControl(wxWindow* window) { return AsEdit(window) != nullptr; }
bool IsFocusEdit() { return FocusEdit() != nullptr; }

bool FocusEditHasSelection() {
  wxTextEntry* edit = FocusEdit();
  return edit && HasSelection(edit);
}

void DoEditCommand(wxWindow* window, int id) {
  wxTextEntry* edit = AsEdit(window);
  if (!edit) return;
  switch (FromWxCommandId(id)) {
    case ID_EDIT_CUT:
      edit->Cut();
      break;
    case ID_EDIT_COPY:
      edit->Copy();
      break;
    case ID_EDIT_PASTE:
      edit->Paste();
      break;
    case ID_EDIT_SELECT_ALL:
      edit->SelectAll();
      break;
    case ID_EDIT_UNDO:
      edit->Undo();
      break;
    case ID_EDIT_DELETE: {
      // Tested first, so that Delete leaves the text of a read-only control alone.
      if (!edit->IsEditable()) break;
      long from = 0;
      long to = 0;
      edit->GetSelection(&from, &to);
      // In "abc" with the caret at 1, both ends are 1 and the last position is 3, so the range
      // becomes 1 to 2 and "b" goes; with the caret at 3 nothing is removed.
      if (from == to) {
        if (from >= edit->GetLastPosition()) break;
        to = from + 1;
      }
      edit->Remove(from, to);
      break;
    }
    default:
      break;
  }
}

void UpdateEditCommandUI(wxUpdateUIEvent& event) {
  wxTextEntry* edit = FocusEdit();
  if (!edit) {
    event.Enable(false);
    return;
  }
  switch (FromWxCommandId(event.GetId())) {
    case ID_EDIT_DELETE: {
      long from = 0;
      long to = 0;
      edit->GetSelection(&from, &to);
      event.Enable(from != to || edit->GetInsertionPoint() < edit->GetLastPosition());
      break;
    }
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
      event.Enable(HasSelection(edit));
      break;
    case ID_EDIT_PASTE:
      event.Enable(edit->CanPaste());
      break;
    case ID_EDIT_SELECT_ALL:
      event.Enable(true);
      break;
    case ID_EDIT_UNDO:
      event.Enable(edit->CanUndo());
      break;
    // Leaves the event as it came for an id that has no rule here.
    default:
      break;
  }
}

void SelectAllInFocusEdit() {
  if (wxTextEntry* edit = FocusEdit()) edit->SelectAll();
}

void UpdateSelectAllUI(wxUpdateUIEvent& event) { event.Enable(IsFocusEdit()); }

}  // namespace ui
