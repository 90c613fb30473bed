#include "dun/connections.h"

#include <cstring>

#include "common/debug_trace.h"
#include "dun/connection_name.h"
#include "dun/dun_result.h"
#include "dun/layer_state.h"
#include "platform/trace.h"

namespace {

// Reads a profile that is not handed out: its password does not outlive the call.
int ProbeConnection(int (*read)(const char*, DunConnectionProfile*), const char* name) {
  DunConnectionProfile probe;
  const int rc = read(name, &probe);
  explicit_bzero(probe.password, sizeof probe.password);
  return rc;
}

}  // namespace

int DunCreateConnection(const char* name, uint32_t type) {
  if (!DunLayerReady()) return DUN_ERR_NO_MODEM;
  if (!DunIsValidConnectionName(name)) {
    DebugTrace("Invalid Connection name: %s", platform::TraceEscape(name ? name : "").c_str());
    return DUN_ERR_INVALID_NAME;
  }
  if (type != DUN_PROFILE_GPRS && type != DUN_PROFILE_CSD) return DUN_ERR_FAILED;

  // The name must be free in both stores, the other type's store first.
  const bool gprs = type == DUN_PROFILE_GPRS;
  auto* first = gprs ? DunRegGetHscsdConnection : DunRegGetGprsConnection;
  auto* second = gprs ? DunRegGetGprsConnection : DunRegGetHscsdConnection;
  if (ProbeConnection(first, name) != DUN_ERR_NOT_FOUND || ProbeConnection(second, name) != DUN_ERR_NOT_FOUND) {
    return DUN_ERR_EXISTS;
  }

  DunConnectionProfile blank;
  if (gprs) {
    DunInitGprsProfile(&blank);
    return DunRegSetGprsConnection(name, &blank);
  }
  DunInitCsdProfile(&blank);
  return DunRegSetHscsdConnection(name, &blank);
}

int DunGetConnection(const char* name, DunConnectionProfile* profile) {
  if (!DunLayerReady()) return DUN_ERR_NO_MODEM;
  const int rc = DunRegGetGprsConnection(name, profile);
  if (rc != DUN_ERR_NOT_FOUND) return rc;
  return DunRegGetHscsdConnection(name, profile);
}

int DunSetConnection(const char* name, const DunConnectionProfile* profile) {
  if (!DunLayerReady()) return DUN_ERR_NO_MODEM;
  switch (profile->type) {
    case DUN_PROFILE_GPRS:
      return DunRegSetGprsConnection(name, profile);
    case DUN_PROFILE_CSD:
      return DunRegSetHscsdConnection(name, profile);
    default:
      return DUN_ERR_FAILED;
  }
}

int DunDeleteConnection(const char* name) {
  if (!DunLayerReady()) return DUN_ERR_NO_MODEM;
  // A connection that reads only in part (1) is still stored, and still deletable.
  if (ProbeConnection(DunRegGetGprsConnection, name) != DUN_ERR_NOT_FOUND) return DunRegDeleteGprsConnection(name);
  if (ProbeConnection(DunRegGetHscsdConnection, name) != DUN_ERR_NOT_FOUND) return DunRegDeleteHscsdConnection(name);
  return DUN_ERR_NOT_FOUND;
}

int DunListGprsConnections(DunNameSlot* names, int* count) {
  return DunRegEnumConnections(names, count, DunLayer().gprsKey.load());
}

int DunListHscsdConnections(DunNameSlot* names, int* count) {
  return DunRegEnumConnections(names, count, DunLayer().hscsdKey.load());
}
