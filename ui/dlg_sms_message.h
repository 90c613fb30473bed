// DlgSmsMessage: the modeless window of a message that the card delivered without storing
// it (template 262). The user saves it into the Saved mailbox or discards it; the window
// deletes itself, with the message it still holds, when it closes.
#pragma once

#include <memory>

#include "dal/dal_sms_record.h"
#include "document/sms_message.h"
#include "ui/dlg_base.h"

class CGuiDoc;

namespace ui {

class DlgSmsMessage : public DlgBase {
 public:
  enum : int { kTemplateId = 262, IDC_SENDER = 1127, IDC_TEXT = 1126, IDC_SAVE = 1132, IDC_DISCARD = 1244 };
  // The box shown when Saved cannot be written: "The message could not be saved."
  static constexpr uint32_t kIdSaveFailed = 33020;

  // Creates the window (hidden) from template 262 on `parent`; IsOk() is false when the
  // template does not load.
  DlgSmsMessage(wxWindow* parent, CGuiDoc& doc);
  ~DlgSmsMessage() override;

  bool IsOk() const { return created_; }
  // Shows a new message made from the record in place of the one shown before.
  void SetMessage(const DalSmsRecord& record);
  const CSmsMessage* Message() const { return message_.get(); }

 private:
  // Saved gets the message and is written; the window closes. When Saved cannot be
  // written the message is taken out of it again, the user is told, and the window stays
  // with the message.
  void OnSave();
  void OnDiscard();

  CGuiDoc& doc_;
  std::unique_ptr<CSmsMessage> message_;
  bool created_ = false;
};

// The document's DlgSmsMessage: opens the window on `parent` with the record and shows it;
// null when the template does not load.
DlgSmsMessage* ShowSmsMessage(wxWindow* parent, CGuiDoc& doc, const DalSmsRecord& record);

}  // namespace ui
