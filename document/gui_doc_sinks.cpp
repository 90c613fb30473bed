// The member sinks of the SIM slot count and the SIM phone-book lists, and what they hand
// on: the slot usage and the SIM phone book's size and entries.
#include <algorithm>
#include <cstring>

#include "common/debug_trace.h"
#include "dal/dal.h"
#include "dal/dal_codec.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/dal_heap_items.h"
#include "document/gui_doc.h"
#include "document/gui_doc_messages.h"

namespace {

constexpr int32_t kMaxPhonebookSlots = 255;

// The read storage's part of the storage answer (the SIM's message store).
constexpr int kReadStoragePart = 0;

}  // namespace

// A failed count is asked for again by the periodic step; a discarded one is left alone.
bool CGuiDoc::OnSlotStatusDone(int32_t, int32_t, DalContext context, int32_t status) {
  const std::unique_ptr<CDalHeapItems> items = CDalHeapItems::Take(context);
  if (status == kDalStatusDiscarded) return true;
  const CDalData* count = items ? items->FindResponse(DAL_RSP_SMS_STORAGE_TYPE) : nullptr;
  const auto* p = count && count->IsValid() ? count->response.As<DalSmsStoragePayload>() : nullptr;
  if (status != kDalStatusComplete || !p) {
    slotStatusState_ = SMS_REQ_NEEDED;
    return true;
  }
  UpdateSimSlotStatusRetrieved(p->part[kReadStoragePart].total, p->part[kReadStoragePart].used);
  return true;
}

// The outbox waited for the service centre: it goes on now that the number came (a get
// that failed or was discarded leaves the outbox to the periodic step).
bool CGuiDoc::OnServiceCentreDone(int32_t, int32_t, DalContext, int32_t status) {
  if (status == kDalStatusComplete && Item(GUIDOC_ITEM_SMS_CENTRE).IsValid()) ProcessOutBox();
  return true;
}

// The same sink ends the size request (the memory item alone) and the entries read (the
// character set, then the entries); the command tells them apart.
bool CGuiDoc::OnPhonebookReadDone(int32_t cmdId, int32_t, DalContext, int32_t status) {
  if (status == kDalStatusDiscarded) return true;
  if (cmdId == DAL_CMD_GET_PHBK_MEM_SELECT) {
    const CDalData& mem = Item(GUIDOC_ITEM_PHBK_MEM);
    const auto* p = mem.IsValid() ? mem.response.As<DalPhbkMemPayload>() : nullptr;
    if (status != kDalStatusComplete || !p) {
      ResetPhonebookMem();
      return true;
    }
    SetSimPhonebookCapacity(p->used, p->total);
    platform::PostMessage(ui_.MainWindow(), WM_GUIDOC_EVENT, GUIDOC_EV_SIM_READY, 0);
    return true;
  }
  const CDalData& entries = Item(GUIDOC_ITEM_PHBK_ENTRIES);
  if (status != kDalStatusComplete || !entries.IsValid()) {
    // Not read: a later request may try again.
    phonebookEntriesState_ = SMS_REQ_NONE;
    return true;
  }
  FillSimPhoneBook(entries);
  UpdatePhonebookEntriesRetrieved();
  return true;
}

void CGuiDoc::FillSimPhoneBook(const CDalData& entries) {
  const auto* p = entries.response.As<DalPhbkPayload>();
  if (!simPhoneBook_ || !p) return;
  simPhoneBook_->LoadFromCard(*p);  // memory only: nothing is written back to the card
}

void CGuiDoc::UpdateSimSlotStatusRetrieved(int32_t total, int32_t used) {
  simSlotsTotal_ = total;
  simSlotsUsed_ = used;
  DebugTrace("CGuiDoc::UpdateSimSlotStatusRetrieved total = %d,  used = %d\n", total, used);
  slotStatusState_ = SMS_REQ_DONE;
  if (ui_.IsMessagesViewActive())
    if (CMessagesViewUi* view = ui_.MessagesView()) view->UpdateFolderLabel();
}

void CGuiDoc::SetSimPhonebookCapacity(int32_t used, int32_t total) {
  used = std::min(used, kMaxPhonebookSlots);
  total = std::min(total, kMaxPhonebookSlots);
  if (simPhoneBook_) simPhoneBook_->SetCapacity(used, total);
  phonebookMemState_ = SMS_REQ_DONE;
  if (used == 0 || total == 0) phonebookEntriesState_ = SMS_REQ_DONE;
  RefreshPhoneBookView();
}

void CGuiDoc::ResetPhonebookMem() {
  phonebookMemState_ = SMS_REQ_NEEDED;
  if (ui_.IsPhoneBookViewActive() && phoneBookShown_ == 0) PostUpdateAllViews();
}

void CGuiDoc::UpdatePhonebookEntriesRetrieved() {
  phonebookEntriesState_ = SMS_REQ_DONE;
  RefreshPhoneBookView();
  if (lookupDialog_) lookupDialog_->FillList();
}

void CGuiDoc::RefreshPhoneBookView() {
  if (!ui_.IsPhoneBookViewActive()) return;
  if (phoneBookShown_ == 0) PostUpdateAllViews();
  else if (CPhoneBookViewUi* view = ui_.PhoneBookView()) view->UpdateCaption();
}
