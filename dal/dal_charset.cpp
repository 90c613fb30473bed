// The card's character set and the conversions between UTF-8 and the +CSCS sets; the UTF-8
// helpers of the codec.
#include "dal/dal_charset.h"

#include <atomic>
#include <cstring>

#include "dal/dal_codec.h"
#include "dal/dal_ids.h"

namespace {

// Converts text between UTF-8 and the character sets a card can use, and remembers which set is
// current. Text going out is decoded by dalUtf8Next one code point at a time, encoded for the set
// and appended by Put; text coming back is decoded per set and appended through dalUtf8Append. The
// card-text functions are the same conversions with the set taken from this shared atomic, so a
// change of set affects the next conversion and not one already running.
std::atomic<int> g_cardCharset{DAL_CHARSET_GSM};

// Code page 437, characters of 0x80..0xFF.
constexpr uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The byte of `cp` in an 8-bit set, or -1 when the set lacks it.
int EightBitCode(int charset, int32_t cp) {
  // ASCII has the same codes in the sets that reach this function; GSM and UCS2 are handled by the
  // callers.
  if (cp < 0x80) return cp;
  if (charset == DAL_CHARSET_8859_1) return cp < 0x100 ? cp : -1;
  if (charset == DAL_CHARSET_PCCP437) {
    // The position gives the byte: U+00E9 is entry 2, so it becomes 0x82.
    for (int i = 0; i < 128; ++i)
      if (kCp437High[i] == cp) return 0x80 + i;
  }
  return -1;
}

int32_t EightBitChar(int charset, uint8_t b) {
  if (b < 0x80) return b;
  if (charset == DAL_CHARSET_8859_1) return b;
  if (charset == DAL_CHARSET_PCCP437) return kCp437High[b - 0x80];
  // IRA and 8859-2 to 8859-6 have no upper half here.
  return '?';
}

bool Put(char* out, size_t outSize, size_t* len, const char* bytes, size_t n) {
  // The extra 1 keeps room for the terminator. Nothing is written when the bytes don't fit, which
  // is why text cut short by dalCharsetToUtf8 ends on a whole character.
  if (*len + n + 1 > outSize) return false;
  std::memcpy(out + *len, bytes, n);
  *len += n;
  out[*len] = 0;
  return true;
}

int HexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void dalSetCardCharset(int charset) {
  // An index outside the table is ignored and the current set stays.
  if (charset >= 0 && charset < kDalCharsetCount) g_cardCharset.store(charset);
}

int dalGetCardCharset() { return g_cardCharset.load(); }

int32_t dalUtf8Next(const char** pp, const char* end) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(*pp);
  const unsigned char* e = reinterpret_cast<const unsigned char*>(end);
  // This byte is read before `end` is looked at, so callers must make sure that *pp is below
  // `end`.
  unsigned char b = *p;
  int n;
  int32_t cp;
  int32_t min;
  if (b < 0x80) {
    *pp += 1;
    return b;
  } else if ((b & 0xE0) == 0xC0) {
    n = 1, cp = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 2, cp = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 3, cp = b & 0x07, min = 0x10000;
  } else {
    *pp += 1;
    return -1;
  }
  // The lead byte and its n continuation bytes must all lie before `end`.
  if (e - p <= n) {
    *pp += 1;
    return -1;
  }
  for (int i = 1; i <= n; ++i) {
    if ((p[i] & 0xC0) != 0x80) {
      *pp += 1;
      return -1;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // `min` is the smallest value that needs this length, so the overlong C0 80, which decodes to 0,
  // is refused.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    *pp += 1;
    return -1;
  }
  *pp += n + 1;
  return cp;
}

size_t dalUtf8Put(int32_t cp, char* out) {
  if (cp < 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

bool dalUtf8Append(int32_t cp, char* out, size_t outSize, size_t* len) {
  char buf[4];
  size_t n = dalUtf8Put(cp, buf);
  // Invalid code points, such as a lone surrogate or a negative decoder result, become "?".
  if (n == 0) n = dalUtf8Put('?', buf);
  return Put(out, outSize, len, buf, n);
}

int dalUtf8ToCharset(int charset, const char* utf8, char* out, size_t outSize) {
  if (outSize == 0) return DAL_ERR_TEXT_TOO_LONG;
  out[0] = 0;
  if (charset < 0 || charset >= kDalCharsetCount) return DAL_ERR_CONVERSION;
  size_t len = 0;
  const char* p = utf8;
  const char* end = utf8 + std::strlen(utf8);
  while (p < end) {
    int32_t cp = dalUtf8Next(&p, end);
    if (cp < 0) {
      out[0] = 0;
      return DAL_ERR_CONVERSION;
    }
    bool ok;
    if (charset == DAL_CHARSET_UCS2) {
      static const char kHex[] = "0123456789ABCDEF";
      uint16_t units[2];
      int k = 1;
      if (cp >= 0x10000) {
        units[0] = static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10));
        units[1] = static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        k = 2;
      } else {
        units[0] = static_cast<uint16_t>(cp);
      }
      ok = true;
      // A surrogate pair goes out as two groups of four digits. If only the first fits, the common
      // exit below clears the whole output.
      for (int i = 0; i < k && ok; ++i) {
        char h[4] = {kHex[units[i] >> 12], kHex[(units[i] >> 8) & 15], kHex[(units[i] >> 4) & 15],
                     kHex[units[i] & 15]};
        ok = Put(out, outSize, &len, h, 4);
      }
    } else if (charset == DAL_CHARSET_GSM) {
      uint8_t code[2];
      int k = dalGsmEncodeChar(cp, code);
      if (k == 0) {
        code[0] = '?';
        k = 1;
      }
      // "@" has code 0 in the GSM alphabet but arrives as a marker value, so it is turned back for
      // this test and refused as a control byte.
      uint8_t first = code[0] == kGsmAtSignUnpacked ? 0 : code[0];
      // The escape of an extension character is a control byte too.
      if (!dalQuotableByte(first)) {
        out[0] = 0;
        return DAL_ERR_CONVERSION;
      }
      ok = Put(out, outSize, &len, reinterpret_cast<const char*>(code), static_cast<size_t>(k));
    } else {
      int b = EightBitCode(charset, cp);
      // A missing character (-1) skips this test because it is replaced by "?", which may be
      // quoted.
      if (b >= 0 && !dalQuotableByte(static_cast<uint8_t>(b))) {
        out[0] = 0;
        return DAL_ERR_CONVERSION;
      }
      char c = static_cast<char>(b < 0 ? '?' : b);
      ok = Put(out, outSize, &len, &c, 1);
    }
    if (!ok) {
      out[0] = 0;
      return DAL_ERR_TEXT_TOO_LONG;
    }
  }
  return DAL_OK;
}

int dalUtf8ToCardText(const char* utf8, char* out, size_t outSize) {
  // The current set is read once per text, so a change from another thread cannot mix two sets in
  // one result.
  return dalUtf8ToCharset(dalGetCardCharset(), utf8, out, outSize);
}

int dalCharsetToUtf8(int charset, const char* text, char* out, size_t outSize) {
  if (outSize == 0) return DAL_ERR_TEXT_TOO_LONG;
  out[0] = 0;
  if (charset < 0 || charset >= kDalCharsetCount) return DAL_ERR_CONVERSION;
  size_t len = 0;
  size_t n = std::strlen(text);
  if (charset == DAL_CHARSET_UCS2) {
    // Empty text passes as hexadecimal and gives an empty result with DAL_OK.
    bool hex = n % 4 == 0;
    for (size_t i = 0; i < n && hex; ++i) hex = HexVal(text[i]) >= 0;
    if (hex) {
      for (size_t i = 0; i < n; i += 4) {
        int32_t u = (HexVal(text[i]) << 12) | (HexVal(text[i + 1]) << 8) |
                    (HexVal(text[i + 2]) << 4) | HexVal(text[i + 3]);
        // Joins a surrogate pair: "D83DDE00" gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The
        // inner step of 4 skips the low half, on top of the loop's own step. A high half with no
        // low half after it stays as it is and is appended as "?".
        if (u >= 0xD800 && u < 0xDC00 && i + 8 <= n) {
          int32_t lo = (HexVal(text[i + 4]) << 12) | (HexVal(text[i + 5]) << 8) |
                       (HexVal(text[i + 6]) << 4) | HexVal(text[i + 7]);
          if (lo >= 0xDC00 && lo <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            i += 4;
          }
        }
        if (!dalUtf8Append(u, out, outSize, &len)) return DAL_ERR_TEXT_TOO_LONG;
      }
      return DAL_OK;
    }
    // The last loop then copies ASCII and turns bytes from 0x80 up into "?".
    charset = DAL_CHARSET_IRA;  // not hexadecimal: taken as it stands
  }
  if (charset == DAL_CHARSET_GSM) {
    for (size_t i = 0; i < n; ++i) {
      uint8_t b = static_cast<uint8_t>(text[i]);
      int32_t cp;
      if ((b & 0x7F) == kGsmEscape) {
        // An escape at the very end has nothing to modify and is dropped.
        if (i + 1 >= n) break;
        uint8_t c = static_cast<uint8_t>(text[++i]);
        cp = dalGsmDecodeExtension(c & 0x7F);
        // An unknown extension code falls back to the plain character of the same code; if that
        // has none either, the pair is left out.
        if (cp < 0) cp = dalGsmDecodeChar(c);
        if (cp < 0) continue;
      } else {
        cp = dalGsmDecodeChar(b);
      }
      if (!dalUtf8Append(cp, out, outSize, &len)) return DAL_ERR_TEXT_TOO_LONG;
    }
    return DAL_OK;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!dalUtf8Append(EightBitChar(charset, static_cast<uint8_t>(text[i])), out, outSize, &len))
      return DAL_ERR_TEXT_TOO_LONG;
  }
  return DAL_OK;
}

int dalCardTextToUtf8(const char* text, char* out, size_t outSize) {
  return dalCharsetToUtf8(dalGetCardCharset(), text, out, outSize);
}
