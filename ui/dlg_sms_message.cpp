/*
 * Shows one SMS built from a card record and lets the user keep or drop it. ShowSmsMessage creates
 * the window, checks IsOk and only then calls SetMessage, which builds the message and fills the
 * two text fields. Save copies that message into the document's Saved folder; both buttons end in
 * Destroy, Save only once the mailbox has been written.
 */
#include "ui/dlg_sms_message.h"

#include <wx/textctrl.h>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/res_util.h"
#include "document/gui_doc.h"
#include "document/sms_folder.h"
#include "ui/modeless_dialog.h"
#include "ui/wx_text.h"

namespace ui {

DlgSmsMessage::DlgSmsMessage(wxWindow* parent, CGuiDoc& doc) : DlgBase(kTemplateId), doc_(doc) {
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) {
    DebugTrace("DlgSmsMessage: %s", error.c_str());
    return;
  }
  MakeSelfDeleting(this, IDC_DISCARD);
  BindOwnButton(this, IDC_SAVE, [this] { OnSave(); });
  BindOwnButton(this, IDC_DISCARD, [this] { OnDiscard(); });
}

DlgSmsMessage::~DlgSmsMessage() = default;

void DlgSmsMessage::SetMessage(const DalSmsRecord& record) {
  message_ = std::make_unique<CSmsMessage>(record);
  if (auto* sender = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_SENDER))) sender->ChangeValue(ToWx(message_->GetSender()));
  if (auto* text = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_TEXT))) text->ChangeValue(ToWx(message_->GetBodyText(false)));
}

void DlgSmsMessage::OnSave() {
  CSmsFolder* saved = doc_.SavedFolder();
  if (!message_ || !saved) return;
  // A copy goes into the folder, so the window still has its message if the write below fails.
  saved->Add(std::make_unique<CSmsMessage>(*message_));
  if (doc_.SaveSavedMailbox()) {
    Destroy();
    return;
  }
  // Undoes the Add above by position, which holds only while Add puts the new message last.
  saved->RemoveAt(saved->GetCount() - 1);
  DebugTrace("DlgSmsMessage: the Saved mailbox could not be written\n");
  doc_.Ui().MessageBoxText(LoadResString(kIdSaveFailed), std::string(), MB_OK | MB_ICONEXCLAMATION);
}

void DlgSmsMessage::OnDiscard() { Destroy(); }

DlgSmsMessage* ShowSmsMessage(wxWindow* parent, CGuiDoc& doc, const DalSmsRecord& record) {
  auto* window = new DlgSmsMessage(parent, doc);
  if (!window->IsOk()) {
    window->Destroy();
    return nullptr;
  }
  window->SetMessage(record);
  window->Show();
  return window;
}

}  // namespace ui
