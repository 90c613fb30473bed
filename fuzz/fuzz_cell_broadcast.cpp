// Fuzz target: cell-broadcast page decoding; the first byte is the announced page length.
#include <cstdint>
#include <string>

#include "dal/dal_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int pageLength = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  DalCellBroadcastPage page;
  dalDecodeCellBroadcast(text.c_str(), pageLength, &page);
  char hex[2 * 600 + 1];
  dalBytesToHex(data + 1, size - 1 > 600 ? 600 : size - 1, hex, sizeof(hex));
  dalDecodeCellBroadcast(hex, pageLength, &page);
  return 0;
}
