// The parsers against the simulated card: each command the parsers read, asked of the card
// through the DAL, and the payload its answer gives.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dal/dal.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_charset.h"
#include "dal/dal_payloads.h"
#include "platform/clock.h"
#include "sim/card.h"
#include "tests/dal/pair_card.h"
#include "tests/dal/reader_test_util.h"

using namespace reader_test;

namespace {

constexpr const char* kCtrl = "qorww_CTRL0";

// Ask returns whatever records a command brings, while Data insists on the answer of a command
// that succeeds: one data record and then the completion. Tests that expect an error call Ask
// directly, because Data would record a failure for it.
class ParseOnCard : public OnCardTest {
 protected:
  // Sends a command and takes every record up to its final one.
  std::vector<Record> Ask(const DalCmdRecord& cmd) {
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a vector. A refused send is recorded and the wait below still runs.
    EXPECT_EQ(dalSendCmd(&cmd), DAL_OK);
    std::vector<Record> out;
    // The limit is five seconds of real time, so an answer that never comes ends the wait and the
    // test can report what did arrive.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      for (Record& r : TakeRecords(1, 20)) {
        out.push_back(r);
        // Returning from inside the batch drops whatever follows the final record in it, so the
        // last element of a completed exchange is its final record. The tests rely on this when
        // they look at back().
        if (IsFinal(r)) return out;
      }
    }
    // Reached only when the time is up without a final record. The caller gets the records so far,
    // possibly none.
    return out;
  }
  // The data response of a command that completes; fails the test otherwise.
  Record Data(const DalCmdRecord& cmd, int32_t rspId) {
    std::vector<Record> rs = Ask(cmd);
    // Both this check and the next one print the records. This one does not stop the function, so
    // the size is tested again before anything is indexed.
    EXPECT_EQ(rs.size(), 2u) << "cmd " << cmd.cmdId << ": " << Describe(rs);
    // The size test has to stand first: the || stops there when the count is wrong, and rs[0] and
    // rs[1] are read only when both exist.
    if (rs.size() != 2 || !rs[0].Is(DAL_KIND_RESPONSE, rspId) || !rs[1].Is(DAL_KIND_RESPONSE, DAL_RSP_CMD_COMPLETE)) {
      ADD_FAILURE() << "cmd " << cmd.cmdId << ": " << Describe(rs);
      // A fresh record stands in for the missing answer, so the caller's As<> still has a payload
      // to read. The failure is already recorded, and the caller's own checks may add to it.
      return Record{std::make_shared<DalRspEvtRecord>()};
    }
    // The completion record is dropped here, since its id has been checked and the payload checks
    // need only the data record.
    return rs[0];
  }
};

// Builds a command whose argument block is copied byte for byte into the record, so T must be a
// plain struct that owns nothing. The caller has to pick the struct that belongs to the command
// id, as nothing here ties the two together.
template <class T>
DalCmdRecord With(int32_t id, const T& args) {
  DalCmdRecord r = dal_test::Cmd(id);
  // An argument struct larger than the args buffer stops the build instead of writing past the
  // buffer at run time.
  static_assert(sizeof(T) <= sizeof r.args);
  std::memcpy(r.args, &args, sizeof args);
  return r;
}
DalCmdRecord Plain(int32_t id) { return dal_test::Cmd(id); }

// Stores one call divert and then runs a table of queries against the same card. Apart from the
// divert, the expected values are the simulated card's starting state, so a change to its defaults
// shows up here.
TEST_F(ParseOnCard, SettingsAnswers) {
  // One row: the command, the id its data record must carry, and a check of the payload. A row
  // with an empty check still tests something, because Data demands the right id and a completion
  // after it.
  struct Case {
    DalCmdRecord cmd;
    int32_t rsp;
    std::function<void(const Record&)> check;
  };
  // The braces clear the fields that are not set below.
  DalCallFwdSetArgs divert{};
  divert.reason = 0;
  divert.mode = 3;
  std::strcpy(divert.number, "+4930111");
  divert.type = 145;
  divert.serviceClass = 1;
  // A fatal check, because without the stored divert the first row would fail for a reason that
  // has nothing to do with its parser.
  ASSERT_EQ(Ask(With(DAL_CMD_SET_CALL_FWD_CONFIG, divert)).back().id(), DAL_RSP_CMD_COMPLETE);

  std::vector<Case> cases = {
      {With(DAL_CMD_GET_CALL_FWD_CONFIG, DalCallFwdQueryArgs{0}), DAL_RSP_CALL_FWD_CONFIG,
       [](const Record& r) {
         const auto& p = r.As<DalCallFwdPayload>();
         // The assertion returns from this lambda only. It keeps the checks below off entries that
         // were not filled, and the loop still goes on to the next row.
         ASSERT_EQ(p.count, 3);  // one entry per class: voice, data, fax
         // The divert was set for class 1 alone, so the data entry at position 1 stays off while
         // the voice entry at position 0 reports status 1 with the stored number and type.
         EXPECT_EQ(p.entry[1].status, 0);
         EXPECT_EQ(p.entry[2].serviceClass, 4);
         EXPECT_EQ(p.entry[0].status, 1);
         EXPECT_EQ(p.entry[0].serviceClass, 1);
         EXPECT_STREQ(p.entry[0].number, "+4930111");
         EXPECT_EQ(p.entry[0].type, 145);
       }},
      {With(DAL_CMD_GET_LOCK_STATUS, DalLockQueryArgs{1}), DAL_RSP_LOCK_STATUS,
       [](const Record& r) {
         ASSERT_EQ(r.As<DalLockPayload>().count, 1);
         EXPECT_EQ(r.As<DalLockPayload>().entry[0].status, 0);
       }},
      {With(DAL_CMD_GET_LOCK_STATUS, DalLockQueryArgs{2}), DAL_RSP_LOCK_STATUS,
       [](const Record& r) {
         // The same command and response id as the row before, with 2 in place of 1 as the
         // argument. This time the answer has three entries, the first of them for class 1, so the
         // parser has to add up several lines.
         ASSERT_EQ(r.As<DalLockPayload>().count, 3);
         EXPECT_EQ(r.As<DalLockPayload>().entry[0].serviceClass, 1);
         EXPECT_EQ(r.As<DalLockPayload>().entry[0].status, 0);
       }},
      {Plain(DAL_CMD_GET_SMS_SRV_CTR_NUM), DAL_RSP_SMS_SRV_CTR_NUM,
       [](const Record& r) {
         EXPECT_STREQ(r.As<DalSmscPayload>().number, "+491710760000");
         EXPECT_EQ(r.As<DalSmscPayload>().type, 145);
       }},
      {Plain(DAL_CMD_GET_SIM_PREFER_NET_NUM_SLOT), DAL_RSP_SIM_PREFER_NET_NUM_SLOT,
       [](const Record& r) { EXPECT_EQ(r.As<DalIntPayload>().value, 32); }},
      {Plain(DAL_CMD_GET_SIM_PREFER_NET), DAL_RSP_SIM_PREFER_NET,
       [](const Record& r) {
         // Entry 1 is the second and last one, so the count is settled before it is read.
         ASSERT_EQ(r.As<DalPreferNetPayload>().count, 2);
         EXPECT_STREQ(r.As<DalPreferNetPayload>().entry[1].name, "23203");
       }},
      {Plain(DAL_CMD_GET_GPRS_CONTEXT), DAL_RSP_GPRS_CONTEXT,
       [](const Record& r) {
         ASSERT_EQ(r.As<DalPdpContextPayload>().count, 1);
         EXPECT_STREQ(r.As<DalPdpContextPayload>().entry[0].apn, "internet");
         EXPECT_STREQ(r.As<DalPdpContextPayload>().entry[0].pdpType, "IP");
       }},
      {Plain(DAL_CMD_GET_QOS_MIN_PROFILE), DAL_RSP_QOS_MIN_PROFILE,
       [](const Record& r) { EXPECT_EQ(r.As<DalQosPayload>().count, 1); }},
      {Plain(DAL_CMD_GET_QOS_REQ_PROFILE), DAL_RSP_QOS_REQ_PROFILE,
       [](const Record& r) { EXPECT_EQ(r.As<DalQosPayload>().entry[0].cid, 1); }},
      {Plain(DAL_CMD_GET_BEARER_SRV_TYPE), DAL_RSP_BEARER_SRV_TYPE,
       [](const Record& r) {
         EXPECT_EQ(r.As<DalBearerPayload>().speed, 7);
         EXPECT_EQ(r.As<DalBearerPayload>().connectionElement, 1);
       }},
      {Plain(DAL_CMD_GET_RADIO_LINK_PROTOCOL), DAL_RSP_RADIO_LINK_PROTOCOL,
       [](const Record& r) {
         ASSERT_EQ(r.As<DalRlpPayload>().count, 1);
         EXPECT_EQ(r.As<DalRlpPayload>().entry[0].t4, 3);
       }},
      {Plain(DAL_CMD_GET_TRANSPARENT_CALL_CONFIG), DAL_RSP_TRANSPARENT_CALL_CONFIG, [](const Record&) {}},
      {Plain(DAL_CMD_GET_NONTRANSPARENT_CALL_CONFIG), DAL_RSP_NONTRANSPARENT_CALL_CONFIG, [](const Record&) {}},
      {Plain(DAL_CMD_GET_HSCSD_CALL_PARAM), DAL_RSP_HSCSD_CALL_PARAM, [](const Record&) {}},
      {Plain(DAL_CMD_GET_FREQ_BAND), DAL_RSP_FREQ_BAND,
       [](const Record& r) { EXPECT_EQ(r.As<DalIntPayload>().value, 2); }},
      {Plain(DAL_CMD_GET_CBM_SELECTED_TYPES), DAL_RSP_CBM_SELECTED_TYPES,
       [](const Record& r) { EXPECT_EQ(r.As<DalCbmTypesPayload>().mode, 0); }},
      {With(DAL_CMD_GET_VOICE_MAIL_STATUS, DalIntArgs{1}), DAL_RSP_VOICE_MAIL_STATUS,
       [](const Record& r) { EXPECT_EQ(r.As<DalIntsPayload>().value[0], 1); }},
      {With(DAL_CMD_GET_VOICE_MAIL_SRV_CTR_NUM, DalIntArgs{1}), DAL_RSP_VOICE_MAIL_SRV_CTR_NUM,
       [](const Record& r) { EXPECT_STREQ(r.As<DalVoiceMailNumberPayload>().number, "+491710000"); }},
      {Plain(DAL_CMD_GET_SIM_SRV_PRV_NAME), DAL_RSP_SIM_SRV_PRV_NAME,
       [](const Record& r) {
         EXPECT_STREQ(r.As<DalSpnPayload>().name, "SimNet Mobile");
         EXPECT_EQ(r.As<DalSpnPayload>().displayCondition, 1);
       }},
      {Plain(DAL_CMD_GET_SIM_MSISDN_CONFIG), DAL_RSP_SIM_MSISDN_CONFIG,
       [](const Record& r) {
         // All four flags have to be 1. The payload is read without a count, so the bound is
         // written out here.
         for (int i = 0; i < 4; ++i) EXPECT_EQ(r.As<DalMsisdnConfigPayload>().flag[i], 1);
       }},
      {Plain(DAL_CMD_GET_SIM_MSISDN_DATA), DAL_RSP_SIM_MSISDN_DATA,
       [](const Record& r) {
         ASSERT_EQ(r.As<DalMsisdnPayload>().count, 1);
         EXPECT_STREQ(r.As<DalMsisdnPayload>().entry[0].number, "+4917012345");
       }},
      {Plain(DAL_CMD_GET_SIM_ICCID), DAL_RSP_SIM_ICCID,
       [](const Record& r) { EXPECT_STREQ(r.As<DalTextPayload>().text, "89490200001234567890"); }},
      {Plain(DAL_CMD_GET_GPRS_ATTACH), DAL_RSP_GPRS_ATTACH, [](const Record&) {}},
      {Plain(DAL_CMD_GET_SMS_NOTIFY_STATUS), DAL_RSP_SMS_NOTIFY_STATUS,
       [](const Record& r) {
         EXPECT_EQ(r.As<DalSmsNotifyPayload>().mode, 2);
         EXPECT_EQ(r.As<DalSmsNotifyPayload>().ds, 2);
       }},
      {Plain(DAL_CMD_GET_SMS_MSG_FORMAT), DAL_RSP_SMS_MSG_FORMAT,
       [](const Record& r) { EXPECT_EQ(r.As<DalIntPayload>().value, 0); }},
      {Plain(DAL_CMD_GET_SMS_STORAGE_TYPE), DAL_RSP_SMS_STORAGE_TYPE,
       [](const Record& r) {
         EXPECT_EQ(r.As<DalSmsStoragePayload>().part[0].storage, 1);
         // The three used slots agree with the messages that SmsListReadAndStatusReport reads at
         // 1, 2 and 3. Adding a message to the card's defaults would change both tests.
         EXPECT_EQ(r.As<DalSmsStoragePayload>().part[0].used, 3);
         EXPECT_EQ(r.As<DalSmsStoragePayload>().part[2].total, 20);
       }},
      {Plain(DAL_CMD_GET_CHARACTER_SET), DAL_RSP_CHARACTER_SET,
       [](const Record& r) { EXPECT_EQ(r.As<DalIntPayload>().value, DAL_CHARSET_GSM); }},
      {Plain(DAL_CMD_GET_PHBK_MEM_SELECT), DAL_RSP_PHBK_MEM_SELECT,
       [](const Record& r) {
         EXPECT_EQ(r.As<DalPhbkMemPayload>().memory, 2);
         // These are the same three entries that PhoneBookEntriesAndSearch lists.
         EXPECT_EQ(r.As<DalPhbkMemPayload>().used, 3);
         EXPECT_EQ(r.As<DalPhbkMemPayload>().total, 250);
       }},
  };
  for (const Case& c : cases) {
    // The checks in the table do not say which command they belong to. The trace adds its id to
    // every failure raised inside them.
    SCOPED_TRACE("cmd " + std::to_string(c.cmd.cmdId));
    // When Data fails it still returns a record, so one bad answer does not keep the remaining
    // rows from running.
    c.check(Data(c.cmd, c.rsp));
  }
}

TEST_F(ParseOnCard, PhoneBookEntriesAndSearch) {
  // The character set is held in two places, on the card and in the DAL. The card is switched
  // first, and the DAL's setting follows once the command has completed.
  ASSERT_EQ(Ask(With(DAL_CMD_SET_CHARACTER_SET, DalCharacterSetArgs{DAL_CHARSET_UCS2})).back().id(),
            DAL_RSP_CMD_COMPLETE);
  dalSetCardCharset(DAL_CHARSET_UCS2);
  // Asking with 1 and 10 brings back three entries, so count is the number of entries found and
  // not the number asked for.
  Record all = Data(With(DAL_CMD_GET_PHBK_ENTRIES, DalTwoIntsArgs{1, 10}), DAL_RSP_PHBK_ENTRIES);
  // The reference points into the record held by all, so that record must stay alive as long as pb
  // is used.
  const auto& pb = all.As<DalPhbkPayload>();
  ASSERT_EQ(pb.count, 3);
  EXPECT_EQ(pb.entry[1].index, 2);
  // The comma belongs to the name and must not be taken for a field separator.
  EXPECT_STREQ(pb.entry[1].name, "Smith, J");
  EXPECT_STREQ(pb.entry[2].name, "Büro");
  EXPECT_STREQ(pb.entry[0].number, "+491701234567");
  EXPECT_EQ(pb.entry[0].type, 145);
  // Both settings go back to GSM before the search, so its text and its answer are handled in that
  // set.
  dalSetCardCharset(DAL_CHARSET_GSM);
  ASSERT_EQ(Ask(With(DAL_CMD_SET_CHARACTER_SET, DalCharacterSetArgs{DAL_CHARSET_GSM})).back().id(),
            DAL_RSP_CMD_COMPLETE);

  DalQuotedTextArgs find{};
  std::strcpy(find.text, "smi");
  Record match = Data(With(DAL_CMD_GET_PHBK_ENTRIES_MATCH, find), DAL_RSP_PHBK_ENTRIES_MATCH);
  // Lower-case smi finds Smith, J and neither of the other two entries, so the search ignores
  // case.
  ASSERT_EQ(match.As<DalPhbkPayload>().count, 1);
  EXPECT_STREQ(match.As<DalPhbkPayload>().entry[0].name, "Smith, J");
}

// The order matters: the list and the reads use the storage the card starts with, and the storage
// is changed only before the status report at the end.
TEST_F(ParseOnCard, SmsListReadAndStatusReport) {
  Record list = Data(With(DAL_CMD_LIST_SIM_SMS_MSG, DalIntArgs{4}), DAL_RSP_LIST_SIM_SMS_MSG);
  const auto& l = list.As<DalSmsListPayload>();
  ASSERT_EQ(l.count, 2);  // the stored outgoing message at 2 is not listed
  EXPECT_EQ(l.entry[0].simIndex, 1);
  EXPECT_STREQ(l.entry[0].text, "hellohello");
  // Position 1 in the list holds the message from card slot 3. List position and card index part
  // ways as soon as a slot is skipped.
  EXPECT_EQ(l.entry[1].simIndex, 3);
  EXPECT_EQ(l.entry[1].status, 1);
  EXPECT_STREQ(l.entry[1].text, "Grüße €");
  EXPECT_STREQ(l.entry[1].originator, "+4917012345");

  Record read = Data(With(DAL_CMD_READ_SIM_SMS_MSG, DalIntArgs{3}), DAL_RSP_READ_SIM_SMS_MSG);
  EXPECT_STREQ(read.As<DalSmsRecord>().text, "Grüße €");
  EXPECT_EQ(read.As<DalSmsRecord>().timeStamp.timeZone, 4);
  // Reading the outgoing message succeeds like any other read. Its status is reported, but its
  // text stays empty.
  Record stored = Data(With(DAL_CMD_READ_SIM_SMS_MSG, DalIntArgs{2}), DAL_RSP_READ_SIM_SMS_MSG);
  EXPECT_EQ(stored.As<DalSmsRecord>().status, 2);
  EXPECT_STREQ(stored.As<DalSmsRecord>().text, "");

  // Ask is used because an empty slot brings a single error record, which is itself the final one,
  // with no completion after it.
  std::vector<Record> missing = Ask(With(DAL_CMD_READ_SIM_SMS_MSG, DalIntArgs{9}));
  ASSERT_EQ(missing.size(), 1u) << Describe(missing);
  EXPECT_TRUE(missing[0].Is(DAL_KIND_RESPONSE, DAL_RSP_CMS_ERROR));
  // Word 1 carries the card's error code. 321 is the CMS error for an invalid memory index.
  EXPECT_EQ(missing[0].word(1), 321);

  // Slot 1 held an ordinary message in the list above and holds a status report after this change,
  // so the index alone does not name a message.
  ASSERT_EQ(Ask(With(DAL_CMD_SET_SMS_STORAGE_TYPE, DalSmsStorageArgs{2, 4, 4})).back().id(), DAL_RSP_CMD_COMPLETE);
  Record report = Data(With(DAL_CMD_READ_SMS_STATUS_REPORT, DalIntArgs{1}), DAL_RSP_READ_SMS_STATUS_REPORT);
  EXPECT_EQ(report.As<DalStatusReportRecord>().headerValue, 0);
  EXPECT_EQ(report.As<DalStatusReportRecord>().messageRef, 0x2A);
  EXPECT_EQ(report.As<DalStatusReportRecord>().statusClass, 0);
}

TEST_F(ParseOnCard, OperatorListRecordsStayIntact) {
  Record first = Data(Plain(DAL_CMD_GET_OPERATOR_LIST), DAL_RSP_GET_OPERATOR_LIST);
  Record second = Data(Plain(DAL_CMD_GET_OPERATOR_LIST), DAL_RSP_GET_OPERATOR_LIST);
  // The rows are read only after both answers are in. If the second answer reused the memory of
  // the first, the first record would fail here.
  for (const Record* r : {&first, &second}) {
    const auto& list = r->As<DalOperatorListPayload>();
    ASSERT_EQ(list.count, 48);
    const char *numeric = nullptr, *name = nullptr;
    ASSERT_TRUE(dalOperatorListRow(&list, 0, &numeric, &name));
    EXPECT_STREQ(numeric, "26201");
    EXPECT_STREQ(name, "SimNet");
    // 47 is the last valid row of 48. The codes run on from 26201 in row 0, so row 47 gives 26201
    // + 47 = 26248.
    ASSERT_TRUE(dalOperatorListRow(&list, 47, &numeric, &name));
    EXPECT_STREQ(numeric, "26248");
    EXPECT_STREQ(name, "Operator 48");
  }
}

TEST_F(ParseOnCard, NetworkOperatorsAndCurrentOperator) {
  Record ops = Data(Plain(DAL_CMD_GET_NET_OP), DAL_RSP_NET_OP);
  // Only the first network is checked, so the card may offer more without breaking the test.
  ASSERT_GE(ops.As<DalNetOpPayload>().count, 1);
  EXPECT_STREQ(ops.As<DalNetOpPayload>().entry[0].longName, "SimNet");
  EXPECT_STREQ(ops.As<DalNetOpPayload>().entry[0].numeric, "26201");
  Record cur = Data(Plain(DAL_CMD_GET_CUR_REG_NET_OP), DAL_RSP_CUR_REG_NET_OP);
  EXPECT_STREQ(cur.As<DalOperatorPart>().name, "SimNet");
}

}  // namespace
