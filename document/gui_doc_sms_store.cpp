// The SIM's message store as the views see it (slot usage, the full-store notice, unread
// messages), the card's SMS configuration sequence, and the SIM phone book's size and
// entries requests.
#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "document/sms_folder.h"

namespace {

// "SMS Mailbox is full".
constexpr uint32_t kIdsSmsMailboxFull = 32941;
// Steps of the configuration sequence: the configuration, then both voice-mail statuses.
constexpr int32_t kSmsConfigSteps = 3;

const char* Flag(bool on) { return on ? "T" : "F"; }

}  // namespace

bool CGuiDoc::GetSimSlotStatus(int32_t* total, int32_t* used) const {
  const bool known = simSlotsTotal_ >= 1;
  if (total) *total = known ? simSlotsTotal_ : -1;
  if (used) *used = known ? simSlotsUsed_ : -1;
  return known;
}

// The box is shown with the reported flag already set, so that calls made while it is
// open show no second one; a store already full at the first valid check shows none.
bool CGuiDoc::IsSmsMailboxFull() {
  if (slotStatusState_ != SMS_REQ_DONE) return fullReported_;
  const bool full = simSlotsUsed_ >= simSlotsTotal_;
  const bool usedChanged = simSlotsUsed_ != lastFullUsed_;
  const bool firstValid = !fullSeenValid_;
  if (usedChanged && simListState_ == SMS_REQ_DONE) {
    DebugTrace("Checking for unread messages");
    RetrieveUnreadMessages();
  }
  if (firstValid || full != lastFull_ || usedChanged || simSlotsTotal_ != lastFullTotal_) {
    DebugTrace("CGuiDoc::IsSmsMailboxFull returning:%s valid:%s used:%d total:%d\n", Flag(full), Flag(true),
               simSlotsUsed_, simSlotsTotal_);
    lastFull_ = full;
    lastFullUsed_ = simSlotsUsed_;
    lastFullTotal_ = simSlotsTotal_;
  }
  fullSeenValid_ = true;
  if (full && !fullReported_ && !firstValid && config_.DisplayMessageBoxOnSmsFull) {
    fullReported_ = true;
    ui_.MessageBox(kIdsSmsMailboxFull, MB_OK | MB_ICONEXCLAMATION);
  }
  fullReported_ = full;
  return full;
}

bool CGuiDoc::HasUnreadMessages() const {
  if (simListState_ != SMS_REQ_DONE) return newMessage_;
  const CSmsFolder* inbox = simInbox_ ? simInbox_->Folder() : nullptr;
  return inbox && inbox->CountUnread() > 0;
}

// Each completion of a step calls this again; a failed step ends the sequence there.
void CGuiDoc::RequestSmsConfig() {
  if (smsConfigState_ == SMS_REQ_DONE || smsConfigState_ == SMS_REQ_FAILED) return;
  if (smsConfigStep_ >= kSmsConfigSteps) {
    smsConfigState_ = SMS_REQ_DONE;
    return;
  }
  smsConfigState_ = SMS_REQ_OUTSTANDING;
  const int32_t step = smsConfigStep_++;
  if (!link_) return;
  if (step == 0) link_->SetSmsConfig(1, 1);
  else link_->GetVoiceMailStatus(step);
}

void CGuiDoc::SmsConfigFailed() {
  smsConfigState_ = SMS_REQ_FAILED;
  setSmsConfigSupported_ = false;
  msgStatusUpdateSupported_ = false;
}

void CGuiDoc::SetPhonebookMem(int32_t used, int32_t total) { SetSimPhonebookCapacity(used, total); }

void CGuiDoc::RequestPhonebookEntries() {
  if (phonebookMemState_ != SMS_REQ_DONE) return;
  if (phonebookEntriesState_ != SMS_REQ_OUTSTANDING && phonebookEntriesState_ != SMS_REQ_DONE) {
    phonebookEntriesState_ = SMS_REQ_OUTSTANDING;
    SetParamWord(Item(GUIDOC_ITEM_PHBK_CHARSET).setParams, 0, charsetConfirmed_ ? kCharsetUcs2 : kCharsetPccp437);
    CDalData& entries = Item(GUIDOC_ITEM_PHBK_ENTRIES);
    SetParamWord(entries.getParams, 0, 1);
    SetParamWord(entries.getParams, 1, simPhoneBook_ ? simPhoneBook_->GetCapacity() : 0);
    CDalDataMgr::Queue(phonebookReadList_);
  }
  if (ui_.IsPhoneBookViewActive() && phoneBookShown_ == 0) PostUpdateAllViews();
}
