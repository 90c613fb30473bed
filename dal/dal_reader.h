// The read side of the DAL: the response table, the unsolicited-code table, and the line
// handling of the read thread. Internal to dal/ (and its tests).
#pragma once

#include <cstddef>
#include <cstdint>

#include "dal/dal_parsers.h"
#include "dal/dal_records.h"

// One row of the response table, indexed by DAL_RSP_* id. Rows 51 to 60 are empty (no
// prefix) and never match.
struct DalRspRow {
  const char* prefix;  // without the colon; null for the empty rows
  int32_t cmdId;       // the command the row answers
  int32_t flag;        // 1 in every row, not used
};
inline constexpr int kDalRspRowCount = 61;
extern const DalRspRow kDalRspTable[kDalRspRowCount];
// The first row with this prefix, or -1.
int32_t dalRspRowOfPrefix(const char* prefix);

// One row of the unsolicited-code table, indexed by DAL_EVT_* id. Rows 30 and 31 are empty;
// row 7 ("+CMS ERROR: 322") is never matched by lookup (the final-result handling raises it).
struct DalUnsolRow {
  const char* code;  // null for the empty rows
  int32_t flag;      // 1 in every row, not used
};
inline constexpr int kDalUnsolRowCount = 32;
extern const DalUnsolRow kDalUnsolTable[kDalUnsolRowCount];
// The row whose code equals `code` (whole, with case), or -1. Row 7 is skipped.
int32_t dalUnsolRowOfCode(const char* code);

// One complete line as read (without its line end), on the read thread.
void dalHandleLine(const char* line);
// A line that is no final result: an answer, an unsolicited code, or a continuation.
void dalDispatchLine(const char* line);
// Builds the event of row `evtId` from the text after the code's colon and queues it (or
// holds it for its continuation lines).
void dalPostUnsolicited(int32_t evtId, const char* text);

// Forgets the read side's line state (buffer, text-block mode, the line it follows).
void dalReaderReset();
