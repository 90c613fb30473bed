// SMS read, list and status-report answers: header lines and the PDU lines after them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dal/dal_parsers.h"

namespace {

// SMS-DELIVER from 27838890001 (type 0xC8), text "hellohello", with a service-centre part.
constexpr const char* kDeliverHello =
    "07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37";

// Makes a cleared response record with just its kind and id set. The id matters twice: Header
// picks the parser by it, and a PDU line is taken only by a record of the matching id.
std::unique_ptr<DalRspEvtRecord> NewRsp(int32_t id) {
  auto r = std::make_unique<DalRspEvtRecord>();
  r->kind = DAL_KIND_RESPONSE;
  r->id = id;
  return r;
}

// Feeds one header line to the parser for the record's id. The text holds only the values, without
// the answer's name in front.
void Header(DalRspEvtRecord* r, const char* text) { dalRspParserFor(r->id)(r, text); }

TEST(ParseSms, ListSkipsStoredOutgoingMessages) {
  auto r = NewRsp(DAL_RSP_LIST_SIM_SMS_MSG);
  Header(r.get(), "4,2,,24");  // stored unsent: overwritten by the next header
  dalParsePduLine(r.get(), DAL_CMD_LIST_SIM_SMS_MSG, kDeliverHello);
  Header(r.get(), "7,1,,24");
  dalParsePduLine(r.get(), DAL_CMD_LIST_SIM_SMS_MSG, kDeliverHello);
  const auto& list = *DalPayload<DalSmsListPayload>(r.get());
  // Two headers and two PDU lines leave one entry: the message with status 2 was not counted, and
  // the header for index 7 took its place at entry 0.
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.entry[0].simIndex, 7);
  EXPECT_EQ(list.entry[0].status, 1);
  EXPECT_STREQ(list.entry[0].text, "hellohello");
  EXPECT_STREQ(list.entry[0].originator, "27838890001");
}

TEST(ParseSms, ListCountsStatus99AtOnceAndStopsAtFifty) {
  auto r = NewRsp(DAL_RSP_LIST_SIM_SMS_MSG);
  Header(r.get(), "1,99");
  // A stray PDU line after a 99 entry does not land anywhere.
  dalParsePduLine(r.get(), DAL_CMD_LIST_SIM_SMS_MSG, kDeliverHello);
  const auto& list = *DalPayload<DalSmsListPayload>(r.get());
  EXPECT_EQ(list.count, 1);
  EXPECT_STREQ(list.entry[1].text, "");
  for (int i = 0; i < 60; ++i) {
    // The temporary string lives until the end of the statement, long enough for the parser to
    // read it.
    Header(r.get(), (std::to_string(i + 2) + ",0,,24").c_str());
    dalParsePduLine(r.get(), DAL_CMD_LIST_SIM_SMS_MSG, kDeliverHello);
  }
  EXPECT_EQ(list.count, kDalSmsListMax);
  // Index 1 came from the 99 header, and the loop offers 2 to 61. Entry 49 therefore holds index
  // 50, and the eleven messages after it are dropped without disturbing it.
  EXPECT_EQ(list.entry[kDalSmsListMax - 1].simIndex, kDalSmsListMax);
}

TEST(ParseSms, ReadDecodesOnlyReceivedMessages) {
  auto stored = NewRsp(DAL_RSP_READ_SIM_SMS_MSG);
  Header(stored.get(), "2,,24");
  dalParsePduLine(stored.get(), DAL_CMD_READ_SIM_SMS_MSG, kDeliverHello);
  // The status comes from the header line, so it is set even though the PDU line is not decoded.
  EXPECT_EQ(DalPayload<DalSmsRecord>(stored.get())->status, 2);
  EXPECT_STREQ(DalPayload<DalSmsRecord>(stored.get())->text, "");

  auto received = NewRsp(DAL_RSP_READ_SIM_SMS_MSG);
  Header(received.get(), "0,,24");
  dalParsePduLine(received.get(), DAL_CMD_READ_SIM_SMS_MSG, kDeliverHello);
  const DalSmsRecord& m = *DalPayload<DalSmsRecord>(received.get());
  EXPECT_EQ(m.status, 0);
  // The header of a read has no index field, so simIndex keeps its cleared value.
  EXPECT_EQ(m.simIndex, 0);
  EXPECT_STREQ(m.text, "hellohello");
  // The PDU stores each pair of digits swapped: 99 30 92 reads as year 99, month 03, day 29.
  EXPECT_EQ(m.timeStamp.year, 99);
  EXPECT_EQ(m.timeStamp.month, 3);
  EXPECT_EQ(m.timeStamp.day, 29);
  // A second PDU line does not overwrite the message.
  dalParsePduLine(received.get(), DAL_CMD_READ_SIM_SMS_MSG, "00");
  EXPECT_STREQ(m.text, "hellohello");
}

TEST(ParseSms, StatusReportKeepsItsHeaderValue) {
  // First octet 06, reference 0x2A, recipient 10 digits 4915223344 (type 91), two time
  // stamps, TP-Status 0x00.
  const char* report = "062A0A9194512233449930925161958099309251619580" "00";
  auto r = NewRsp(DAL_RSP_READ_SMS_STATUS_REPORT);
  Header(r.get(), "1,,25");
  dalParsePduLine(r.get(), DAL_CMD_READ_SMS_STATUS_REPORT, report);
  const auto& s = *DalPayload<DalStatusReportRecord>(r.get());
  EXPECT_EQ(s.headerValue, 1);
  EXPECT_EQ(s.messageRef, 0x2A);
  EXPECT_EQ(s.tpStatus, 0);
  EXPECT_EQ(s.statusClass, 0);

  auto unread = NewRsp(DAL_RSP_READ_SMS_STATUS_REPORT);
  Header(unread.get(), "3,,25");
  dalParsePduLine(unread.get(), DAL_CMD_READ_SMS_STATUS_REPORT, report);
  EXPECT_EQ(DalPayload<DalStatusReportRecord>(unread.get())->headerValue, 3);
  // With header value 3 the value is kept but the report is not decoded, so messageRef stays 0
  // where the record above got 0x2A.
  EXPECT_EQ(DalPayload<DalStatusReportRecord>(unread.get())->messageRef, 0);
}

// A PDU line must leave a record of another id untouched, and a null record must be accepted
// without a crash.
TEST(ParseSms, PduLineForTheWrongRecordIsIgnored) {
  auto r = NewRsp(DAL_RSP_GSM_REG_STATUS);
  dalParsePduLine(r.get(), DAL_CMD_READ_SIM_SMS_MSG, kDeliverHello);
  dalParsePduLine(r.get(), DAL_CMD_LIST_SIM_SMS_MSG, kDeliverHello);
  dalParsePduLine(nullptr, DAL_CMD_LIST_SIM_SMS_MSG, kDeliverHello);
  EXPECT_EQ(DalPayload<DalRegPart>(r.get())->n, 0);
}

}  // namespace
