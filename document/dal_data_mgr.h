// The data manager: keeps the card's data items current through queued request lists.
// It sends one request at a time through the modem link, copies each data answer into its
// item, skips optional gets whose data are still valid, resends after CME error 513 (a
// bounded number of times, 50 ms apart on platform::Clock), parks a list whose request met
// SIM busy until RetryDeferred, and tells each list's sink when the list completes or a
// request fails. One set per program; GUI thread only, no locks.
//
// Its queues live from Init (the document's construction) to EmptyCommandQueues (its
// destruction); outside that span lists are kept but nothing is sent. A send that the
// link refuses fails the request with the link's result as its status.
#pragma once

#include <cstdint>

#include "dal/dal_records.h"
#include "document/dal_link.h"
#include "document/dal_request.h"

class CDalDataMgr {
 public:
  // How many times a request answered with CME error 513 is sent again before it fails
  // with status 513.
  static constexpr int kMaxBusyResends = 5;
  // The pause before each such resend.
  static constexpr int kBusyResendPauseMs = 50;

  CDalDataMgr() = delete;

  // Remembers the link, installs OnDalMessage as its response hook, empties every queue
  // and clears the busy flag.
  static void Init(CDalLink* link);
  // Marks the list's items (and its optional gets, in the caller's own list), queues a copy
  // and sends the next request when none is in flight.
  static void Queue(CDalRequestList& list);
  // Starts the next request when none is in flight.
  static void SendNext();
  // The link's response hook: true when the record was consumed (it is then freed).
  static bool OnDalMessage(DalRspEvtRecord* record);
  // Matches a record against the request in flight; true when consumed.
  static bool DalEvent(const DalRspEvtRecord* record);
  // Calls the sink of the list in progress; true when the list is finished.
  static bool Complete(int32_t cmdId, int32_t rspId, int32_t status);
  // Moves the lists parked after SIM busy to the back of the main queue, then SendNext.
  static void RetryDeferred();
  // Hands every waiting list that asked for it to its sink as discarded (-3); sends nothing.
  static void EmptyCommandQueues();
  static bool IsBusy();

  // Called by a link that goes away: the manager forgets it when it is the one in use.
  static void LinkGone(const CDalLink* link);
};
