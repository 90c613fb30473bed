// The usage summary: its texts as window-free functions, and the dialog over the document
// with its usage records in a temporary user hive, the recording parts standing in for the
// running connection, on a manual clock.
#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <string>

#include "common/modem_config.h"
#include "document/gui_doc.h"
#include "platform/app_profile.h"
#include "platform/clock.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/platform/registry_test_util.h"
#include "tests/platform/temp_folder.h"
#include "tests/ui/gui_test_env.h"
#include "ui/dlg_usage_summary.h"
#include "ui/wx_text.h"

namespace {

constexpr int32_t kLoadTime = 1700000000;  // 2023/11/14 22:13:20 UTC

// Local time is UTC, and the C locale, while it lives (the zone is read again after).
class UtcZone {
 public:
  // The members are initialised before this body runs, so TZ already says UTC0 when the C library
  // reads it here.
  UtcZone() { ::tzset(); }
  ~UtcZone() {
    // TZ has to be put back before tzset reads it again. As a plain member the override would end
    // only after this body, and later tests would go on in UTC; that is why tz_ is held by
    // pointer.
    tz_.reset();
    ::tzset();
  }

 private:
  std::unique_ptr<testutil::ScopedEnv> tz_ = std::make_unique<testutil::ScopedEnv>("TZ", "UTC0");
  testutil::ScopedEnv all_{"LC_ALL", "C"};
};

TEST(UsageSummaryTexts, DurationsBytesPacketsAndDates) {
  UtcZone utc;
  // Hours are the largest unit, with no days split off: 4294967295 is 1193046 * 3600 + 28 * 60 +
  // 15. The third row, 4320061 seconds, would be 4320061000 ms, more than 32 bits hold.
  const struct {
    uint32_t seconds;
    const char* text;
  } durations[] = {
      {0, "0 sec"},
      {3725, "1 hr 2 min 5 sec"},
      {50u * 86400u + 61u, "1200 hr 1 min 1 sec"},  // above 49.7 days in milliseconds
      {0xFFFFFFFFu, "1193046 hr 28 min 15 sec"},
  };
  for (const auto& d : durations) EXPECT_EQ(ui::UsageDurationText(d.seconds), d.text) << d.seconds;

  EXPECT_EQ(ui::UsageBytesText(532), "532 bytes");
  EXPECT_EQ(ui::UsageBytesText(3000000000u), "2.79 GB") << "above 2^31 the count stays unsigned";
  // 4294967295 / 2^30 is just under 4, so the text shows that digits are cut off, not rounded up
  // to 4.00.
  EXPECT_EQ(ui::UsageBytesText(0xFFFFFFFFu), "3.99 GB");
  EXPECT_EQ(ui::UsagePacketsText(3000000000u, "Packets"), "3000000000 Packets");

  EXPECT_EQ(ui::UsageResetText(kLoadTime), "2023/11/14 22:13:20");
  EXPECT_EQ(ui::UsageResetText(0), "1970/01/01 00:00:00");

  // The column gets what the others leave, 600 - 430 = 170. Below, 300 - 430 is negative, so the
  // minimum of 120 stands.
  EXPECT_EQ(ui::LastResetColumnWidth(600, 430, 120), 170);
  EXPECT_EQ(ui::LastResetColumnWidth(300, 430, 120), 120) << "a narrow list keeps room for the date";
}

class UsageSummaryTest : public testing::Test {
 protected:
  UsageSummaryTest() {
    platform::SetProfileRegistryKey("Quillon", "Kallivo");
    clock_->SetWallTime(platform::WallTime(std::chrono::seconds(kLoadTime)));
    config_.Title = "Kallivo";
    maker_.wirelessUsage = true;
  }
  ~UsageSummaryTest() override {
    // The document goes while the registry key is still set. Left to the member destructors, it
    // would outlive the key cleared on the next line.
    doc_.reset();
    platform::SetProfileRegistryKey("", "");
  }
  // The document is built only on request, so that a test can first store counters and set the
  // flags in config_. A second call would destroy the first document and leave earlier references
  // to it dangling.
  CGuiDoc& Make() {
    doc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
    return *doc_;
  }
  // The running connection's statistics, taken over by the document's refresh.
  void Running(uint32_t sent, uint32_t received, uint32_t ms) {
    // The slots are sent, received and milliseconds, as totals of the connection so far and not as
    // increments: 1000 followed by 3000 means 2000 more were sent.
    maker_.link->stats[0] = sent;
    maker_.link->stats[1] = received;
    maker_.link->stats[2] = ms;
    doc_->UpdateUsage();
  }
  static std::string Cell(wxListCtrl& list, int row, int column) { return ui::FromWx(list.GetItemText(row, column)); }
  static wxListCtrl& List(wxDialog& d) {
    return *dynamic_cast<wxListCtrl*>(d.FindWindow(ui::DlgUsageSummary::IDC_USAGE_LIST));
  }

  UtcZone utc_;
  uitest::ShippedResources resources_;
  regtest::TempRegistryHome home_;
  platform::ScopedManualClock clock_;
  CModemConfig config_;
  doctest::FakeGuiDocUi ui_;
  doctest::FakeGuiDocMaker maker_;
  // Null until Make is called, so Running may only follow it.
  std::unique_ptr<CGuiDoc> doc_;
};

TEST_F(UsageSummaryTest, RowsByConfigurationWithTheStoredCounters) {
  // GPRS above 2^31 bytes and 49.7 days, with no LastReset stored (the time of loading).
  platform::WriteProfileInt("Usage\\GPRS", "Tx", static_cast<int>(3000000000u));
  platform::WriteProfileInt("Usage\\GPRS", "Rx", 1340);
  platform::WriteProfileInt("Usage\\GPRS", "Duration", 50 * 86400 + 61);
  platform::WriteProfileInt("Usage\\CSD", "Duration", 125);
  platform::WriteProfileInt("Usage\\CSD", "LastReset", 1600000000);
  // The profile takes an int, so this is stored as -1294967296; the same 32 bits read as unsigned
  // give 3000000000 again.
  platform::WriteProfileInt("Usage\\WLAN", "Tx", static_cast<int>(3000000000u));
  platform::WriteProfileInt("Usage\\WLAN", "Rx", 12);
  config_.SupportCSD = true;
  config_.SupportHSCSD = false;
  config_.SupportWireless = true;
  CGuiDoc& doc = Make();
  clock_->Advance(std::chrono::seconds(3600));  // the dialog opens later: the loading time stays

  ui::DlgUsageSummary dialog(nullptr, doc);
  ASSERT_TRUE(dialog.IsOk());
  uitest::RunModalWith(dialog, [&](wxDialog& d) {
    EXPECT_EQ(d.GetTitle(), "Kallivo - Usage Summary");
    wxListCtrl& list = List(d);
    ASSERT_EQ(list.GetColumnCount(), 5);
    const char* headers[] = {"", "Duration", "Sent", "Received", "Last Reset"};
    for (int c = 0; c < 5; ++c) {
      wxListItem column;
      // The mask tells GetColumn which fields to fill in; only the text is wanted.
      column.SetMask(wxLIST_MASK_TEXT);
      list.GetColumn(c, column);
      EXPECT_EQ(ui::FromWx(column.GetText()), headers[c]);
    }
    EXPECT_EQ(list.GetColumnWidth(0), 110);
    EXPECT_GT(list.GetColumnWidth(4), 0);
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(Cell(list, 0, 0), "GPRS");
    EXPECT_EQ(Cell(list, 0, 1), "1200 hr 1 min 1 sec");
    EXPECT_EQ(Cell(list, 0, 2), "2.79 GB");
    // 1340 / 1024 is 1.308..., cut to 1.30 where rounding would give 1.31.
    EXPECT_EQ(Cell(list, 0, 3), "1.30 KB");
    EXPECT_EQ(Cell(list, 0, 4), "2023/11/14 22:13:20");
    EXPECT_EQ(Cell(list, 1, 0), "CSD") << "the HSCSD wording goes without HSCSD";
    EXPECT_EQ(Cell(list, 1, 1), "2 min 5 sec");
    // No Tx was stored for CSD, and a missing counter counts as zero.
    EXPECT_EQ(Cell(list, 1, 2), "0 bytes");
    EXPECT_EQ(Cell(list, 1, 4), "2020/09/13 12:26:40");
    EXPECT_EQ(Cell(list, 2, 0), "802.11 WLAN");
    // WLAN has no duration to show, so the cell is blank and not "0 sec".
    EXPECT_EQ(Cell(list, 2, 1), "");
    EXPECT_EQ(Cell(list, 2, 2), "3000000000 Packets");
    EXPECT_EQ(Cell(list, 2, 3), "12 Packets");
    EXPECT_EQ(Cell(list, 2, 4), "2023/11/14 22:13:20");
    for (int c = 0; c < 5; ++c)
      for (int row = 0; row < 3; ++row)
        EXPECT_LT(list.GetTextExtent(list.GetItemText(row, c)).x, list.GetColumnWidth(c)) << "cut: " << row << "," << c;
    uitest::Screenshot(&d, "dlg_usage_summary");
    uitest::Click(d, IDOK);
  });
}

// One row without CSD and WLAN; in a list too narrow for the columns, the Last Reset
// column keeps room for its date.
TEST_F(UsageSummaryTest, WithoutCsdAndWlanOnlyGprsAndANarrowListKeepsTheDate) {
  // Stored as -1, which has to come back as 4294967295 seconds, the longest duration a record can
  // hold.
  platform::WriteProfileInt("Usage\\GPRS", "Duration", static_cast<int>(0xFFFFFFFFu));
  CGuiDoc& doc = Make();
  ui::DlgUsageSummary dialog(nullptr, doc);
  uitest::RunModalWith(dialog, [&](wxDialog& d) {
    wxListCtrl& list = List(d);
    EXPECT_EQ(list.GetItemCount(), 1);
    // A row that is not in the list has the index -1, so it must be checked before it is used with
    // the list.
    EXPECT_EQ(dialog.CsdRow(), -1);
    EXPECT_EQ(dialog.WlanRow(), -1);
    EXPECT_EQ(Cell(list, 0, 1), "1193046 hr 28 min 15 sec");
    EXPECT_GT(list.GetColumnWidth(1), list.GetTextExtent(list.GetItemText(0, 1)).x) << "the column grew to its text";
    list.SetSize(wxSize(250, list.GetSize().y));
    // Nothing is selected, so this click clears no counter; it refreshes the list at its new
    // width.
    uitest::Click(d, ui::DlgUsageSummary::IDC_RESET);
    EXPECT_GT(list.GetColumnWidth(4), list.GetTextExtent("2023/11/14 22:13:20").x);
    uitest::Click(d, IDOK);
  });
}

// Reset while connected over GPRS: the row shows zero and counts up from there; the
// rows not selected keep their counts, and Reset without a selection only refreshes.
TEST_F(UsageSummaryTest, ResetClearsTheSelectedRowsAlsoWhileConnected) {
  platform::WriteProfileInt("Usage\\GPRS", "Tx", 70000);
  platform::WriteProfileInt("Usage\\WLAN", "Rx", 40);
  platform::WriteProfileInt("Usage\\CSD", "Tx", 900);
  config_.SupportCSD = true;
  config_.SupportWireless = true;
  CGuiDoc& doc = Make();
  doc.SetConnectionType(0);
  doc.SetConnectionState(1);
  Running(1000, 500, 10000);

  ui::DlgUsageSummary dialog(nullptr, doc);
  uitest::RunModalWith(dialog, [&](wxDialog& d) {
    wxListCtrl& list = List(d);
    // 70000 stored and 1000 running make 71000 bytes, and 71000 / 1024 is 69.33...
    EXPECT_EQ(Cell(list, dialog.GprsRow(), 2), "69.3 KB") << "the stored count and the running one";
    // Moves the clock so that the time of the reset, 22:14:20, can be told from the loading time.
    clock_->Advance(std::chrono::seconds(60));
    list.SetItemState(dialog.GprsRow(), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list.SetItemState(dialog.WlanRow(), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    uitest::Click(d, ui::DlgUsageSummary::IDC_RESET);
    // Reset also drops the selection; the second click below relies on that to be a mere refresh.
    EXPECT_EQ(list.GetSelectedItemCount(), 0);
    EXPECT_EQ(Cell(list, dialog.GprsRow(), 1), "0 sec");
    EXPECT_EQ(Cell(list, dialog.GprsRow(), 2), "0 bytes");
    EXPECT_EQ(Cell(list, dialog.GprsRow(), 4), "2023/11/14 22:14:20");
    EXPECT_EQ(Cell(list, dialog.WlanRow(), 3), "0 Packets");
    EXPECT_EQ(Cell(list, dialog.CsdRow(), 2), "900 bytes") << "a row not selected keeps its counts";

    // The totals at the reset, 1000, 500 and 10 s, are now the base: 3000 - 1000 = 2000 bytes or
    // 1.95 KB, 800 - 500 = 300 bytes, and 25 - 10 = 15 s.
    Running(3000, 800, 25000);
    uitest::Click(d, ui::DlgUsageSummary::IDC_RESET);  // nothing selected: a refresh
    EXPECT_EQ(Cell(list, dialog.GprsRow(), 1), "15 sec");
    EXPECT_EQ(Cell(list, dialog.GprsRow(), 2), "1.95 KB");
    EXPECT_EQ(Cell(list, dialog.GprsRow(), 3), "300 bytes");
    EXPECT_EQ(Cell(list, dialog.CsdRow(), 2), "900 bytes");
    uitest::Click(d, IDOK);
  });
  doc.SetConnectionState(0);
  // The ended session goes into the record. Neither the 70000 from before nor the first 1000 of
  // this connection may come back, which leaves 3000 - 1000.
  doc.AddSessionToUsage();
  CUsageRecord gprs;
  ASSERT_TRUE(doc.GetUsage(0, &gprs));
  EXPECT_EQ(gprs.Tx, 2000u) << "once the connection ends only what followed the reset stays";
}

}  // namespace
