#include "dun/connections.h"

#include <cstring>

#include "common/debug_trace.h"
#include "dun/connection_name.h"
#include "dun/dun_result.h"
#include "dun/hscsd.h"
#include "dun/layer_state.h"
#include "platform/ras/ras.h"
#include "platform/trace.h"

namespace {

// Reads a profile that is not handed out: its password does not outlive the call.
int ProbeConnection(int (*read)(const char*, DunConnectionProfile*), const char* name) {
  DunConnectionProfile probe;
  const int rc = read(name, &probe);
  explicit_bzero(probe.password, sizeof probe.password);
  return rc;
}

int InvalidName(const char* name) {
  DebugTrace("Invalid Connection name: %s", platform::TraceEscape(name ? name : "").c_str());
  return DUN_ERR_INVALID_NAME;
}

}  // namespace

int DunCreateConnection(const char* name, uint32_t type) {
  if (!DunLayerReady()) return DUN_ERR_NO_MODEM;
  const platform::DWORD ras = platform::RasValidateEntryNameA(nullptr, name);
  if (!DunIsValidConnectionName(name) || (ras != platform::RAS_SUCCESS && ras != platform::RAS_ERROR_ALREADY_EXISTS)) {
    return InvalidName(name);
  }
  if (type != DUN_PROFILE_GPRS && type != DUN_PROFILE_CSD) return DUN_ERR_FAILED;
  // A phone-book entry of that name is taken: it may be another program's.
  if (ras == platform::RAS_ERROR_ALREADY_EXISTS) return DUN_ERR_EXISTS;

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
  if (int rc = DunRegSetHscsdConnection(name, &blank)) return rc;
  const int rc = DunSetHscsd(name, &blank);
  if (rc != DUN_OK) DunRegDeleteHscsdConnection(name);  // no half-made connection stays
  return rc;
}

int DunGetConnection(const char* name, DunConnectionProfile* profile) {
  if (!DunLayerReady()) return DUN_ERR_NO_MODEM;
  int rc = DunRegGetGprsConnection(name, profile);
  if (rc != DUN_ERR_NOT_FOUND) return rc;
  rc = DunRegGetHscsdConnection(name, profile);
  if (rc != DUN_OK) return rc;
  return DunGetHscsdOrDropStale(name, profile);
}

int DunSetConnection(const char* name, const DunConnectionProfile* profile) {
  if (!DunLayerReady()) return DUN_ERR_NO_MODEM;
  switch (profile->type) {
    case DUN_PROFILE_GPRS:
      return DunRegSetGprsConnection(name, profile);
    case DUN_PROFILE_CSD: {
      // What the phone book would refuse is refused before anything is stored (a name the
      // store itself refuses is the writer's to answer).
      if (DunIsValidConnectionName(name)) {
        if (platform::RasValidateEntryNameA(nullptr, name) == platform::RAS_ERROR_INVALID_NAME) return InvalidName(name);
        if (int rc = DunCheckHscsdNumber(name, profile)) return rc;
      }
      if (int rc = DunRegSetHscsdConnection(name, profile)) return rc;
      return DunSetHscsd(name, profile);
    }
    default:
      return DUN_ERR_FAILED;
  }
}

int DunDeleteConnection(const char* name) {
  if (!DunLayerReady()) return DUN_ERR_NO_MODEM;
  // A connection that reads only in part (1) is still stored, and still deletable; so is a
  // CSD one whose entry is on another device (2).
  if (ProbeConnection(DunRegGetGprsConnection, name) != DUN_ERR_NOT_FOUND) return DunRegDeleteGprsConnection(name);

  DunConnectionProfile probe;
  int rc = DunRegGetHscsdConnection(name, &probe);
  if (rc == DUN_OK) rc = DunGetHscsdOrDropStale(name, &probe);
  explicit_bzero(probe.password, sizeof probe.password);
  if (rc == DUN_ERR_NOT_FOUND) return rc;

  // The entry first: a connection whose entry could not be deleted stays stored, so that
  // the delete can be tried again.
  const platform::DWORD ras = platform::RasDeleteEntryA(nullptr, name);
  if (ras != platform::RAS_SUCCESS && ras != platform::ERROR_CANNOT_FIND_PHONEBOOK_ENTRY) {
    DunLayer().lastRasError = ras;
    DebugTrace("RasDeleteEntry failed: Error %u", static_cast<unsigned>(ras));
    return DUN_ERR_FAILED;
  }
  return DunRegDeleteHscsdConnection(name);
}

int DunListGprsConnections(DunNameSlot* names, int* count) {
  return DunRegEnumConnections(names, count, DunLayer().gprsKey.load());
}

int DunListHscsdConnections(DunNameSlot* names, int* count) {
  return DunRegEnumConnections(names, count, DunLayer().hscsdKey.load());
}
