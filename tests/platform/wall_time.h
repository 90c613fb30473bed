// Wall times for tests that run on the manual clock.
#pragma once

#include <chrono>
#include <ctime>

namespace testutil {

// The wall time of these UTC fields (month 1-12).
inline std::chrono::system_clock::time_point UtcWallTime(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return std::chrono::system_clock::from_time_t(::timegm(&tm));
}

}  // namespace testutil
