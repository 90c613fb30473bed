// The SMS records that the DAL decodes: one message (a single read, a row of a list, a
// message delivered directly) and one status report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dal/dal_time_stamp.h"

// Room for a text field that the card's layout gives `n` bytes (n - 1 characters and the
// terminator), held as UTF-8: four bytes a character and the terminator.
constexpr size_t DalTextSize(size_t n) { return (n - 1) * 4 + 1; }
// The characters such a field keeps.
constexpr size_t DalTextChars(size_t n) { return n - 1; }

struct DalSmsRecord {
  int32_t simIndex;      // set by the list parser; 0 for a read and a received message
  int32_t concatenated;  // 1 when the user-data header holds a concatenation element
  int32_t concatRef;
  int32_t totalParts;
  int32_t sequence;
  int32_t status;        // 0 received unread, 1 received read, 2 stored unsent, 3 stored sent
  int32_t replyPath;     // 1 when bit 7 of the first octet is set
  int32_t scaType;       // service-centre type of number
  char sca[DalTextSize(50)];         // service-centre number
  char originator[DalTextSize(50)];  // "+" in front for international numbers, or the alphanumeric address
  DalTimeStamp timeStamp;            // service-centre time stamp
  char text[DalTextSize(200)];       // the message text
};

static_assert(offsetof(DalSmsRecord, sca) == 32);
static_assert(sizeof(DalSmsRecord) % 4 == 0);

// An SMS status report as read from the status-report store.
struct DalStatusReportRecord {
  int32_t headerValue;    // the first value of the read header
  int32_t messageRef;
  int32_t recipientType;  // type of number
  char recipient[DalTextSize(52)];
  DalTimeStamp scTimeStamp;
  DalTimeStamp dischargeTime;
  int32_t statusClass;    // from the TP-Status: 0, 2, 67 -> 0; 64, 66, 70-73 -> 1;
                          // 32, 33, 96, 97 -> 2; 65 -> 3; 68, 69 -> 4; else 5
  int32_t tpStatus;       // as received
};
