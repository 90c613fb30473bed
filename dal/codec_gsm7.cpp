// The GSM 7-bit default alphabet with its escape extension, and the conversions between
// it and UTF-8.
#include <cstring>

#include "dal/dal_charset.h"
#include "dal/dal_codec.h"

namespace {

// The character of each basic code; the escape code (27) holds none.
constexpr int32_t kGsmTable[128] = {
    0x0040, 0x00A3, 0x0024, 0x00A5, 0x00E8, 0x00E9, 0x00F9, 0x00EC,  // 0x00
    0x00F2, 0x00C7, 0x000A, 0x00D8, 0x00F8, 0x000D, 0x00C5, 0x00E5,  // 0x08
    0x0394, 0x005F, 0x03A6, 0x0393, 0x039B, 0x03A9, 0x03A0, 0x03A8,  // 0x10
    0x03A3, 0x0398, 0x039E, -1,     0x00C6, 0x00E6, 0x00DF, 0x00C9,  // 0x18
    0x0020, 0x0021, 0x0022, 0x0023, 0x00A4, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 0x28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 0x38
    0x00A1, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 0x48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x00C4, 0x00D6, 0x00D1, 0x00DC, 0x00A7,  // 0x58
    0x00BF, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 0x68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x00E4, 0x00F6, 0x00F1, 0x00FC, 0x00E0,  // 0x78
};

// One escape pair: `code` is the septet that follows the escape, `cp` the character the two stand
// for together. The list is searched from both sides, by `cp` to encode and by `code` to decode.
struct Extension {
  uint8_t code;
  int32_t cp;
};
// Form feed (code 10) is decoded only.
constexpr Extension kExtensions[] = {{10, 0x000C}, {20, '^'}, {40, '{'}, {41, '}'},
                                     {47, '\\'},   {60, '['}, {61, '~'}, {62, ']'},
                                     {64, '|'},    {101, 0x20AC}};

// Reverse of the basic table for code points below 0x100 (0xFF = no code), and of the Greek
// capitals.
struct Reverse {
  uint8_t latin[256];
  uint8_t greek[0x30];  // U+0390..U+03BF
  // Built at compile time from kGsmTable, so the two directions cannot drift apart. 0xFF can mark
  // an empty slot because codes stop at 127. For example, code 0x10 holds U+0394, so greek[4]
  // becomes 0x10.
  constexpr Reverse() : latin(), greek() {
    for (auto& b : latin) b = 0xFF;
    for (auto& b : greek) b = 0xFF;
    for (int code = 0; code < 128; ++code) {
      int32_t cp = kGsmTable[code];
      if (cp < 0) continue;
      if (cp < 256) latin[cp] = static_cast<uint8_t>(code);
      else if (cp >= 0x390 && cp < 0x3C0) greek[cp - 0x390] = static_cast<uint8_t>(code);
    }
  }
};
constexpr Reverse kReverse;

}  // namespace

// Returns how many codes were written: 1 for a basic character, 2 for an escape pair, 0 for none,
// when `code` is left untouched. The euro sign, 0x20AC, lies outside both reverse tables, so the
// extension list gives it as escape, 101.
int dalGsmEncodeChar(int32_t cp, uint8_t code[2]) {
  uint8_t c = 0xFF;
  if (cp >= 0 && cp < 256) c = kReverse.latin[cp];
  else if (cp >= 0x390 && cp < 0x3C0) c = kReverse.greek[cp - 0x390];
  if (c != 0xFF) {
    // '@' has code 0, which would end a zero-terminated text; dalPackSeptets later keeps only the
    // low seven bits of what is stored here.
    code[0] = c == 0 ? kGsmAtSignUnpacked : c;
    return 1;
  }
  for (const Extension& e : kExtensions) {
    // Without the test on code 10, a form feed would be encoded as an escape pair; with it, the
    // character counts as having no GSM code.
    if (e.cp == cp && e.code != 10) {
      code[0] = kGsmEscape;
      code[1] = e.code;
      return 2;
    }
  }
  return 0;
}

int32_t dalGsmDecodeChar(uint8_t code) { return kGsmTable[code & 0x7F]; }

int32_t dalGsmDecodeExtension(uint8_t code) {
  for (const Extension& e : kExtensions)
    if (e.code == code) return e.cp;
  return -1;
}

// Returns 1 only when the whole text went in unchanged. A malformed or unsupported character
// becomes a space and the result 0. The output has no terminator, so its length comes from
// `outLen`.
int dalUtf8ToGsm(const char* utf8, uint8_t* out, size_t outSize, size_t* outLen) {
  size_t n = 0;
  int all = 1;
  const char* p = utf8;
  const char* end = utf8 + std::strlen(utf8);
  while (p < end) {
    int32_t cp = dalUtf8Next(&p, end);
    uint8_t code[2];
    int k = cp < 0 ? 0 : dalGsmEncodeChar(cp, code);
    if (k == 0) {
      all = 0;
      code[0] = ' ';
      k = 1;
    }
    // An escape pair goes in whole or not at all: with room for 2, "a" followed by a euro sign
    // stops after one code, since 1 + 2 > 2.
    if (n + static_cast<size_t>(k) > outSize) {
      all = 0;
      break;
    }
    for (int i = 0; i < k; ++i) out[n++] = code[i];
  }
  if (outLen) *outLen = n;
  return all;
}

size_t dalGsmToUtf8(const uint8_t* gsm, size_t count, char* out, size_t outSize) {
  size_t len = 0;
  if (outSize == 0) return 0;
  out[0] = 0;
  for (size_t i = 0; i < count; ++i) {
    int32_t cp;
    if ((gsm[i] & 0x7F) == kGsmEscape) {
      if (i + 1 >= count) break;  // a trailing escape has no character
      ++i;
      cp = dalGsmDecodeExtension(gsm[i] & 0x7F);
      // An unknown extension code shows its basic character instead: escape, 0x61 gives "a".
      if (cp < 0) cp = dalGsmDecodeChar(gsm[i]);
      if (cp < 0) continue;  // escape escape
    } else {
      cp = dalGsmDecodeChar(gsm[i]);
    }
    if (!dalUtf8Append(cp, out, outSize, &len)) break;
  }
  return len;
}

// Stops at the first character that dalUtf8ToGsm would have to replace; an empty text counts as
// GSM.
int dalIsGsmText(const char* utf8) {
  const char* p = utf8;
  const char* end = utf8 + std::strlen(utf8);
  while (p < end) {
    int32_t cp = dalUtf8Next(&p, end);
    uint8_t code[2];
    if (cp < 0 || dalGsmEncodeChar(cp, code) == 0) return 0;
  }
  return 1;
}
