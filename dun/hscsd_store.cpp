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

// Shared by the reader and the writer, so both name the same value; a connection whose key lacks
// it cannot be read back.
inline constexpr const char* kBitRate = "Bit Rate";

}  // namespace

int DunRegGetHscsdConnection(const char* name, DunConnectionProfile* p) {
  // Runs before the key is looked up, so the caller's profile is reset even when the answer is
  // DUN_ERR_NOT_FOUND.
  DunInitCsdProfile(p);
  HKEY key = DunOpenConnectionKey(DunLayer().hscsdKey.load(), name);
  if (!key) return DUN_ERR_NOT_FOUND;
  DunStoreReader r(key);
  // No result of these reads is checked here, so a field that cannot be read does not fail the
  // call. Only the bit rate below decides that.
  r.Text("Network", p->networkName, sizeof p->networkName);
  r.Password(p->password);
  r.Dword("Save Password", &p->savePassword);
  r.Dword("Disable Wizard Pages", &p->disableWizardPages);
  r.Dword("Mode", &p->csd.lineType);
  r.Dword("Transparent Mode", &p->csd.transparentMode);
  uint32_t bitRate = 0;
  LONG rc = DunReadStoreDword(key, kBitRate, &bitRate);
  // The key is closed before the result is checked, so the failure path releases it too. By then
  // the other fields are already filled in.
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) {
    DebugTrace("DunRegGetHscsdConnection: registry err %d", static_cast<int>(rc));
    return DUN_ERR_FAILED;
  }
  p->csd.bitRate = bitRate;
  return DUN_OK;
}

int DunRegSetHscsdConnection(const char* name, const DunConnectionProfile* profile) {
  return DunWriteConnectionKey(DunLayer().hscsdKey.load(), name, "DunRegSetHscsdConnection", profile,
                               [](DunStoreWriter& w, const DunConnectionProfile& p) {
                                 w.Text("Network", p.networkName, sizeof p.networkName);
                                 w.Password(&p);
                                 w.Dword("Save Password", p.savePassword);
                                 w.Dword("Disable Wizard Pages", p.disableWizardPages);
                                 w.Dword("Mode", p.csd.lineType);
                                 w.Dword("Transparent Mode", p.csd.transparentMode);
                                 w.Dword(kBitRate, p.csd.bitRate);
                               });
}

int DunRegDeleteHscsdConnection(const char* name) {
  // A name that fails the check never reaches the registry. A valid name without a key gets
  // DUN_ERR_FAILED instead, as any RegDeleteKey error does.
  if (!DunIsValidConnectionName(name)) return DUN_ERR_NOT_FOUND;
  return RegDeleteKey(DunLayer().hscsdKey.load(), name) == ERROR_SUCCESS ? DUN_OK : DUN_ERR_FAILED;
}
