// A time stamp as the SMS layer carries it (service-centre time, discharge time).
#pragma once

#include <cstdint>

struct DalTimeStamp {
  int32_t day;
  int32_t month;
  int32_t year;      // the two digits within the century
  int32_t hour;
  int32_t minute;
  int32_t second;
  int32_t timeZone;  // signed, in quarter hours
};

static_assert(sizeof(DalTimeStamp) == 28);
