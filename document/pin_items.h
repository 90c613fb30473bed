// The document's two PIN items: the PIN status ("+CPIN?", its answer the index of the
// card's PIN state) and the PIN/PUK attempts left (the card's four counters). Typed items
// with no behaviour of their own; the document owns one of each.
#pragma once

#include "dal/dal_ids.h"
#include "dal/dal_payloads.h"
#include "document/dal_data.h"

class CPinStatusData : public CDalData {
 public:
  CPinStatusData()
      : CDalData(DAL_CMD_GET_PIN_STATUS, 0, DAL_RSP_PIN_STATUS, sizeof(DalIntPayload), kDalNoCommand, 0) {}
  // The PIN state index of the last answer (all zero, READY, before any).
  int32_t Code() const { return response.As<DalIntPayload>()->value; }
};

class CPinPukRemainingData : public CDalData {
 public:
  CPinPukRemainingData()
      : CDalData(DAL_CMD_GET_PINPUK_REMAINING, 0, DAL_RSP_PINPUK_REMAINING, sizeof(DalIntsPayload), kDalNoCommand, 0) {}
  // Counter `i` of the last answer, in the card's order (PIN attempts first).
  int32_t Counter(int i) const { return response.As<DalIntsPayload>()->value[i]; }
};
