// Password scrambling: the 40-byte password field combined byte by byte with the
// installation's 40-character scrambling key by exclusive or (the same step scrambles
// and unscrambles). The key is a setting of the installation, not of the program: the
// string value `PasswordScrambleKey` of its key in the machine hive
// (HKEY_LOCAL_MACHINE\SOFTWARE\ + the configuration's RegistryKey), written when the
// installation is made and never changed afterwards, since stores and connection files
// stay readable only with the key they were written with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dun/connection_profile.h"

class CModemConfig;

inline constexpr const char* kDunScrambleKeyValue = "PasswordScrambleKey";
inline constexpr size_t kDunScrambleKeySize = kDunPasswordSize;

// The installation's key path below HKEY_LOCAL_MACHINE: "SOFTWARE\" + RegistryKey.
std::string DunInstallationKey(const CModemConfig& config);

// True for exactly 40 printable ASCII characters.
bool DunIsValidScrambleKey(const char* key, size_t length);

// Reads the key of the installation at `installationKey` (below HKEY_LOCAL_MACHINE) into
// `key`: 0, or 1 when the value is missing or not a valid key (`key` then zeroed).
int DunReadScrambleKey(const char* installationKey, char key[kDunScrambleKeySize]);

// The installation step: stores `key` as the installation's key unless it already has a
// valid one (which is kept, so that what was written with it stays readable). 0, or 1
// when `key` is not valid or the machine hive cannot be written.
int DunProvisionScrambleKey(const char* installationKey, const char* key);

// Scrambles (or unscrambles) the 40-byte field `src` into `dst` (they may be the same)
// with the key the store was opened with. 0, or 2 (and `dst` zeroed) when no key is loaded.
int DunScramblePassword(char* dst, const char* src);

// The stored form of a password field: the text up to its terminator, random bytes after
// it (so that the stored bytes do not give away the key), all of it scrambled. 0, or 2
// when no key is loaded.
int DunEncodeStoredPassword(const char* password, uint8_t stored[kDunPasswordSize]);
// Back to the text: 0 when `size` is 40 and the unscrambled field has a terminator (the
// bytes after it cleared); else 1 with `password` empty.
int DunDecodeStoredPassword(const uint8_t* stored, size_t size, char password[kDunPasswordSize]);
