// SMS-SUBMIT encoding, checked octet by octet against PDUs worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dal/dal_codec.h"

namespace {

DalSmsSubmit Block(const char* dest, const char* text, int coding = kDalSmsCodingGsm) {
  DalSmsSubmit b;
  std::memset(&b, 0, sizeof(b));
  b.scaType = 145;
  b.destType = 145;
  std::strcpy(b.dest, dest);
  std::strcpy(b.text, text);
  b.coding = coding;
  b.validity = 2;
  return b;
}

std::string Encode(const DalSmsSubmit& b, int* tpdu = nullptr, int* result = nullptr) {
  char hex[kDalSmsPduHexSize];
  int len = -1;
  int r = dalEncodeSmsSubmit(&b, hex, sizeof(hex), &len);
  if (tpdu) *tpdu = len;
  if (result) *result = r;
  return r == DAL_OK ? std::string(hex) : "error " + std::to_string(r);
}

TEST(CodecSubmit, SevenBitOnePart) {
  // Destination 46708251358 (international), "hellohello", one day, no service centre.
  DalSmsSubmit b = Block("46708251358", "hellohello");
  int tpdu = 0;
  EXPECT_EQ(Encode(b, &tpdu), "0011000B916407281553F80000A70AE8329BFD4697D9EC37");
  EXPECT_EQ(tpdu, 23);
  // With the service centre 27381000015 and a status report.
  std::strcpy(b.sca, "27381000015");
  b.statusReport = 1;
  EXPECT_EQ(Encode(b, &tpdu), "07917283010010F531000B916407281553F80000A70AE8329BFD4697D9EC37");
  EXPECT_EQ(tpdu, 23);
}

TEST(CodecSubmit, ValidityPeriodsAndCodings) {
  const struct {
    int validity;
    const char* vp;
  } vps[] = {{0, "0C"}, {1, "8F"}, {2, "A7"}, {3, "AD"}, {4, "FF"}, {-1, "FF"}};
  for (const auto& v : vps) {
    DalSmsSubmit b = Block("123", "A");
    b.destType = 129;
    b.validity = v.validity;
    EXPECT_EQ(Encode(b), std::string("001100038121F30000") + v.vp + "0141")
        << v.validity;
  }
  // "@" is code 0 in the PDU; "$" is code 2.
  DalSmsSubmit at = Block("123", "@$");
  at.destType = 129;
  EXPECT_EQ(Encode(at), "001100038121F30000A7020001");
  // 8-bit data: the text's Latin-1 bytes.
  DalSmsSubmit eight = Block("1", "\xC3\xA9z", kDalSmsCoding8Bit);
  EXPECT_EQ(Encode(eight), "0011000191F10004A702E97A");
  // UCS-2: "Hi" is 00480069, three characters give six octets.
  DalSmsSubmit ucs = Block("1", "Hi\xE4\xB8\xAD", kDalSmsCodingUcs2);
  int tpdu = 0;
  EXPECT_EQ(Encode(ucs, &tpdu), "0011000191F10008A706004800694E2D");
  EXPECT_EQ(tpdu, 8 + 1 + 6);
}

TEST(CodecSubmit, ConcatenatedParts) {
  DalSmsSubmit b = Block("1", "hi");
  b.concatenated = 1;
  b.concatRef = 0x112;  // low byte sent
  b.totalParts = 2;
  b.sequence = 1;
  int tpdu = 0;
  // UDL 9 septets; header 050003 12 02 01, then "hi" after one fill bit: D0 69.
  EXPECT_EQ(Encode(b, &tpdu), "0051000191F10000A709050003120201D069");
  EXPECT_EQ(tpdu, 8 + 1 + 8);
  b.statusReport = 1;
  EXPECT_EQ(Encode(b).substr(2, 2), "71");

  DalSmsSubmit u = Block("1", "Hi", kDalSmsCodingUcs2);
  u.concatenated = 1;
  u.concatRef = 7;
  u.totalParts = 3;
  u.sequence = 3;
  EXPECT_EQ(Encode(u), "0051000191F10008A70A05000307030300480069");

  // A 152-septet part: user data 140 octets.
  DalSmsSubmit full = Block("12", std::string(152, 'x').c_str());
  full.concatenated = 1;
  EXPECT_EQ(Encode(full, &tpdu).substr(0, 2), "00");
  EXPECT_EQ(tpdu, 8 + 1 + 140);
}

TEST(CodecSubmit, RefusesWhatCannotBeSent) {
  int r = 0;
  DalSmsSubmit b = Block("123456789012345678901", "x");  // 21 digits
  Encode(b, nullptr, &r);
  EXPECT_EQ(r, DAL_ERR_CONVERSION);
  b = Block("+4412", "x");
  Encode(b, nullptr, &r);
  EXPECT_EQ(r, DAL_ERR_CONVERSION);
  b = Block("*100#", "x");  // "*" and "#" are the digits A and B
  b.destType = 129;
  EXPECT_EQ(Encode(b), "00110005811A00FB0000A70178");
  b = Block("1", std::string(161, 'x').c_str());
  Encode(b, nullptr, &r);
  EXPECT_EQ(r, DAL_ERR_TEXT_TOO_LONG);
  b = Block("1", std::string(71 * 2, 'x').c_str(), kDalSmsCodingUcs2);
  Encode(b, nullptr, &r);
  EXPECT_EQ(r, DAL_ERR_TEXT_TOO_LONG);
  b = Block("1", "\xE4\xB8\xAD", kDalSmsCoding8Bit);
  Encode(b, nullptr, &r);
  EXPECT_EQ(r, DAL_ERR_CONVERSION);
  b = Block("1", "x", 3);
  Encode(b, nullptr, &r);
  EXPECT_EQ(r, DAL_ERR_CONVERSION);
  b = Block("46708251358", "hellohello");
  char small[20];
  EXPECT_EQ(dalEncodeSmsSubmit(&b, small, sizeof(small), nullptr), DAL_ERR_TEXT_TOO_LONG);
  EXPECT_STREQ(small, "");
}

}  // namespace
