// The document's status refresh against the simulated card through the real DAL: the
// registration and signal changes that rv40sim's "reg" and "signal" commands make reach
// the coverage texts, the tray icon and the event log, and the registration reports that
// the card does not send are switched on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/event_log.h"
#include "common/modem_config.h"
#include "common/options.h"
#include "common/res_util.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "platform/clock.h"
#include "sim/card.h"
#include "tests/dal/pair_card.h"
#include "tests/document/card_lines.h"
#include "tests/document/dal_card_link.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/network_status_peer.h"
#include "tests/document/status_fixture.h"
#include "tests/platform/temp_folder.h"
#include "tests/shipped_resources.h"

using namespace doctest;

namespace {

constexpr const char* kCtrl = "qorww_CTRL0";

class StatusOnCard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(log_.Open("Card"));
    dal_test::UseTestDeviceMap();
    card_->SetRegistration(1, 1);
    ASSERT_EQ(link_.Open(kCtrl), DAL_OK);
    doc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
    CDalDataMgr::Init(&link_);  // the document's lists go to the card
    doc_->SetEventLog(&log_);
    doc_->SetOptions(&options_);
    NetworkStatusTestPeer::SetState(*doc_, GUIDOC_READY);
    card_->ClearReceived();
  }
  void TearDown() override { doc_.reset(); }
  void Refresh() {
    doc_->UpdateStatusFromCard();
    ASSERT_TRUE(link_.PumpUntilIdle());
  }
  // The coverage as the status view words it (string list 32882).
  std::string CoverageText() {
    std::vector<std::string> list;
    LoadStringList(32882, &list);
    const int coverage = doc_->GetCoverageState();
    return coverage >= 0 && static_cast<size_t>(coverage) < list.size() ? list[static_cast<size_t>(coverage)] : "-";
  }
  void Signal(int rssi) {  // as rv40sim's "signal RSSI"
    auto lock = card_->Lock();
    card_->State().network.rssi = rssi;
  }
  std::vector<std::string> LogLines() { return EventLogLinesSince(log_, &seen_); }
  // The command lines the card received since the last call.
  std::vector<std::string> Lines() {
    return doctest::TakeReceivedLines(*card_, kCtrl);
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  platform::ScopedManualClock clock_;
  e2e::ClockDriver clockDriver_{clock_.get()};
  sim::ScopedCard card_;
  testutil::TempFolder temp_;
  testutil::ScopedEnv tempEnv_{"TEMP", temp_.Path().c_str()};
  CEventLog log_;
  size_t seen_ = 0;
  CModemConfig config_;
  COptions options_;
  FakeGuiDocUi ui_;
  FakeGuiDocMaker maker_;
  DalCardLink link_{nullptr};  // closes the DAL after the document has gone
  std::unique_ptr<CGuiDoc> doc_;
  // Last: the texts are current from after the configuration is made until the test's end.
  testutil::ShippedResources texts_;
};

TEST_F(StatusOnCard, RegistrationAndSignalChangesReachTheTextsAndTheLog) {
  Refresh();
  const std::vector<std::string> first = Lines();
  EXPECT_TRUE(Has(first, "AT+CSCS=\"PCCP437\"")) << "the character set is not confirmed yet";
  EXPECT_TRUE(Has(first, "AT+CFUN?;+CSQ;+CREG?;+CGREG?;+COPS?"));
  EXPECT_EQ(CoverageText(), "GPRS");
  EXPECT_EQ(doc_->GetSignalBars(), 4);  // the card's RSSI 20
  EXPECT_EQ(doc_->GetOperatorName(), "SimNet");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Radio State       : 1",
                            "GSM Registration  : Home Network",
                            "GPRS Registration : Home Network",
                            "Network Operator  : SimNet",
                        }));
  EXPECT_EQ(ui_.calls.back(), "UpdateTrayTip 1 4 0 1 13 ");

  // "reg 5 0", "signal 3": roaming without GPRS, no bar. The card reports neither change
  // by itself, so the refresh also switches the reports on.
  card_->SetRegistration(5, 0);
  Signal(3);
  Refresh();
  const std::vector<std::string> second = Lines();
  EXPECT_TRUE(Has(second, "AT+CREG=2"));
  EXPECT_TRUE(Has(second, "AT+CGREG=1"));
  EXPECT_EQ(CoverageText(), "GSM");
  EXPECT_EQ(doc_->GetSignalBars(), 0);
  EXPECT_EQ(doc_->GetCoverageRegStatus(), 5);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "GSM Registration  : Roaming",
                            "GPRS Registration : No Service",
                        }));
  EXPECT_EQ(ui_.calls.back(), "UpdateTrayTip 1 0 1 5 13 ");

  // "reg 3 0", "signal 99": registration denied (no operator any more), the signal not
  // measurable.
  card_->SetRegistration(3, 0);
  Signal(99);
  Refresh();
  EXPECT_EQ(CoverageText(), "Registration Denied");
  EXPECT_EQ(doc_->GetSignalBars(), 0);
  EXPECT_EQ(doc_->GetOperatorName(), "");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"GSM Registration  : Denied", "Network Operator  : "}));
  EXPECT_FALSE(Has(Lines(), "AT+CREG=2")) << "the reports stay on";
}

}  // namespace
