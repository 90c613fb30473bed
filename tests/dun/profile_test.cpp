/*
 * Checks the fixed byte form of a dial-up profile and the helpers that fill it. Profiles start
 * from deliberately dirty memory, a counting byte pattern or a blank profile, go through the init,
 * pack, unpack, set-text or terminate calls, and are then compared with what is expected.
 * Comparing whole structs means that leftovers behind a text's terminator count as differences,
 * not just the visible text.
 */
#include "dun/connection_profile.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ProfileTest, BlankProfilesAndTheirBytes) {
  uint8_t bytes[kDunProfileSize];
  DunConnectionProfile gprs;
  // 0xAB goes everywhere first, so a byte that the init call leaves alone shows up as a wrong
  // value below.
  std::memset(&gprs, 0xAB, sizeof gprs);
  DunInitGprsProfile(&gprs);
  DunPackProfile(&gprs, bytes);
  for (size_t i = 0; i < kDunProfileSize; ++i) {
    // save password, offset 524, is the one non-zero word
    EXPECT_EQ(bytes[i], i == 524 ? 1 : 0) << "offset " << i;
  }

  DunConnectionProfile csd;
  std::memset(&csd, 0xAB, sizeof csd);
  DunInitCsdProfile(&csd);
  DunPackProfile(&csd, bytes);
  for (size_t i = 0; i < kDunProfileSize; ++i) {
    const int expected = (i == 0 || i == 268 || i == 524) ? 1 : 0;  // type, bit rate, save password
    EXPECT_EQ(bytes[i], expected) << "offset " << i;
  }
  EXPECT_EQ(std::memcmp(&DunBlankGprsProfile(), &gprs, sizeof gprs), 0);
}

TEST(ProfileTest, PackAndUnpackKeepEveryByteAtItsOffset) {
  uint8_t bytes[kDunProfileSize];
  // Since 7 is odd, the pattern repeats only after 256 bytes, so a field read from a nearby wrong
  // offset gives a wrong value.
  for (size_t i = 0; i < kDunProfileSize; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  DunConnectionProfile p;
  DunUnpackProfile(bytes, &p);
  EXPECT_EQ(p.type, 0x18110A03u);  // bytes 3, 10, 17, 24, little-endian
  EXPECT_EQ(static_cast<uint8_t>(p.gprs.apn[0]), static_cast<uint8_t>(264 * 7 + 3));
  uint32_t word;
  std::memcpy(&word, bytes + 264, 4);
  EXPECT_EQ(p.csd.lineType, word);  // the two overlays share their bytes
  std::memcpy(&word, bytes + 404, 4);
  EXPECT_EQ(p.gprs.useSecondaryApn, word);
  EXPECT_EQ(static_cast<uint8_t>(p.gprs.secondaryApn[0]), static_cast<uint8_t>(314 * 7 + 3));
  EXPECT_EQ(static_cast<uint8_t>(p.password[0]), static_cast<uint8_t>(484 * 7 + 3));
  uint8_t again[kDunProfileSize];
  DunPackProfile(&p, again);
  EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
}

TEST(ProfileTest, TerminatingTextsClearsPaddingAndEmptiesUnterminatedFields) {
  DunConnectionProfile a, b;
  DunInitGprsProfile(&a);
  DunInitGprsProfile(&b);
  DunSetProfileText(a.gprs.apn, sizeof a.gprs.apn, "internet");
  DunSetProfileText(b.gprs.apn, sizeof b.gprs.apn, "internet");
  // "internet" fills bytes 0 to 7 and its terminator byte 8, so the junk starts at 9.
  std::memset(b.gprs.apn + 9, 'x', sizeof b.gprs.apn - 9);  // padding after the terminator
  std::memset(b.userName, 'u', sizeof b.userName);           // no terminator at all
  DunTerminateProfileTexts(&b);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);

  DunConnectionProfile c;
  DunInitCsdProfile(&c);
  std::memset(c.csd.areaCode, '7', sizeof c.csd.areaCode);
  DunSetProfileText(c.csd.phoneNumber, sizeof c.csd.phoneNumber, "+491234");
  c.csd.phoneNumber[30] = 'z';
  DunTerminateProfileTexts(&c);
  EXPECT_STREQ(c.csd.phoneNumber, "+491234");
  EXPECT_EQ(c.csd.phoneNumber[30], 0);
  // The area code was filled with '7' to its end, so it is emptied rather than cut to fit.
  EXPECT_EQ(c.csd.areaCode[0], 0);
}

TEST(ProfileTest, SetTextCutsAtACharacterBoundary) {
  DunConnectionProfile p;
  DunInitGprsProfile(&p);
  // 38 ASCII bytes and a two-byte character do not fit in 39: the character goes whole.
  std::string text(38, 'a');
  text += "\xC3\xA9";
  DunSetProfileText(p.userName, sizeof p.userName, text.c_str());
  // Cutting after 39 bytes would leave the lone lead byte 0xC3 at the end.
  EXPECT_EQ(std::string(p.userName), std::string(38, 'a'));
}

}  // namespace
