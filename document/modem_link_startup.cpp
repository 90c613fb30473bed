// The link's own start-up conversations over the data manager: the NOP synchronisation
// (three attempts) and the PIN-status query, and the events their results turn into.
#include "common/debug_trace.h"
#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc_states.h"
#include "document/modem_link.h"

namespace {

constexpr int kNopAttempts = 3;
constexpr int32_t kCmeSimNotInserted = 10;
constexpr int32_t kCmeSimFailure = 13;

// The +CPIN state index to the event it posts; -1: none (the PIN2 states, and any state
// the table does not know).
int32_t PinStatusEvent(int32_t code) {
  // Several states share one event: 2, 5, 9, 11, 13 and 15 all ask for a PUK. States 6 and 7 reach
  // the default, as does the -1 that PostPinStatusEvent uses when there is no answer.
  switch (code) {
    case 0:
      return GUIDOC_EV_PIN_STATUS_READY;
    case 1:
    case 4:
      return GUIDOC_EV_PIN_STATUS_WAIT_SIM_PIN;
    case 3:
      return GUIDOC_EV_PIN_STATUS_WAIT_PH_SIM_PIN;
    case 2:
    case 5:
    case 9:
    case 11:
    case 13:
    case 15:
      return GUIDOC_EV_PIN_STATUS_WAIT_SIM_PUK;
    case 8:
    case 10:
    case 12:
    case 14:
      return GUIDOC_EV_PIN_STATUS_WAIT_PERSONAL;
    default:
      return -1;
  }
}

bool NeverAskedOrPending(int32_t state) { return state == DALDATA_UNINITIALIZED || state == DALDATA_PENDING; }

}  // namespace

// The context is the link's address, put there by SetSink, so the link must outlive its queued
// requests. A null context counts as handled.
bool CModemLinkSink::OnResult(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) {
  auto* link = reinterpret_cast<CModemLink*>(context);
  return link ? link->OnRequestResult(cmdId, rspId, status) : true;
}

// One sink without state serves every link, since the context tells which link a result belongs
// to.
CModemLinkSink& CModemLinkSink::Instance() {
  static CModemLinkSink sink;
  return sink;
}

CDalRequestList CModemLink::NopList() {
  CDalRequestList list;
  list.AddSet(&nopItem_);
  list.SetSink(&CModemLinkSink::Instance(), reinterpret_cast<DalContext>(this));
  return list;
}

// Clears the failure count, so each call gets three fresh attempts. The 0 says nothing of the
// outcome, which OnRequestResult posts as an event.
int CModemLink::SynchronizeDal() {
  nopRetries_ = 0;
  CDalRequestList list = NopList();
  CDalDataMgr::Queue(list);
  return 0;
}

int CModemLink::QueuePinStatus() {
  if (!doc_) return 0;
  CDalData& status = doc_->PinStatusItem();
  CDalData& remaining = doc_->PinPukRemainingItem();
  CDalRequestList list;
  // The attempts counter is asked only once the PIN status has been asked before, and not after it
  // was marked unsupported. It is queued ahead of the status, so its answer should be in when the
  // status result is handled.
  if (remaining.getState != DALDATA_UNSUPPORTED && !NeverAskedOrPending(status.getState)) list.AddGet(&remaining);
  list.AddGet(&status);
  list.SetSink(&CModemLinkSink::Instance(), reinterpret_cast<DalContext>(this));
  CDalDataMgr::Queue(list);
  return 0;
}

bool CModemLink::OnRequestResult(int32_t cmdId, int32_t rspId, int32_t status) {
  if (cmdId == DAL_CMD_NOP) {
    if (status == kDalStatusComplete) {
      if (doc_) doc_->PostEvent(GUIDOC_EV_DAL_SYNCHRONIZED);
    } else if (++nopRetries_ < kNopAttempts) {
      // The first failure makes the count 1 and traces attempt 2, the second traces attempt 3, and
      // the third makes the count 3 and posts the failure event.
      DebugTrace("CModemLink: DAL synchronisation failed (%d), attempt %d\n", status, nopRetries_ + 1);
      CDalRequestList list = NopList();
      CDalDataMgr::Queue(list);
    } else if (doc_) {
      doc_->PostEvent(GUIDOC_EV_DAL_SYNCHRONIZE_FAILED);
    }
    return true;
  }
  if (!doc_) return true;
  if (cmdId == DAL_CMD_GET_PIN_STATUS) {
    if (status == kDalStatusComplete) {
      CDalData& remaining = doc_->PinPukRemainingItem();
      // The counter was queued before the status, so a completed status without DALDATA_RECEIVED
      // means it went unanswered. Marking it unsupported keeps QueuePinStatus from asking again.
      if (!NeverAskedOrPending(remaining.getState) && !(remaining.flags & DALDATA_RECEIVED)) {
        DebugTrace("CModemLink: PIN/PUK attempts not answered; not asked again\n");
        remaining.getState = DALDATA_UNSUPPORTED;
      }
      PostPinStatusEvent();
    } else if (rspId == DAL_RSP_CME_ERROR && status == kCmeSimNotInserted) {
      doc_->PostEvent(GUIDOC_EV_PIN_STATUS_NO_SIM);
    } else {
      doc_->PostEvent(GUIDOC_EV_PIN_STATUS_ERROR_SIM_BUSY);
    }
    return true;
  }
  if (cmdId == DAL_CMD_GET_PINPUK_REMAINING) {
    if (rspId == DAL_RSP_CME_ERROR && status == kCmeSimFailure) {
      doc_->PostEvent(GUIDOC_EV_PIN_STATUS_ERROR_SIM_BUSY);
      return true;
    }
    // The only result the link does not claim as handled; CME error 13 above is claimed and posted
    // as SIM busy.
    return false;
  }
  return true;
}

void CModemLink::PostPinStatusEvent() {
  if (!doc_) return;
  const auto* answer = doc_->PinStatusItem().response.As<DalIntPayload>();
  // A missing answer becomes -1, which posts no event.
  const int32_t code = answer ? answer->value : -1;
  const int32_t event = PinStatusEvent(code);
  DebugTrace("CModemLink: PIN status %d\n", code);
  if (event >= 0) doc_->PostEvent(event);
  // The views are refreshed even when the state posts no event.
  doc_->PostUpdateAllViews();
}
