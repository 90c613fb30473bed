// The adapter monitor thread, its start and stop, and one poll.
#include "dun/ndis_monitor.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "common/debug_trace.h"
#include "dun/driver_source.h"
#include "dun/dun_result.h"
#include "dun/ndis_adapter.h"
#include "dun/ndis_status.h"
#include "platform/clock.h"

namespace {

constexpr int32_t kStateConnected = 1;

void TakeConnectTime() {
  const auto since1970 = platform::GetClock().WallNow().time_since_epoch();
  DunLayer().connectTime = std::chrono::duration_cast<std::chrono::seconds>(since1970).count();
}

// The driver reports a connection: hold its address for confirmation, or (a driver without
// the query) renew the lease and take the connection as it is.
void Connected(DunNDISMonitorState* m) {
  // Taken before the address query and a possible lease renewal, so their duration does not shift
  // the connect time, and before the status report, so it is already set when the report goes out.
  TakeConnectTime();
  uint32_t address = 0;
  if (DunDriver().GetIpAddress(&address)) {
    // The lowest byte is the first part of the address: 0x0100000A is traced as 10.0.0.1.
    DebugTrace("DunNDISMonitor: Driver IP Address: %d.%d.%d.%d", static_cast<int>(address & 0xFF),
               static_cast<int>((address >> 8) & 0xFF), static_cast<int>((address >> 16) & 0xFF),
               static_cast<int>(address >> 24));
    m->addressPending = true;
    m->pendingAddress = address;
  } else {
    DebugTrace("DunNDISMonitor: Driver IP Address not available, probably old driver");
    DunNDISUpdateDHCP();
    m->addressPending = false;
  }
  // Where no fix is needed the work counts as done; otherwise WhileConnected takes it up later in
  // this same poll.
  m->metricDone = !DunNDISMetricFixNeeded();
  DunReportStatus(m->addressPending ? DUN_STATUS_CONNECTED_CHECKING_IP : DUN_STATUS_CONNECTED);
}

void Changed(DunNDISMonitorState* m, int32_t state, int32_t subCode) {
  switch (state) {
    case 0:
    case 7:
      DunReportStatus(DunNDISStatusOfSubCode(static_cast<uint32_t>(subCode)));
      DunNDISReleaseDHCP();
      return;
    case kStateConnected:
      Connected(m);
      return;
    // Only traced: no status is reported and the lease is kept, unlike in states 0 and 7.
    case RV40_GPRS_UNKNOWN:
      DebugTrace("DunNDISMonitor: RV40_GPRS_UNKNOWN");
      return;
    default:
      break;
  }
  const int status = DunNDISStatusOfState(state);
  if (status < 0) {
    DebugTrace("DunNDISMonitor: Unknown state %d", state);
    return;
  }
  DunReportStatus(status);
}

// While connected, on every poll: the metric work and the check of the driver's address.
void WhileConnected(DunNDISMonitorState* m) {
  // A result of 0 is tried again on the next poll. After success it must not run again for this
  // connection, since on Windows 2000 each run raises the card's route metric by one more.
  if (!m->metricDone) m->metricDone = DunNDISFixMetric() != 0;
  if (!m->addressPending) return;
  if (DunNDISVerifyAdapterIpAddr(m->pendingAddress)) {
    DebugTrace("DunNDISMonitor: Driver and system IP addresses matched");
    m->addressPending = false;
    DunReportStatus(DUN_STATUS_CONNECTED);
  } else {
    DebugTrace("DunNDISMonitor: Driver and system IP addresses do not match");
    // The address stays pending, so each later poll compares again, and renews again, until the
    // two match or the state changes.
    DunNDISUpdateDHCP();
  }
}

}  // namespace

void DunNDISMonitorBegin(DunNDISMonitorState* m) {
  *m = DunNDISMonitorState{};
  DunLayerState& s = DunLayer();
  DunDriverSource& driver = DunDriver();
  int32_t state = RV40_GPRS_UNKNOWN;
  int32_t subCode = 0;
  driver.GetGprsState(&state, &subCode);  // a failed read leaves the driver's preset: unknown
  s.gprsState = state;
  s.gprsSubCode = subCode;
  // The first readings become the baseline, so the first poll reports only what has changed since;
  // a connection that is already up is reported below.
  m->lastState = state;
  m->lastRequestCount = driver.GetGprsRequestCount();
  s.gprsRequestCount = m->lastRequestCount;
  if (state == kStateConnected) {
    TakeConnectTime();
    DunReportStatus(DUN_STATUS_CONNECTED);
  } else {
    DunNDISReleaseDHCP();
  }
}

void DunNDISMonitorPoll(DunNDISMonitorState* m) {
  DunLayerState& s = DunLayer();
  DunDriverSource& driver = DunDriver();
  int32_t state = RV40_GPRS_UNKNOWN;
  int32_t subCode = 0;
  const int read = driver.GetGprsState(&state, &subCode);
  s.gprsState = state;  // a failed read leaves the driver's preset: unknown
  s.gprsSubCode = subCode;
  // lastState is left alone, so a single failed read between two polls in state 1 does not count
  // as a change.
  if (!read) return;
  const uint32_t count = driver.GetGprsRequestCount();

  // The count reveals a reconnect that fell between two polls: state 1 with count 3, then state 1
  // with count 4, is handled as a new connection. Without a callback the last values are not
  // updated, so the change stays pending until one is set.
  if ((state != m->lastState || count != m->lastRequestCount) && s.statusCallback.load()) {
    DebugTrace("DunNDISMonitor: %d", state);
    m->lastState = state;
    m->lastRequestCount = count;
    s.gprsRequestCount = count;
    Changed(m, state, subCode);
  }
  if (state == kStateConnected) WhileConnected(m);
}

// Holds its own reference to the event, so the event outlives the reset of monitorKill. Any wait
// result other than a timeout ends the loop.
int DunNDISMonitor(std::shared_ptr<platform::Event> kill) {
  DunNDISMonitorState monitor;
  DunNDISMonitorBegin(&monitor);
  while (kill->Wait(kDunNDISPollMs) == platform::WaitResult::Timeout) DunNDISMonitorPoll(&monitor);
  return 0;
}

int DunNDISInit() {
  DunLayerState& s = DunLayer();
  std::lock_guard<std::mutex> g(s.monitorMutex);
  // An earlier monitor must be joined first, because assigning to a std::thread that is still
  // joinable terminates the program.
  DunStopMonitorLocked(s);
  s.gprsState = RV40_GPRS_UNKNOWN;
  s.gprsSubCode = 0;
  if (!DunNDISGetAdapterIndex(s.nicName, nullptr)) return 0;

  std::shared_ptr<platform::Event> kill = platform::CreateNamedEvent(kDunMonitorKillEvent, false, false);
  if (!kill) {
    DebugTrace("DunNDISInit: Can't create NDIS monitor thread event");
    return 0;
  }
  try {
    s.monitorThread = std::thread(DunNDISMonitor, kill);
  } catch (const std::system_error&) {
    DebugTrace("DUNERROR: Can't start NDIS monitor thread");
    return 0;  // the event goes with the last reference
  }
  // Stored after the thread has started; monitorMutex keeps a stop from finding the thread without
  // its event, where it would join without ever signalling.
  s.monitorKill = std::move(kill);
  return 1;
}

void DunNDISShutdown() {
  DunLayerState& s = DunLayer();
  std::lock_guard<std::mutex> g(s.monitorMutex);
  // Joins under the lock, so this must not be called from the monitor thread, which would wait for
  // its own end.
  DunStopMonitorLocked(s);
}

int DunSetFixMetric(int fixMetric) {
  // On Windows 9x a clear flag makes DunNDISFixMetric answer "done" at once, so setting it later
  // has no effect until the next connection.
  DunLayer().fixMetric = fixMetric != 0;
  return DUN_OK;
}
