// Opening and closing the store, its values, and the recent connection.
#include <cstring>

#include "common/debug_trace.h"
#include "common/str_util.h"
#include "dun/connection_name.h"
#include "dun/connections.h"
#include "dun/layer_state.h"
#include "dun/password_scramble.h"
#include "dun/registry_store.h"
#include "dun/store_values.h"
#include "dun/dun_result.h"
#include "dun/hscsd.h"

using namespace platform;

namespace {

inline constexpr REGSAM kStoreAccess = KEY_READ | KEY_WRITE;
inline constexpr uint32_t kDefaultPdpContextId = 2;

void CloseKey(std::atomic<HKEY>& key) {
  // The handle is swapped for null before it is closed, so a second call finds nothing and no
  // handle is closed twice.
  if (HKEY k = key.exchange(nullptr)) RegCloseKey(k);
}

void ReadName(HKEY store, const char* value, char* field, const char* def) {
  // A failed read leaves the field untouched, so the default goes into a freshly cleared field; a
  // null default gives an empty text.
  if (DunReadStoreText(store, value, field, kDunDeviceNameSize) != ERROR_SUCCESS) {
    std::memset(field, 0, kDunDeviceNameSize);
    BoundedStrCopy(field, def ? def : "", kDunDeviceNameSize);
  }
}

}  // namespace

int DunRegInit(HKEY programKey, const char* modemName, const char* nicName, const char* installationKey) {
  // Whatever an earlier init opened is released first; the assignments below would otherwise
  // overwrite open handles and leak them.
  DunRegShutdown();
  DunLayerState& s = DunLayer();

  HKEY store = nullptr;
  LONG rc = RegOpenKeyEx(programKey, dunreg::kDialupNetworking, kStoreAccess, &store);
  if (rc != ERROR_SUCCESS) rc = RegCreateKeyEx(programKey, dunreg::kNetworking, kStoreAccess, &store, nullptr);
  if (rc == ERROR_SUCCESS) {
    // The handle goes into the shared state at once, because the failure paths below rely on
    // DunRegShutdown to close it.
    s.storeKey = store;
    ReadName(store, dunreg::kModem, s.modemName, modemName);
    ReadName(store, dunreg::kNic, s.nicName, nicName);
    ReadName(store, dunreg::kGprsRasEntryName, s.gprsRasEntryName, "GPRS");
    uint32_t id = kDefaultPdpContextId;
    // A missing or unreadable value gives context 2.
    if (DunReadStoreDword(store, dunreg::kPdpContextId, &id) != ERROR_SUCCESS) id = kDefaultPdpContextId;
    s.pdpContextId = id;

    HKEY gprs = nullptr;
    HKEY hscsd = nullptr;
    rc = RegCreateKeyEx(store, dunreg::kGprsConnections, kStoreAccess, &gprs, nullptr);
    if (rc == ERROR_SUCCESS) s.gprsKey = gprs;
    // Each step runs only while rc is still a success, so rc keeps the first error, and a key that
    // was not reached stays null in the state.
    if (rc == ERROR_SUCCESS) rc = RegCreateKeyEx(store, dunreg::kHscsdConnections, kStoreAccess, &hscsd, nullptr);
    if (rc == ERROR_SUCCESS) s.hscsdKey = hscsd;
  }
  // One exit serves a failure at the store key or at either sub-key. The names and the context id
  // read so far stay in the state; only the handles and the scramble key are dropped.
  if (rc != ERROR_SUCCESS) {
    DebugTrace("Installation problem: one or more registry keys invalid: err %d", static_cast<int>(rc));
    DunRegShutdown();
    return DUN_ERR_FAILED;
  }

  if (DunReadScrambleKey(installationKey ? installationKey : "", s.scrambleKey) != 0) {
    DebugTrace("Installation problem: no valid password scrambling key (value %s of HKEY_LOCAL_MACHINE\\%s)",
               kDunScrambleKeyValue, installationKey ? installationKey : "");
    DunRegShutdown();
    return DUN_ERR_FAILED;
  }
  // Set only once the key has been read, so a failed init leaves the flag false.
  s.haveScrambleKey = true;
  return DUN_OK;
}

void DunRegShutdown() {
  DunLayerState& s = DunLayer();
  // The flag goes down before the key bytes are wiped, so it does not announce a key that is
  // already gone. Calling this with nothing open does no harm, and DunRegInit depends on that.
  s.haveScrambleKey = false;
  explicit_bzero(s.scrambleKey, sizeof s.scrambleKey);
  CloseKey(s.gprsKey);
  CloseKey(s.hscsdKey);
  CloseKey(s.storeKey);
}

int DunRegGetRecentConnection(char name[kDunNameSize]) {
  std::memset(name, 0, kDunNameSize);
  if (DunReadStoreText(DunLayer().storeKey.load(), dunreg::kRecentConnectionName, name, kDunNameSize) !=
      ERROR_SUCCESS) {
    return DUN_ERR_FAILED;
  }
  // The profile is read only to learn whether the remembered connection still exists. Its password
  // is wiped straight away because the caller gets nothing but the name.
  DunConnectionProfile profile;
  const int rc = DunGetConnection(name, &profile);
  explicit_bzero(profile.password, sizeof profile.password);
  // Only a connection that is not found makes the name useless, and the name is then cleared
  // again. Any other error from the lookup still returns the name with DUN_OK.
  if (rc == DUN_ERR_NOT_FOUND) {
    std::memset(name, 0, kDunNameSize);
    return DUN_ERR_FAILED;
  }
  return DUN_OK;
}

int DunRegSetRecentConnection(const char* name) {
  // A null name is stored as an empty text, and a longer one is cut to the field.
  char field[kDunNameSize] = {};
  BoundedStrCopy(field, name ? name : "", sizeof field);
  return DunWriteStoreText(DunLayer().storeKey.load(), dunreg::kRecentConnectionName, field, sizeof field) ==
                 ERROR_SUCCESS
             ? DUN_OK
             : DUN_ERR_FAILED;
}

int DunRegEnumConnections(DunNameSlot* names, int* count, HKEY store) {
  // In the CSD store a connection whose entry is gone is removed as it is met; the key
  // after it then takes its index, so the index stays where it is.
  const bool csd = store != nullptr && store == DunLayer().hscsdKey.load();
  // On entry *count is the number of slots in names; on return it is the number filled. A full
  // array ends the loop without an error.
  const int room = *count;
  int filled = 0;
  for (DWORD index = 0; filled < room;) {
    char name[kDunNameSize];
    // The size is set anew for each call, since the call replaces it with the name's length
    // without the terminator.
    DWORD chars = sizeof name;
    LONG rc = RegEnumKeyEx(store, index, name, &chars);
    if (rc == ERROR_MORE_DATA) {  // longer than any name the store takes
      ++index;
      continue;
    }
    // The end of the list arrives here as an error code too, so each other failure also just ends
    // the list and the function returns DUN_OK.
    if (rc != ERROR_SUCCESS) break;
    if (!DunIsValidConnectionName(name)) {
      ++index;
      continue;
    }
    if (csd) {
      DunConnectionProfile probe;
      DunInitCsdProfile(&probe);
      // With entries A, B, C at 0, 1, 2 and B dropped at index 1, C moves to 1 and is read next;
      // advancing here would skip it.
      if (DunGetHscsdOrDropStale(name, &probe) == DUN_ERR_NOT_FOUND) continue;
    }
    std::memset(names[filled], 0, kDunNameSize);
    // The copy leaves out the terminator; the cleared slot supplies it.
    std::memcpy(names[filled], name, chars);
    ++filled;
    ++index;
  }
  *count = filled;
  return DUN_OK;
}
