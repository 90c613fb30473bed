// Usage records in a temporary user hive on a manual clock, and the document's accounting
// over the recording parts (the link reports the running connection's statistics).
#include "document/usage_record.h"

#include <gtest/gtest.h>

#include <chrono>

#include "common/modem_config.h"
#include "document/gui_doc.h"
#include "platform/app_profile.h"
#include "platform/clock.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/platform/registry_test_util.h"

namespace {

constexpr int32_t kLoadTime = 1700000000;

class UsageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetProfileRegistryKey("Quillon", "Kallivo");
    clock_->SetWallTime(platform::WallTime(std::chrono::seconds(kLoadTime)));
  }
  void TearDown() override {
    doc_.reset();
    platform::SetProfileRegistryKey("", "");
  }
  CGuiDoc& Make() {
    doc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
    return *doc_;
  }
  // The running connection's statistics, taken over by the next refresh.
  void Running(uint32_t sent, uint32_t received, uint32_t ms) {
    maker_.link->stats[0] = sent;
    maker_.link->stats[1] = received;
    maker_.link->stats[2] = ms;
    doc_->UpdateUsage();
  }
  static unsigned Stored(const char* section, const char* entry) {
    return platform::GetProfileInt(section, entry, 12345);
  }

  regtest::TempRegistryHome home_;
  platform::ScopedManualClock clock_;
  CModemConfig config_;
  doctest::FakeGuiDocUi ui_;
  doctest::FakeGuiDocMaker maker_;
  std::unique_ptr<CGuiDoc> doc_;
};

}  // namespace

TEST_F(UsageTest, RecordLoadsDefaultsAndSavesOnlyWithASection) {
  CUsageRecord unnamed;
  unnamed.Tx = 5;
  unnamed.Save();
  unnamed.Load();
  EXPECT_EQ(unnamed.Tx, 5u);
  EXPECT_EQ(unnamed.LastReset, 0);

  CUsageRecord r;
  r.SetName("GPRS");
  EXPECT_EQ(r.Section(), "Usage\\GPRS");
  r.Load();
  EXPECT_EQ(r.Tx, 0u);
  EXPECT_EQ(r.Rx, 0u);
  EXPECT_EQ(r.Duration, 0u);
  EXPECT_EQ(r.LastReset, kLoadTime);

  r.Tx = 0xFFFFFFF0u;
  r.Rx = 7;
  r.Duration = 60;
  r.LastReset = 1600000000;
  r.Save();
  EXPECT_EQ(Stored("Usage\\GPRS", "Tx"), 0xFFFFFFF0u);
  CUsageRecord again;
  again.SetName("GPRS");
  again.Load();
  EXPECT_EQ(again.Tx, 0xFFFFFFF0u);
  EXPECT_EQ(again.Rx, 7u);
  EXPECT_EQ(again.Duration, 60u);
  EXPECT_EQ(again.LastReset, 1600000000);

  clock_->Advance(std::chrono::seconds(100));
  again.Reset();
  EXPECT_EQ(again.Tx + again.Rx + again.Duration, 0u);
  EXPECT_EQ(again.LastReset, kLoadTime + 100);
}

// The document names and loads its records and the WLAN object's; a connection ending
// adds its final totals (wrapping, whole seconds) to the record of its type.
TEST_F(UsageTest, AFinishedConnectionAddsToItsTypesRecord) {
  platform::WriteProfileInt("Usage\\GPRS", "Tx", static_cast<int>(0xFFFFFF00u));
  platform::WriteProfileInt("Usage\\WLAN", "Rx", 9);
  maker_.wirelessUsage = true;
  CGuiDoc& doc = Make();
  ASSERT_EQ(maker_.wireless->usage->Section(), "Usage\\WLAN");
  EXPECT_EQ(maker_.wireless->usage->Rx, 9u);

  doc.SetConnectionType(0);
  doc.SetConnectionState(1);
  Running(0x200, 30, 1999);
  doc.SetConnectionState(0);
  doc.AddSessionToUsage();
  CUsageRecord gprs, csd;
  ASSERT_TRUE(doc.GetUsage(0, &gprs));
  EXPECT_EQ(gprs.Tx, 0x100u);
  EXPECT_EQ(gprs.Rx, 30u);
  EXPECT_EQ(gprs.Duration, 1u);
  ASSERT_TRUE(doc.GetUsage(1, &csd));
  EXPECT_EQ(csd.Tx + csd.Rx + csd.Duration, 0u);
  EXPECT_FALSE(doc.GetUsage(2, &csd));

  // A profile deleted or renamed meanwhile: the type remembered at connect time decides,
  // and a connection of no known type is counted nowhere.
  doc.SetConnectionType(1);
  Running(10, 20, 5000);
  doc.AddSessionToUsage();
  doc.SetConnectionType(7);
  doc.AddSessionToUsage();
  ASSERT_TRUE(doc.GetUsage(1, &csd));
  EXPECT_EQ(csd.Tx, 10u);
  EXPECT_EQ(csd.Duration, 5u);
  ASSERT_TRUE(doc.GetUsage(0, &gprs));
  EXPECT_EQ(gprs.Tx, 0x100u);

  doc_.reset();
  EXPECT_EQ(Stored("Usage\\GPRS", "Tx"), 0x100u);
  EXPECT_EQ(Stored("Usage\\CSD", "Rx"), 20u);
  EXPECT_EQ(Stored("Usage\\CSD", "LastReset"), static_cast<unsigned>(kLoadTime));
  EXPECT_EQ(Stored("Usage\\WLAN", "Rx"), 9u);
}

TEST_F(UsageTest, AResetDuringAConnectionCountsOnlyWhatFollows) {
  CGuiDoc& doc = Make();
  doc.SetConnectionType(0);
  doc.SetConnectionState(1);
  Running(1000, 500, 10000);
  clock_->Advance(std::chrono::seconds(10));
  doc.ResetUsage(0);
  CUsageRecord shown;
  ASSERT_TRUE(doc.GetUsage(0, &shown));  // the dialog shows the running part
  EXPECT_EQ(shown.Tx, 0u);
  EXPECT_EQ(shown.LastReset, kLoadTime + 10);
  Running(3000, 800, 25000);
  ASSERT_TRUE(doc.GetUsage(0, &shown));
  EXPECT_EQ(shown.Tx, 2000u);
  EXPECT_EQ(shown.Rx, 300u);
  EXPECT_EQ(shown.Duration, 15u);
  // A reset of the other type leaves the running connection alone.
  doc.ResetUsage(1);
  doc.SetConnectionState(0);
  doc.AddSessionToUsage();
  CUsageRecord after;
  ASSERT_TRUE(doc.GetUsage(0, &after));
  EXPECT_EQ(after.Tx, 2000u);
  EXPECT_EQ(after.Rx, 300u);
  EXPECT_EQ(after.Duration, 15u);
  ASSERT_TRUE(doc.GetUsage(1, &after));
  EXPECT_EQ(after.Tx, 0u);
}

TEST_F(UsageTest, EndingTheProgramWhileConnectedAddsTheSessionBeforeSaving) {
  CGuiDoc& doc = Make();
  doc.SetConnectionType(1);
  doc.SetConnectionState(1);
  Running(40, 50, 61500);
  doc_.reset();
  EXPECT_EQ(Stored("Usage\\CSD", "Tx"), 40u);
  EXPECT_EQ(Stored("Usage\\CSD", "Rx"), 50u);
  EXPECT_EQ(Stored("Usage\\CSD", "Duration"), 61u);
  EXPECT_EQ(Stored("Usage\\GPRS", "Tx"), 0u);
}

// The refresh takes the link's statistics (a failed query changes nothing), shows them in
// the status view and, while it is active, updates every view.
TEST_F(UsageTest, TheRefreshShowsTheStatisticsInTheStatusView) {
  CGuiDoc& doc = Make();
  Running(1, 2, 3);
  EXPECT_TRUE(ui_.calls.empty());
  EXPECT_EQ(doc.GetBytesSent(), 1u);
  maker_.link->statsResult = 1;
  ui_.hasStatusView = true;
  Running(9, 9, 9);
  EXPECT_EQ(doc.GetBytesReceived(), 2u);
  EXPECT_EQ(doc.GetDurationMs(), 3u);
  EXPECT_EQ(ui_.calls, (std::vector<std::string>{"StatusView.UpdateConnectionStats"}));
  EXPECT_TRUE(ui_.Posted().empty());
  ui_.statusViewActive = true;
  doc.UpdateUsage();
  ASSERT_EQ(ui_.Posted().size(), 1u);
}
