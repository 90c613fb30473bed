#include "ui/dlg_firmware_update.h"

#include <wx/checkbox.h>

#include "common/debug_trace.h"
#include "ui/modal_loop.h"

namespace ui {

DlgFirmwareUpdate::DlgFirmwareUpdate(wxWindow* parent) : TemplateDialog(kTemplateId) {
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) {
    DebugTrace("DlgFirmwareUpdate: %s", error.c_str());
    return;
  }
  // The box counts after either button: its state is kept as it changes.
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { TransferDataFromWindow(); }, IDC_DO_NOT_ASK);
}

bool DlgFirmwareUpdate::TransferDataToWindow() {
  if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(IDC_DO_NOT_ASK))) box->SetValue(m_doNotAskAgain);
  return true;
}

bool DlgFirmwareUpdate::TransferDataFromWindow() {
  if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(IDC_DO_NOT_ASK))) m_doNotAskAgain = box->GetValue();
  return true;
}

CFirmwareUpdateAnswer PromptFirmwareUpdate(wxWindow* parent) {
  CFirmwareUpdateAnswer answer;
  DlgFirmwareUpdate dialog(parent);
  if (!dialog.IsOk()) return answer;
  answer.result = RunModal(dialog) == IDYES ? IDYES : IDNO;
  answer.doNotAskAgain = dialog.m_doNotAskAgain;
  return answer;
}

}  // namespace ui
