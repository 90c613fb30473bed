/*
 * Builds request lists and judges their outcome from the current states of the items they name,
 * not from anything stored in the list.
 */
#include "document/dal_request.h"

int CDalRequestList::AddRequest(CDalData* item, uint32_t flags) {
  CDalRequest r(item->getCmd, item->rspId, item);
  r.SetFlag(flags);
  requests.push_back(r);
  return static_cast<int>(requests.size());
}

int CDalRequestList::AddSet(CDalData* item) {
  // The response id is what IsSet tests, so the item's own rspId is not used here.
  requests.emplace_back(item->setCmd, kDalNoResponse, item);
  return static_cast<int>(requests.size());
}

void CDalRequestList::Clear() {
  requests.clear();
  sink = nullptr;
  context = 0;
  lastCmd = kDalNoCommand;
  discardNotice = false;
}

bool CDalRequestList::AllDone() const {
  for (const CDalRequest& r : requests) {
    if (r.IsSet()) continue;
    const int32_t s = r.item->getState;
    // Valid-pending (2) counts as done, since data are held; 0, 1 and 3 do not.
    if (!DalStateValid(s) && s != DALDATA_ERROR && s != DALDATA_UNSUPPORTED) return false;
  }
  return true;
}

bool CDalRequestList::AllValid() const {
  for (const CDalRequest& r : requests)
    if (!r.IsSet() && !r.item->IsValid()) return false;
  return true;
}

bool CDalRequestList::AnyFailed() const {
  for (const CDalRequest& r : requests) {
    const int32_t s = r.IsSet() ? r.item->setState : r.item->getState;
    if (s == DALDATA_UNSUPPORTED) return true;
  }
  return false;
}
