// SMS records as the card's decoder delivers them, for the message model's tests.
#pragma once

#include <cstring>
#include <string>

#include "common/str_util.h"
#include "dal/dal_sms_record.h"

namespace smstest {

// A stored received message: SIM index, status, text; plain unless `total` is given.
inline DalSmsRecord Record(int simIndex, int status, const char* text, int seq = 0, int total = 0,
                           int ref = 7) {
  DalSmsRecord r;
  std::memset(&r, 0, sizeof r);
  r.simIndex = simIndex;
  r.status = status;
  if (total > 0) {
    r.concatenated = 1;
    r.concatRef = ref;
    r.totalParts = total;
    r.sequence = seq;
  }
  BoundedStrCopy(r.originator, "+4915112345678", sizeof r.originator);
  BoundedStrCopy(r.text, text, sizeof r.text);
  r.timeStamp = {17, 12, 26, 11, 57, 58, 4};
  return r;
}

}  // namespace smstest
