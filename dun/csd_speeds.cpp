// The CSD speed table: every line type and bit rate the card can dial, with the bearer
// service and the HSCSD air interface rate it takes. Analogue rows all dial at 9600 bit/s
// V.32 (+CBST speed 7) and differ only in the air rate; 71 to 81 are the V.110 rates, 39
// to 51 the V.120 ones. Codings 12 are the 9.6 and 14.4 kbit/s channel codings together.
#include "dun/hscsd.h"

const DunCsdSpeed kDunCsdSpeeds[kDunCsdSpeedCount] = {
    {DUN_LINE_ANALOGUE, 1, "9600", 7, 0, 1, 1, 0, 0, 12},
    {DUN_LINE_ANALOGUE, 2, "14400", 7, 0, 1, 2, 0, 0, 12},
    {DUN_LINE_ANALOGUE, 4, "19200", 7, 0, 1, 3, 0, 0, 12},
    {DUN_LINE_ANALOGUE, 8, "28800", 7, 0, 1, 4, 0, 0, 12},
    {DUN_LINE_ANALOGUE, 16, "38400", 7, 0, 1, 5, 0, 0, 12},
    {DUN_LINE_ISDN_V110, 1, "9600", 71, 0, 1, 1, 0, 0, 12},
    {DUN_LINE_ISDN_V110, 2, "14400", 75, 0, 1, 2, 0, 0, 12},
    {DUN_LINE_ISDN_V110, 4, "19200", 79, 0, 1, 3, 0, 0, 12},
    {DUN_LINE_ISDN_V110, 8, "28800", 80, 0, 1, 4, 0, 0, 12},
    {DUN_LINE_ISDN_V110, 16, "38400", 81, 0, 1, 5, 0, 0, 12},
    {DUN_LINE_ISDN_V110, 32, "43200", 81, 0, 1, 6, 0, 0, 12},
    {DUN_LINE_ISDN_V110, 64, "57600", 81, 0, 1, 7, 0, 0, 12},
    {DUN_LINE_ISDN_V120, 1, "9600", 39, 0, 1, 1, 0, 0, 12},
    {DUN_LINE_ISDN_V120, 2, "14400", 43, 0, 1, 2, 0, 0, 12},
    {DUN_LINE_ISDN_V120, 4, "19200", 47, 0, 1, 3, 0, 0, 12},
    {DUN_LINE_ISDN_V120, 8, "28800", 48, 0, 1, 4, 0, 0, 12},
    {DUN_LINE_ISDN_V120, 16, "38400", 49, 0, 1, 5, 0, 0, 12},
    {DUN_LINE_ISDN_V120, 32, "43200", 50, 0, 1, 6, 0, 0, 12},
    {DUN_LINE_ISDN_V120, 64, "57600", 51, 0, 1, 7, 0, 0, 12},
};

const DunCsdSpeed* DunFindCsdSpeed(uint32_t lineType, uint32_t bitRate) {
  for (const DunCsdSpeed& row : kDunCsdSpeeds) {
    if (row.lineType == lineType && row.bitRate == bitRate) return &row;
  }
  return nullptr;
}
