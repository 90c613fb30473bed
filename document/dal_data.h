// One cached item of card data: the argument blocks of its get and set commands, the
// payload of the last matching response, and the state of each side. The data manager
// drives the states; the owner keeps the item alive while any list naming it may still be
// queued (items are not reference-counted).
#pragma once

#include <cstdint>

#include "document/dal_buffer.h"

// Item states (the get side and the set side use the same numbers).
enum : int32_t {
  DALDATA_UNINITIALIZED = 0,  // no data, nothing outstanding
  DALDATA_PENDING = 1,        // a request is queued or in flight; no valid data
  DALDATA_VALID_PENDING = 2,  // valid data held and a new request queued or in flight
  DALDATA_SIM_BUSY = 3,       // the last request met SIM busy; its list is deferred
  DALDATA_ERROR = 4,          // the last request failed (error code, time-out)
  DALDATA_VALID = 5,          // valid data held
  DALDATA_UNSUPPORTED = 6,    // "ERROR", or operation not allowed on a set
};

// Item flags.
enum : uint32_t {
  DALDATA_RECEIVED = 1,             // a data response arrived for the request in flight
  DALDATA_VOLATILE = 2,             // a get is never merged with one already pending
  DALDATA_BUSY_IF_NOT_ALLOWED = 4,  // CME 3 on a get counts as SIM busy
};

// The command id of an item without a get or a set, and the response id of one without a
// response (and of a set request). Both lie outside the DAL's ranges.
inline constexpr int32_t kDalNoCommand = 97;
inline constexpr int32_t kDalNoResponse = 255;

// Valid means 5 or 2; pending means 1 or 2.
inline bool DalStateValid(int32_t state) { return state == DALDATA_VALID || state == DALDATA_VALID_PENDING; }
inline bool DalStatePending(int32_t state) { return state == DALDATA_PENDING || state == DALDATA_VALID_PENDING; }

class CDalData {
 public:
  // The three buffers are allocated zero-filled at the given sizes; states and flags are 0.
  CDalData(int32_t getCmd, uint32_t getParamSize, int32_t rspId, uint32_t rspSize, int32_t setCmd,
           uint32_t setParamSize);
  virtual ~CDalData() = default;
  CDalData(const CDalData&) = delete;
  CDalData& operator=(const CDalData&) = delete;

  // Returns the get state as it was; a valid item becomes uninitialised.
  virtual int32_t Invalidate();
  // Called after a data response has been copied into the response buffer.
  virtual void OnUpdate() {}
  // Called when a set of this item has finished (done, failed or unsupported), before the
  // list's sink hears of it; not when the set is to be sent again.
  virtual void OnSetDone() {}

  bool IsValid() const { return DalStateValid(getState); }
  bool IsPending() const { return DalStatePending(getState); }

  CDalBuffer getParams;  // argument block of the get command
  CDalBuffer response;   // payload of the last matching response
  CDalBuffer setParams;  // argument block of the set command
  int32_t getState = DALDATA_UNINITIALIZED;
  int32_t setState = DALDATA_UNINITIALIZED;
  uint32_t flags = 0;
  int32_t getCmd;  // DAL_CMD_*, kDalNoCommand when the item has no get
  int32_t rspId;   // DAL_RSP_* answering the get, kDalNoResponse when none
  int32_t setCmd;  // DAL_CMD_*, kDalNoCommand when the item has no set
};
