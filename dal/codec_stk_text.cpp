// SIM toolkit texts: GSM 7-bit codes one byte per character (coding 0) or UCS-2 in
// hexadecimal (any other coding), in both directions.
#include <cstring>

#include "dal/dal_charset.h"
#include "dal/dal_codec.h"

namespace {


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
  if (coding != 0) {
    int r = EncodeUcs2(utf8, out, outSize);
    if (r == DAL_OK && usedCoding) *usedCoding = 1;
    return r;
  }
  // The card asked for GSM codes: a text that cannot go in them is refused, never sent in
  // another coding than the one the card reads.
  size_t len = 0;
  const char* p = utf8;
  const char* end = utf8 + std::strlen(utf8);
  while (p < end) {
    int32_t cp = dalUtf8Next(&p, end);
    uint8_t code[2];
    int k = cp < 0 ? 0 : dalGsmEncodeChar(cp, code);
    // A character without a code, or one whose code (or escape) is a control byte or a
    // double quote, cannot stand in the quoted field.
    if (k == 0 || !dalQuotableByte(code[0] == kGsmAtSignUnpacked ? 0 : code[0])) {
      out[0] = 0;
      return DAL_ERR_CONVERSION;
    }
    if (len + static_cast<size_t>(k) + 1 > outSize) {
      out[0] = 0;
      return DAL_ERR_TEXT_TOO_LONG;
    }
    for (int i = 0; i < k; ++i) out[len++] = static_cast<char>(code[i]);
    out[len] = 0;
  }
  if (usedCoding) *usedCoding = 0;
  return DAL_OK;
}
