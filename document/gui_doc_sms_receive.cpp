// Receiving SMS into the SIM inbox: announced messages read one by one, the whole SIM list
// and its unread messages, the merge of parts and copies, and the deletions on the SIM.
// Every read, list and deletion ends in the SIM list sink.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/debug_trace.h"
#include "common/options.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_codec.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "document/sms_folder.h"

namespace {

// The message status the list asked for.
constexpr int32_t kListAll = 4;
// The Messages view's folder of the SIM inbox.
constexpr int32_t kViewSimInbox = 0;
// The record status the DAL gives an entry it could not decode.
constexpr int32_t kCorruptEntry = 99;
// CMS error of a read at an index that holds nothing: reading it again cannot help.
constexpr int32_t kCmsInvalidIndex = 321;

// The message status that a list request asks for (the first word of its arguments).
int32_t ListedStatus(const CDalData& list) {
  int32_t status = -1;
  if (list.getParams.Size() >= sizeof status) std::memcpy(&status, list.getParams.Data(), sizeof status);
  return status;
}

// Queues a list of one request of an item made for it: the item travels as the list's
// context, and the sink frees it when the list ends or is discarded.
void QueueOwnItem(std::unique_ptr<CDalData> item, bool set, CDalResultSink* sink) {
  CDalRequestList list;
  if (set) list.AddSet(item.get());
  else list.AddGet(item.get());
  list.SetSink(sink, reinterpret_cast<DalContext>(item.release()));
  list.discardNotice = true;
  CDalDataMgr::Queue(list);
}

}  // namespace

void CGuiDoc::OnSmsIndication(int32_t simIndex) {
  newMessage_ = true;
  ReadSimMessage(simIndex);
  RefreshStatus();
}

void CGuiDoc::ReadSimMessage(int32_t simIndex) {
  RequestSimSlotStatus();
  if (simListState_ != SMS_REQ_DONE) return;  // the whole list will hold it
  readsInProgress_.push_back(simIndex);
  auto read = std::make_unique<CDalData>(DAL_CMD_READ_SIM_SMS_MSG, sizeof(DalIntArgs), DAL_RSP_READ_SIM_SMS_MSG,
                                         sizeof(DalReadSmsPayload), kDalNoCommand, 0);
  SetParamWord(read->getParams, 0, simIndex);
  QueueOwnItem(std::move(read), false, &smsListSink_);
}

void CGuiDoc::ReadNextSimMessage() {
  if (readsToRetry_.empty()) return;
  const int32_t index = readsToRetry_.front();
  readsToRetry_.pop_front();
  ReadSimMessage(index);
}

bool CGuiDoc::OnSmsListDone(int32_t cmdId, int32_t, DalContext context, int32_t status) {
  switch (cmdId) {
    case DAL_CMD_DELETE_SIM_SMS_MSG:
      ui_.StepProgress();  // a discarded or failed deletion too, so that its progress window ends
      delete reinterpret_cast<CDalData*>(context);
      return true;
    case DAL_CMD_READ_SIM_SMS_MSG: {
      const std::unique_ptr<CDalData> read(reinterpret_cast<CDalData*>(context));
      const auto* p = read && read->IsValid() ? read->response.As<DalReadSmsPayload>() : nullptr;
      return OnSimReadDone(cmdId, status, p ? &p->msg : nullptr);
    }
    case DAL_CMD_LIST_SIM_SMS_MSG:
      if (status == kDalStatusDiscarded) return true;
      if (ListedStatus(Item(GUIDOC_ITEM_SIM_SMS_LIST)) == kListAll) return OnSimListDone(status);
      return OnUnreadListDone(status);
    default:
      // A list discarded before it was sent names no command: the item it carries tells
      // what it was, and goes with it (a deletion steps its progress window).
      if (status == kDalStatusDiscarded && context != 0) {
        const std::unique_ptr<CDalData> item(reinterpret_cast<CDalData*>(context));
        if (item->setCmd == DAL_CMD_DELETE_SIM_SMS_MSG) ui_.StepProgress();
      }
      return true;
  }
}

bool CGuiDoc::OnSimReadDone(int32_t, int32_t status, const DalSmsRecord* record) {
  if (status == kDalStatusDiscarded || readsInProgress_.empty()) return true;
  const int32_t index = readsInProgress_.front();
  readsInProgress_.pop_front();
  if (status == kDalStatusComplete && record) {
    DalSmsRecord stored = *record;
    stored.simIndex = index;  // the answer of a single read carries none
    OnSimMessageRead(stored);
    ReadNextSimMessage();
  } else if (status == kCmsInvalidIndex) {
    DebugTrace("CGuiDoc: SIM entry %d is empty; not read again\n", index);
  } else {
    readsToRetry_.push_back(index);
  }
  return true;
}

// A failed full list is needed again, so that the periodic step reads the SIM inbox anew.
bool CGuiDoc::OnSimListDone(int32_t status) {
  const CDalData& list = Item(GUIDOC_ITEM_SIM_SMS_LIST);
  const auto* p = list.IsValid() ? list.response.As<DalSmsListPayload>() : nullptr;
  if (status != kDalStatusComplete || !p) {
    simListState_ = SMS_REQ_NEEDED;
    return true;
  }
  const int count = std::min<int>(p->count, kDalSmsListMax);
  for (int i = 0; i < count; ++i) MergeSimMessage(p->entry[i]);
  UpdateMessagesRetrieved();
  return true;
}

bool CGuiDoc::OnUnreadListDone(int32_t status) {
  const CDalData& list = Item(GUIDOC_ITEM_SIM_SMS_LIST);
  const auto* p = list.IsValid() ? list.response.As<DalSmsListPayload>() : nullptr;
  CSmsFolder* inbox = SimInboxFolder();
  if (status != kDalStatusComplete || !p || !inbox) return true;
  const int count = std::min<int>(p->count, kDalSmsListMax);
  for (int i = 0; i < count; ++i)
    if (!inbox->HasFragmentId(p->entry[i].simIndex)) OnSimMessageRead(p->entry[i]);
  return true;
}

void CGuiDoc::OnSimMessageRead(const DalSmsRecord& record) {
  CSmsFolder* inbox = SimInboxFolder();
  const int before = inbox ? inbox->GetCount() : 0;
  MergeSimMessage(record);
  if (inbox && inbox->GetCount() != before && Options().SMSSound) {
    DebugTrace("PlaySound Notify\n");
    ui_.PlaySound("Notify");
  }
  if (ui_.IsMessagesViewActive()) PostUpdateAllViews();
}

void CGuiDoc::MergeSimMessage(const DalSmsRecord& record) {
  CSmsFolder* inbox = SimInboxFolder();
  if (!inbox) return;
  if (record.simIndex >= 0 && inbox->HasFragmentId(record.simIndex)) return;
  if (record.status == kCorruptEntry) {
    DebugTrace("***** Entry %d corrupt; Deleting *****", record.simIndex);
    DeleteSimMessage(record.simIndex);
    return;
  }
  if (record.concatenated) {
    const std::string_view sender(record.originator, ::strnlen(record.originator, sizeof record.originator));
    if (CSmsMessage* whole = inbox->FindConcatMessage(sender, record.concatRef)) {
      const int f = whole->FindFragmentBySeqNum(record.sequence);
      if (f < 0) {
        whole->InsertFragment(record);
        return;
      }
      const SmsFragment held = *whole->GetFragment(f);
      if (dalCompareTimeStamp(&held.Time, &record.timeStamp) > 0) {
        DebugTrace("  Duplicate fragment found; Replacing fragment ID:%d with ID:%d\n", held.Id, record.simIndex);
        whole->RemoveFragment(held.Id);
        whole->InsertFragment(record);
        DeleteSimMessage(held.Id);
      } else {
        DebugTrace("  Duplicate fragment found; Keeping fragment ID:%d deleting ID:%d\n", held.Id, record.simIndex);
        DeleteSimMessage(record.simIndex);
      }
      return;
    }
  }
  inbox->AddRecord(record);
}

void CGuiDoc::UpdateMessagesRetrieved() {
  simListState_ = SMS_REQ_DONE;
  if (!ui_.IsMessagesViewActive()) return;
  if (messagesViewFolder_ != kViewSimInbox) {
    if (CMessagesViewUi* view = ui_.MessagesView()) view->UpdateFolderLabel();
  } else {
    PostUpdateAllViews();
  }
}

// A message without a SIM entry (a status report) is marked read in memory only.
void CGuiDoc::MarkMessageRead(CSmsMessage& message) {
  message.MarkRead();
  if (msgStatusUpdateSupported_ && messagesViewFolder_ == kViewSimInbox && !message.IsNoSim() && link_) {
    for (int id : message.GetFragmentIds()) link_->ModSmsMsgStatus(id);
  }
  if (ui_.IsMessagesViewActive())
    if (CMessagesViewUi* view = ui_.MessagesView()) view->UpdateFolderLabel();
}

void CGuiDoc::DeleteSimMessage(int32_t simIndex) {
  if (simIndex < 0 || simIndex >= kFirstNoSimId) return;  // not an entry of the SIM
  auto erase = std::make_unique<CDalData>(kDalNoCommand, 0, kDalNoResponse, 0, DAL_CMD_DELETE_SIM_SMS_MSG,
                                          sizeof(DalTwoIntsArgs));
  SetParamWord(erase->setParams, 0, simIndex);
  QueueOwnItem(std::move(erase), true, &smsListSink_);
}
