// Remote access's notifier of a CSD dial: the dial's states as status codes, an error as
// status 7 and a hang-up, and the resumption of a paused dial.
#include <cstring>

#include "common/debug_trace.h"
#include "common/txt_map.h"
#include "dun/csd_road.h"
#include "dun/dun_status.h"
#include "dun/layer_state.h"
#include "platform/clock.h"

using namespace platform;

namespace {

// The states that have a status code; the others report nothing.
const INT_MAP kStateStatus[] = {
    {RASCS_PortOpened, DUN_STATUS_PORT_OPENED},
    {RASCS_AllDevicesConnected, DUN_STATUS_LINK_ESTABLISHED},
    {RASCS_Authenticate, DUN_STATUS_AUTHENTICATING},
    {RASCS_ReAuthenticate, DUN_STATUS_AUTHENTICATING},
    {RASCS_Authenticated, DUN_STATUS_AUTHENTICATED},
    {RASCS_Connected, DUN_STATUS_CONNECTED},
    {RASCS_Disconnected, DUN_STATUS_DISCONNECTED},
    {RASCS_PrepareForCallback, DUN_STATUS_PREPARING_CALLBACK},
    {RASCS_WaitForCallback, DUN_STATUS_WAITING_CALLBACK},
    {-1, -1},
};

// Counts the notifier in, unless notifications are cancelled.
bool Enter(DunLayerState& s) {
  std::lock_guard<std::mutex> g(s.notifyMutex);
  if (s.notifyCancelled) return false;
  ++s.notifiersInside;
  return true;
}

void Leave(DunLayerState& s) {
  std::lock_guard<std::mutex> g(s.notifyMutex);
  --s.notifiersInside;
  s.notifyIdle.notify_all();
}

// Resumes the paused dial of the current call with its kept parameters.
void Resume(DunLayerState& s) {
  std::lock_guard<std::mutex> g(s.dialMutex);
  HRASCONN handle = s.rasHandle.load();
  if (!handle) {
    // The call was hung up meanwhile: a dial with no handle would be a new call.
    DebugTrace("RasDial: no call to resume");
    return;
  }
  s.lastRasError = RasDialA(&s.dialExtensions, nullptr, &s.dialParams, 0, &DunRasDialFunc, &handle);
}

}  // namespace

void DunRasDialFunc(unsigned, RASCONNSTATE state, DWORD error) {
  DunLayerState& s = DunLayer();
  if (!Enter(s)) return;
  if (error != RAS_SUCCESS) {
    s.lastRasError = error;
    DebugTrace("RasDial error %d", static_cast<int>(error));
    DunGetErrorString();  // traces the error's text
    DunReportStatus(DUN_STATUS_ERROR);
    DunDisconnect();
  } else {
    DebugTrace("RasDial event %d", static_cast<int>(state));
    const int32_t status = TxtMapLookup(kStateStatus, static_cast<int32_t>(state));
    if (status >= 0) DunReportStatus(status);
    if (state & RASCS_PAUSED) Resume(s);
  }
  Leave(s);
}

bool DunCancelNotifications(int64_t boundMs) {
  DunLayerState& s = DunLayer();
  std::unique_lock<std::mutex> lock(s.notifyMutex);
  s.notifyCancelled = true;
  if (GetClock().WaitFor(lock, s.notifyIdle, boundMs, [&] { return s.notifiersInside == 0; })) return true;
  DebugTrace("DunShutdown: a notification did not end in time");
  return false;
}

void DunAllowNotifications() {
  DunLayerState& s = DunLayer();
  std::lock_guard<std::mutex> g(s.notifyMutex);
  s.notifyCancelled = false;
}
