// SIM alpha texts, SIM toolkit texts, the card character sets and the built-in operator
// names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dal/dal_charset.h"
#include "dal/dal_codec.h"

namespace {

std::string DecodeAlpha(const char* alpha, int* result = nullptr, size_t size = 200) {
  char out[200];
  std::memset(out, 'x', sizeof(out));
  int r = dalDecodeAlphaText(size, alpha, out);
  if (result) *result = r;
  return out;
}

std::string EncodeAlpha(const char* text, size_t size = 200, int* result = nullptr) {
  char buf[200];
  std::strcpy(buf, text);
  int r = dalEncodeAlphaText(buf, size);
  if (result) *result = r;
  return buf;
}

TEST(CodecAlpha, DecodesTheThreeForms) {
  int r = -1;
  EXPECT_EQ(DecodeAlpha("8000480069", &r), "Hi");
  EXPECT_EQ(r, DAL_OK);
  // 0x81 with base octet 0x08: high characters in U+0400..U+047F.
  EXPECT_EQ(DecodeAlpha("81030841B0FF"), "A\xD0\xB0\xD1\xBF");  // A, U+0430, U+047F
  // 0x82 with base U+0410.
  EXPECT_EQ(DecodeAlpha("820204104181"), "A\xD0\x91");  // A, U+0411
  // GSM codes in the paged forms: "@" is code 0, escape pairs are extension characters.
  EXPECT_EQ(DecodeAlpha("8103000001"), "@\xC2\xA3");
  EXPECT_EQ(DecodeAlpha("8102001B28"), "{");
  // Any other first octet: copied unchanged.
  EXPECT_EQ(DecodeAlpha("Bob"), "Bob");
  EXPECT_EQ(DecodeAlpha("41"), "41");
  EXPECT_EQ(DecodeAlpha(""), "");
}

TEST(CodecAlpha, MalformedTextsDecodeWhatIsPresent) {
  int r = DAL_OK;
  EXPECT_EQ(DecodeAlpha("8105084141", &r), "AA");  // length beyond the data
  EXPECT_EQ(r, DAL_ERR_CONVERSION);
  EXPECT_EQ(DecodeAlpha("80004800", &r), "H");  // trailing partial UCS-2 group
  EXPECT_EQ(r, DAL_ERR_CONVERSION);
  EXPECT_EQ(DecodeAlpha("800048006", &r), "H");  // odd digit count
  EXPECT_EQ(r, DAL_ERR_CONVERSION);
  EXPECT_EQ(DecodeAlpha("81", &r), "");
  EXPECT_EQ(r, DAL_ERR_CONVERSION);
  EXPECT_EQ(DecodeAlpha("804E2D56FD", &r, 4), "\xE4\xB8\xAD");  // cut at a character
  EXPECT_EQ(DecodeAlpha("Bob", &r, 3), "Bo");
}

TEST(CodecAlpha, EncodesInTheFirstFormThatFits) {
  // Cyrillic capital A and small be share page 8: 0x81 form.
  EXPECT_EQ(EncodeAlpha("\xD0\x90\xD0\xB1" "A"), "81030890B141");
  EXPECT_EQ(DecodeAlpha("81030890B141"), "\xD0\x90\xD0\xB1" "A");
  // U+047F and U+0480 lie in different pages but within 127: 0x82 form.
  EXPECT_EQ(EncodeAlpha("\xD1\xBF\xD2\x80"), "8202047F8081");
  // CJK above U+8000 and far apart: 0x80 form.
  EXPECT_EQ(EncodeAlpha("\xE4\xB8\xAD\xE5\x9B\xBD"), "804E2D56FD");
  EXPECT_EQ(EncodeAlpha("\xF0\x9F\x98\x80"), "80D83DDE00");
  int r = DAL_OK;
  EXPECT_EQ(EncodeAlpha("\xE4\xB8\xAD\xE5\x9B\xBD", 10, &r), "\xE4\xB8\xAD\xE5\x9B\xBD");
  EXPECT_EQ(r, DAL_ERR_TEXT_TOO_LONG);
  EncodeAlpha("\xE4\xB8\xAD\xE5\x9B\xBD", 11, &r);
  EXPECT_EQ(r, DAL_OK);
  EncodeAlpha("a\xC3", 200, &r);
  EXPECT_EQ(r, DAL_ERR_CONVERSION);
  // Round trip of mixed texts.
  const char* texts[] = {"Hello", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82!",
                         "\xCE\xB1\xCE\xB2 x", "\xE4\xB8\xAD\xE5\x9B\xBD a"};
  for (const char* t : texts) EXPECT_EQ(DecodeAlpha(EncodeAlpha(t).c_str()), t) << t;
}

TEST(CodecStkText, EncodeAndDecode) {
  char out[64];
  int used = -1;
  ASSERT_EQ(dalEncodeStkText("Hi", 1, out, sizeof(out), &used), DAL_OK);
  EXPECT_STREQ(out, "00480069");
  EXPECT_EQ(used, 1);
  ASSERT_EQ(dalEncodeStkText("Hi x!", 0, out, sizeof(out), &used), DAL_OK);
  EXPECT_STREQ(out, "Hi x!");
  EXPECT_EQ(used, 0);
  // A text for GSM codes whose code is a control byte or a quote (or that has no code) is
  // refused, never sent in UCS-2 behind the card's back.
  const char* unsafe[] = {"a@b", "a\nb", "a\rb", "a\xCE\x9E" "b", "a\"b", "\xE4\xB8\xAD", "a{b", "\xC3\xA0"};
  for (const char* t : unsafe) {
    used = -1;
    EXPECT_EQ(dalEncodeStkText(t, 0, out, sizeof(out), &used), DAL_ERR_CONVERSION) << t;
    EXPECT_STREQ(out, "") << t;
    EXPECT_EQ(used, -1) << t;
    ASSERT_EQ(dalEncodeStkText(t, 1, out, sizeof(out), &used), DAL_OK) << t;
    EXPECT_EQ(used, 1) << t;
  }
  EXPECT_EQ(dalEncodeStkText("Hello", 1, out, 20, &used), DAL_ERR_TEXT_TOO_LONG);
  EXPECT_EQ(dalEncodeStkText("Hello", 0, out, 5, &used), DAL_ERR_TEXT_TOO_LONG);

  ASSERT_EQ(dalDecodeStkText("0048004904110000", 1, out, sizeof(out)), DAL_OK);
  EXPECT_EQ(std::string(out, 5), std::string("HI\xD0\x91", 4) + '\0');
  ASSERT_EQ(dalDecodeStkText("Hi \x1B(\x80", 0, out, sizeof(out)), DAL_OK);
  EXPECT_STREQ(out, "Hi {@");
}

TEST(CodecCharset, ToAndFromTheCardSets) {
  char out[64];
  ASSERT_EQ(dalUtf8ToCharset(DAL_CHARSET_PCCP437, "\xC3\x84x\xE4\xB8\xAD", out, sizeof(out)),
            DAL_OK);
  EXPECT_STREQ(out, "\x8Ex?");
  ASSERT_EQ(dalCharsetToUtf8(DAL_CHARSET_PCCP437, "\x8E\xE1", out, sizeof(out)), DAL_OK);
  EXPECT_STREQ(out, "\xC3\x84\xC3\x9F");
  ASSERT_EQ(dalUtf8ToCharset(DAL_CHARSET_UCS2, "Hi\xF0\x9F\x98\x80", out, sizeof(out)), DAL_OK);
  EXPECT_STREQ(out, "00480069D83DDE00");
  ASSERT_EQ(dalCharsetToUtf8(DAL_CHARSET_UCS2, "00480069D83DDE00", out, sizeof(out)), DAL_OK);
  EXPECT_STREQ(out, "Hi\xF0\x9F\x98\x80");
  ASSERT_EQ(dalCharsetToUtf8(DAL_CHARSET_UCS2, "Hi", out, sizeof(out)), DAL_OK);
  EXPECT_STREQ(out, "Hi");
  ASSERT_EQ(dalUtf8ToCharset(DAL_CHARSET_GSM, "a\xC3\x84\xC3\xBC!", out, sizeof(out)), DAL_OK);
  EXPECT_STREQ(out, "a\x5B\x7E!");
  // Characters whose GSM code (or escape) is a control byte never reach a quoted field.
  for (const char* t : {"a@b", "a{", "\xC3\xA0", "\xC3\xB2", "\xC3\xB8", "_", "\xCE\x93", "$", "\xE2\x82\xAC"}) {
    EXPECT_EQ(dalUtf8ToCharset(DAL_CHARSET_GSM, t, out, sizeof(out)), DAL_ERR_CONVERSION) << t;
    EXPECT_STREQ(out, "") << t;
  }
  ASSERT_EQ(dalCharsetToUtf8(DAL_CHARSET_GSM, "\x7F\x1B(", out, sizeof(out)), DAL_OK);
  EXPECT_STREQ(out, "\xC3\xA0{");
  ASSERT_EQ(dalUtf8ToCharset(DAL_CHARSET_8859_1, "\xC3\xA9\xC5\x93", out, sizeof(out)), DAL_OK);
  EXPECT_STREQ(out, "\xE9?");
  ASSERT_EQ(dalUtf8ToCharset(DAL_CHARSET_IRA, "\xC3\xA9" "a", out, sizeof(out)), DAL_OK);
  EXPECT_STREQ(out, "?a");
  EXPECT_EQ(dalUtf8ToCharset(DAL_CHARSET_UCS2, "Hello", out, 20), DAL_ERR_TEXT_TOO_LONG);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(dalUtf8ToCharset(10, "a", out, sizeof(out)), DAL_ERR_CONVERSION);
  EXPECT_EQ(dalUtf8ToCharset(DAL_CHARSET_IRA, "a\xC3", out, sizeof(out)), DAL_ERR_CONVERSION);

  EXPECT_EQ(dalGetCardCharset(), DAL_CHARSET_GSM);
  dalSetCardCharset(DAL_CHARSET_UCS2);
  ASSERT_EQ(dalUtf8ToCardText("A", out, sizeof(out)), DAL_OK);
  EXPECT_STREQ(out, "0041");
  dalSetCardCharset(42);  // not a set: ignored
  EXPECT_EQ(dalGetCardCharset(), DAL_CHARSET_UCS2);
  dalSetCardCharset(DAL_CHARSET_GSM);
}

std::string OperatorName(const char* code, size_t size = 100) {
  char hex[100] = "unchanged";
  dalGetOperatorName(code, hex, size);
  return hex;
}

std::string OperatorText(const char* code) {
  char text[100];
  dalDecodeAlphaText(sizeof(text), OperatorName(code).c_str(), text);
  return text;
}

TEST(OperatorNames, BuiltInTable) {
  EXPECT_EQ(OperatorName("46000"), "804e2d56fd79fb52a8");
  EXPECT_EQ(OperatorText("46000"), "\xE4\xB8\xAD\xE5\x9B\xBD\xE7\xA7\xBB\xE5\x8A\xA8");  // 中国移动
  EXPECT_EQ(OperatorText("466097"), "\xE5\x8F\xB0\xE7\x81\xA3\xE5\xA4\xA7\xE5\x93\xA5\xE5\xA4\xA7");
  EXPECT_EQ(OperatorText("46697"), OperatorText("466097"));  // 台灣大哥大
  EXPECT_EQ(OperatorText("45406"), "\xE6\x95\xB8\xE7\xA2\xBC\xE9\x80\x9A");  // 數碼通
  EXPECT_EQ(OperatorText("45500"), OperatorText("45406"));
  EXPECT_EQ(OperatorText("45410"),  // 新世界傳動網: the long name
            "\xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C\xE5\x82\xB3\xE5\x8B\x95\xE7\xB6\xB2");
  EXPECT_EQ(OperatorName("45501"), "806fb3958096fb8a0a");  // ends with the digits 0 and a
  EXPECT_EQ(OperatorName("46688"), "80548c4fe196fb8a0a");
  EXPECT_EQ(OperatorName("45506"), "unchanged");
  EXPECT_EQ(OperatorName("31000"), "unchanged");
  EXPECT_EQ(OperatorName("46G00"), "unchanged");
  EXPECT_EQ(OperatorName(""), "unchanged");
  EXPECT_EQ(OperatorName("46000", 3), "80");
  char one[1] = {'x'};
  EXPECT_EQ(dalGetOperatorName("46000", one, 1), 1);
  EXPECT_EQ(one[0], 0);
}

}  // namespace
