// Built-in names of fourteen networks of mainland China, Hong Kong, Macau and Taiwan,
// handed out as SIM alpha text (0x80 form) in hexadecimal.
#include <cstring>

#include "dal/dal_codec.h"

namespace {

// Country codes that stand for an MCC.
struct Country {
  // OperatorRow::country holds the same code, and CountryIs turns it into the MCC. A row whose
  // code has no entry here can never match.
  uint8_t code;
  uint16_t mcc;  // digits read as a hexadecimal number
};
// Each code appears once; CountryIs decides on the first entry with the code, so a second MCC
// under the same code would not be reached.
constexpr Country kCountries[] = {{32, 0x460}, {62, 0x454}, {88, 0x455}, {149, 0x466}};

// The MNC alone does not identify a network: 0x01 occurs under 0x460, 0x455 and 0x466, so a match
// needs the country as well.
struct OperatorRow {
  uint16_t mnc;  // digits read as a hexadecimal number
  const uint8_t* longName;
  // Counts the leading 0x80 too, since the length is the sizeof of the whole array.
  uint8_t longLength;
  const uint8_t* shortName;
  uint8_t shortLength;
  uint8_t country;
};

constexpr uint8_t kName0[] = {0x80, 0x4E, 0x2D, 0x56, 0xFD, 0x79, 0xFB, 0x52, 0xA8};
constexpr uint8_t kName1[] = {0x80, 0x4E, 0x2D, 0x56, 0xFD, 0x80, 0x54, 0x90, 0x1A};
constexpr uint8_t kName2[] = {0x80, 0x65, 0xB0, 0x4E, 0x16, 0x75, 0x4C,
                              0x50, 0xB3, 0x52, 0xD5, 0x7D, 0xB2};
constexpr uint8_t kName2Short[] = {0x80, 0x65, 0xB0, 0x4E, 0x16, 0x75, 0x4C};
constexpr uint8_t kName3[] = {0x80, 0x65, 0x78, 0x78, 0xBC, 0x90, 0x1A};
constexpr uint8_t kName4[] = {0x80, 0x6F, 0xB3, 0x95, 0x80, 0x96, 0xFB, 0x8A, 0x0A};
constexpr uint8_t kName5[] = {0x80, 0x6F, 0xB3, 0x95, 0x80, 0x54, 0x8C,
                              0x8A, 0x18, 0x96, 0xFB, 0x8A, 0x0A};
constexpr uint8_t kName7[] = {0x80, 0x90, 0x60, 0x50, 0xB3, 0x96, 0xFB, 0x4F, 0xE1};
constexpr uint8_t kName8[] = {0x80, 0x67, 0x71, 0x69, 0xAE, 0x96, 0xFB, 0x4F, 0xE1};
constexpr uint8_t kName9[] = {0x80, 0x54, 0x8C, 0x4F, 0xE1, 0x96, 0xFB, 0x8A, 0x0A};
constexpr uint8_t kName10[] = {0x80, 0x4E, 0x2D, 0x83, 0xEF, 0x96, 0xFB, 0x4F, 0xE1};
constexpr uint8_t kName11[] = {0x80, 0x67, 0x71, 0x4F, 0xE1, 0x96, 0xFB, 0x8A, 0x0A};
constexpr uint8_t kName12[] = {0x80, 0x53, 0xF0, 0x70, 0x63, 0x59, 0x27, 0x54, 0xE5, 0x59, 0x27};
constexpr uint8_t kName13[] = {0x80, 0x6C, 0xDB, 0x4E, 0x9E, 0x96, 0xFB, 0x4F, 0xE1};

// The lengths come from sizeof, so the names must be passed as arrays; a pointer would compile and
// give the size of a pointer.
#define ROW(mnc, name, shortName, country) \
  {mnc, name, sizeof(name), shortName, sizeof(shortName), country}
// No two rows share both MNC and country, so the order of the rows does not affect the lookup.
constexpr OperatorRow kOperators[] = {
    ROW(0x00, kName0, kName0, 32),    // 460 00
    ROW(0x01, kName1, kName1, 32),    // 460 01
    ROW(0x10, kName2, kName2Short, 62),  // 454 10
    ROW(0x06, kName3, kName3, 62),    // 454 06
    ROW(0x01, kName4, kName4, 88),    // 455 01
    ROW(0x03, kName5, kName5, 88),    // 455 03
    ROW(0x00, kName3, kName3, 88),    // 455 00
    ROW(0x01, kName7, kName7, 149),   // 466 01
    ROW(0x06, kName8, kName8, 149),   // 466 06
    ROW(0x88, kName9, kName9, 149),   // 466 88
    ROW(0x92, kName10, kName10, 149), // 466 92
    ROW(0x93, kName11, kName11, 149), // 466 93
    ROW(0x97, kName12, kName12, 149), // 466 97
    ROW(0x99, kName13, kName13, 149), // 466 99
};
#undef ROW

// Takes both letter cases; -1 marks any other character and makes the lookup give up.
int HexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool CountryIs(uint8_t code, uint32_t mcc) {
  for (const Country& c : kCountries)
    if (c.code == code) return c.mcc == mcc;
  return false;
}

}  // namespace

// Returns 1 when a row matches and 0 otherwise, leaving out untouched on 0. The digits are packed
// four bits each: "46001" becomes 0x46001, which splits into 0x460 and 0x01.
int dalGetOperatorName(const char* networkCode, char* out, size_t outSize) {
  // Reading stops after nine characters, enough to tell that a code is too long. The eight digits
  // allowed fill v exactly, so the shifts lose nothing.
  size_t len = strnlen(networkCode, 9);
  if (len == 0 || len > 8) return 0;
  uint32_t v = 0;
  for (size_t i = 0; i < len; ++i) {
    int d = HexVal(networkCode[i]);
    if (d < 0) return 0;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  uint32_t mcc, mnc;
  // A sixth significant digit means a three-digit MNC: "454010" gives 0x454 and 0x010, which
  // matches the row for 0x10. The value is tested, not the length, so a leading zero does not
  // count.
  if (v >= 0x100000) {
    mcc = (v >> 12) & 0xFFFF;
    mnc = v & 0xFFF;
  } else {
    mcc = (v >> 8) & 0xFFFF;
    mnc = v & 0xFF;
  }
  for (const OperatorRow& row : kOperators) {
    if (row.mnc != mnc || !CountryIs(row.country, mcc)) continue;
    if (outSize == 0) return 1;
    static const char kHex[] = "0123456789abcdef";
    size_t n = 0;
    // Both digits of a byte and the terminator must fit, so a cut falls between bytes. With
    // outSize 5 two bytes are written and out[4] ends the text; a nine-byte name needs 19.
    for (size_t i = 0; i < row.longLength && n + 2 < outSize; ++i) {
      out[n++] = kHex[row.longName[i] >> 4];
      out[n++] = kHex[row.longName[i] & 15];
    }
    out[n] = 0;
    return 1;
  }
  return 0;
}
