#include "common/str_util.h"

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

namespace {

TEST(BoundedStrCopy, CutsWithinTheBuffer) {
  struct Case {
    const char* src;
    size_t size;
    const char* want;
  } cases[] = {
      {"abcdef", 4, "abc"},
      {"ab", 4, "ab"},
      {"abc", 4, "abc"},  // exactly fits
      {"abcd", 4, "abc"}, // one short
      {"abc", 1, ""},
      {"", 4, ""},
      {"a\xC3\xA9z", 3, "a"},            // "é" does not fit whole: not split
      {"a\xC3\xA9z", 4, "a\xC3\xA9"},
      {"\xE2\x82\xAC\xE2\x82\xAC", 6, "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80!", 4, ""},
  };
  for (const auto& c : cases) {
    char buf[16];
    std::memset(buf, 'X', sizeof buf);
    const char* r = BoundedStrCopy(buf, c.src, c.size);
    EXPECT_EQ(r, buf);
    EXPECT_STREQ(buf, c.want) << c.src << " size " << c.size;
    EXPECT_EQ(buf[c.size], 'X') << "wrote past the buffer";
  }
  char untouched[4] = "old";
  const char* r = BoundedStrCopy(untouched, "new", 0);
  EXPECT_STREQ(r, "");
  EXPECT_NE(r, untouched);
  EXPECT_STREQ(untouched, "old");
}

// A fixed field of exactly `size` - 1 bytes with no terminator (on the heap, so that a read
// past it is caught by the address sanitizer) is copied whole and never over-read.
TEST(BoundedStrCopy, ReadsNoMoreThanItCanKeep) {
  struct Case {
    const char* field;  // its bytes, without the terminator
    const char* want;
  } cases[] = {{"abcd", "abcd"}, {"ab\xC3\xA9", "ab\xC3\xA9"}, {"abc\xC3", "abc"}, {"a\xE2\x82\xAC", "a\xE2\x82\xAC"}};
  for (const auto& c : cases) {
    const size_t n = std::strlen(c.field);
    std::unique_ptr<char[]> field(new char[n]);
    std::memcpy(field.get(), c.field, n);
    char buf[16];
    BoundedStrCopy(buf, field.get(), n + 1);
    EXPECT_STREQ(buf, c.want);
  }
}

TEST(BoundedStrCat, AppendsWithinTheBuffer) {
  struct Case {
    const char* dst;
    const char* src;
    size_t size;
    const char* want;
  } cases[] = {
      {"ab", "cd", 8, "abcd"},
      {"ab", "cdefgh", 5, "abcd"},
      {"ab", "cd", 3, "ab"},
      {"", "\xC3\xA9", 2, ""},
      {"abc", "\xC3\xA9", 6, "abc\xC3\xA9"},
      {"abc", "\xC3\xA9", 5, "abc"},
  };
  for (const auto& c : cases) {
    char buf[16];
    std::memset(buf, 'X', sizeof buf);
    std::strcpy(buf, c.dst);
    EXPECT_EQ(BoundedStrCat(buf, c.src, c.size), buf);
    EXPECT_STREQ(buf, c.want) << c.dst << "+" << c.src;
  }
  // dst already fills the buffer (no terminator within size): nothing written.
  char full[8] = {'a', 'b', 'c', 'd', 'X', 'X', 'X', 'X'};
  BoundedStrCat(full, "zz", 4);
  EXPECT_EQ(std::string(full, 8), "abcdXXXX");
}

TEST(StrUtil, AppendParenthesized) {
  EXPECT_EQ(AppendParenthesized("", "123"), "123");
  EXPECT_EQ(AppendParenthesized("Home", "123"), "Home (123)");
  EXPECT_EQ(AppendParenthesized("Home", ""), "Home ()");
}

TEST(StrUtil, SplitCommaList) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  } cases[] = {
      {"a,,b", {"a", "b"}},         {",a", {"", "a"}},   {"a,", {"a"}},
      {"", {}},                     {"a b , c", {"a b ", " c"}},
      {",,,a,,,", {"", "a"}},       {"PCI\\VEN_1,USB\\VID_2", {"PCI\\VEN_1", "USB\\VID_2"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> list{"stale"};
    SplitCommaList(c.text, &list);
    EXPECT_EQ(list, c.items) << c.text;
  }
}

TEST(StrUtil, CapitalizeFirst) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"", ""},
      {"vodafone", "Vodafone"},
      {"Already", "Already"},
      {"1st", "1st"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\xA9"},   // été -> Été
      {"\xC3\xBF", "\xC5\xB8"},                      // ÿ -> Ÿ (grows)
      {"\xC5\x82\xC3\xB3" "d\xC5\xBA", "\xC5\x81\xC3\xB3" "d\xC5\xBA"},  // łódź -> Łódź
      {"\xD0\xBC\xD1\x82\xD1\x81", "\xD0\x9C\xD1\x82\xD1\x81"},        // мтс -> Мтс
      {"\xD5\xA1\xD5\xA2", "\xD4\xB1\xD5\xA2"},                          // աբ -> Աբ (Armenian)
      {"\xCE\xB1\xCE\xB2", "\xCE\x91\xCE\xB2"},      // αβ -> Αβ
      {"\xC3", "\xC3"},                              // invalid: left alone
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    CapitalizeFirst(&s);
    EXPECT_EQ(s, c.want) << c.text;
  }
}

}  // namespace
