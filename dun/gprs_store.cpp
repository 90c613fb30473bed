// GPRS connections of the store: one key per connection below `GPRS Connections`, with
// its values in the order written and the sub-keys `Requested QOS` and `Minimum QOS`.
#include <cstring>

#include "common/debug_trace.h"
#include "dun/dun_result.h"
#include "dun/layer_state.h"
#include "dun/registry_store.h"
#include "dun/store_values.h"

using namespace platform;

namespace {

// Loads, saves and deletes GPRS connection profiles in the registry, one key per connection under
// the layer's gprsKey. Plain settings are values of the connection's own key, while the two QoS
// sets live in sub-keys of five numbers each, handled by one pair of helpers. Reading starts from
// an initialised profile and fills it value by value; saving hands a callback to
// DunWriteConnectionKey that writes the same value names. Deleting works from the sub-keys up to
// the connection.
inline constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;
// The position of a name is the index in the values array, so index 3 is stored as "Peak".
// QosCommand reads the same order when it fills the DAL arguments; reordering one side alone would
// send the wrong numbers.
inline constexpr const char* kQosNames[kDunQosCount] = {"Precedence", "Delay", "Reliability", "Peak", "Mean"};

}  // namespace

// A sub-key that cannot be opened is not an error: the caller gets the blank profile's numbers,
// and they are also written to the store for the next read.
LONG DunRegGetQos(HKEY connection, const char* subKey, uint32_t values[kDunQosCount]) {
  HKEY qos = nullptr;
  if (RegOpenKeyEx(connection, subKey, kAccess, &qos) != ERROR_SUCCESS) {
    std::memcpy(values, DunBlankGprsProfile().gprs.requestedQos, sizeof(uint32_t) * kDunQosCount);
    // The result is ignored because the caller already has usable values; if this write fails, the
    // next read falls back in the same way.
    DunRegSetQos(connection, subKey, values);
    return ERROR_SUCCESS;
  }
  LONG rc = ERROR_SUCCESS;
  // The first failed read ends the loop: a failure at index 2 means indexes 3 and 4 are never
  // read, and the error is returned after the key is closed.
  for (size_t i = 0; i < kDunQosCount && rc == ERROR_SUCCESS; ++i) {
    rc = DunReadStoreDword(qos, kQosNames[i], &values[i]);
  }
  RegCloseKey(qos);
  return rc;
}

// Creates the sub-key if needed. Values written before a failure stay in the store, so an error
// can leave a mix of new and old numbers.
LONG DunRegSetQos(HKEY connection, const char* subKey, const uint32_t values[kDunQosCount]) {
  HKEY qos = nullptr;
  LONG rc = RegCreateKeyEx(connection, subKey, kAccess, &qos, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  for (size_t i = 0; i < kDunQosCount && rc == ERROR_SUCCESS; ++i) {
    rc = DunWriteStoreDword(qos, kQosNames[i], values[i]);
  }
  RegCloseKey(qos);
  return rc;
}

int DunRegGetGprsConnection(const char* name, DunConnectionProfile* p) {
  // Runs before the key is looked up, so the caller's earlier contents are replaced even when the
  // answer is DUN_ERR_NOT_FOUND.
  DunInitGprsProfile(p);
  HKEY key = DunOpenConnectionKey(DunLayer().gprsKey.load(), name);
  if (!key) return DUN_ERR_NOT_FOUND;

  DunStoreReader r(key);
  r.Text("Network", p->networkName, sizeof p->networkName);
  r.Text("APN", p->gprs.apn, sizeof p->gprs.apn);
  r.Text("Secondary APN", p->gprs.secondaryApn, sizeof p->gprs.secondaryApn);
  r.Text("Username", p->userName, sizeof p->userName);
  r.Password(p->password);
  r.Dword("Save Password", &p->savePassword);
  r.Dword("Disable Wizard Pages", &p->disableWizardPages);
  r.Dword("Use Secondary APN", &p->gprs.useSecondaryApn);
  r.Dword("APN Index", &p->gprs.apnIndex);
  r.Dword("Options", &p->options);
  r.Address("IP Address", p->staticIp);
  r.Address("DNS Address", p->dns);
  r.Address("DNS Alt Address", p->altDns);
  r.Dword("Data Compression", &p->dataCompression);
  r.Dword("Header Compression", &p->headerCompression);

  DunRegGetQos(key, dunreg::kRequestedQos, p->gprs.requestedQos);
  LONG rc = DunRegGetQos(key, dunreg::kMinimumQos, p->gprs.minimumQos);
  // The key is closed only now because the reader and both QoS reads work through it.
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) {
    DebugTrace("DunRegGetGprsConnection: registry err %d", static_cast<int>(rc));
    return DUN_ERR_FAILED;
  }
  return DUN_OK;
}

int DunRegSetGprsConnection(const char* name, const DunConnectionProfile* profile) {
  return DunWriteConnectionKey(DunLayer().gprsKey.load(), name, "DunRegSetGprsConnection", profile,
                               [](DunStoreWriter& w, const DunConnectionProfile& p) {
                                 // These value names must match the ones DunRegGetGprsConnection
                                 // reads; a new profile field needs a line in both places or it is
                                 // lost between save and load.
                                 w.Text("Network", p.networkName, sizeof p.networkName);
                                 w.Text("APN", p.gprs.apn, sizeof p.gprs.apn);
                                 w.Text("Secondary APN", p.gprs.secondaryApn, sizeof p.gprs.secondaryApn);
                                 w.Text("Username", p.userName, sizeof p.userName);
                                 w.Password(&p);
                                 w.Dword("Save Password", p.savePassword);
                                 w.Dword("Disable Wizard Pages", p.disableWizardPages);
                                 w.Dword("Use Secondary APN", p.gprs.useSecondaryApn);
                                 w.Dword("APN Index", p.gprs.apnIndex);
                                 w.Dword("Options", p.options);
                                 w.Address("IP Address", p.staticIp);
                                 w.Address("DNS Address", p.dns);
                                 w.Address("DNS Alt Address", p.altDns);
                                 w.Dword("Data Compression", p.dataCompression);
                                 w.Dword("Header Compression", p.headerCompression);
                                 // Each QoS set goes through DunRegSetQos as a step of the writer,
                                 // because it needs a sub-key of its own rather than a value.
                                 w.Step(DunRegSetQos, dunreg::kRequestedQos, p.gprs.requestedQos);
                                 w.Step(DunRegSetQos, dunreg::kMinimumQos, p.gprs.minimumQos);
                               });
}

int DunRegDeleteGprsConnection(const char* name) {
  const HKEY gprs = DunLayer().gprsKey.load();
  HKEY key = DunOpenConnectionKey(gprs, name);
  if (!key) return DUN_ERR_NOT_FOUND;
  // The sub-keys go first, as RegDeleteKey does not remove a key that still has some. Their
  // results are ignored, so a connection without them can still be deleted; the last call alone
  // decides the answer.
  RegDeleteKey(key, dunreg::kMinimumQos);
  RegDeleteKey(key, dunreg::kRequestedQos);
  RegCloseKey(key);
  return RegDeleteKey(gprs, name) == ERROR_SUCCESS ? DUN_OK : DUN_ERR_FAILED;
}
