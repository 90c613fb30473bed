// The card's set-up before a CSD dial, over the DAL to the simulated card: the lines the
// card receives for every row of the speed table, both HSCSD modes, and the misses.
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "dal/dal.h"
#include "dun/dun_result.h"
#include "dun/hscsd.h"
#include "platform/clock.h"
#include "sim/card.h"
#include "tests/dal/pair_card.h"
#include "tests/platform/registry_test_util.h"

namespace {

constexpr const char* kCtrl = "qorww_CTRL0";

DunConnectionProfile Csd(uint32_t lineType, uint32_t bitRate, uint32_t transparent = 0) {
  DunConnectionProfile p;
  DunInitCsdProfile(&p);
  p.csd.lineType = lineType;
  p.csd.bitRate = bitRate;
  p.csd.transparentMode = transparent;
  return p;
}

class HscsdSetup : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(dalOpen(dal_test::CountingNotify, kCtrl), DAL_OK); }
  void TearDown() override {
    dalClose();
    dal_test::TakeAll();
  }

  // Sets up `profile` and waits for the completion of the command it names; the lines the
  // card received meanwhile.
  std::string Lines(const DunConnectionProfile& profile, int* rc, int32_t* cmdId) {
    card_->ClearReceived();
    dal_test::TakeAll();
    *rc = DunSetupHscsd("Line", &profile, cmdId);
    if (*rc == DUN_OK) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      bool done = false;
      while (!done && std::chrono::steady_clock::now() < end) {
        for (const dal_test::Rec& r : dal_test::Take(1, 20)) {
          done = done || r == dal_test::Rsp(DAL_RSP_CMD_COMPLETE, *cmdId);
        }
      }
      EXPECT_TRUE(done) << "no completion of command " << *cmdId;
    }
    return card_->Received(kCtrl);
  }

  regtest::TempRegistryHome home_;  // the default device map: the card's interfaces are simulated
  platform::ScopedManualClock clock_;
  sim::ScopedCard card_;
};

TEST_F(HscsdSetup, EveryRowOfTheSpeedTableInBothModes) {
  struct Row {
    uint32_t line, bit;
    const char* cbst;  // +CBST speed,name (the connection element follows)
    const char* chsn;  // +CHSN of the non-transparent call
  } rows[] = {
      {0, 1, "7,0", "1,0,0,12"},   {0, 2, "7,0", "2,0,0,12"},   {0, 4, "7,0", "3,0,0,12"},
      {0, 8, "7,0", "4,0,0,12"},   {0, 16, "7,0", "5,0,0,12"},  {1, 1, "71,0", "1,0,0,12"},
      {1, 2, "75,0", "2,0,0,12"},  {1, 4, "79,0", "3,0,0,12"},  {1, 8, "80,0", "4,0,0,12"},
      {1, 16, "81,0", "5,0,0,12"}, {1, 32, "81,0", "6,0,0,12"}, {1, 64, "81,0", "7,0,0,12"},
      {2, 1, "39,0", "1,0,0,12"},  {2, 2, "43,0", "2,0,0,12"},  {2, 4, "47,0", "3,0,0,12"},
      {2, 8, "48,0", "4,0,0,12"},  {2, 16, "49,0", "5,0,0,12"}, {2, 32, "50,0", "6,0,0,12"},
      {2, 64, "51,0", "7,0,0,12"},
  };
  ASSERT_EQ(std::size(rows), kDunCsdSpeedCount);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE("line type " + std::to_string(r.line) + " bit " + std::to_string(r.bit));
    EXPECT_EQ(kDunCsdSpeeds[i].lineType, r.line);
    EXPECT_EQ(kDunCsdSpeeds[i].bitRate, r.bit);
    EXPECT_EQ(DunFindCsdSpeed(r.line, r.bit), &kDunCsdSpeeds[i]);

    int rc = -1;
    int32_t cmdId = 0;
    EXPECT_EQ(Lines(Csd(r.line, r.bit), &rc, &cmdId),
              std::string("AT+CBST=") + r.cbst + ",1\r\nAT+CHSN=" + r.chsn + "\r\n");
    EXPECT_EQ(rc, DUN_OK);
    EXPECT_EQ(cmdId, DAL_CMD_SET_NONTRANSPARENT_CALL_CONFIG);

    // Transparent: connection element 0, and the fixed channel configuration.
    EXPECT_EQ(Lines(Csd(r.line, r.bit, 1), &rc, &cmdId), std::string("AT+CBST=") + r.cbst + ",0\r\nAT+CHST=0,12\r\n");
    EXPECT_EQ(rc, DUN_OK);
    EXPECT_EQ(cmdId, DAL_CMD_SET_TRANSPARENT_CALL_CONFIG);
  }
}

TEST_F(HscsdSetup, ProfilesWithoutARowSendNothing) {
  struct Miss {
    const char* what;
    uint32_t line, bit;
  } misses[] = {
      {"analogue at 43200", 0, 32}, {"analogue at 57600", 0, 64}, {"a set of two bits", 1, 3},
      {"no bit", 2, 0},             {"bit 128", 1, 128},          {"line type 3", 3, 1},
  };
  for (const Miss& m : misses) {
    SCOPED_TRACE(m.what);
    int rc = -1;
    int32_t cmdId = 96;
    EXPECT_EQ(Lines(Csd(m.line, m.bit), &rc, &cmdId), "");
    EXPECT_EQ(rc, DUN_ERR_FAILED);
    EXPECT_EQ(cmdId, 96);
    EXPECT_EQ(DunFindCsdSpeed(m.line, m.bit), nullptr);
  }
  // Nothing was left queued either: the next set-up's lines come first.
  int rc = -1;
  int32_t cmdId = 0;
  EXPECT_EQ(Lines(Csd(0, 1), &rc, &cmdId), "AT+CBST=7,0,1\r\nAT+CHSN=1,0,0,12\r\n");
}

TEST_F(HscsdSetup, ARefusedCommandAnswersSeven) {
  dalClose();  // the DAL refuses every command
  DunConnectionProfile p = Csd(2, 64);
  int32_t cmdId = 96;
  EXPECT_EQ(DunSetupHscsd("Line", &p, &cmdId), DUN_ERR_DAL);
  EXPECT_EQ(cmdId, 96);
  EXPECT_EQ(card_->Received(kCtrl).find("+CBST"), std::string::npos);
}

}  // namespace
