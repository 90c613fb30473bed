/*
 * Turns ids into their constant names and compares the text: one test for commands, one for
 * responses and events, which share a record type. The loops check just the prefix, so a few exact
 * names pin the positions in the tables.
 */
#include <gtest/gtest.h>

#include <string>

#include "dal/dal.h"

namespace {

TEST(DalNames, EveryCommandButSeventyIsNamed) {
  for (int32_t id = 0; id < DAL_CMD_COUNT; ++id) {
    std::string name = dalCmdName(id);
    if (id == DAL_CMD_GET_HSCSD_CALL_PARAM)
      EXPECT_EQ(name, "") << id;
    else
      EXPECT_EQ(name.rfind("DAL_CMD_", 0), 0u) << id;
  }
  EXPECT_STREQ(dalCmdName(DAL_CMD_NOP), "DAL_CMD_NOP");
  EXPECT_STREQ(dalCmdName(DAL_CMD_GET_OPERATOR_LIST), "DAL_CMD_GET_OPERATOR_LIST");
  // Ids -1 and 96 must give an empty string, not null: EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(dalCmdName(-1), "");
  EXPECT_STREQ(dalCmdName(96), "");
}

TEST(DalNames, RecordNamesDependOnTheKind) {
  DalRspEvtRecord* r = new DalRspEvtRecord{};
  r->kind = DAL_KIND_EVENT;
  // Id 7 names an event or a response depending on the kind, so both are read from one record.
  r->id = 7;
  EXPECT_STREQ(dalRspEvtName(r), "DAL_EVT_SIM_FULL");
  r->kind = DAL_KIND_RESPONSE;
  EXPECT_STREQ(dalRspEvtName(r), "DAL_RSP_PIN_STATUS");

  r->kind = DAL_KIND_EVENT;
  for (int32_t id = 0; id < DAL_EVT_COUNT; ++id) {
    r->id = id;
    std::string name = dalRspEvtName(r);
    if (id == DAL_EVT_FIRMWARE_PROGRESS)
      EXPECT_EQ(name, "");
    else
      EXPECT_EQ(name.rfind("DAL_EVT_", 0), 0u) << id;
  }
  r->id = DAL_EVT_STK_SETUP_CALL;
  EXPECT_STREQ(dalRspEvtName(r), "DAL_EVT_STK_SETUP_CALL");
  r->kind = DAL_KIND_RESPONSE;
  for (int32_t id = 0; id < DAL_RSP_COUNT; ++id) {
    r->id = id;
    EXPECT_EQ(std::string(dalRspEvtName(r)).rfind("DAL_RSP_", 0), 0u) << id;
  }
  r->id = DAL_RSP_FIRMWARE_DOWNLOAD;
  EXPECT_STREQ(dalRspEvtName(r), "DAL_RSP_FIRMWARE_DOWNLOAD");
  r->id = 61;
  EXPECT_STREQ(dalRspEvtName(r), "");
  delete r;
}

}  // namespace
