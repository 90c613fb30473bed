// Call statistics. The counters come from the data channel's serial statistics control
// (bytes received and sent by the host, framing, overrun and parity errors); a channel
// without that control (a plain tty) gives the data bytes the call read itself.
#include <cstring>

#include "platform/ras/ras_call.h"

namespace platform {
namespace rascall {
namespace {

// IOCTL_SERIAL_GET_STATS: six 32-bit counters (received, transmitted, framing errors,
// serial overruns, buffer overruns, parity errors).
constexpr uint32_t kIoctlSerialGetStats = 0x1B008C;

DWORD Word(const uint8_t* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

DWORD Clamp(uint64_t v) { return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(v); }

DWORD GetConnectionStatistics(HRASCONN conn, RasStats* stats) {
  if (!stats) return RAS_ERROR_INVALID_PARAMETER;
  if (stats->size != sizeof(RasStats)) return ERROR_INVALID_SIZE;
  std::shared_ptr<Call> c = Find(conn);
  if (!c) return RAS_ERROR_INVALID_HANDLE;
  std::shared_ptr<Device> device;
  RasStats out;
  uint64_t bytesRead = 0;
  SteadyTime connectedAt;
  {
    std::lock_guard<std::mutex> g(c->m);
    if (c->phase == Phase::kConnected) {
      device = c->device;
      out.bps = c->bps;
      bytesRead = c->bytesRead;
      connectedAt = c->connectedAt;
    }
  }
  if (device) {
    uint8_t serial[24] = {};
    uint32_t got = 0;
    if (device->IoControl(kIoctlSerialGetStats, nullptr, 0, serial, sizeof serial, &got) && got >= sizeof serial) {
      out.bytesRcved = Word(serial);
      out.bytesXmited = Word(serial + 4);
      out.framingErr = Word(serial + 8);
      out.hardwareOverrunErr = Word(serial + 12);
      out.bufferOverrunErr = Word(serial + 16);
      out.crcErr = Word(serial + 20);  // parity: the line's character check
    } else {
      out.bytesRcved = Clamp(bytesRead);
    }
    auto ms = std::chrono::duration_cast<Milliseconds>(GetClock().SteadyNow() - connectedAt).count();
    out.connectDuration = Clamp(ms < 0 ? 0 : static_cast<uint64_t>(ms));
  }
  *stats = out;
  return RAS_SUCCESS;
}

}  // namespace
}  // namespace rascall

RasGetConnectionStatisticsFn LookUpRasGetConnectionStatistics() {
  bool missing = rascall::WithScripts([](rascall::Scripts& s) { return s.statisticsMissing; });
  return missing ? nullptr : &rascall::GetConnectionStatistics;
}

}  // namespace platform
