// The unsolicited-code table: the code text of each event. The handler of each row is
// dalEvtHandlerFor(row).
#include <cstring>

#include "dal/dal_ids.h"
#include "dal/dal_reader.h"

// Gives each event its code text by position, and the lookup turns a received code back into that
// position. +CREG, +CGREG, +CCWA, *MVMIND and *MTSMENU also stand in the response table, so the
// code alone does not tell an event from an answer.
const DalUnsolRow kDalUnsolTable[kDalUnsolRowCount] = {
    {"+CREG", 1},      {"+CGREG", 1},  {"+CMTI", 1},   {"+CMT", 1},     {"+CDSI", 1},
    {"+CBMI", 1},      {"+CBM", 1},    {"+CMS ERROR: 322", 1},          {"*ECAV", 1},
    {"+CLIP", 1},      {"+CCWA", 1},   {"+CRING", 1},  {"RING", 1},     {"CONNECT", 1},
    {"NO CARRIER", 1}, {"BUSY", 1},    {"*MRDY", 1},   {"*MVMIND", 1},  {"*MTDISP", 1},
    {"*MTKEY", 1},     {"*MTGIN", 1},  {"*MTTONE", 1}, {"*MTRSH", 1},   {"*MTITEM", 1},
    {"*MTSMS", 1},     {"*MTCALL", 1}, {"*MTSS", 1},   {"*MTUSSD", 1},  {"*MTSMENU", 1},
    {"*MSTKEV", 1},    {nullptr, 1},   {nullptr, 1},
};

int32_t dalUnsolRowOfCode(const char* code) {
  if (!code) return -1;
  for (int32_t i = 0; i < kDalUnsolRowCount; ++i) {
    // The null test has to precede strcmp, which cannot take a null code.
    if (i == DAL_EVT_SIM_FULL || !kDalUnsolTable[i].code) continue;
    if (std::strcmp(kDalUnsolTable[i].code, code) == 0) return i;
  }
  return -1;
}
