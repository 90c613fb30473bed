// Fuzz target: status-report decoding.
#include <cstdint>
#include <string>

#include "dal/dal_codec.h"

// Decodes the input twice into one record: first as raw text up to its first zero byte, then as
// hex digits of at most 600 bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  DalStatusReportRecord rec;
  dalDecodeStatusReport(text.c_str(), &rec);
  char hex[2 * 600 + 1];
  dalBytesToHex(data, size > 600 ? 600 : size, hex, sizeof(hex));
  dalDecodeStatusReport(hex, &rec);
  return 0;
}
