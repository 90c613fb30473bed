// The hang-up: DunDisconnect starts the one hang-up thread; the thread ends a driver-path
// GPRS connection with the driver's disconnect, or a remote-access call by hanging it up
// and polling its handle until it is gone. The layer's stop ends the thread.
#include "dun/hangup.h"

#include <pthread.h>

#include <cstring>
#include <system_error>

#include "common/debug_trace.h"
#include "dal/dal.h"
#include "dun/dal_command.h"
#include "dun/dialup.h"
#include "dun/dun_result.h"
#include "dun/layer_state.h"
#include "platform/clock.h"

using namespace platform;

namespace {

constexpr int64_t kPollMs = 50;
constexpr Milliseconds kRetryEvery{3000};
// One round's end when the layer stopped meanwhile: nothing more is reported.
constexpr int kStopped = -1;

unsigned long ThreadId() { return static_cast<unsigned long>(pthread_self()); }

bool Stopping(DunLayerState& s) {
  std::lock_guard<std::mutex> g(s.hangupMutex);
  return s.hangupStop;
}

// Waits one poll step on platform::Clock: true when the layer stops meanwhile.
bool WaitPoll(DunLayerState& s) {
  std::unique_lock<std::mutex> lock(s.hangupMutex);
  return GetClock().WaitFor(lock, s.hangupWake, kPollMs, [&] { return s.hangupStop; });
}

// With no call there is nothing to hang up, and the error of a dial that never got a
// handle stays the last error.
void HangUp(HRASCONN handle) {
  if (!handle) return;
  const DWORD rc = RasHangUpA(handle);
  if (rc == RAS_SUCCESS) return;
  DunLayer().lastRasError = rc;
  DebugTrace("RasHangup error: %d", static_cast<int>(rc));
  DunGetErrorString();  // traces the error's text
}

// The driver's disconnect of a GPRS connection: 0; 7 (with status 5) when the DAL refuses.
int DriverDisconnect() {
  DebugTrace("DunDisconnect: NDIS Disconnection");
  const DalCmdRecord record = DunDalCommand(DAL_CMD_GPRS_DISCONNECT);
  if (dalSendCmd(&record) == DAL_OK) return DUN_OK;  // the monitor reports the change
  DebugTrace("DunDisconnect: DAL refused the GPRS disconnect");
  DunReportStatus(DUN_STATUS_DISCONNECTED);
  return DUN_ERR_DAL;
}

// The call ended: the handle is cleared unless a newer call holds it, and with it go the
// dial parameters that carry the password.
void CallEnded(DunLayerState& s, HRASCONN handle) {
  std::lock_guard<std::mutex> g(s.dialMutex);
  const HRASCONN current = s.rasHandle.load();
  if (current != handle && current != nullptr) return;
  s.rasHandle = nullptr;
  explicit_bzero(&s.dialParams, sizeof s.dialParams);
  s.dialParams = RasDialParams{};
}

// One hang-up of `handle`: 0, 7, or kStopped.
int HangUpRound(DunLayerState& s, HRASCONN handle) {
  DebugTrace("DunDisconnect: attempting hangup (thread %lx)", ThreadId());
  if (DunGprsStateIsUp(s.gprsState.load())) return DriverDisconnect();

  if (!handle && DunCheckConnection() == DUN_OK && s.rasHandle.load()) {
    handle = s.rasHandle.load();
    DebugTrace("DunDisconnect: recheck handle %lx", reinterpret_cast<unsigned long>(handle));
  }
  {
    std::lock_guard<std::mutex> g(s.hangupMutex);
    if (s.hangupStop) return kStopped;
    s.hangupHandle = handle;
  }
  HangUp(handle);
  DebugTrace("DunDisconnect: hangup complete (thread %lx)", ThreadId());

  SteadyTime retryAt = GetClock().SteadyNow() + kRetryEvery;
  while (handle) {
    RasConnStatus status;
    if (RasGetConnectStatusA(handle, &status) == RAS_ERROR_INVALID_HANDLE) break;
    if (WaitPoll(s)) return kStopped;
    if (GetClock().SteadyNow() < retryAt) continue;
    retryAt += kRetryEvery;
    if (DunCheckConnection() == DUN_OK) {
      if (Stopping(s)) return kStopped;
      DebugTrace("DunDisconnect: Didn't hangup; trying again... (thread %lx)", ThreadId());
      HangUp(s.rasHandle.load());
    }
  }
  CallEnded(s, handle);
  if (Stopping(s)) return kStopped;
  DunReportStatus(DUN_STATUS_DISCONNECTED);
  return DUN_OK;
}

// After a round: whether another is due (a DunDisconnect came for another call while this
// one ran). Else the thread's work is over in the same step under the lock, so a
// DunDisconnect sees either a running thread that will take its call or one that it may
// join at once.
bool NextRound(DunLayerState& s, bool stopped, HRASCONN* handle) {
  std::lock_guard<std::mutex> g(s.hangupMutex);
  const HRASCONN next = s.hangupNext;
  s.hangupNext = nullptr;
  if (!stopped && !s.hangupStop && next && next != *handle) {
    *handle = next;
    return true;
  }
  if (!stopped) s.hangupHandle = nullptr;  // the stop hangs up a call left half-ended
  s.hangupRunning = false;
  s.hangupDone = true;
  s.hangupWake.notify_all();
  return false;
}

}  // namespace

int DunHangupThread(HRASCONN handle) {
  DunLayerState& s = DunLayer();
  int rc;
  do {
    rc = HangUpRound(s, handle);
    if (rc != kStopped) s.hangupResult = rc;
  } while (NextRound(s, rc == kStopped, &handle));
  // Nothing of the layer is touched from here on: the thread may be joined.
  return rc == kStopped ? DUN_OK : rc;
}

int DunDisconnect() {
  if (!DunLayerReady()) return DUN_ERR_NO_MODEM;
  DunLayerState& s = DunLayer();
  DebugTrace("DunDisconnect: hanging up");
  DunReportStatus(DUN_STATUS_DISCONNECTING);
  HRASCONN handle;
  {
    // A dial that is starting stores its handle under this lock: the hang-up sees it.
    std::lock_guard<std::mutex> g(s.dialMutex);
    handle = s.rasHandle.load();
  }
  std::lock_guard<std::mutex> g(s.hangupMutex);
  if (s.hangupStop) return DUN_ERR_NO_MODEM;
  if (s.hangupRunning) {
    // One hang-up at a time: the running one takes another call next.
    DebugTrace("DunDisconnect: a hangup is already running");
    if (handle && handle != s.hangupHandle) s.hangupNext = handle;
    return DUN_OK;
  }
  if (s.hangupThread.joinable()) s.hangupThread.join();  // done: it touches nothing more
  s.hangupRunning = true;
  s.hangupHandle = handle;
  s.hangupDone = false;
  s.hangupNext = nullptr;
  try {
    s.hangupThread = std::thread(DunHangupThread, handle);
  } catch (const std::system_error&) {
    DebugTrace("DunDisconnect: Can't create hangup thread");
    s.hangupRunning = false;
    s.hangupDone = true;
    return DUN_ERR_FAILED;
  }
  return DUN_OK;
}

bool DunStopHangup(int64_t boundMs) {
  DunLayerState& s = DunLayer();
  std::unique_lock<std::mutex> lock(s.hangupMutex);
  s.hangupStop = true;
  s.hangupWake.notify_all();
  if (!s.hangupThread.joinable()) return true;
  if (!GetClock().WaitFor(lock, s.hangupWake, boundMs, [&] { return s.hangupDone; })) {
    DebugTrace("DunShutdown: the hangup thread did not end in time");
    return false;
  }
  s.hangupThread.join();
  return true;
}

void DunAllowHangup() {
  DunLayerState& s = DunLayer();
  std::lock_guard<std::mutex> g(s.hangupMutex);
  s.hangupStop = false;
}
