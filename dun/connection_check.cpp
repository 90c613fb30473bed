// Whether a data connection is up: through the driver's data path, else a remote-access
// call on the card's modem.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/debug_trace.h"
#include "dal/dal.h"
#include "dun/dialup.h"
#include "dun/dun_result.h"
#include "dun/layer_state.h"
#include "dun/registry_store.h"
#include "platform/ras/ras.h"

using namespace platform;

namespace {

// The calls remote access lists: first with room for one, then with the room it asks for.
DWORD ListCalls(std::vector<RasConn>* calls) {
  calls->assign(1, RasConn{});
  DWORD bytes = sizeof(RasConn);
  DWORD count = 0;
  DWORD rc = RasEnumConnectionsA(calls->data(), &bytes, &count);
  if (rc == ERROR_BUFFER_TOO_SMALL) {
    calls->assign(bytes / sizeof(RasConn) + 1, RasConn{});
    bytes = static_cast<DWORD>(calls->size() * sizeof(RasConn));
    rc = RasEnumConnectionsA(calls->data(), &bytes, &count);
  }
  calls->resize(rc == RAS_SUCCESS ? std::min<size_t>(count, calls->size()) : 0);
  return rc;
}

}  // namespace

int DunCheckConnection() {
  if (!DunLayerReady()) return DUN_ERR_NO_MODEM;
  DunLayerState& s = DunLayer();
  // A connection through the driver's data path. The query leaves state 8 when it fails.
  int32_t state = kDunGprsUnknown;
  int32_t subCode = 0;
  const bool answered = dalGetGprsState(&state, &subCode) == 1;
  s.gprsState = state;
  s.gprsSubCode = subCode;
  if (answered && DunGprsStateIsUp(state)) return DUN_OK;

  // A call on the card's modem. The list and the handle's change are one step under the
  // dial's lock, so a dial that starts meanwhile keeps its handle.
  HRASCONN found = nullptr;
  std::string recent;
  {
    std::lock_guard<std::mutex> g(s.dialMutex);
    std::vector<RasConn> calls;
    if (DWORD rc = ListCalls(&calls)) {
      s.lastRasError = rc;
      DebugTrace("RasEnumConnections failed: Error %d", static_cast<int>(rc));
      DunGetErrorString();  // traces the error's text
      return DUN_ERR_FAILED;
    }
    for (const RasConn& call : calls) {
      if (std::strcmp(call.deviceName, s.modemName) != 0) continue;
      found = call.handle;
      if (std::strcmp(call.entryName, s.gprsRasEntryName) != 0) recent = call.entryName;
      break;
    }
    s.rasHandle = found;
  }
  if (!recent.empty()) DunRegSetRecentConnection(recent.c_str());
  return found ? DUN_OK : DUN_ERR_NOT_FOUND;
}
