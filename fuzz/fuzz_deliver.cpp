// Fuzz target: SMS-DELIVER decoding of arbitrary text, and of arbitrary octets as hex.
#include <cstdint>
#include <cstring>
#include <string>

#include "dal/dal_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  DalSmsRecord rec;
  dalDecodeSmsDeliver(text.c_str(), &rec);
  char hex[2 * 600 + 1];
  size_t n = size > 600 ? 600 : size;
  dalBytesToHex(data, n, hex, sizeof(hex));
  dalDecodeSmsDeliver(hex, &rec);
  return 0;
}
