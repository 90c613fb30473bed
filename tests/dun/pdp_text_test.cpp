// The PDP context texts that may reach the +CGDCONT line.
#include <gtest/gtest.h>

#include <string>

#include "dun/pdp_text.h"

namespace {

TEST(PdpText, ApnIsLettersDigitsHyphensAndDotsWithinItsField) {
  EXPECT_TRUE(DunIsPlainApn("", 49));
  EXPECT_TRUE(DunIsPlainApn("internet.t-mobile.DE", 49));
  // The limit counts characters without a terminator: 49 letters pass and a fiftieth fails.
  EXPECT_TRUE(DunIsPlainApn(std::string(49, 'a'), 49));
  EXPECT_FALSE(DunIsPlainApn(std::string(50, 'a'), 49));
  // The last text is one accented letter, two UTF-8 bytes outside ASCII.
  for (const char* bad : {"a b", "a\"b", "a,b", "a;b", "a\rb", "a_b", "a/b", "\xc3\xa9"}) {
    EXPECT_FALSE(DunIsPlainApn(bad, 49)) << bad;
  }
}

TEST(PdpText, AddressIsEmptyOrADottedQuad) {
  for (const char* good : {"", "0.0.0.0", "10.1.2.3", "255.255.255.255"}) EXPECT_TRUE(DunIsPdpAddress(good)) << good;
  // An empty octet and a trailing space fail, and so does 0004, although its value is 4.
  for (const char* bad : {"10.1.2", "10.1.2.3.4", "256.1.1.1", "1..2.3", "1.2.3.4 ", "a.b.c.d", "1.2.3.0004", ".1.2.3"}) {
    EXPECT_FALSE(DunIsPdpAddress(bad)) << bad;
  }
}

}  // namespace
