// Fuzz target: split arbitrary text into parts and encode every part as SMS-SUBMIT; the
// encoder's TPDU length must agree with the length the send command announces.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dal/dal_codec.h"
#include "dal/dal_formatters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  DalSmsParts parts;
  if (dalSplitSmsText(text.c_str(), &parts) != DAL_OK) return 0;
  for (int i = 0; i < parts.count; ++i) {
    DalSmsSubmit b;
    std::memset(&b, 0, sizeof(b));
    std::strcpy(b.dest, "12345");
    std::strcpy(b.sca, "4477");
    b.coding = parts.coding;
    b.concatenated = parts.count > 1;
    b.sequence = i + 1;
    b.totalParts = parts.count;
    if (std::strlen(parts.parts[i]) >= sizeof(b.text)) abort();
    std::strcpy(b.text, parts.parts[i]);
    char hex[kDalSmsPduHexSize];
    int tpdu = 0;
    if (dalEncodeSmsSubmit(&b, hex, sizeof(hex), &tpdu) != DAL_OK) abort();
    if (dalTpduLength(&b) != tpdu) abort();
    DalSmsRecord rec;
    dalDecodeSmsDeliver(hex, &rec);
  }
  dalFreeSmsParts(&parts);
  return 0;
}
