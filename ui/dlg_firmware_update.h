// DlgFirmwareUpdate: the question whether to update the card's firmware now (template
// 308), with the "Don't ask me this again." box, whose state counts after either button.
#pragma once

#include "document/gui_doc_ui.h"
#include "ui/template_dialog.h"

namespace ui {

class DlgFirmwareUpdate : public TemplateDialog {
 public:
  enum : int { kTemplateId = 308, IDC_DO_NOT_ASK = 1332 };

  explicit DlgFirmwareUpdate(wxWindow* parent);
  bool IsOk() const { return created_; }

  bool m_doNotAskAgain = false;

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

 private:
  bool created_ = false;
};

// The document's question: Yes or No and the box (No when the dialog does not build).
CFirmwareUpdateAnswer PromptFirmwareUpdate(wxWindow* parent);

}  // namespace ui
