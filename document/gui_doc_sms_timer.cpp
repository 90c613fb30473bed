// The periodic SMS step and the requests it makes: the SIM slot count, the SIM message list
// (whole, or its unread messages) and the SIM phone book's size. Their answers go to the
// document's list sinks.
#include <memory>

#include "common/debug_trace.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/dal_heap_items.h"
#include "document/gui_doc.h"
#include "document/sms_folder.h"

namespace {

// The message status the list asks for.
constexpr int32_t kListAll = 4;
constexpr int32_t kListUnread = 0;
// The Messages view's folder of the SIM inbox.
constexpr int32_t kViewSimInbox = 0;

}  // namespace

void CGuiDoc::ProcessSendMessageTimer() {
  DebugTrace("ProcessSendMessageTimer called\n");
  CDalDataMgr::RetryDeferred();
  if (slotStatusState_ == SMS_REQ_NEEDED) {
    DebugTrace("ProcessSendMessageTimer: RequestSimSlotStatus\n");
    RequestSimSlotStatus();
  }
  if (simListState_ == SMS_REQ_NEEDED) {
    DebugTrace("ProcessSendMessageTimer: RetrieveMessageData\n");
    RetrieveMessageData();
  }
  if (phonebookMemState_ == SMS_REQ_NEEDED) {
    DebugTrace("ProcessSendMessageTimer: RequestPhonebookMem\n");
    RequestPhonebookMem();
  }
  if (simListState_ == SMS_REQ_DONE) {
    DebugTrace("ProcessSendMessageTimer: RetrieveUnreadMessages\n");
    RetrieveUnreadMessages();
  }
  ProcessOutBox();
}

// The count's item is made for this request and goes with its list (the sink takes it).
void CGuiDoc::RequestSimSlotStatus() {
  DebugTrace("RequestSimSlotStatus called\n");
  if (slotStatusState_ == SMS_REQ_OUTSTANDING) return;
  slotStatusState_ = SMS_REQ_OUTSTANDING;
  auto items = std::make_unique<CDalHeapItems>();
  CDalData* count = items->Add(std::make_unique<CDalData>(DAL_CMD_GET_SMS_STORAGE_TYPE, 0, DAL_RSP_SMS_STORAGE_TYPE,
                                                          sizeof(DalSmsStoragePayload), kDalNoCommand, 0));
  CDalRequestList list;
  list.AddGet(count);
  list.SetSink(&slotStatusSink_, CDalHeapItems::Release(std::move(items)));
  list.discardNotice = true;
  CDalDataMgr::Queue(list);
}

void CGuiDoc::RetrieveMessageData() {
  if (simListState_ == SMS_REQ_OUTSTANDING || simListState_ == SMS_REQ_DONE) return;
  simListState_ = SMS_REQ_OUTSTANDING;
  if (MessagesViewShows(kViewSimInbox)) PostUpdateAllViews();
  if (setSmsConfigSupported_) {
    DebugTrace("Sending SetSmsConfig\n");
    if (link_) link_->SetSmsConfig(2, 0);
  } else {
    DebugTrace("SetSmsConfig not supported - suppressing\n");
  }
  if (CSmsFolder* inbox = SimInboxFolder()) inbox->RemoveAll();  // memory only
  SetParamWord(Item(GUIDOC_ITEM_SIM_SMS_LIST).getParams, 0, kListAll);
  CDalDataMgr::Queue(simMessageList_);
}

void CGuiDoc::RetrieveUnreadMessages() {
  if (simListState_ != SMS_REQ_DONE) return;
  CDalData& list = Item(GUIDOC_ITEM_SIM_SMS_LIST);
  SetParamWord(list.getParams, 0, kListUnread);
  list.flags |= DALDATA_VOLATILE;  // asked again although its data are valid
  CDalDataMgr::Queue(simMessageList_);
}

void CGuiDoc::RequestPhonebookMem() {
  phonebookMemState_ = SMS_REQ_OUTSTANDING;
  CDalRequestList list;
  list.AddGet(&Item(GUIDOC_ITEM_PHBK_MEM));
  list.SetSink(&phonebookSink_, 0);
  CDalDataMgr::Queue(list);
}
