// CContextMenuEdit: an edit control (the read-only fields of the messages view) whose
// context menu is the resource library's edit menu (the third submenu of menu 130: Copy and
// Select All). The menu's commands go to the application's main window, which runs them on
// the focused edit.
#pragma once

#include <wx/event.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace ui {

inline constexpr uint32_t kContextMenuId = 130;
inline constexpr size_t kEditContextSubmenu = 2;

class CContextMenuEdit : public wxEvtHandler {
 public:
  CContextMenuEdit() = default;
  CContextMenuEdit(const CContextMenuEdit&) = delete;
  CContextMenuEdit& operator=(const CContextMenuEdit&) = delete;

  // Takes the edit `id` of `dialog` (or the edit itself); false when it is no text control.
  bool SubclassDlgItem(int id, wxWindow* dialog);
  bool Attach(wxTextCtrl* edit);

  wxTextCtrl* GetEdit() const { return edit_; }

 private:
  void OnContextMenu(wxContextMenuEvent& event);
  void OnDestroy(wxWindowDestroyEvent& event);

  wxTextCtrl* edit_ = nullptr;
};

// The edit context menu of the resource library (the caller owns it); null when the
// library lacks it.
wxMenu* LoadEditContextMenu();

}  // namespace ui
