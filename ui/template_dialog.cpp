/*
 * Builds a dialog window from a template and turns its buttons into the dialog's result. Handlers
 * are bound only once the window exists, so CreateFromTemplate must succeed before the dialog is
 * run.
 */
#include "ui/template_dialog.h"

#include <wx/button.h>

#include "document/gui_doc_ui.h"
#include "ui/dialog_builder.h"

namespace ui {

TemplateDialog::TemplateDialog(uint32_t templateId) : templateId_(templateId) {}

bool TemplateDialog::CreateFromTemplate(wxWindow* parent, std::string* error) {
  DlgTemplate t;
  if (!LoadDialogTemplate(templateId_, &t, error)) return false;
  return CreateFromTemplate(parent, t);
}

bool TemplateDialog::CreateFromTemplate(wxWindow* parent, const DlgTemplate& t) {
  if (!CreateDialogFromTemplate(this, parent, t)) return false;
  SetEscapeId(IDCANCEL);
  Bind(wxEVT_BUTTON, &TemplateDialog::OnButton, this);
  Bind(wxEVT_INIT_DIALOG, &TemplateDialog::OnInit, this);
  return true;
}

void TemplateDialog::OnButton(wxCommandEvent& event) {
  const int id = event.GetId();
  if (id == IDOK || id == IDYES) {
    // If validation or the transfer fails, the dialog stays open for correction.
    if (Validate() && TransferDataFromWindow()) End(id);
  } else if (id == IDCANCEL || id == IDNO) {
    End(id);
  } else {
    event.Skip();
  }
}

void TemplateDialog::OnInit(wxInitDialogEvent&) {
  // The event is not skipped, so the toolkit's default filling and update do not run; both are
  // done here before the subclass's hook.
  TransferDataToWindow();
  UpdateWindowUI(wxUPDATE_UI_RECURSE);
  OnInitDialog();
}

void TemplateDialog::End(int result) {
  if (IsModal()) {
    EndModal(result);
  } else {
    SetReturnCode(result);
    Hide();
  }
}

}  // namespace ui
