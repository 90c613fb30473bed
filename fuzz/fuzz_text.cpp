// Fuzz target: the text decoders (SIM alpha, SIM toolkit, card character sets) with small
// and large outputs, and the encoders on arbitrary (often invalid) UTF-8.
#include <cstdint>
#include <cstring>
#include <string>

#include "dal/dal_charset.h"
#include "dal/dal_codec.h"

// Runs one input through each text decoder and encoder, using its first byte for the small output
// size and a flag, and the rest as text. The same bytes, as hex behind a two-digit prefix, also
// reach the alpha decoder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Ranges from 1 to 64, so it never exceeds small: 63 gives 64, and 64 wraps to 1.
  size_t outSize = 1 + data[0] % 64;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  char small[64];
  char big[4096];
  dalDecodeAlphaText(outSize, text.c_str(), small);
  dalDecodeAlphaText(sizeof(big), text.c_str(), big);
  // Room for the two prefix digits, 600 hex digits and the terminator.
  char hex[2 * 300 + 3] = "80";
  dalBytesToHex(data + 1, size - 1 > 300 ? 300 : size - 1, hex + 2, sizeof(hex) - 2);
  dalDecodeAlphaText(outSize, hex, small);
  hex[1] = '1';
  dalDecodeAlphaText(sizeof(big), hex, big);
  hex[1] = '2';
  dalDecodeAlphaText(outSize, hex, small);
  dalDecodeStkText(text.c_str(), 0, small, outSize);
  dalDecodeStkText(text.c_str(), 1, big, sizeof(big));
  for (int cs = 0; cs < kDalCharsetCount; ++cs) {
    dalCharsetToUtf8(cs, text.c_str(), small, outSize);
    dalUtf8ToCharset(cs, text.c_str(), small, outSize);
  }
  int used;
  dalEncodeStkText(text.c_str(), data[0] & 1, small, outSize, &used);
  // The limit keeps the copy within buf and leaves room to grow, as the encoder rewrites the text
  // in place.
  if (text.size() < 1000) {
    char buf[4096];
    std::strcpy(buf, text.c_str());
    dalEncodeAlphaText(buf, outSize);
    dalEncodeAlphaText(buf, sizeof(buf));
  }
  dalGetOperatorName(text.c_str(), small, outSize);
  return 0;
}
