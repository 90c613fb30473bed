// A request list: gets and sets over cached data items, with the sink that hears of the
// list's outcome and a context handed back to it. A list is a value: the data manager
// queues a copy, so its builder may destroy or reuse it at once; the items it names must
// live until the queued copy has completed.
#pragma once

#include <cstdint>
#include <deque>

#include "document/dal_data.h"
#include "document/dal_result_sink.h"

// Request flags.
enum : uint32_t {
  DALREQ_OPTIONAL = 1,  // skipped when the item is valid at the moment it would be sent
};

class CDalRequest {
 public:
  CDalRequest(int32_t cmd, int32_t rsp, CDalData* dataItem) : cmdId(cmd), rspId(rsp), item(dataItem) {}

  void SetFlag(uint32_t flag) { flags |= flag; }
  bool TestFlag(uint32_t flag) const { return (flags & flag) != 0; }
  // A set carries no response id.
  bool IsSet() const { return rspId == kDalNoResponse; }

  int32_t cmdId;
  int32_t rspId;   // kDalNoResponse marks a set
  CDalData* item;  // not owned
  uint32_t flags = 0;
};

class CDalRequestList {
 public:
  // Each returns the new number of requests.
  int AddGet(CDalData* item) { return AddRequest(item, 0); }
  int AddGetOptional(CDalData* item) { return AddRequest(item, DALREQ_OPTIONAL); }
  int AddRequest(CDalData* item, uint32_t flags);
  int AddSet(CDalData* item);

  // Empty, no sink, context 0, last command none, discard notice off.
  void Clear();
  // Every get's item is valid, failed or unsupported (sets are not looked at).
  bool AllDone() const;
  // Every get's item is valid.
  bool AllValid() const;
  // A get's item or a set's item is unsupported on that side.
  bool AnyFailed() const;
  CDalResultSink* SetSink(CDalResultSink* s, DalContext c) {
    sink = s;
    context = c;
    return s;
  }
  bool Empty() const { return requests.empty(); }

  bool discardNotice = false;  // the sink also hears of the list discarded unsent (-3)
  std::deque<CDalRequest> requests;
  CDalResultSink* sink = nullptr;  // not owned, may be null
  DalContext context = 0;
  int32_t lastCmd = kDalNoCommand;  // command of the request sent last from this list
};
