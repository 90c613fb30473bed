// The network info data set against the simulated card through the real DAL, with the
// data manager sending and the test's thread dispatching the records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/network_info.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "sim/card.h"
#include "tests/dal/pair_card.h"
#include "tests/document/card_lines.h"
#include "tests/document/dal_card_link.h"

using namespace doctest;

namespace {

constexpr const char* kCtrl = "qorww_CTRL0";

class Owner final : public CNetworkInfoOwner {
 public:
  void RefreshStatus() override { ++refreshes; }
  int refreshes = 0;
};

class NetworkInfoOnCard : public ::testing::Test {
 protected:
  void SetUp() override {
    dal_test::UseTestDeviceMap();
    {
      auto lock = card_->Lock();
      card_->State().network.cregMode = 2;  // the location area code comes with +CREG?
    }
    card_->SetRegistration(1, 1);
    ASSERT_EQ(link_.Open(kCtrl), DAL_OK);
    CDalDataMgr::Init(&link_);
    card_->ClearReceived();
  }
  void TearDown() override { CDalDataMgr::EmptyCommandQueues(); }

  // The operator part of a status answer taken over, as the document does it.
  void TakeOperator(const std::string& name, int32_t format = 0) {
    auto* op = info_.response.As<DalOperatorPart>();
    std::memset(op, 0, sizeof *op);
    op->format = format;
    std::strcpy(op->name, name.c_str());
    info_.getState = DALDATA_VALID;
    info_.OnUpdate();
  }
  // An operator change whose numeric query ("+COPS?" after "+COPS=3,2") meets `fault`:
  // the fault is set once the final result of "+COPS=3,2" is in, before it is dispatched.
  // True when everything queued has run.
  bool ChangeWithNumericQueryAnswered(sim::Fault fault) {
    TakeOperator("SimNet");
    DalRspEvtRecord* r = link_.Next();
    if (!r) return false;
    card_->InjectFault("+COPS", fault);
    link_.Dispatch(r);
    return link_.PumpUntilIdle();
  }
  // A get of the long-form item, as a pane asks for it.
  void QueueOperatorGet() {
    CDalRequestList list;
    list.AddGet(&info_);
    CDalDataMgr::Queue(list);
  }
  // The command lines the card received since the last call.
  std::vector<std::string> Lines() {
    return doctest::TakeReceivedLines(*card_, kCtrl);
  }
  int CardFormat() {
    auto lock = card_->Lock();
    return card_->State().network.copsFormat;
  }

  const std::vector<std::string> kChangeLines = {"AT+COPS=3,2,\"\"", "AT+COPS?", "AT+COPS=3,0,\"\"", "AT+CREG?"};

  platform::ScopedManualClock clock_;
  e2e::ClockDriver clockDriver_{clock_.get()};  // runs out the DAL's short pauses after an error
  platform::TraceCapture trace_;
  sim::ScopedCard card_;
  Owner owner_;
  CNetworkInfo info_{&owner_};
  DalCardLink link_{&info_};
};

TEST_F(NetworkInfoOnCard, AnOperatorChangeAsksForTheNumericCodeAndTheLocationArea) {
  TakeOperator("SimNet");
  ASSERT_TRUE(link_.PumpUntilIdle());
  EXPECT_EQ(Lines(), kChangeLines);
  EXPECT_EQ(owner_.refreshes, 1);
  EXPECT_EQ(info_.MccMncText(), "26201");
  EXPECT_EQ(info_.LacText(), "1A2B");
  EXPECT_EQ(info_.OperatorName(), "SimNet");
  EXPECT_EQ(info_.OperatorText(), "SimNet") << "the numeric answer went to the numeric item only";
  EXPECT_EQ(CardFormat(), 0);
  EXPECT_TRUE(trace_.Contains("Updating MCC-MNC"));
  EXPECT_TRUE(trace_.Contains("Updating LAC"));

  // The same name again: nothing is asked.
  const int sends = link_.Sends();
  TakeOperator("SimNet");
  EXPECT_FALSE(CDalDataMgr::IsBusy());
  EXPECT_EQ(link_.Sends(), sends);

  // The card moves to another network; a get of the operator brings the change, which is
  // refreshed once, when both queries have completed.
  {
    auto lock = card_->Lock();
    auto& n = card_->State().network;
    n.operatorLong = "Other Net";
    n.operatorNumeric = "26202";
    n.lac = "00FF";
  }
  QueueOperatorGet();
  ASSERT_TRUE(link_.PumpUntilIdle());
  std::vector<std::string> expected = {"AT+COPS?"};
  expected.insert(expected.end(), kChangeLines.begin(), kChangeLines.end());
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(owner_.refreshes, 2);
  EXPECT_EQ(info_.OperatorName(), "Other Net");
  EXPECT_EQ(info_.MccMncText(), "26202");
  EXPECT_EQ(info_.LacText(), "00FF");
}

TEST_F(NetworkInfoOnCard, NoNetworkClearsTheCodesAndAsksNothing) {
  TakeOperator("SimNet");
  ASSERT_TRUE(link_.PumpUntilIdle());
  Lines();
  const int sends = link_.Sends();
  card_->SetRegistration(0, 0);
  QueueOperatorGet();  // "+COPS: 0": no operator
  ASSERT_TRUE(link_.PumpUntilIdle());
  EXPECT_EQ(Lines(), std::vector<std::string>{"AT+COPS?"});
  EXPECT_EQ(link_.Sends(), sends + 1);
  EXPECT_EQ(info_.OperatorName(), "");
  EXPECT_EQ(info_.MccMncText(), "");
  EXPECT_EQ(info_.LacText(), "");
  EXPECT_EQ(owner_.refreshes, 1);
}

TEST_F(NetworkInfoOnCard, AFailedNumericQueryStillSwitchesTheCardBack) {
  // The "+COPS?" after "+COPS=3,2" fails.
  ASSERT_TRUE(ChangeWithNumericQueryAnswered(sim::Fault::Cme(30)));
  EXPECT_EQ(Lines(), kChangeLines);
  EXPECT_EQ(CardFormat(), 0);
  EXPECT_EQ(info_.NumericItem().getState, DALDATA_ERROR);
  EXPECT_EQ(info_.MccMncText(), "");
  EXPECT_EQ(owner_.refreshes, 0);
  EXPECT_TRUE(trace_.Contains("CME Error: 30 (cmdId = 32)"));
}

TEST_F(NetworkInfoOnCard, TheOperatorNameNeverShowsAsDigits) {
  // The SIM is busy at the numeric query: that list waits with the card in numeric format.
  ASSERT_TRUE(ChangeWithNumericQueryAnswered(sim::Fault::Cme(14)));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"AT+COPS=3,2,\"\"", "AT+COPS?", "AT+CREG?"}));
  EXPECT_EQ(CardFormat(), 2);
  // Meanwhile the operator is read (a pane's get, or the status data): digits come back.
  QueueOperatorGet();
  ASSERT_TRUE(link_.PumpUntilIdle());
  TakeOperator("26201", 2);
  EXPECT_EQ(info_.OperatorName(), "SimNet");
  EXPECT_EQ(info_.OperatorText(), "SimNet");
  EXPECT_EQ(Lines(), std::vector<std::string>{"AT+COPS?"}) << "no new queries for a numeric answer";
  EXPECT_EQ(owner_.refreshes, 0);
  // The retry finishes the numeric query and switches the card back.
  CDalDataMgr::RetryDeferred();
  ASSERT_TRUE(link_.PumpUntilIdle());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"AT+COPS?", "AT+COPS=3,0,\"\""}));
  EXPECT_EQ(CardFormat(), 0);
  EXPECT_EQ(info_.MccMncText(), "26201");
  EXPECT_EQ(info_.OperatorText(), "SimNet");
  EXPECT_EQ(owner_.refreshes, 1);
}

TEST_F(NetworkInfoOnCard, APendingQueryIsNotAskedTwice) {
  // The numeric code is being asked (the document found it empty): a new operator adds
  // only the location area query.
  info_.UpdateMccMnc();
  TakeOperator("SimNet");
  ASSERT_TRUE(link_.PumpUntilIdle());
  EXPECT_EQ(Lines(), kChangeLines);
  EXPECT_EQ(owner_.refreshes, 1);

  // The location area is being asked: a new operator adds only the numeric query.
  info_.UpdateLac();
  TakeOperator("Other Net");
  ASSERT_TRUE(link_.PumpUntilIdle());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"AT+CREG?", "AT+COPS=3,2,\"\"", "AT+COPS?", "AT+COPS=3,0,\"\""}));
  EXPECT_EQ(owner_.refreshes, 2);
}

}  // namespace
