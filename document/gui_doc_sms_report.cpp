// Status reports: read from the card's status-report store (the message storage switched
// to it for the read and back to the SIM store afterwards, whatever the read gave) and
// turned into messages of the SIM inbox that have no SIM entry.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/debug_trace.h"
#include "common/options.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/dal_heap_items.h"
#include "document/gui_doc.h"
#include "document/sms_folder.h"

namespace {

// Message storages of the storage command: 1 the SIM store, 2 the status-report store,
// 4 not given (left as it is).
constexpr int32_t kStorageSim = 1;
constexpr int32_t kStorageReports = 2;
constexpr int32_t kStorageUnchanged = 4;
constexpr int32_t kViewSimInbox = 0;

std::unique_ptr<CDalData> StorageSet(int32_t readStorage) {
  auto set = std::make_unique<CDalData>(kDalNoCommand, 0, kDalNoResponse, 0, DAL_CMD_SET_SMS_STORAGE_TYPE,
                                        sizeof(DalSmsStorageArgs));
  const DalSmsStorageArgs args{readStorage, kStorageUnchanged, kStorageUnchanged};
  std::memcpy(set->setParams.Data(), &args, sizeof args);
  return set;
}

const char* StatusKindText(int32_t kind) {
  switch (kind) {
    case 0: return "Delivered";
    case 1: return "Not Delivered";
    case 2: return "Congestion";
    case 3: return "Incompatible Destination";
    case 4: return "Service Rejected";
    default: return "Status Report Unavailable";
  }
}

// Copies a terminated UTF-8 text into a fixed field, cut at a character boundary.
template <size_t N>
void CopyText(char (&to)[N], const char* from, size_t fromSize) {
  size_t n = ::strnlen(from, fromSize);
  if (n > N - 1) {
    n = N - 1;
    while (n > 0 && (static_cast<unsigned char>(from[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(to, from, n);
  to[n] = '\0';
}

}  // namespace

// The three requests are one list, so no other list runs while the status-report store is
// selected; the items are made for it and travel as its context.
void CGuiDoc::ReadStatusReport(int32_t index) {
  newMessage_ = true;
  auto items = std::make_unique<CDalHeapItems>();
  CDalData* toReports = items->Add(StorageSet(kStorageReports));
  CDalData* read = items->Add(std::make_unique<CDalData>(DAL_CMD_READ_SMS_STATUS_REPORT, sizeof(DalIntArgs),
                                                         DAL_RSP_READ_SMS_STATUS_REPORT,
                                                         sizeof(DalReadStatusReportPayload), kDalNoCommand, 0));
  SetParamWord(read->getParams, 0, index);
  CDalData* toSim = items->Add(StorageSet(kStorageSim));
  CDalRequestList list;
  list.AddSet(toReports);
  list.AddGet(read);
  list.AddSet(toSim);
  list.SetSink(&smsReadSink_, CDalHeapItems::Release(std::move(items)));
  list.discardNotice = true;
  CDalDataMgr::Queue(list);
  RefreshStatus();
}

// A failed read lets the list go on, so that the storage goes back to the SIM store. A
// refused switch to the status-report store ends the list: the storage was not changed.
bool CGuiDoc::OnSmsReadDone(int32_t cmdId, int32_t, DalContext context, int32_t status) {
  if (status != kDalStatusComplete && status != kDalStatusDiscarded && context) {
    const auto* items = reinterpret_cast<const CDalHeapItems*>(context);
    const CDalData* read = items->FindResponse(DAL_RSP_READ_SMS_STATUS_REPORT);
    const bool readRan = read && !DalStatePending(read->getState) && read->getState != DALDATA_UNINITIALIZED;
    if (cmdId == DAL_CMD_READ_SMS_STATUS_REPORT) {
      DebugTrace("CGuiDoc::OnSmsReadDone: status report not read (%d); back to the SIM store\n", status);
      return false;
    }
    if (!readRan) DebugTrace("CGuiDoc::OnSmsReadDone: status-report store not selected (%d)\n", status);
    else DebugTrace("CGuiDoc::OnSmsReadDone: SIM store not selected again (%d)\n", status);
  }
  const std::unique_ptr<CDalHeapItems> items = CDalHeapItems::Take(context);
  if (status != kDalStatusComplete || !items) return true;
  const CDalData* read = items->FindResponse(DAL_RSP_READ_SMS_STATUS_REPORT);
  if (!read || !read->IsValid()) return true;
  if (const auto* p = read->response.As<DalReadStatusReportPayload>()) OnSmsReceived(p->report);
  return true;
}

void CGuiDoc::OnSmsReceived(const DalStatusReportRecord& report) {
  DebugTrace("CGuiDoc::OnSmsReceived: status report %d, status %d\n", report.messageRef, report.tpStatus);
  CSmsFolder* inbox = SimInboxFolder();
  if (!inbox) return;
  DalSmsRecord record{};
  // An id of its own, never a SIM index, so that no stored message is taken for it.
  const int32_t id = nextNoSimId_++;
  record.simIndex = id;
  record.status = kSmsStatusUnread;
  CopyText(record.originator, report.recipient, sizeof report.recipient);
  record.timeStamp = report.scTimeStamp;
  const std::string body = std::string("STATUS REPORT") + "\n\n" + "Status:" + " " + StatusKindText(report.statusClass) +
                           "\n\n" + "Status Code:" + " " + std::to_string(report.tpStatus) + "\n\n";
  CopyText(record.text, body.c_str(), body.size() + 1);
  MergeSimMessage(record);
  if (CSmsMessage* message = inbox->GetAt(inbox->FindFragmentOwner(id, nullptr))) message->SetNoSim(true);
  if (Options().SMSSound) {
    DebugTrace("PlaySound Notify\n");
    ui_.PlaySound("Notify");
  }
  if (MessagesViewShows(kViewSimInbox)) PostUpdateAllViews();
}
