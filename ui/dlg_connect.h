// DlgConnect: the Connect prompt for the user name and password of a connection whose
// profile does not save its password (template 303).
#pragma once

#include <string>

#include "document/gui_doc_ui.h"
#include "ui/template_dialog.h"

namespace ui {

class DlgConnect : public TemplateDialog {
 public:
  enum : int { kTemplateId = 303, IDC_USER_NAME = 1023, IDC_PASSWORD = 1024 };

  // Creates the window from template 303 on `parent`; IsOk() is false when the template
  // does not load.
  explicit DlgConnect(wxWindow* parent);
  // Empties the password edit and wipes the password.
  ~DlgConnect() override;

  bool IsOk() const { return created_; }

  std::string m_connectionName;  // shown in the caption
  std::string m_userName;
  CSecretText m_password;

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

 protected:
  // The caption gets " " + the connection name; the user name is focused and selected.
  void OnInitDialog() override;

 private:
  void ClearPasswordEdit();
  bool created_ = false;
};

// The document's prompt: the dialog on `parent` for the connection with the stored user
// name and an empty password; OK gives what was typed, anything else (or a dialog that
// does not build) is not ok.
CConnectAnswer PromptConnect(wxWindow* parent, const std::string& connectionName, const std::string& userName);

}  // namespace ui
