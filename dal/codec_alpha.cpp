// SIM alpha texts (UCS-2 forms 0x80, 0x81 and 0x82 of the SIM's alpha fields) in
// hexadecimal: decoding to UTF-8 and encoding from it.
#include <cstring>
#include <vector>

#include "dal/codec_pdu_reader.h"
#include "dal/dal_charset.h"
#include "dal/dal_codec.h"

using dalcodec::PduOctets;

namespace {

// Copies the UTF-8 text, cut at a character boundary.
void CopyText(const char* in, char* out, size_t outSize) {
  size_t len = 0;
  const char* p = in;
  const char* end = in + std::strlen(in);
  out[0] = 0;
  while (p < end) {
    const char* start = p;
    int32_t cp = dalUtf8Next(&p, end);
    if (cp < 0) {
      // Room is needed for the byte and the terminator.
      if (len + 2 > outSize) break;  // an invalid byte is kept as it was
      out[len++] = *start;
      out[len] = 0;
      continue;
    }
    if (!dalUtf8Append(cp, out, outSize, &len)) break;
  }
}

// One character of the 0x81/0x82 forms: below 0x80 a GSM code, else base + low 7 bits.
int32_t PagedChar(uint8_t b, int32_t base) {
  // With base 0x400, octet 0x90 gives 0x400 + 0x10 = U+0410.
  if (b & 0x80) return base + (b & 0x7F);
  return dalGsmDecodeChar(b);
}

bool InBasicGsm(int32_t cp, uint8_t* code) {
  uint8_t c[2];
  // Only characters with a single GSM code count. The encoder's special mark for the at sign is
  // turned back into its real code, 0.
  if (dalGsmEncodeChar(cp, c) != 1) return false;
  *code = c[0] == kGsmAtSignUnpacked ? 0 : c[0];
  return true;
}

}  // namespace

int dalDecodeAlphaText(size_t outSize, const char* alpha, char* out) {
  if (outSize == 0) return DAL_ERR_TEXT_TOO_LONG;
  out[0] = 0;
  int hi = PduOctets::Val(alpha[0]);
  // The second character is looked at only when the first is a hexadecimal digit, so an empty text
  // is not read past its terminator.
  int lo = hi < 0 ? -1 : PduOctets::Val(alpha[1]);
  int first = lo < 0 ? -1 : (hi << 4) | lo;
  // Without one of the three form octets in front, the field is taken as plain text and copied; a
  // copy cut to fit still returns DAL_OK.
  if (first != 0x80 && first != 0x81 && first != 0x82) {
    CopyText(alpha, out, outSize);
    return DAL_OK;
  }
  PduOctets pdu(alpha);
  const uint8_t* b = pdu.bytes;
  size_t n = pdu.size;
  size_t len = 0;
  bool complete = pdu.complete;
  if (first == 0x80) {
    size_t i = 1;
    for (; i + 1 < n; i += 2) {
      int32_t u = (b[i] << 8) | b[i + 1];
      if (u >= 0xD800 && u < 0xDC00 && i + 3 < n) {
        int32_t l = (b[i + 2] << 8) | b[i + 3];
        if (l >= 0xDC00 && l <= 0xDFFF) {
          // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra
          // step of 2 skips the second half.
          u = 0x10000 + ((u - 0xD800) << 10) + (l - 0xDC00);
          i += 2;
        }
      }
      if (!dalUtf8Append(u, out, outSize, &len)) break;
    }
    // True only when a single octet is left over. Stopping early because the output is full leaves
    // at least two, so that does not count as an error.
    if (i < n && i + 1 >= n) complete = false;  // a trailing partial group
    return complete ? DAL_OK : DAL_ERR_CONVERSION;
  }
  // The header is the form octet, the character count and the base, which takes one octet in form
  // 0x81 and two in 0x82.
  size_t headerOctets = first == 0x81 ? 3 : 4;
  if (n < headerOctets) return DAL_ERR_CONVERSION;
  size_t count = b[1];
  // Form 0x81 stores the base as a page number: 0x08 gives 8 * 128 = 0x400. Form 0x82 stores it
  // whole, high octet first.
  int32_t base = first == 0x81 ? b[2] * 128 : (b[2] << 8) | b[3];
  size_t avail = n - headerOctets;
  // A count larger than the data still decodes what is there, but the result is
  // DAL_ERR_CONVERSION. Octets beyond the count are ignored.
  if (count > avail) {
    count = avail;
    complete = false;
  }
  for (size_t i = 0; i < count; ++i) {
    int32_t cp = PagedChar(b[headerOctets + i], base);
    if (cp < 0) {  // an escape: the extension character of the next octet
      if (i + 1 >= count) break;
      uint8_t next = b[headerOctets + ++i];
      cp = dalGsmDecodeExtension(next & 0x7F);
      // An octet with no extension character is read as an ordinary one; if that gives nothing
      // either, both octets are dropped.
      if (cp < 0) cp = PagedChar(next, base);
      if (cp < 0) continue;
    }
    if (!dalUtf8Append(cp, out, outSize, &len)) break;
  }
  return complete ? DAL_OK : DAL_ERR_CONVERSION;
}

// Works in place: the text is first decoded into cps and written back only at the end, so each
// error return leaves it unchanged. It picks a one-octet-per-character form where possible, 0x81
// before 0x82, and falls back to 0x80.
int dalEncodeAlphaText(char* text, size_t size) {
  std::vector<int32_t> cps;
  const char* p = text;
  const char* end = text + strnlen(text, size);
  while (p < end) {
    int32_t cp = dalUtf8Next(&p, end);
    if (cp < 0) return DAL_ERR_CONVERSION;
    cps.push_back(cp);
  }
  std::vector<uint8_t> octets;
  // The 0x81 form: every character outside the GSM alphabet in one 128-character page
  // below U+8000.
  bool fits81 = cps.size() <= 255;
  int32_t page = -1;
  int32_t minOut = -1;
  int32_t maxOut = -1;
  for (int32_t cp : cps) {
    uint8_t code;
    if (InBasicGsm(cp, &code)) continue;
    // The page number must fit one octet: 0x7FFF / 128 is 255, while 0x8000 / 128 would be 256.
    if (cp >= 0x8000) fits81 = false;
    if (page < 0) page = cp / 128;
    else if (cp / 128 != page) fits81 = false;
    if (minOut < 0 || cp < minOut) minOut = cp;
    if (cp > maxOut) maxOut = cp;
  }
  // Offsets from the base have 7 bits, so the characters outside the alphabet may span at most
  // 127. U+03F0 and U+0410 lie in pages 7 and 8, which rules out 0x81, but they are only 0x20
  // apart and fit 0x82 with base 0x3F0.
  bool fits82 = cps.size() <= 255 && maxOut <= 0xFFFF && maxOut - minOut <= 127;
  if (fits81 || fits82) {
    // With no character outside the alphabet the base is unused and set to 0.
    int32_t base = fits81 ? (page < 0 ? 0 : page * 128) : (minOut < 0 ? 0 : minOut);
    octets.push_back(fits81 ? 0x81 : 0x82);
    octets.push_back(static_cast<uint8_t>(cps.size()));
    if (fits81) {
      octets.push_back(static_cast<uint8_t>(base / 128));
    } else {
      octets.push_back(static_cast<uint8_t>(base >> 8));
      octets.push_back(static_cast<uint8_t>(base & 0xFF));
    }
    for (int32_t cp : cps) {
      uint8_t code;
      if (InBasicGsm(cp, &code)) octets.push_back(code);
      else octets.push_back(static_cast<uint8_t>(0x80 | (fits81 ? (cp & 0x7F) : cp - base)));
    }
  } else {
    octets.push_back(0x80);
    for (int32_t cp : cps) {
      uint16_t units[2] = {static_cast<uint16_t>(cp), 0};
      int k = 1;
      // Characters above U+FFFF become a surrogate pair, the reverse of the joining in
      // dalDecodeAlphaText.
      if (cp >= 0x10000) {
        units[0] = static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10));
        units[1] = static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        k = 2;
      }
      for (int i = 0; i < k; ++i) {
        octets.push_back(static_cast<uint8_t>(units[i] >> 8));
        octets.push_back(static_cast<uint8_t>(units[i] & 0xFF));
      }
    }
  }
  // Two digits for each octet and the terminator: 10 octets need 21 bytes.
  if (2 * octets.size() + 1 > size) return DAL_ERR_TEXT_TOO_LONG;
  dalBytesToHex(octets.data(), octets.size(), text, size);
  return DAL_OK;
}
