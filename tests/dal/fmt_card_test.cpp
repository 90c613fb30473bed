// Formatted command lines through the DAL to the simulated card: a formatted argument
// reaches the card as the exact AT line, and a refused one reaches it not at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "dal/dal.h"
#include "dal/dal_arg_blocks.h"
#include "dal/dal_charset.h"
#include "platform/clock.h"
#include "sim/card.h"
#include "tests/dal/pair_card.h"

using namespace dal_test;

namespace {

constexpr const char* kCtrl = "qorww_CTRL0";

class FormattedOnCard : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestDeviceMap();
    dalSetCardCharset(DAL_CHARSET_GSM);
    ASSERT_EQ(dalOpen(CountingNotify, kCtrl), DAL_OK);
  }
  void TearDown() override {
    dalClose();
    TakeAll();
  }
  // The final record of the command in flight (real-time bound).
  Rec Final() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      for (const Rec& r : Take(1, 20))
        if (r.kind == DAL_KIND_RESPONSE && r.id >= DAL_RSP_AT_PARSER_ERROR && r.id <= DAL_RSP_CMD_TIMEOUT)
          return r;
    }
    return Rec{};
  }

  platform::ScopedManualClock clock_;
  sim::ScopedCard card_;
};

DalCmdRecord PhbkWrite(const char* name) {
  DalCmdRecord r = Cmd(DAL_CMD_SET_PHBK_ENTRY);
  DalPhbkWriteArgs* b = DalArgs<DalPhbkWriteArgs>(&r);
  b->index = 3;
  b->type = 129;
  std::strcpy(b->number, "12345");
  std::strcpy(b->name, name);
  return r;
}

TEST_F(FormattedOnCard, PhoneBookWriteLineAndRefusal) {
  DalCmdRecord ok = PhbkWrite("Bob");
  ASSERT_EQ(dalSendCmd(&ok), DAL_OK);
  EXPECT_EQ(Final(), Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_SET_PHBK_ENTRY));
  EXPECT_NE(card_->Received(kCtrl).find("AT+CPBW=3,\"12345\",129,\"Bob\"\r\n"), std::string::npos);

  card_->ClearReceived();
  DalCmdRecord bad = PhbkWrite("Bob\"\r\nAT+CFUN=0");
  ASSERT_EQ(dalSendCmd(&bad), DAL_OK);
  EXPECT_EQ(Final(), Rsp(DAL_RSP_AT_PARSER_ERROR, DAL_CMD_SET_PHBK_ENTRY));
  DalCmdRecord nop = Cmd(DAL_CMD_NOP);
  ASSERT_EQ(dalSendCmd(&nop), DAL_OK);
  EXPECT_EQ(Final(), Rsp(DAL_RSP_CMD_COMPLETE, DAL_CMD_NOP));
  EXPECT_EQ(card_->Received(kCtrl), "AT\r\n");  // nothing of the refused command
}

}  // namespace
