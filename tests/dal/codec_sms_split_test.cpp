// Splitting texts into SMS parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dal/dal_codec.h"

namespace {

std::string Repeat(const std::string& s, size_t n) {
  std::string r;
  r.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) r += s;
  return r;
}

struct Split {
  int result;
  int coding;
  std::vector<std::string> parts;
};

Split SplitText(const std::string& text) {
  DalSmsParts p;
  Split s;
  s.result = dalSplitSmsText(text.c_str(), &p);
  s.coding = p.coding;
  for (int i = 0; i < p.count; ++i) s.parts.push_back(p.parts[i]);
  dalFreeSmsParts(&p);
  for (int i = 0; i < p.count; ++i) EXPECT_EQ(p.parts[i], nullptr);
  return s;
}

const std::string kZhe = "\xD0\x96";        // one UTF-16 unit, no GSM code
const std::string kCjk = "\xE4\xB8\xAD";    // one UTF-16 unit
const std::string kEmoji = "\xF0\x9F\x98\x80";  // two UTF-16 units

TEST(CodecSmsSplit, GsmBoundaries) {
  Split s = SplitText(Repeat("a", 160));
  EXPECT_EQ(s.result, DAL_OK);
  EXPECT_EQ(s.coding, kDalSmsCodingGsm);
  ASSERT_EQ(s.parts.size(), 1u);

  s = SplitText(Repeat("a", 161));
  ASSERT_EQ(s.parts.size(), 2u);
  EXPECT_EQ(s.parts[0].size(), 152u);
  EXPECT_EQ(s.parts[1].size(), 9u);

  // The 152nd septet is the escape of "{": the pair moves to the second part.
  s = SplitText(Repeat("a", 151) + "{" + Repeat("b", 10));
  ASSERT_EQ(s.parts.size(), 2u);
  EXPECT_EQ(s.parts[0], Repeat("a", 151));
  EXPECT_EQ(s.parts[1], "{" + Repeat("b", 10));

  // Two-septet characters count twice: 80 euro signs are 160 septets, one part.
  s = SplitText(Repeat("\xE2\x82\xAC", 80));
  EXPECT_EQ(s.parts.size(), 1u);
  s = SplitText(Repeat("\xE2\x82\xAC", 81));
  EXPECT_EQ(s.parts.size(), 2u);

  s = SplitText("");
  EXPECT_EQ(s.result, DAL_OK);
  EXPECT_TRUE(s.parts.empty());
}

TEST(CodecSmsSplit, Ucs2Boundaries) {
  Split s = SplitText(Repeat(kZhe, 70));
  EXPECT_EQ(s.coding, kDalSmsCodingUcs2);
  ASSERT_EQ(s.parts.size(), 1u);

  s = SplitText("a" + Repeat(kZhe, 70));  // 71 characters
  ASSERT_EQ(s.parts.size(), 2u);
  EXPECT_EQ(s.parts[0], "a" + Repeat(kZhe, 66));
  EXPECT_EQ(s.parts[1], Repeat(kZhe, 4));

  s = SplitText(Repeat(kCjk, 67));  // 201 bytes of UTF-8, still one part
  ASSERT_EQ(s.parts.size(), 1u);
  EXPECT_EQ(s.parts[0].size(), 201u);

  // A character outside the BMP is two units and never split.
  s = SplitText(Repeat(kZhe, 66) + kEmoji + Repeat(kZhe, 10));
  ASSERT_EQ(s.parts.size(), 2u);
  EXPECT_EQ(s.parts[0], Repeat(kZhe, 66));
  EXPECT_EQ(s.parts[1], kEmoji + Repeat(kZhe, 10));
  s = SplitText(Repeat(kEmoji, 35));  // 70 units
  EXPECT_EQ(s.parts.size(), 1u);
}

TEST(CodecSmsSplit, LimitsAndBadText) {
  Split s = SplitText(Repeat("a", 38760));
  EXPECT_EQ(s.result, DAL_OK);
  EXPECT_EQ(s.parts.size(), 255u);
  EXPECT_EQ(SplitText(Repeat("a", 38761)).result, DAL_ERR_TEXT_TOO_LONG);
  EXPECT_EQ(SplitText(Repeat("a", 39000)).result, DAL_ERR_TEXT_TOO_LONG);

  s = SplitText(Repeat(kZhe, 17085));
  EXPECT_EQ(s.result, DAL_OK);
  EXPECT_EQ(s.parts.size(), 255u);
  s = SplitText(Repeat(kZhe, 17086));
  EXPECT_EQ(s.result, DAL_ERR_TEXT_TOO_LONG);
  EXPECT_TRUE(s.parts.empty());

  // Escape pairs that shorten every part push the count over 255.
  EXPECT_EQ(SplitText(Repeat("a{", 12920)).result, DAL_ERR_TEXT_TOO_LONG);

  EXPECT_EQ(SplitText("ab\xC3").result, DAL_ERR_CONVERSION);
  EXPECT_EQ(SplitText("\xED\xA0\x80").result, DAL_ERR_CONVERSION);  // an encoded surrogate
}

}  // namespace
