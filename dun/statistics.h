// The traffic counters of the current data connection: for a GPRS connection from the card
// driver (with the duration taken from the monitor's connect time), for a CSD call from RAS.
#pragma once

#include <cstdint>

struct DunStatistics {
  uint32_t bytesSent;
  uint32_t bytesReceived;
  uint32_t framesSent;
  uint32_t framesReceived;
  uint32_t errors;
  uint32_t speed;     // bit/s
  uint32_t duration;  // milliseconds
};
static_assert(sizeof(DunStatistics) == 28);

// Fills `stats`: 0; 1 when `stats` is null, no connection is up (the record is left as it
// was) or the counters cannot be read. A GPRS connection (the driver's last state 1) gives
// the driver's counters and leaves `speed` as it was; a CSD call gives RAS's, and when this
// system has no RAS statistics function, seven zeros and 1.
int DunGetStatistics(DunStatistics* stats);

// Drops the run-time binding of the RAS statistics function (the layer's stop calls it);
// the next CSD query binds it again.
void DunReleaseStatisticsBinding();
