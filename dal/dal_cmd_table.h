// The AT command table: one row per DAL_CMD_* id, in id order.
#pragma once

#include <cstdint>

#include "dal/dal_formatters.h"
#include "dal/dal_ids.h"

struct DalAtCmdRow {
  const char* atText;       // written after "AT" (at most 40 characters); null for the special commands
  DalFormatter formatter;   // writes the text after atText, or null
  const char* formatterName;  // the formatter's name (for checks and traces), or ""
  int32_t timeoutSeconds;   // wait for the final result; 0 for the special commands
  bool prefix;              // the card's data answer begins with a "+" or "*" prefix
};

extern const DalAtCmdRow kDalAtCmdTable[DAL_CMD_COUNT];

// The row of a command id, or null outside 0..95.
const DalAtCmdRow* dalAtCmdRow(int32_t cmdId);
// True for the commands carried out by the write thread itself (88, 92, 93, 94) or by
// dalSendCmd at once (80, 81, 89): they have no AT text.
bool dalIsSpecialCmd(int32_t cmdId);
