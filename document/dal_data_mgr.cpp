/*
 * Runs queued request lists one request at a time over one shared state. Queue marks the items and
 * appends a copy of the list; SendNext takes up the next list, skips optional gets already valid
 * and hands one command to the link. The link's hook leads records to DalEvent, which stores a
 * data answer, or lets OnFinal settle the request and then calls SendNext for the following one.
 * Sinks are called from within these steps and may queue more work, so `busy` and `open` guard
 * against sending out of turn.
 */
#include "document/dal_data_mgr.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "common/debug_trace.h"
#include "dal/dal.h"
#include "platform/clock.h"

namespace {

constexpr int32_t kCmeSimBusy = 14;
constexpr int32_t kCmeNotAllowed = 3;
constexpr int32_t kCmeRetryLater = 513;

struct MgrState {
  CDalRequestList inProgress;  // its first request is in flight while `busy` is set
  std::deque<CDalRequestList> mainQueue;
  std::deque<CDalRequestList> deferred;  // parked after SIM busy
  bool busy = false;
  bool open = false;  // from Init to EmptyCommandQueues
  CDalLink* link = nullptr;
  int busyResends = 0;         // 513 resends of the request in flight
  bool resendPending = false;  // the next send is such a resend
};

MgrState& S() {
  static MgrState s;
  return s;
}

// Copies bytes, so the payload needs no alignment. Word 0 of a final result is the command id;
// word 1 (bytes 4 to 7) is the error code of a CME or CMS error.
int32_t PayloadWord(const DalRspEvtRecord* r, int index) {
  int32_t w;
  std::memcpy(&w, r->payload + index * sizeof w, sizeof w);
  return w;
}

int32_t& SideState(const CDalRequest& r) { return r.IsSet() ? r.item->setState : r.item->getState; }

// The pending gets behind the failed head of the list in progress fall back: valid-pending
// to valid, pending to uninitialised. The head itself is not looked at again: it is no
// longer pending, and a sink may have freed an item that only its own list names.
void ReleasePending(CDalRequestList& list) {
  for (size_t i = 1; i < list.requests.size(); ++i) {
    const CDalRequest& r = list.requests[i];
    if (r.IsSet()) continue;
    if (r.item->getState == DALDATA_VALID_PENDING) r.item->getState = DALDATA_VALID;
    else if (r.item->getState == DALDATA_PENDING) r.item->getState = DALDATA_UNINITIALIZED;
  }
}

// The request in flight failed with `status`: its item's side records the failure, the
// sink decides whether the list goes on. Leaves the busy flag clear; sends nothing.
void FailHead(int32_t rspId, int32_t status) {
  MgrState& s = S();
  const CDalRequest head = s.inProgress.requests.front();
  int32_t& state = SideState(head);
  // OnFinal marks an item unsupported before calling here, and that more exact state must survive.
  if (state != DALDATA_UNSUPPORTED) state = DALDATA_ERROR;
  if (head.IsSet()) head.item->OnSetDone();
  else head.item->response.Zero();
  if (CDalDataMgr::Complete(head.cmdId, rspId, status)) {
    ReleasePending(s.inProgress);
    s.inProgress.requests.clear();
  } else if (!s.inProgress.requests.empty()) {
    // The sink may have emptied the queues during its call, and popping an empty deque is
    // undefined.
    s.inProgress.requests.pop_front();
  }
  // Cleared only after the sink has returned: a list it queued was appended but not sent, as
  // SendNext returns at once while busy.
  s.busy = false;
}

// Moves the list in progress (head included) to the front of the main queue or the back of
// the deferred queue, and leaves nothing in progress.
void ParkInProgress(bool toFront) {
  MgrState& s = S();
  if (toFront) s.mainQueue.push_front(std::move(s.inProgress));
  else s.deferred.push_back(std::move(s.inProgress));
  // The move leaves plain members such as the sink pointer in place; SendNext would then report a
  // parked list as complete.
  s.inProgress.Clear();
  s.busy = false;
}

void MoveDeferredToMain() {
  MgrState& s = S();
  while (!s.deferred.empty()) {
    s.mainQueue.push_back(std::move(s.deferred.front()));
    s.deferred.pop_front();
  }
}

// Handles one final result for the request in flight (its command already matched).
void OnFinal(const DalRspEvtRecord* record) {
  MgrState& s = S();
  const CDalRequest head = s.inProgress.requests.front();
  const char* name = dalCmdName(head.cmdId);
  switch (record->id) {
    case DAL_RSP_AT_PARSER_ERROR:
      DebugTrace("*** CDalDataMgr::DalEvent: AT Parser Error (cmdId = %d) %s\n", head.cmdId, name);
      SideState(head) = DALDATA_UNSUPPORTED;
      FailHead(record->id, kDalStatusFailed);
      break;
    case DAL_RSP_CME_ERROR: {
      const int32_t code = PayloadWord(record, 1);
      DebugTrace("*** CDalDataMgr::DalEvent: CME Error: %d (cmdId = %d) %s\n", code, head.cmdId, name);
      // The first five 513 answers find a count of 0 to 4 and lead to a resend; the sixth finds 5
      // and fails the request.
      if (code == kCmeRetryLater && s.busyResends < CDalDataMgr::kMaxBusyResends) {
        DebugTrace("*** CDalDataMgr::DalEvent: CME-513 retrying command\n");
        ++s.busyResends;
        s.resendPending = true;
        platform::GetClock().SleepFor(platform::Milliseconds(CDalDataMgr::kBusyResendPauseMs));
        ParkInProgress(true);
        break;
      }
      if (code == kCmeRetryLater) {
        DebugTrace("*** CDalDataMgr::DalEvent: CME-513 still busy after %d resends, giving up\n", s.busyResends);
        FailHead(record->id, code);
        break;
      }
      // Not treated as a failure: the sink is not called, the list goes on with its next request,
      // and the refusal is left in the item's setState.
      if (code == kCmeNotAllowed && head.IsSet()) {
        DebugTrace("*** CDalDataMgr::DalEvent: Operation Not Allowed - Assuming Unsupported\n");
        head.item->setState = DALDATA_UNSUPPORTED;
        head.item->OnSetDone();
        s.inProgress.requests.pop_front();
        s.busy = false;
        break;
      }
      if (code == kCmeSimBusy || (code == kCmeNotAllowed && (head.item->flags & DALDATA_BUSY_IF_NOT_ALLOWED))) {
        if (code == kCmeSimBusy) DebugTrace("*** CDalDataMgr::DalEvent: SimBusy will try again later\n");
        SideState(head) = DALDATA_SIM_BUSY;
        // The refused request stays at the head of the parked list, so its turn comes again after
        // RetryDeferred; other lists go on meanwhile.
        ParkInProgress(false);
        break;
      }
      FailHead(record->id, code);
      break;
    }
    case DAL_RSP_CMS_ERROR: {
      const int32_t code = PayloadWord(record, 1);
      DebugTrace("*** CDalDataMgr::DalEvent: CMS Error: %d (cmdId = %d) %s\n", code, head.cmdId, name);
      FailHead(record->id, code);
      break;
    }
    case DAL_RSP_CMD_COMPLETE:
      DebugTrace("CDalDataMgr: Command Complete for: %s\n", name);
      if (head.IsSet()) {
        head.item->setState = DALDATA_VALID;
        head.item->OnSetDone();
      } else {
        head.item->getState = DALDATA_VALID;
        // Without a data answer the buffer still holds an older payload, which would pass for the
        // new one.
        if (!(head.item->flags & DALDATA_RECEIVED)) head.item->response.Zero();
      }
      // The sink is not called here; SendNext reports completion once the list has run empty.
      s.inProgress.requests.pop_front();
      s.busy = false;
      break;
    default:  // DAL_RSP_CMD_TIMEOUT
      DebugTrace("*** CDalDataMgr::DalEvent: Timeout (cmdId = %d) %s\n", head.cmdId, name);
      FailHead(record->id, kDalStatusFailed);
      break;
  }
}

}  // namespace

void CDalDataMgr::Init(CDalLink* link) {
  MgrState& s = S();
  s.link = link;
  if (link) link->SetResponseHook(&CDalDataMgr::OnDalMessage);
  s.mainQueue.clear();
  s.deferred.clear();
  s.inProgress.Clear();
  s.busy = false;
  s.open = true;
  s.busyResends = 0;
  s.resendPending = false;
}

void CDalDataMgr::LinkGone(const CDalLink* link) {
  MgrState& s = S();
  // A link replaced by a later Init must not cut off its successor. With no link, sends fail with
  // DAL_ERR_NOT_OPEN.
  if (s.link == link) s.link = nullptr;
}

void CDalDataMgr::Queue(CDalRequestList& list) {
  DebugTrace("CDalDataMgr::Queue: %d requests, sink %p, context %lu\n", static_cast<int>(list.requests.size()),
             static_cast<void*>(list.sink), static_cast<unsigned long>(list.context));
  for (CDalRequest& r : list.requests) {
    const char* name = dalCmdName(r.cmdId);
    if (r.IsSet()) {
      DebugTrace("  Set %s\n", name);
      continue;
    }
    CDalData* item = r.item;
    if (item->IsPending()) {
      if (item->flags & DALDATA_VOLATILE) {
        DebugTrace("  Get %s (volatile)\n", name);
      } else {
        // The outstanding request serves this one too: when its turn comes, this get is skipped if
        // the item is valid and sent if that request failed.
        r.SetFlag(DALREQ_OPTIONAL);
        DebugTrace("  Get %s (already pending - marking as optional)\n", name);
      }
    } else if (item->getState == DALDATA_VALID) {
      if (r.TestFlag(DALREQ_OPTIONAL)) {
        DebugTrace("  Get %s (already valid (optional))\n", name);
      } else {
        DebugTrace("  Get %s (already valid (not optional))\n", name);
        item->getState = DALDATA_VALID_PENDING;
      }
    } else {
      DebugTrace("  Get %s (uninitialized)\n", name);
      // SIM busy, error and unsupported items come here as well, so queueing a get tries them
      // again.
      item->getState = DALDATA_PENDING;
    }
  }
  // Copied after the loop, so the queued list carries the optional marks set above.
  S().mainQueue.push_back(list);
  SendNext();
}

void CDalDataMgr::SendNext() {
  MgrState& s = S();
  for (;;) {
    if (s.busy || !s.open) return;
    while (s.inProgress.requests.empty()) {
      // Complete takes the sink out of the list, so a further pass calls nobody. A list queued
      // empty ends here too, with kDalNoCommand as its command.
      Complete(s.inProgress.lastCmd, kDalNoResponse, kDalStatusComplete);
      // The sink may have queued a list, which can start a send at once, or emptied the queues, so
      // the flags are tested again.
      if (s.busy || !s.open || s.mainQueue.empty()) return;
      s.inProgress = std::move(s.mainQueue.front());
      s.mainQueue.pop_front();
    }
    const CDalRequest head = s.inProgress.requests.front();
    CDalData* item = head.item;
    if (head.TestFlag(DALREQ_OPTIONAL) && item->IsValid()) {
      DebugTrace("CDalDataMgr: %s data already valid, optional request cancelled\n", dalCmdName(head.cmdId));
      s.inProgress.requests.pop_front();
      // A resend cancelled here must not pass its count on to the next request.
      s.resendPending = false;
      continue;
    }
    s.busy = true;
    DebugTrace("CDalDataMgr: Sending %s\n", dalCmdName(head.cmdId));
    item->getState = item->IsValid() ? DALDATA_VALID_PENDING : DALDATA_PENDING;
    item->flags &= ~DALDATA_RECEIVED;
    s.inProgress.lastCmd = head.cmdId;
    // A first send starts the count at 0; a 513 resend keeps it, or the limit would not be
    // reached.
    if (!s.resendPending) s.busyResends = 0;
    s.resendPending = false;
    const CDalBuffer& params = head.IsSet() ? item->setParams : item->getParams;
    const int rc = s.link ? s.link->SendCommand(head.cmdId, params.Data(), params.Size()) : DAL_ERR_NOT_OPEN;
    if (rc == DAL_OK) return;
    // No final result will come for a refused command: it fails at once.
    DebugTrace("*** CDalDataMgr: Send refused: %d (cmdId = %d) %s\n", rc, head.cmdId, dalCmdName(head.cmdId));
    FailHead(kDalNoResponse, rc);
  }
}

bool CDalDataMgr::OnDalMessage(DalRspEvtRecord* record) {
  if (!record || !DalEvent(record)) return false;
  dalFreeRspEvt(record);
  return true;
}

bool CDalDataMgr::DalEvent(const DalRspEvtRecord* record) {
  MgrState& s = S();
  if (!s.busy || record->kind != DAL_KIND_RESPONSE || s.inProgress.requests.empty()) return false;
  const CDalRequest head = s.inProgress.requests.front();
  if (record->id == head.rspId) {
    DebugTrace("CDalDataMgr: Received response %s\n", dalRspEvtName(record));
    CDalBuffer& rsp = head.item->response;
    const size_t n = std::min<size_t>(rsp.Size(), kDalPayloadSize);
    if (n) std::memcpy(rsp.Data(), record->payload, n);
    head.item->flags |= DALDATA_RECEIVED;
    head.item->OnUpdate();
    // The request stays in flight until its final result arrives, so `busy` is left set.
    return true;
  }
  if (record->id < DAL_RSP_AT_PARSER_ERROR || record->id > DAL_RSP_CMD_TIMEOUT) return false;
  // A late result of an earlier command must not settle the request in flight.
  if (PayloadWord(record, 0) != head.cmdId) return false;
  OnFinal(record);
  SendNext();
  return true;
}

bool CDalDataMgr::Complete(int32_t cmdId, int32_t rspId, int32_t status) {
  MgrState& s = S();
  CDalResultSink* sink = s.inProgress.sink;
  // Taken out before the call, so a nested Complete cannot call the same sink twice.
  s.inProgress.sink = nullptr;
  if (!sink) return true;
  if (sink->OnResult(cmdId, rspId, s.inProgress.context, status)) return true;
  if (status != kDalStatusComplete) s.inProgress.sink = sink;
  return false;
}

void CDalDataMgr::RetryDeferred() {
  MoveDeferredToMain();
  SendNext();
}

void CDalDataMgr::EmptyCommandQueues() {
  MgrState& s = S();
  s.open = false;  // a sink that queues from here on gets nothing sent
  MoveDeferredToMain();
  DebugTrace("CDalDataMgr::EmptyCommandQueues:  %d objects in queue", static_cast<int>(s.mainQueue.size()));
  if (s.inProgress.discardNotice) Complete(s.inProgress.lastCmd, kDalNoResponse, kDalStatusDiscarded);
  while (!s.mainQueue.empty()) {
    // Complete reads sink and context from the list in progress, so each waiting list passes
    // through it.
    s.inProgress = std::move(s.mainQueue.front());
    s.mainQueue.pop_front();
    if (s.inProgress.discardNotice) Complete(s.inProgress.lastCmd, kDalNoResponse, kDalStatusDiscarded);
  }
  // Nothing keeps a pointer to the owners' items once they are gone.
  s.inProgress.Clear();
}

bool CDalDataMgr::IsBusy() { return S().busy; }
