// SIM toolkit texts: GSM 7-bit codes one byte per character (coding 0) or UCS-2 in
// hexadecimal (any other coding), in both directions.
#include <cstring>

#include "dal/dal_charset.h"
#include "dal/dal_codec.h"

namespace {

// Codes that would end the field or the line they travel in.
bool UnsafeOnLine(uint8_t code) {
  return code == 0x00 || code == 0x0A || code == 0x0D || code == 0x1A || code == 0x22;
}

int EncodeUcs2(const char* utf8, char* out, size_t outSize) {
  return dalUtf8ToCharset(DAL_CHARSET_UCS2, utf8, out, outSize);
}

}  // namespace

int dalDecodeStkText(const char* text, int coding, char* out, size_t outSize) {
  if (outSize == 0) return DAL_ERR_TEXT_TOO_LONG;
  out[0] = 0;
  if (coding == 0) {
    dalGsmToUtf8(reinterpret_cast<const uint8_t*>(text), std::strlen(text), out, outSize);
    return DAL_OK;
  }
  return dalCharsetToUtf8(DAL_CHARSET_UCS2, text, out, outSize);
}

int dalEncodeStkText(const char* utf8, int coding, char* out, size_t outSize, int* usedCoding) {
  if (outSize == 0) return DAL_ERR_TEXT_TOO_LONG;
  out[0] = 0;
  if (coding == 0) {
    size_t len = 0;
    bool gsm = true;
    const char* p = utf8;
    const char* end = utf8 + std::strlen(utf8);
    while (p < end && gsm) {
      int32_t cp = dalUtf8Next(&p, end);
      if (cp < 0) return DAL_ERR_CONVERSION;
      uint8_t code[2];
      int k = dalGsmEncodeChar(cp, code);
      if (k == 0 || (k == 1 && UnsafeOnLine(code[0] == kGsmAtSignUnpacked ? 0 : code[0]))) {
        gsm = false;
        break;
      }
      if (len + static_cast<size_t>(k) + 1 > outSize) {
        out[0] = 0;
        return DAL_ERR_TEXT_TOO_LONG;
      }
      for (int i = 0; i < k; ++i) out[len++] = static_cast<char>(code[i]);
      out[len] = 0;
    }
    if (gsm) {
      if (usedCoding) *usedCoding = 0;
      return DAL_OK;
    }
    out[0] = 0;
  }
  int r = EncodeUcs2(utf8, out, outSize);
  if (r == DAL_OK && usedCoding) *usedCoding = 1;
  return r;
}
