// GSM 7-bit alphabet, septet packing, hexadecimal and semi-octet helpers.
#include <gtest/gtest.h>

#include <string>

#include "dal/dal_codec.h"

namespace {

// Checks the codec's text helpers with fixed inputs and literal results: UTF-8 to GSM codes and
// back, septet packing, hexadecimal and semi-octets. This helper and Utf8 wrap the two text
// conversions so that tests compare whole strings. The packing and digit tests call the codec
// directly, because returned counts, refusals and buffer sizes matter there.
std::string Gsm(const char* utf8, int* all = nullptr) {
  uint8_t buf[64];
  size_t n = 0;
  int r = dalUtf8ToGsm(utf8, buf, sizeof(buf), &n);
  if (all) *all = r;
  return std::string(reinterpret_cast<char*>(buf), n);
}

// The output is read as a C string, so this relies on the decoder ending it with a zero.
std::string Utf8(const std::string& gsm) {
  char out[128];
  dalGsmToUtf8(reinterpret_cast<const uint8_t*>(gsm.data()), gsm.size(), out, sizeof(out));
  return out;
}

TEST(CodecGsm7, CharactersWhoseCodeDiffersFromTheirUnicodeValue) {
  struct Case {
    const char* utf8;
    std::string gsm;
  } cases[] = {
      {"@", std::string("\x80", 1)},   {"$", "\x02"},        {"_", "\x11"},
      {"\xC3\x87", "\x09"},            // C cedilla
      {"\xCE\x94", "\x10"},            // Greek capital delta
      {"\xC2\xA1", "\x40"},            // inverted exclamation mark
      {"\xC3\xA0", "\x7F"},            // a grave
      {"{", "\x1B\x28"},               {"\\", "\x1B\x2F"},  {"|", "\x1B\x40"},
      {"\xE2\x82\xAC", "\x1B\x65"},    // euro sign
      {"A1 ", "A1 "},
  };
  for (const Case& c : cases) {
    // Starts at 0, so the 1 expected below must come from the call.
    int all = 0;
    EXPECT_EQ(Gsm(c.utf8, &all), c.gsm) << c.utf8;
    EXPECT_EQ(all, 1) << c.utf8;
    EXPECT_EQ(Utf8(c.gsm), c.utf8) << c.utf8;
  }
}

TEST(CodecGsm7, CharactersWithoutCodeBecomeBlanks) {
  int all = 1;
  // The literal is cut before the b, which a hexadecimal escape would otherwise take as one more
  // digit.
  EXPECT_EQ(Gsm("a\xE4\xB8\xAD" "b", &all), "a b");  // a CJK character
  EXPECT_EQ(all, 0);
  EXPECT_EQ(Gsm("\f", &all), " ");  // form feed is decoded only
  EXPECT_EQ(all, 0);
  EXPECT_EQ(Utf8(std::string("\x1B\x0A", 2)), "\f");
  EXPECT_EQ(dalIsGsmText("Hello {world} \xE2\x82\xAC"), 1);
  EXPECT_EQ(dalIsGsmText("\xD0\x96"), 0);   // Cyrillic Zhe
  EXPECT_EQ(dalIsGsmText("\xC3"), 0);       // invalid UTF-8
  EXPECT_EQ(Utf8(std::string("a\x1B", 2)), "a");  // trailing escape
}

TEST(CodecGsm7, PacksTheStandardExample) {
  // "hellohello" packs to E8329BFD4697D9EC37.
  const uint8_t septets[] = {'h', 'e', 'l', 'l', 'o', 'h', 'e', 'l', 'l', 'o'};
  uint8_t packed[16];
  // Ten septets are 70 bits, which round up to nine octets.
  int n = dalPackSeptets(septets, 10, 0, packed, sizeof(packed));
  ASSERT_EQ(n, 9);
  char hex[32];
  dalBytesToHex(packed, 9, hex, sizeof(hex));
  EXPECT_STREQ(hex, "E8329BFD4697D9EC37");
  uint8_t back[16];
  EXPECT_EQ(dalUnpackSeptets(packed, 9, 0, 10, back), 10u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 10), "hellohello");
  // With one fill bit: 'h' 'i' give D0 69.
  const uint8_t hi[] = {'h', 'i'};
  // The fill bit moves everything up by one: 0x68 becomes 0xD0, and 0x69 starts at bit 8, the
  // second octet.
  n = dalPackSeptets(hi, 2, 1, packed, sizeof(packed));
  ASSERT_EQ(n, 2);
  EXPECT_EQ(packed[0], 0xD0);
  EXPECT_EQ(packed[1], 0x69);
  EXPECT_EQ(dalPackSeptets(septets, 10, 0, packed, 8), -1);  // does not fit
  EXPECT_EQ(dalUnpackSeptets(packed, 1, 0, 10, back), 1u);  // bounded by the octets
}

TEST(CodecGsm7, HexAndSemiOctets) {
  uint8_t b[4];
  EXPECT_EQ(dalHexToBytes("0aFf", 4, b, sizeof(b)), 2);
  EXPECT_EQ(b[0], 0x0A);
  EXPECT_EQ(b[1], 0xFF);
  EXPECT_EQ(dalHexToBytes("0G", 2, b, sizeof(b)), -1);
  EXPECT_EQ(dalHexToBytes("001122334455", 12, b, sizeof(b)), -1);
  char s[8];
  // Two bytes need four digits and a terminator, so four characters are one short.
  EXPECT_EQ(dalBytesToHex(b, 2, s, 4), -1);

  uint8_t oct[8];
  // The first digit of each pair goes into the low half, and F fills the odd place, so 5 becomes
  // F5.
  ASSERT_EQ(dalEncodeSemiOctets("12345", oct, sizeof(oct)), 3);
  EXPECT_EQ(oct[0], 0x21);
  EXPECT_EQ(oct[1], 0x43);
  EXPECT_EQ(oct[2], 0xF5);
  ASSERT_EQ(dalEncodeSemiOctets("*21#", oct, sizeof(oct)), 2);
  EXPECT_EQ(oct[0], 0x2A);
  EXPECT_EQ(oct[1], 0xB1);
  char digits[16];
  EXPECT_EQ(dalDecodeSemiOctets(oct, 2, 20, digits, sizeof(digits)), 4u);
  EXPECT_STREQ(digits, "*21#");
  EXPECT_EQ(dalEncodeSemiOctets("+123", oct, sizeof(oct)), -1);
  const uint8_t f[] = {0x21, 0xF3, 0x55};
  // The F in the second octet ends the number, so 0x55 adds no digits.
  EXPECT_EQ(dalDecodeSemiOctets(f, 3, 20, digits, sizeof(digits)), 3u);
  EXPECT_STREQ(digits, "123");
  EXPECT_EQ(dalDecodeSemiOctets(f, 3, 20, digits, 3), 2u);  // bounded by the output
}

}  // namespace
