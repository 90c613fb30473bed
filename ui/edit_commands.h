// The Edit-menu commands on the focused edit control: Cut, Copy, Paste, Select All, Undo
// and Delete, and their menu-item states.
#pragma once

class wxUpdateUIEvent;
class wxWindow;

namespace ui {

// Command ids of the Edit menu (the Windows numbers).
enum : int {
  ID_EDIT_COPY = 57634,
  ID_EDIT_CUT = 57635,
  ID_EDIT_PASTE = 57637,
  ID_EDIT_SELECT_ALL = 57642,
  ID_EDIT_UNDO = 57643,
  ID_EDIT_DELETE = 32846,
};

// An edit control: a text control, or a combo box whose field can be typed into.
bool IsEditControl(wxWindow* window);
bool IsFocusEdit();
// The focused edit control has a non-empty selection.
bool FocusEditHasSelection();

// Commands are taken by their Windows numbers or by their menu items' wx ids
// (command_ids.h).
//
// Runs command `id` on the edit control (other ids, and a window that is no edit, do
// nothing). Delete with nothing selected deletes the character after the caret, and
// nothing at the end of the text.
void DoEditCommand(wxWindow* edit, int id);

// The state of an Edit-menu item for the focused edit control: Delete with a selection or
// a character after the caret, Cut and Copy with a selection, Paste with text on the
// clipboard, Select All always, Undo when the control can undo; every item disabled when
// the focus is no edit control.
void UpdateEditCommandUI(wxUpdateUIEvent& event);

void SelectAllInFocusEdit();
void UpdateSelectAllUI(wxUpdateUIEvent& event);

}  // namespace ui
