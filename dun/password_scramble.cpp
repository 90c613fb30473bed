/*
 * Reads and installs the installation's scrambling key in the machine hive, and converts password
 * fields to and from their stored form with it. Encoding and decoding both go through one
 * exclusive-or step, which takes its key from the layer state and not from the registry, so a key
 * must have been loaded there first. Temporary copies of passwords and of the key are wiped with
 * explicit_bzero, which the compiler may not drop as a dead store.
 */
#include "dun/password_scramble.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "common/modem_config.h"
#include "common/str_util.h"
#include "dun/layer_state.h"
#include "platform/registry.h"

using namespace platform;

std::string DunInstallationKey(const CModemConfig& config) { return "SOFTWARE\\" + config.RegistryKey; }

bool DunIsValidScrambleKey(const char* key, size_t length) {
  if (!key || length != kDunScrambleKeySize) return false;
  for (size_t i = 0; i < length; ++i) {
    // Bytes from 0x80 up fail whether char is signed or not: as negative numbers they are below
    // 0x20, as positive ones above 0x7E.
    if (key[i] < 0x20 || key[i] > 0x7E) return false;
  }
  return true;
}

int DunReadScrambleKey(const char* installationKey, char key[kDunScrambleKeySize]) {
  // Zeroed first, so that each failure path leaves no old key with the caller.
  std::memset(key, 0, kDunScrambleKeySize);
  HKEY install = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, installationKey, KEY_QUERY_VALUE, &install) != ERROR_SUCCESS) return 1;
  std::string value;
  LONG rc = RegGetString(install, kDunScrambleKeyValue, &value);
  RegCloseKey(install);
  int result = 1;
  // The validity check also proves the length is 40, which the fixed-size copy below depends on.
  if (rc == ERROR_SUCCESS && DunIsValidScrambleKey(value.data(), value.size())) {
    std::memcpy(key, value.data(), kDunScrambleKeySize);
    result = 0;
  }
  explicit_bzero(value.data(), value.size());
  return result;
}

int DunProvisionScrambleKey(const char* installationKey, const char* key) {
  if (!key || !DunIsValidScrambleKey(key, std::strlen(key))) return 1;
  char existing[kDunScrambleKeySize];
  // Only a valid key counts as present; a damaged or wrongly sized value reads as missing and is
  // replaced below.
  const bool have = DunReadScrambleKey(installationKey, existing) == 0;
  explicit_bzero(existing, sizeof existing);
  if (have) return 0;
  HKEY install = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, installationKey, KEY_READ | KEY_WRITE, &install, nullptr) != ERROR_SUCCESS) {
    return 1;
  }
  LONG rc = RegSetString(install, kDunScrambleKeyValue, key);
  RegCloseKey(install);
  return rc == ERROR_SUCCESS ? 0 : 1;
}

int DunScramblePassword(char* dst, const char* src) {
  DunLayerState& s = DunLayer();
  if (!s.haveScrambleKey.load()) {
    std::memset(dst, 0, kDunPasswordSize);
    return 2;
  }
  // Each byte depends only on its own position, so working in place is fine. With key byte 0x35,
  // 0x41 becomes 0x74, and a second pass turns 0x74 back into 0x41.
  for (size_t i = 0; i < kDunPasswordSize; ++i) dst[i] = static_cast<char>(src[i] ^ s.scrambleKey[i]);
  return 0;
}

namespace {

void FillRandom(uint8_t* bytes, size_t size) {
  size_t got = 0;
  while (got < size) {
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal; the loop then
    // asks for the rest. Another error leaves it, and the fallback fills from `got` onwards.
    ssize_t n = ::getrandom(bytes + got, size - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      break;
    }
  }
  if (got == size) return;
  // No kernel source: the library's generator still keeps the key out of the padding.
  std::minstd_rand rng(std::random_device{}());
  for (; got < size; ++got) bytes[got] = static_cast<uint8_t>(rng());
}

}  // namespace

int DunEncodeStoredPassword(const char* password, uint8_t stored[kDunPasswordSize]) {
  char text[kDunPasswordSize + 1];
  // Reads all 40 bytes whatever the text's length, so `password` must be a full field and not just
  // a short string.
  std::memcpy(text, password, kDunPasswordSize);
  text[kDunPasswordSize] = '\0';
  char field[kDunPasswordSize];
  BoundedStrCopy(field, text, sizeof field);
  explicit_bzero(text, sizeof text);
  const size_t len = std::strlen(field);
  // A 5-character password gets 34 random bytes (40 - 5 - 1), one of 39 characters none. The
  // terminator between them stays, as decoding finds the end by it.
  FillRandom(reinterpret_cast<uint8_t*>(field) + len + 1, kDunPasswordSize - len - 1);
  int rc = DunScramblePassword(reinterpret_cast<char*>(stored), field);
  explicit_bzero(field, sizeof field);
  return rc;
}

int DunDecodeStoredPassword(const uint8_t* stored, size_t size, char password[kDunPasswordSize]) {
  // Clears the output before `stored` is read, so the two must not overlap here, unlike in
  // DunScramblePassword.
  std::memset(password, 0, kDunPasswordSize);
  if (size != kDunPasswordSize) return 1;
  if (DunScramblePassword(password, reinterpret_cast<const char*>(stored)) != 0) return 1;
  size_t len = strnlen(password, kDunPasswordSize);
  if (len == kDunPasswordSize) {  // no terminator: not a password this store wrote
    explicit_bzero(password, kDunPasswordSize);
    return 1;
  }
  // Removes the random padding, so the caller gets the text followed by zeros only.
  explicit_bzero(password + len, kDunPasswordSize - len);
  return 0;
}
