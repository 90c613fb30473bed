#include "ui/dlg_base.h"

#include <wx/window.h>

#include "ui/command_ids.h"
#include "ui/edit_commands.h"
#include "ui/modal_loop.h"

namespace ui {
namespace {

wxDialog* g_currentModal = nullptr;

wxAcceleratorTable& DialogAccelerators() {
  static wxAcceleratorTable table;
  return table;
}

}  // namespace

wxDialog* CurrentModalDialog() { return g_currentModal; }

void SetDialogAccelerators(const wxAcceleratorTable& table) { DialogAccelerators() = table; }

DlgBase::DlgBase(uint32_t templateId) : TemplateDialog(templateId) {
  const int selectAll = ToWxCommandId(ID_EDIT_SELECT_ALL);
  Bind(wxEVT_MENU, &DlgBase::OnEditSelectAll, this, selectAll);
  Bind(wxEVT_UPDATE_UI, &DlgBase::OnUpdateSelectAll, this, selectAll);
}

int DlgBase::DoModal() {
  wxWindow* focus = wxWindow::FindFocus();
  wxDialog* previous = g_currentModal;
  g_currentModal = this;
  if (DialogAccelerators().IsOk()) SetAcceleratorTable(DialogAccelerators());
  const int result = RunModal(*this);
  SetAcceleratorTable(wxNullAcceleratorTable);
  g_currentModal = previous;
  // The focus goes back to where it was, through the event loop as WM_NEXTDLGCTL would.
  if (focus != nullptr && focus->GetParent() != nullptr) {
    wxWeakRef<wxWindow> ref(focus);
    focus->GetParent()->CallAfter([ref] {
      if (ref) ref->SetFocus();
    });
  }
  return result;
}

void DlgBase::OnEditSelectAll(wxCommandEvent&) { SelectAllInFocusEdit(); }

void DlgBase::OnUpdateSelectAll(wxUpdateUIEvent& event) { UpdateSelectAllUI(event); }

}  // namespace ui
