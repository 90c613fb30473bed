// CSD/HSCSD connections of the store: one key per connection below `HSCSD Connections`
// with the fields that the connection's RAS entry has no place for.
#include "common/debug_trace.h"
#include "dun/connection_name.h"
#include "dun/dun_result.h"
#include "dun/layer_state.h"
#include "dun/registry_store.h"
#include "dun/store_values.h"

using namespace platform;

namespace {

inline constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;
inline constexpr const char* kBitRate = "Bit Rate";

}  // namespace

int DunRegGetHscsdConnection(const char* name, DunConnectionProfile* p) {
  DunInitCsdProfile(p);
  if (!DunIsValidConnectionName(name)) return DUN_ERR_NOT_FOUND;
  HKEY key = nullptr;
  if (RegOpenKeyEx(DunLayer().hscsdKey.load(), name, kAccess, &key) != ERROR_SUCCESS) return DUN_ERR_NOT_FOUND;
  DunStoreReader r(key);
  r.Text("Network", p->networkName, sizeof p->networkName);
  r.Password(p->password);
  r.Dword("Save Password", &p->savePassword);
  r.Dword("Disable Wizard Pages", &p->disableWizardPages);
  r.Dword("Mode", &p->csd.lineType);
  r.Dword("Transparent Mode", &p->csd.transparentMode);
  uint32_t bitRate = 0;
  LONG rc = DunReadStoreDword(key, kBitRate, &bitRate);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) {
    DebugTrace("DunRegGetHscsdConnection: registry err %d", static_cast<int>(rc));
    return DUN_ERR_FAILED;
  }
  p->csd.bitRate = bitRate;
  return DUN_OK;
}

int DunRegSetHscsdConnection(const char* name, const DunConnectionProfile* p) {
  if (!name || !*name) return DUN_ERR_NOT_FOUND;
  if (!DunIsValidConnectionName(name)) return DUN_ERR_INVALID_NAME;
  HKEY key = nullptr;
  LONG rc = RegCreateKeyEx(DunLayer().hscsdKey.load(), name, kAccess, &key, nullptr);
  if (rc == ERROR_SUCCESS) {
    DunStoreWriter w(key);
    w.Text("Network", p->networkName, sizeof p->networkName);
    w.Password(p);
    w.Dword("Save Password", p->savePassword);
    w.Dword("Disable Wizard Pages", p->disableWizardPages);
    w.Dword("Mode", p->csd.lineType);
    w.Dword("Transparent Mode", p->csd.transparentMode);
    w.Dword(kBitRate, p->csd.bitRate);
    rc = w.Result();
    RegCloseKey(key);
  }
  if (rc != ERROR_SUCCESS) {
    DebugTrace("DunRegSetHscsdConnection: registry err %d", static_cast<int>(rc));
    return DUN_ERR_FAILED;
  }
  return DUN_OK;
}

int DunRegDeleteHscsdConnection(const char* name) {
  if (!DunIsValidConnectionName(name)) return DUN_ERR_NOT_FOUND;
  return RegDeleteKey(DunLayer().hscsdKey.load(), name) == ERROR_SUCCESS ? DUN_OK : DUN_ERR_FAILED;
}
