// SMS time stamps: decoding from 14 semi-octets, and comparison.
#include <cstring>

#include "dal/dal_codec.h"

namespace {

// Unpacks the seven octets of an SMS time stamp into numeric fields, and orders two stamps by the
// first field that differs, from year down to second, with the time zone left out.
int Cmp(int32_t a, int32_t b) { return a > b ? 1 : (a < b ? -1 : 0); }

}  // namespace

int dalCompareTimeStamp(const DalTimeStamp* a, const DalTimeStamp* b) {
  int r = Cmp(a->year, b->year);
  if (!r) r = Cmp(a->month, b->month);
  if (!r) r = Cmp(a->day, b->day);
  if (!r) r = Cmp(a->hour, b->hour);
  if (!r) r = Cmp(a->minute, b->minute);
  if (!r) r = Cmp(a->second, b->second);
  return r;
}

int dalDecodeTimeStamp(const uint8_t octets[7], DalTimeStamp* ts) {
  int v[6];
  for (int i = 0; i < 6; ++i) {
    int tens = octets[i] & 15;  // semi-octets: the low digit comes first
    int units = octets[i] >> 4;
    if (tens > 9 || units > 9) {
      std::memset(ts, 0, sizeof(*ts));
      return DAL_ERR_CONVERSION;
    }
    // An octet of 0x42 gives 2 * 10 + 4 = 24.
    v[i] = tens * 10 + units;
  }
  ts->year = v[0];
  ts->month = v[1];
  ts->day = v[2];
  ts->hour = v[3];
  ts->minute = v[4];
  ts->second = v[5];
  int first = octets[6] & 15;
  int second = octets[6] >> 4;
  if (second > 9 || (first & 7) > 9) {
    ts->timeZone = 0;
    return DAL_ERR_CONVERSION;
  }
  // Bit 3 of the low semi-octet is the sign: 0x29 gives 1 * 10 + 2 = 12, stored as -12.
  int tz = (first & 7) * 10 + second;
  ts->timeZone = (first & 8) ? -tz : tz;
  return DAL_OK;
}
