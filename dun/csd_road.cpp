// The CSD road: the set-up is the card's bearer and HSCSD channel commands; the dial is
// remote access's dial of the connection's phone-book entry, its states reported by the
// notifier (ras_notifier.cpp).
#include "dun/csd_road.h"

#include <cstring>

#include "common/debug_trace.h"
#include "common/str_util.h"
#include "dun/dun_result.h"
#include "dun/hscsd.h"
#include "dun/layer_state.h"
#include "platform/trace.h"

using namespace platform;

int DunSetupCsd(const char* name, const DunConnectionProfile* profile, int32_t* cmdId) {
  return DunSetupHscsd(name, profile, cmdId);
}

int DunConnectCsd(const char* name, const DunConnectionProfile*, const DunCredentials* credentials) {
  DunLayerState& s = DunLayer();
  uint32_t error;
  {
    // The parameters stay in the layer state for a resumption from the notifier, which
    // waits for this lock: it sees the call's handle.
    std::lock_guard<std::mutex> g(s.dialMutex);
    explicit_bzero(&s.dialParams, sizeof s.dialParams);
    s.dialParams = RasDialParams{};
    BoundedStrCopy(s.dialParams.entryName, name, sizeof s.dialParams.entryName);
    int passwordSaved = 0;
    error = RasGetEntryDialParamsA(nullptr, &s.dialParams, &passwordSaved);
    s.lastRasError = error;
    if (credentials) {
      BoundedStrCopy(s.dialParams.userName, credentials->userName, sizeof credentials->userName);
      explicit_bzero(s.dialParams.password, sizeof s.dialParams.password);
      BoundedStrCopy(s.dialParams.password, credentials->password, sizeof credentials->password);
    }
    s.dialExtensions = RasDialExtensions{};

    if (HRASCONN held = s.rasHandle.load()) {
      DebugTrace("DunConnect: already have a handle? %lx", reinterpret_cast<unsigned long>(held));
    }
    HRASCONN handle = nullptr;
    s.rasHandle = nullptr;
    if (error == RAS_SUCCESS) {
      error = RasDialA(&s.dialExtensions, nullptr, &s.dialParams, 0, &DunRasDialFunc, &handle);
      // A started dial's last error is already 0, and its notifier may have stored a newer one.
      if (error != RAS_SUCCESS) s.lastRasError = error;
      s.rasHandle = handle;
      DebugTrace("DunConnect: rashandle %lx", reinterpret_cast<unsigned long>(handle));
    }
  }
  if (error == RAS_SUCCESS) return DUN_OK;
  DebugTrace("RasDial error %d", static_cast<int>(error));
  DunDisconnect();
  DunReportStatus(DUN_STATUS_ERROR);
  return DUN_ERR_FAILED;
}
