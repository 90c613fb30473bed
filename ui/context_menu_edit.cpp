/*
 * Hooks a text control's context menu event and pops up a menu that belongs to another window.
 * Attach sets `edit_` and the control's destruction clears it, so the handlers never use a dead
 * control.
 */
#include "ui/context_menu_edit.h"

#include <wx/app.h>

#include <memory>

#include "ui/menu_builder.h"
#include "ui/modal_loop.h"

namespace ui {

wxMenu* LoadEditContextMenu() { return LoadPopupMenu(kContextMenuId, kEditContextSubmenu); }

bool CContextMenuEdit::SubclassDlgItem(int id, wxWindow* dialog) {
  return dialog && Attach(dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id)));
}

bool CContextMenuEdit::Attach(wxTextCtrl* edit) {
  // One object serves one edit at a time: a second Attach fails until the first edit is destroyed.
  if (!edit || edit_) return false;
  edit_ = edit;
  edit_->Bind(wxEVT_CONTEXT_MENU, &CContextMenuEdit::OnContextMenu, this);
  edit_->Bind(wxEVT_DESTROY, &CContextMenuEdit::OnDestroy, this);
  return true;
}

void CContextMenuEdit::OnContextMenu(wxContextMenuEvent& event) {
  std::unique_ptr<wxMenu> menu(LoadEditContextMenu());
  if (!menu || !edit_) return;
  // The main window owns the menu and receives its commands; without one, the edit's own
  // top-level window does.
  wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  if (!owner) owner = wxGetTopLevelParent(edit_);
  if (!owner) return;
  wxPoint at = event.GetPosition();
  // A menu opened from the keyboard carries no position, so it appears at the edit's top left
  // corner.
  at = (at == wxDefaultPosition) ? owner->ScreenToClient(edit_->ClientToScreen(wxPoint(0, 0)))
                                 : owner->ScreenToClient(at);
  ModalLoopScope scope;
  owner->PopupMenu(menu.get(), at);
}

void CContextMenuEdit::OnDestroy(wxWindowDestroyEvent& event) {
  event.Skip();
  // Destroy events also propagate up from child windows; only the edit's own one counts.
  if (event.GetWindow() == edit_) edit_ = nullptr;
}

}  // namespace ui
