// SMS-DELIVER, status-report and cell-broadcast decoding against hand-made PDUs, and the
// round trip split -> SUBMIT -> DELIVER -> text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dal/dal_codec.h"

namespace {

DalSmsRecord Decode(const std::string& hex, int* result = nullptr) {
  DalSmsRecord r;
  std::memset(&r, 0x55, sizeof(r));
  r.simIndex = 9;
  r.status = 1;
  int res = dalDecodeSmsDeliver(hex.c_str(), &r);
  if (result) *result = res;
  return r;
}

// The service-centre time stamp 99-03-29 15:16:59 with the given zone octet.
std::string Scts(const char* zone) { return std::string("99309251619") + "5" + zone; }

TEST(CodecDeliver, SevenBitWithServiceCentre) {
  int res = -1;
  DalSmsRecord r = Decode("07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37",
                          &res);
  EXPECT_EQ(res, DAL_OK);
  EXPECT_EQ(r.simIndex, 9);  // left alone
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.scaType, 0x91);
  EXPECT_STREQ(r.sca, "27381000015");
  EXPECT_STREQ(r.originator, "27838890001");  // type 0xC8: no "+"
  EXPECT_EQ(r.replyPath, 0);
  EXPECT_EQ(r.concatenated, 0);
  EXPECT_EQ(r.timeStamp.year, 99);
  EXPECT_EQ(r.timeStamp.month, 3);
  EXPECT_EQ(r.timeStamp.day, 29);
  EXPECT_EQ(r.timeStamp.hour, 15);
  EXPECT_EQ(r.timeStamp.minute, 16);
  EXPECT_EQ(r.timeStamp.second, 59);
  EXPECT_EQ(r.timeStamp.timeZone, 8);
  EXPECT_STREQ(r.text, "hellohello");
}

TEST(CodecDeliver, TimeZonesAndAlphabets) {
  // Zone digits "21" are octet 12, "A1" octet 1A.
  DalSmsRecord r = Decode("0004039121F30000" + Scts("12") + "00");
  EXPECT_EQ(r.timeStamp.timeZone, 21);
  EXPECT_STREQ(r.originator, "+123");
  r = Decode("0004039121F30000" + Scts("1A") + "00");
  EXPECT_EQ(r.timeStamp.timeZone, -21);

  // UCS-2 "Hi" and a character outside the BMP; 8-bit data read as Latin-1; "@" as code 0.
  r = Decode("0084039121F30008" + Scts("00") + "0800480069D83DDE00");
  EXPECT_STREQ(r.text, "Hi\xF0\x9F\x98\x80");
  EXPECT_EQ(r.replyPath, 1);
  r = Decode("0004039121F30004" + Scts("00") + "02E941");
  EXPECT_STREQ(r.text, "\xC3\xA9" "A");
  r = Decode("0004039121F30000" + Scts("00") + "020001");
  EXPECT_STREQ(r.text, "@$");
  r = Decode("0004039121F300F4" + Scts("00") + "0141");  // data-coding group 1111, 8-bit
  EXPECT_STREQ(r.text, "A");
}

// Every coding group: the groups marked for automatic deletion read as their twins, the
// message-waiting groups decode, reserved codings read as GSM 7-bit, compressed text is
// reported and never decoded.
TEST(CodecDeliver, EveryCodingGroup) {
  const std::string gsmA = "0141", latin = "01E9", ucsA = "020041";
  const struct {
    const char* dcs;
    std::string ud;
    const char* text;
    int result;
  } cases[] = {
      {"00", gsmA, "A", DAL_OK},          {"04", latin, "\xC3\xA9", DAL_OK},  {"08", ucsA, "A", DAL_OK},
      {"0C", gsmA, "A", DAL_OK},          {"11", gsmA, "A", DAL_OK},         {"40", gsmA, "A", DAL_OK},
      {"44", latin, "\xC3\xA9", DAL_OK},  {"48", ucsA, "A", DAL_OK},          {"4C", gsmA, "A", DAL_OK},
      {"53", gsmA, "A", DAL_OK},          {"80", gsmA, "A", DAL_OK},         {"B4", gsmA, "A", DAL_OK},
      {"C0", gsmA, "A", DAL_OK},          {"C8", gsmA, "A", DAL_OK},         {"D0", gsmA, "A", DAL_OK},
      {"DB", gsmA, "A", DAL_OK},          {"E0", ucsA, "A", DAL_OK},         {"EA", ucsA, "A", DAL_OK},
      {"F0", gsmA, "A", DAL_OK},          {"F4", latin, "\xC3\xA9", DAL_OK},  {"20", gsmA, "", DAL_ERR_NOT_DECODABLE},
      {"24", latin, "", DAL_ERR_NOT_DECODABLE}, {"68", ucsA, "", DAL_ERR_NOT_DECODABLE},
  };
  for (const auto& c : cases) {
    int res = -1;
    DalSmsRecord r = Decode(std::string("0004039121F300") + c.dcs + Scts("00") + c.ud, &res);
    EXPECT_EQ(res, c.result) << c.dcs;
    EXPECT_STREQ(r.text, c.text) << c.dcs;
    EXPECT_STREQ(r.originator, "+123") << c.dcs;  // the rest of a compressed message decodes
  }
}

TEST(CodecDeliver, InternationalNumbersOfAnyPlanGetTheirPlus) {
  const struct {
    const char* type;
    const char* originator;
  } cases[] = {{"91", "+123"}, {"99", "+123"}, {"90", "+123"}, {"81", "123"}, {"A1", "123"}, {"C8", "123"}};
  for (const auto& c : cases)
    EXPECT_STREQ(Decode(std::string("000403") + c.type + "21F30000" + Scts("00") + "0141").originator, c.originator)
        << c.type;
}

TEST(CodecDeliver, OtherMessageTypesAreRefused) {
  int res = DAL_OK;
  // First octet 0x01 (SMS-SUBMIT) and 0x02 (a status report) are no SMS-DELIVER.
  for (const char* first : {"01", "02", "03", "41"}) {
    DalSmsRecord r = Decode(std::string("00") + first + "039121F30000" + Scts("00") + "0141", &res);
    EXPECT_EQ(res, DAL_ERR_PDU_TYPE) << first;
    EXPECT_STREQ(r.originator, "") << first;
    EXPECT_STREQ(r.text, "") << first;
  }
  DalStatusReportRecord sr{};
  const std::string report = "2A0B916407281553F8" + Scts("12") + Scts("1A") + "00";
  EXPECT_EQ(dalDecodeStatusReport(("04" + report).c_str(), &sr), DAL_ERR_PDU_TYPE);
  EXPECT_STREQ(sr.recipient, "");
  EXPECT_EQ(dalDecodeStatusReport(("06" + report).c_str(), &sr), DAL_OK);
}

TEST(CodecDeliver, AlphanumericOriginatorAndConcatenation) {
  // Originator "ABC": 3 septets in 3 octets 41E110, length 6 semi-octets, type D0.
  DalSmsRecord r = Decode("000406D041E1100000" + Scts("00") + "0141");
  EXPECT_STREQ(r.originator, "ABC");
  // A 7-character name: 13 semi-octets hold 7 septets (the spare bits are no eighth "@").
  r = Decode("00040DD0CB309B9DB6BF010000" + Scts("00") + "0141");
  EXPECT_STREQ(r.originator, "Kallivo");
  // A 7-bit part 1 of 2 with reference 0x12: header 050003120201, "hi" after a fill bit.
  r = Decode("0044049121430000" + Scts("00") + "09050003120201D069");
  EXPECT_EQ(r.concatenated, 1);
  EXPECT_EQ(r.concatRef, 0x12);
  EXPECT_EQ(r.totalParts, 2);
  EXPECT_EQ(r.sequence, 1);
  EXPECT_STREQ(r.originator, "+1234");
  EXPECT_STREQ(r.text, "hi");
  // The same in UCS-2.
  r = Decode("0044049121430008" + Scts("00") + "0A05000307030300480069");
  EXPECT_EQ(r.concatRef, 7);
  EXPECT_EQ(r.sequence, 3);
  EXPECT_STREQ(r.text, "Hi");
  // A header that is not a concatenation element: text after it, no concatenation.
  r = Decode("0044049121430004" + Scts("00") + "040201FF41");
  EXPECT_EQ(r.concatenated, 0);
  EXPECT_STREQ(r.text, "A");
}

TEST(CodecDeliver, ConcatenationElementForms) {
  const struct {
    const char* what;
    const char* header;  // the header's elements, without its length octet
    int concatenated, ref, total, seq;
  } cases[] = {
      {"8-bit reference", "00031202" "01", 1, 0x12, 2, 1},
      {"16-bit reference", "0804123403" "02", 1, 0x1234, 3, 2},
      {"after another element", "700100" "00031202" "02", 1, 0x12, 2, 2},
      {"16-bit after another element", "700100" "080400FF0202", 1, 0xFF, 2, 2},
      {"total 0", "00031200" "01", 0, 0, 0, 0},
      {"sequence 0", "00031202" "00", 0, 0, 0, 0},
      {"sequence above total", "00031202" "03", 0, 0, 0, 0},
      {"invalid one, then a valid one", "00031202" "03" "0804000703" "01", 1, 7, 3, 1},
      {"element longer than the header", "0009120201", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const std::string elements = c.header;
    char udhl[3];
    std::snprintf(udhl, sizeof udhl, "%02X", static_cast<unsigned>(elements.size() / 2));
    const std::string ud = std::string(udhl) + elements + "00480069";
    char udl[3];
    std::snprintf(udl, sizeof udl, "%02X", static_cast<unsigned>(ud.size() / 2));
    DalSmsRecord r = Decode("0044049121430008" + Scts("00") + udl + ud);
    EXPECT_EQ(r.concatenated, c.concatenated) << c.what;
    EXPECT_EQ(r.concatRef, c.ref) << c.what;
    EXPECT_EQ(r.totalParts, c.total) << c.what;
    EXPECT_EQ(r.sequence, c.seq) << c.what;
    EXPECT_STREQ(r.text, "Hi") << c.what;
  }
  // A 7-bit part with a 16-bit reference: its 7-octet header fills 8 septets, no fill bit.
  DalSmsRecord r = Decode("0044049121430000" + Scts("00") + "0A0608041234030" "2E834");
  EXPECT_EQ(r.concatRef, 0x1234);
  EXPECT_STREQ(r.text, "hi");
}

TEST(CodecDeliver, ServiceCentreLengthIsHexadecimal) {
  // Length octet 0x0A: type and nine octets of digits (18 digits).
  DalSmsRecord r = Decode("0A91214365870921436587" "04039121F30000" + Scts("00") + "0141");
  EXPECT_STREQ(r.sca, "123456789012345678");
  EXPECT_STREQ(r.originator, "+123");
  EXPECT_STREQ(r.text, "A");
}

TEST(CodecDeliver, MalformedInputGivesPartialResult) {
  const std::string good = "0004039121F30000" + Scts("00") + "0AE8329BFD4697D9EC37";
  int res = DAL_OK;
  // User-data length beyond the data: the septets present.
  DalSmsRecord r = Decode("0004039121F30000" + Scts("00") + "A0E8329BFD", &res);
  EXPECT_EQ(res, DAL_ERR_CONVERSION);
  EXPECT_STREQ(r.text, "hell");
  // Header length beyond the user data.
  r = Decode("0044049121430000" + Scts("00") + "0309050003", &res);
  EXPECT_EQ(res, DAL_ERR_CONVERSION);
  EXPECT_EQ(r.concatenated, 0);
  // Originator longer than an address field.
  r = Decode("0004FF9121F3", &res);
  EXPECT_EQ(res, DAL_ERR_CONVERSION);
  EXPECT_STREQ(r.originator, "");
  // Odd digit count, a non-hexadecimal digit, non-decimal time-stamp digits.
  Decode(good + "0", &res);
  EXPECT_EQ(res, DAL_ERR_CONVERSION);
  r = Decode(good.substr(0, 20) + "G" + good.substr(21), &res);
  EXPECT_EQ(res, DAL_ERR_CONVERSION);
  r = Decode("0004039121F30000" "9930925161A500" "0141", &res);
  EXPECT_EQ(res, DAL_ERR_CONVERSION);
  EXPECT_EQ(r.timeStamp.year, 0);
  EXPECT_STREQ(r.text, "A");
  // Every prefix of a good PDU decodes without a fault.
  for (size_t n = 0; n < good.size(); ++n) {
    Decode(good.substr(0, n), &res);
    EXPECT_EQ(res, DAL_ERR_CONVERSION) << n;
  }
  Decode(good, &res);
  EXPECT_EQ(res, DAL_OK);
}

TEST(CodecStatusReport, DecodesEveryField) {
  DalStatusReportRecord r;
  std::memset(&r, 0, sizeof(r));
  r.headerValue = 4;
  std::string pdu = "062A0B916407281553F8" + Scts("12") + Scts("1A") + "00";
  EXPECT_EQ(dalDecodeStatusReport(pdu.c_str(), &r), DAL_OK);
  EXPECT_EQ(r.headerValue, 4);
  EXPECT_EQ(r.messageRef, 0x2A);
  EXPECT_EQ(r.recipientType, 0x91);
  EXPECT_STREQ(r.recipient, "46708251358");
  EXPECT_EQ(r.scTimeStamp.timeZone, 21);
  EXPECT_EQ(r.dischargeTime.timeZone, -21);
  EXPECT_EQ(r.tpStatus, 0);
  EXPECT_EQ(r.statusClass, 0);
  const struct {
    const char* st;
    int cls;
  } classes[] = {{"02", 0}, {"43", 0}, {"40", 1}, {"49", 1}, {"20", 2},
                 {"61", 2}, {"41", 3}, {"44", 4}, {"45", 4}, {"65", 5}, {"01", 5}};
  for (const auto& c : classes) {
    std::string p = pdu.substr(0, pdu.size() - 2) + c.st;
    ASSERT_EQ(dalDecodeStatusReport(p.c_str(), &r), DAL_OK);
    EXPECT_EQ(r.statusClass, c.cls) << c.st;
  }
  EXPECT_EQ(dalDecodeStatusReport(pdu.substr(0, 30).c_str(), &r), DAL_ERR_CONVERSION);
  EXPECT_STREQ(r.recipient, "46708251358");
}

TEST(CodecCellBroadcast, DecodesHeaderAndSevenBitText) {
  // Scope 1, message code 0x123, update 5: serial 5235; id 0032; coding 0F; page 1 of 1.
  DalCellBroadcastPage p;
  ASSERT_EQ(dalDecodeCellBroadcast("523500320F11E8329BFD4697D9EC37", 15, &p), DAL_OK);
  EXPECT_EQ(p.geographicalScope, 1);
  EXPECT_EQ(p.messageCode, 0x123);
  EXPECT_EQ(p.updateNumber, 5);
  EXPECT_EQ(p.messageId, 0x32);
  EXPECT_EQ(p.pageNumber, 1);
  EXPECT_EQ(p.pageCount, 1);
  EXPECT_EQ(p.pageLength, 15);
  EXPECT_STREQ(p.text, "hellohello");
  // Padding with carriage returns is dropped: "A" then CR CR.
  ASSERT_EQ(dalDecodeCellBroadcast("523500320F11C14603", 10, &p), DAL_OK);
  EXPECT_STREQ(p.text, "A");
  // 8-bit or UCS-2 pages, and long pages, carry no text.
  dalDecodeCellBroadcast("52350032111141", 7, &p);
  EXPECT_STREQ(p.text, "");
  dalDecodeCellBroadcast("523500320F1141", 88, &p);
  EXPECT_STREQ(p.text, "");
  EXPECT_EQ(dalDecodeCellBroadcast("5235003", 7, &p), DAL_ERR_CONVERSION);
}

// SUBMIT TPDU (no service centre) -> DELIVER PDU with the same user data.
std::string SubmitToDeliver(const std::string& submitHex) {
  uint8_t s[200];
  int n = dalHexToBytes(submitHex.c_str(), submitHex.size(), s, sizeof(s));
  EXPECT_GT(n, 0);
  size_t i = 1;  // after the service-centre length 00
  uint8_t first = s[i++];
  ++i;  // message reference
  uint8_t daLen = s[i];
  size_t daOctets = 2 + (daLen + 1u) / 2;
  std::string out = "00";
  out += (first & 0x40) ? "44" : "04";
  char hex[400];
  dalBytesToHex(s + i, daOctets, hex, sizeof(hex));
  out += hex;
  i += daOctets;
  uint8_t pid = s[i++], dcs = s[i++];
  ++i;  // validity period
  uint8_t pd[2] = {pid, dcs};
  dalBytesToHex(pd, 2, hex, sizeof(hex));
  out += hex;
  out += "99309251619580";
  dalBytesToHex(s + i, static_cast<size_t>(n) - i, hex, sizeof(hex));
  out += hex;
  return out;
}

TEST(CodecRoundTrip, SplitEncodeDecodeGivesTheTextBack) {
  const std::string texts[] = {
      "Hello @ $ _ world",
      std::string(200, 'a') + "{[~]}\\|^\xE2\x82\xAC" + std::string(150, 'b'),
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xF0\x9F\x98\x80 " + std::string(80, 'z'),
  };
  for (const std::string& text : texts) {
    DalSmsParts parts;
    ASSERT_EQ(dalSplitSmsText(text.c_str(), &parts), DAL_OK);
    std::string joined;
    for (int k = 0; k < parts.count; ++k) {
      DalSmsSubmit b;
      std::memset(&b, 0, sizeof(b));
      std::strcpy(b.dest, "4412345");
      b.destType = 145;
      b.coding = parts.coding;
      b.concatenated = parts.count > 1;
      b.concatRef = 77;
      b.totalParts = parts.count;
      b.sequence = k + 1;
      std::strcpy(b.text, parts.parts[k]);
      char hex[kDalSmsPduHexSize];
      ASSERT_EQ(dalEncodeSmsSubmit(&b, hex, sizeof(hex), nullptr), DAL_OK);
      DalSmsRecord r;
      ASSERT_EQ(dalDecodeSmsDeliver(SubmitToDeliver(hex).c_str(), &r), DAL_OK);
      EXPECT_STREQ(r.originator, "+4412345");
      EXPECT_EQ(r.concatenated, parts.count > 1 ? 1 : 0);
      if (parts.count > 1) {
        EXPECT_EQ(r.sequence, k + 1);
        EXPECT_EQ(r.totalParts, parts.count);
        EXPECT_EQ(r.concatRef, 77);
      }
      joined += r.text;
    }
    dalFreeSmsParts(&parts);
    EXPECT_EQ(joined, text);
  }
}

}  // namespace
