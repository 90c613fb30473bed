// Typed value reads and writes of the connection store, bounded to the profile's fixed
// fields. Reads leave the field as it was when the value is missing or does not fit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dun/connection_profile.h"
#include "platform/registry.h"

// A text of at most width - 1 bytes into `field` (terminated, the rest cleared). A value
// of `width` bytes or more without a terminator in them does not fit (ERROR_MORE_DATA).
platform::LONG DunReadStoreText(platform::HKEY key, const char* name, char* field, size_t width);
// The field's text (at most width - 1 bytes, cut at a character boundary) with its
// terminator, as REG_SZ.
platform::LONG DunWriteStoreText(platform::HKEY key, const char* name, const char* field, size_t width);

// Four bytes at most, read as a little-endian number (a shorter value fills its bytes).
platform::LONG DunReadStoreDword(platform::HKEY key, const char* name, uint32_t* value);
platform::LONG DunWriteStoreDword(platform::HKEY key, const char* name, uint32_t value);

// IPv4 addresses are stored as a DWORD with the first octet in the low byte.
uint32_t DunAddressToDword(const uint8_t address[4]);
void DunDwordToAddress(uint32_t value, uint8_t address[4]);

// The `Password` value into the profile's field: read and unscrambled when it is there;
// a missing value, or one that is not a password field this store writes (not 40 bytes,
// no terminator), leaves the field empty.
void DunReadStorePassword(platform::HKEY key, char password[kDunPasswordSize]);
// Writes the scrambled `Password` value when the profile saves a non-empty password;
// otherwise deletes it (a missing value reads as no password, and an empty field would
// store the key itself). 0 or the registry error.
platform::LONG DunWriteStorePassword(platform::HKEY key, const DunConnectionProfile* profile);

// Writes values one after the other until the first failure; later writes do nothing and
// Result() is that failure's code.
class DunStoreWriter {
 public:
  explicit DunStoreWriter(platform::HKEY key) : key_(key) {}
  void Text(const char* name, const char* field, size_t width) {
    if (rc_ == platform::ERROR_SUCCESS) rc_ = DunWriteStoreText(key_, name, field, width);
  }
  void Dword(const char* name, uint32_t value) {
    if (rc_ == platform::ERROR_SUCCESS) rc_ = DunWriteStoreDword(key_, name, value);
  }
  void Address(const char* name, const uint8_t address[4]) { Dword(name, DunAddressToDword(address)); }
  void Password(const DunConnectionProfile* profile) {
    if (rc_ == platform::ERROR_SUCCESS) rc_ = DunWriteStorePassword(key_, profile);
  }
  void Step(platform::LONG (*write)(platform::HKEY, const char*, const uint32_t*), const char* name,
            const uint32_t* values) {
    if (rc_ == platform::ERROR_SUCCESS) rc_ = write(key_, name, values);
  }
  platform::LONG Result() const { return rc_; }

 private:
  platform::HKEY key_;
  platform::LONG rc_ = platform::ERROR_SUCCESS;
};

// Reads values into fields; a value that is missing or does not fit leaves its field.
class DunStoreReader {
 public:
  explicit DunStoreReader(platform::HKEY key) : key_(key) {}
  void Text(const char* name, char* field, size_t width) { DunReadStoreText(key_, name, field, width); }
  void Dword(const char* name, uint32_t* field) {
    uint32_t v = 0;
    if (DunReadStoreDword(key_, name, &v) == platform::ERROR_SUCCESS) *field = v;
  }
  void Address(const char* name, uint8_t address[4]) {
    uint32_t v = 0;
    if (DunReadStoreDword(key_, name, &v) == platform::ERROR_SUCCESS) DunDwordToAddress(v, address);
  }
  void Password(char password[kDunPasswordSize]) { DunReadStorePassword(key_, password); }

 private:
  platform::HKEY key_;
};

// Creates or opens the key `name` below `store` and writes the profile's values with
// `write`: 0; 4 for an empty name; 8 for one the store does not take; 1 at the first
// registry failure, traced as "<who>: registry err %d".
int DunWriteConnectionKey(platform::HKEY store, const char* name, const char* who, const DunConnectionProfile* profile,
                          void (*write)(DunStoreWriter& w, const DunConnectionProfile& p));

// The key `name` below `store`, open for reading and writing; null for a name the store
// does not take or a key that cannot be opened. The caller closes it.
platform::HKEY DunOpenConnectionKey(platform::HKEY store, const char* name);
