#include "ui/dlg_connect.h"

#include <wx/textctrl.h>

#include <string.h>

#include "common/debug_trace.h"
#include "ui/modal_loop.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

wxTextCtrl* Edit(wxWindow* dialog, int id) { return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id)); }

}  // namespace

DlgConnect::DlgConnect(wxWindow* parent) : TemplateDialog(kTemplateId) {
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) DebugTrace("DlgConnect: %s", error.c_str());
}

DlgConnect::~DlgConnect() {
  ClearPasswordEdit();
  m_password.Wipe();
}

void DlgConnect::ClearPasswordEdit() {
  if (wxTextCtrl* edit = Edit(this, IDC_PASSWORD)) edit->ChangeValue(wxString());
}

bool DlgConnect::TransferDataToWindow() {
  if (wxTextCtrl* user = Edit(this, IDC_USER_NAME)) user->ChangeValue(ToWx(m_userName));
  if (wxTextCtrl* password = Edit(this, IDC_PASSWORD)) password->ChangeValue(ToWx(m_password.Text()));
  return true;
}

bool DlgConnect::TransferDataFromWindow() {
  if (wxTextCtrl* user = Edit(this, IDC_USER_NAME)) m_userName = FromWx(user->GetValue());
  if (wxTextCtrl* password = Edit(this, IDC_PASSWORD)) {
    wxString typed = password->GetValue();
    std::string utf8 = FromWx(typed);
    m_password = CSecretText(std::move(utf8));
    // The copies made on the way are overwritten; the moved-from text is empty.
    for (auto it = typed.begin(); it != typed.end(); ++it) *it = ' ';
    if (!utf8.empty()) explicit_bzero(utf8.data(), utf8.size());
  }
  return true;
}

void DlgConnect::OnInitDialog() {
  SetTitle(GetTitle() + " " + ToWx(m_connectionName));
  if (wxTextCtrl* user = Edit(this, IDC_USER_NAME)) {
    user->SetFocus();
    user->SetInsertionPointEnd();
    user->SelectAll();
  }
}

CConnectAnswer PromptConnect(wxWindow* parent, const std::string& connectionName, const std::string& userName) {
  CConnectAnswer answer;
  DlgConnect dialog(parent);
  if (!dialog.IsOk()) return answer;
  dialog.m_connectionName = connectionName;
  dialog.m_userName = userName;
  if (RunModal(dialog) != IDOK) return answer;
  answer.ok = true;
  answer.userName = dialog.m_userName;
  answer.password = std::move(dialog.m_password);
  return answer;
}

}  // namespace ui
