// The response table: the answer prefix of each data response and the command it answers.
#include <cstring>

#include "dal/dal_ids.h"
#include "dal/dal_reader.h"

// Maps the prefix of an answer line to the command it answers, with the row's position serving as
// the DAL_RSP_* id. Rows therefore cannot be inserted, removed or reordered without shifting the
// ids after them, and ten rows without a prefix fill the table up to 61. Three prefixes stand in
// two rows, each time with different commands.
const DalRspRow kDalRspTable[kDalRspRowCount] = {
    {"+CFUN", 0, 1},     {"+CMEE", 2, 1},     {"+CGSN", 4, 1},    {"+CGMR", 5, 1},
    {"+CGMM", 6, 1},     {"+CGMI", 7, 1},     {"+CSCS", 8, 1},    {"+CPIN", 10, 1},
    {"+CIMI", 13, 1},    {"+CSQ", 14, 1},     {"+CREG", 15, 1},   {"+CGREG", 17, 1},
    {"*MQSPN", 19, 1},   {"+CCWA", 20, 1},    {"*ESNU", 22, 1},   {"*ESNU", 23, 1},
    {"+CCFC", 25, 1},    {"+CLCK", 27, 1},    {"+CSCA", 30, 1},   {"+COPS", 32, 1},
    {"+COPS", 33, 1},    {"*EPNW", 35, 1},    {"*EPNR", 36, 1},   {"+CPBS", 39, 1},
    {"+CPBR", 41, 1},    {"+CPBF", 42, 1},    {"+CNMI", 44, 1},   {"+CMGF", 46, 1},
    {"+CPMS", 48, 1},    {"+CMGR", 50, 1},    {"+CMGR", 55, 1},   {"+CMGL", 52, 1},
    {"+CMGW", 51, 1},    {"+CMGS", 54, 1},    {"+CGDCONT", 56, 1}, {"+CGQMIN", 58, 1},
    {"+CGQREQ", 60, 1},  {"+CBST", 62, 1},    {"+CRLP", 64, 1},   {"+CHST", 66, 1},
    {"+CHSN", 68, 1},    {"+CHSC", 70, 1},    {"*EBSE", 71, 1},   {"+CSCB", 73, 1},
    {"*MVMIND", 77, 1},  {"*MVMSC", 78, 1},   {"*MQPIN", 82, 1},  {"*MTSMENU", 83, 1},
    {"*MICID", 86, 1},   {"+CGATT", 90, 1},   {"+COPN", 95, 1},
    {nullptr, 0, 1},     {nullptr, 0, 1},     {nullptr, 0, 1},    {nullptr, 0, 1},
    {nullptr, 0, 1},     {nullptr, 0, 1},     {nullptr, 0, 1},    {nullptr, 0, 1},
    {nullptr, 0, 1},     {nullptr, 0, 1},
};

// Returns the lowest matching row, so "+CMGR" gives 29 (command 50) and not 30 (command 55), while
// "*ESNU" gives 14 and "+COPS" gives 19. The second row of such a pair cannot be reached by prefix
// alone.
int32_t dalRspRowOfPrefix(const char* prefix) {
  if (!prefix) return -1;
  for (int32_t i = 0; i < kDalRspRowCount; ++i)
    if (kDalRspTable[i].prefix && std::strcmp(kDalRspTable[i].prefix, prefix) == 0) return i;
  return -1;
}
