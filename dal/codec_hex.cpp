// Hexadecimal text and semi-octet numbers as SMS PDUs carry them.
#include <cstring>

#include "dal/dal_codec.h"

namespace {

// Converts between octets and two kinds of text: plain hexadecimal, high digit first, and
// phone-style numbers, low half first. The functions share no state and work in buffers the caller
// supplies, whose sizes they check. The converters that return int answer -1 on bad input or lack
// of room, while dalDecodeSemiOctets cuts its result to fit.
int HexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char kHexUpper[] = "0123456789ABCDEF";

}  // namespace

int dalHexToBytes(const char* hex, size_t hexDigits, uint8_t* out, size_t outSize) {
  // An odd last digit is ignored: five digits give two octets.
  size_t n = hexDigits / 2;
  if (n > outSize) return -1;
  for (size_t i = 0; i < n; ++i) {
    int hi = HexVal(hex[2 * i]);
    // The second digit is read only after a valid first, so a text that ends early is not read
    // past its zero byte.
    int lo = hi < 0 ? -1 : HexVal(hex[2 * i + 1]);
    if (lo < 0) return -1;
    out[i] = static_cast<uint8_t>((hi << 4) | lo);
  }
  return static_cast<int>(n);
}

int dalBytesToHex(const uint8_t* bytes, size_t count, char* out, size_t outSize) {
  if (outSize == 0) return -1;
  if (2 * count + 1 > outSize) {
    out[0] = 0;
    return -1;
  }
  for (size_t i = 0; i < count; ++i) {
    out[2 * i] = kHexUpper[bytes[i] >> 4];
    out[2 * i + 1] = kHexUpper[bytes[i] & 15];
  }
  out[2 * count] = 0;
  return static_cast<int>(2 * count);
}

size_t dalDecodeSemiOctets(const uint8_t* octets, size_t octetCount, size_t maxDigits, char* out,
                           size_t outSize) {
  size_t n = 0;
  if (outSize == 0) return 0;
  for (size_t i = 0; i < octetCount * 2 && n < maxDigits && n + 1 < outSize; ++i) {
    // The low half comes first: 0x21 reads as "12".
    uint8_t d = (i & 1) ? (octets[i / 2] >> 4) : (octets[i / 2] & 15);
    if (d == 15) break;
    if (d <= 9) out[n++] = static_cast<char>('0' + d);
    else if (d == 10) out[n++] = '*';
    else if (d == 11) out[n++] = '#';
    // C, D and E have no digit in a number: dropped
  }
  out[n] = 0;
  return n;
}

int dalEncodeSemiOctets(const char* digits, uint8_t* out, size_t outSize) {
  size_t len = std::strlen(digits);
  size_t octets = (len + 1) / 2;
  if (octets > outSize) return -1;
  for (size_t i = 0; i < len; ++i) {
    char c = digits[i];
    uint8_t d;
    if (c >= '0' && c <= '9') d = static_cast<uint8_t>(c - '0');
    else if (c == '*') d = 10;
    else if (c == '#') d = 11;
    else return -1;
    // The first digit of a pair sets the high half to the filler 0xF, which a second digit
    // replaces: "123" becomes 0x21, 0xF3.
    if (i & 1) out[i / 2] = static_cast<uint8_t>((out[i / 2] & 0x0F) | (d << 4));
    else out[i / 2] = static_cast<uint8_t>(0xF0 | d);
  }
  return static_cast<int>(octets);
}
