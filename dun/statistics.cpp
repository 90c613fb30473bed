// Connection statistics from the card driver or from RAS.
#include "dun/statistics.h"

#include <chrono>
#include <cstring>

#include "dun/driver_source.h"
#include "dun/dun_result.h"
#include "dun/layer_state.h"
#include "platform/clock.h"
#include "platform/ras/ras.h"

namespace {

constexpr int32_t kStateConnected = 1;

// Limits a 64-bit time to the record's 32-bit field; beyond about 49.7 days it stays at the
// maximum instead of wrapping to a small number.
uint32_t ClampMs(int64_t ms) {
  if (ms < 0) return 0;  // a wall clock set back before the connect
  return ms > int64_t{UINT32_MAX} ? UINT32_MAX : static_cast<uint32_t>(ms);
}

int GprsStatistics(DunStatistics* stats) {
  uint32_t c[6] = {};
  // Read into a local array first, so a failed query leaves the caller's record untouched.
  if (!DunDriver().GetStatistics(c)) return DUN_ERR_FAILED;
  stats->bytesSent = c[0];
  stats->bytesReceived = c[1];
  stats->framesSent = c[2];
  stats->framesReceived = c[3];
  stats->errors = c[4];
  // The driver's own connection time is replaced by the time since the connect was seen.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       platform::GetClock().WallNow().time_since_epoch())
                       .count();
  // Both times are whole seconds, so the result moves in steps of 1000: connected at 100 and asked
  // at 103 gives 3000 ms.
  stats->duration = ClampMs((now - DunLayer().connectTime.load()) * 1000);
  return DUN_OK;
}

platform::RasGetConnectionStatisticsFn BoundRasStatistics() {
  DunLayerState& s = DunLayer();
  // The flag is separate from the pointer so that a failed lookup is remembered too: null with the
  // flag set means the function is absent, and it is not searched for on every query.
  if (!s.rasStatisticsBound.load()) {
    // Stored before the flag; the other way round, another caller could see the flag and take a
    // still empty pointer for a missing function.
    s.rasStatistics = platform::LookUpRasGetConnectionStatistics();
    s.rasStatisticsBound = true;
  }
  return s.rasStatistics.load();
}

int CsdStatistics(platform::HRASCONN handle, DunStatistics* stats) {
  platform::RasGetConnectionStatisticsFn get = BoundRasStatistics();
  if (!get) {
    std::memset(stats, 0, sizeof *stats);
    return DUN_ERR_FAILED;
  }
  platform::RasStats ras;
  // RAS recognises the record's layout by this size, so it must be set before the call.
  ras.size = sizeof ras;
  if (get(handle, &ras) != platform::RAS_SUCCESS) return DUN_ERR_FAILED;
  stats->bytesSent = ras.bytesXmited;
  stats->bytesReceived = ras.bytesRcved;
  stats->framesSent = ras.framesXmited;
  stats->framesReceived = ras.framesRcved;
  // RAS counts errors by cause, while the record has a single field, so the six counters are added
  // up.
  stats->errors = ras.crcErr + ras.timeoutErr + ras.alignmentErr + ras.hardwareOverrunErr + ras.framingErr +
                  ras.bufferOverrunErr;
  stats->speed = ras.bps;
  stats->duration = ras.connectDuration;
  return DUN_OK;
}

}  // namespace

int DunGetStatistics(DunStatistics* stats) {
  if (!stats) return DUN_ERR_FAILED;
  DunLayerState& s = DunLayer();
  // GPRS goes first: while the driver state is 1, a RAS handle is not looked at. The handle below
  // is loaded once, so the value tested is the value used.
  if (s.gprsState.load() == kStateConnected) return GprsStatistics(stats);
  if (platform::HRASCONN handle = s.rasHandle.load()) return CsdStatistics(handle, stats);
  return DUN_ERR_FAILED;
}

void DunReleaseStatisticsBinding() {
  DunLayerState& s = DunLayer();
  s.rasStatisticsBound = false;
  s.rasStatistics = nullptr;
}
