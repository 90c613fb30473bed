/*
 * Checks a connection name byte by byte, letting bytes from 0x80 up pass.
 */
#include "dun/connection_name.h"

#include <cstring>

#include "dun/connection_profile.h"

bool DunIsValidConnectionName(const char* name) {
  if (!name || !*name) return false;
  // A result of 256 means no terminator was found.
  size_t len = strnlen(name, kDunNameSize);
  if (len >= kDunNameSize) return false;
  for (size_t i = 0; i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}
