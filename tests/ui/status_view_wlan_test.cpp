// The status view's WLAN panel against the simulated WLAN adapter, through the real radio
// control of the document: the three modes, an adapter that answers nothing, an empty
// list, Refresh with the scroll position kept, a failed list rebuild, the logo by SSID.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/folders.h"
#include "sim/wlan_adapter.h"
#include "dun/wlan/wireless_ui.h"
#include "tests/ui/card_doc_bench.h"
#include "ui/status_view.h"
#include "ui/status_view_logic.h"
#include "ui/status_view_wlan_logic.h"
#include "ui/wx_text.h"

namespace {

using ui::StatusView;
using Rows = std::vector<std::pair<std::string, int>>;

// Runs a real StatusView on the bench's document while wlan_ plays the adapter. A test shapes the
// adapter with Change, builds the view, and then reads labels, icons, tool areas and list rows
// back from it. Later adapter changes are followed by an explicit ShowWirelessState or
// ReevaluateWirelessState before the panel is checked again, and Snapshot tells what the view
// asked of the adapter.
class WlanPanelTest : public uitest::CardDocBench {
 protected:
  WlanPanelTest() {
    config_.SupportWireless = true;
    config_.WlanName = "Quillon 802.11";
    config_.WlanDeviceId = {"pci\\ven_7c5d&dev_d1c3", "pci\\ven_7c5d&dev_d1c9"};
  }
  // The layout choice is static and outlives the test, so TearDown switches it back. A failed
  // adapter start ends the test here, before any view exists.
  void SetUp() override {
    ASSERT_EQ(wlan_.Result(), platform::ERROR_SUCCESS);
    StatusView::SelectLayout(true);
  }
  // The order matters: wxWidgets defers the deletion of a destroyed frame, so events are pumped to
  // finish it and take the child view along before the document is released. Otherwise the view
  // could outlive the document it was built on. The frame is null when a test stopped before
  // creating one.
  void TearDown() override {
    if (frame_) frame_->Destroy();
    frame_ = nullptr;
    view_ = nullptr;
    uitest::Pump();
    gdoc_.reset();
    StatusView::SelectLayout(false);
  }

  // Set the adapter up before calling this, since OnInitialUpdate already fills the panel from it.
  // The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns
  // a value.
  StatusView* MakeView() {
    frame_ = new wxFrame(nullptr, wxID_ANY, "Kallivo");
    view_ = new StatusView(frame_, Doc());
    EXPECT_TRUE(view_->IsCreated());
    view_->OnInitialUpdate();
    frame_->Show();
    uitest::Pump();
    return view_;
  }

  std::string Label(int id) { return view_->ControlText(id); }
  // Reads the control's own visibility flag, not whether its parents are visible. The id must
  // belong to an existing control, as the result of FindWindow is used unchecked.
  bool Shown(int id) { return view_->FindWindow(id)->IsShown(); }
  bool Enabled(int id) { return view_->FindWindow(id)->IsEnabled(); }
  // Expected list rows for a set of access points, in the same order. Points with an empty SSID
  // are left out, and the second value is 5 for mode 0 and 2 for any other mode.
  static Rows RowsOf(const std::vector<sim::WlanAccessPoint>& points) {
    Rows rows;
    for (const auto& p : points)
      if (!p.ssid.empty()) rows.emplace_back(p.ssid, p.mode == 0 ? 5 : 2);
    return rows;
  }

  sim::WlanAdapter wlan_;
  // Neither pointer owns its window: wxWidgets deletes the frame and the frame deletes the view.
  wxFrame* frame_ = nullptr;
  StatusView* view_ = nullptr;
};

TEST_F(WlanPanelTest, JoinedShowsTheNetworkItsLinkAndPackets) {
  wlan_.Change([](sim::WlanState& s) {
    s.wepStatus = 0;  // WEP enabled
    s.rssi = -62;
  });
  MakeView();
  EXPECT_EQ(view_->WlanMode(), ui::kWlanModeJoined);
  EXPECT_FALSE(view_->IsWlanNotAssociated());
  EXPECT_EQ(view_->WlanLevel(), 4) << "-62 dBm";
  EXPECT_EQ(Label(ui::IDC_WLAN_NETWORK), "QuillonNet");
  EXPECT_EQ(Label(ui::IDC_WLAN_STATUS), "QuillonNet");
  EXPECT_EQ(Label(ui::IDC_WLAN_CONNECTION), "Connected at 11.0 Mbps");
  EXPECT_EQ(Label(ui::IDC_WLAN_SENT), "Sent: " + ui::FormatCount(1200) + " Packets");
  EXPECT_EQ(Label(ui::IDC_WLAN_RECEIVED), "Received: " + ui::FormatCount(3400) + " Packets");
  EXPECT_EQ(view_->IconOf(ui::IDC_WLAN_CONNECTED_ICON), ui::IDI_CONNECTED);
  EXPECT_EQ(view_->IconOf(ui::IDC_WLAN_WEP_ICON), ui::IDI_WEP);
  // Tool areas are addressed by fixed index: 5 signal picture, 6 logo, 7 WEP icon, 8 connection
  // icon. The hit test below returns the same numbers.
  const auto& areas = view_->ToolAreaList();
  EXPECT_EQ(areas[5].tip, "Signal Strength Indicator");
  EXPECT_EQ(areas[7].tip, "WEP encryption enabled");
  EXPECT_EQ(areas[8].tip, "Connected at 11.0 Mbps");
  EXPECT_EQ(areas[6].tip, "") << "no logo for the network";
  std::string tip;
  // One pixel inside the icon's corner avoids depending on whether the edge counts as a hit.
  const wxRect wep = view_->FindWindow(ui::IDC_WLAN_WEP_ICON)->GetRect();
  EXPECT_EQ(view_->OnToolHitTest(wep.GetPosition() + wxPoint(1, 1), &tip), 7);
  for (int id : {ui::IDC_WLAN_NETWORKS, ui::IDC_WLAN_NETWORKS_LABEL, ui::IDC_WLAN_REFRESH}) EXPECT_FALSE(Shown(id)) << id;
  EXPECT_EQ(ui::FromWx(view_->FindWindow(ui::IDC_WLAN_DISABLE)->GetLabel()), "Disable");
  EXPECT_TRUE(Enabled(ui::IDC_WLAN_DISABLE));
  uitest::Pump();
  uitest::Screenshot(frame_, "status_view_wlan_joined");

  // The radio off: picture 6, the text, no icons or tips, no list.
  uitest::Click(*view_, ui::IDC_WLAN_DISABLE);
  // The adapter records each radio setting it receives: 1 switches the radio off, 0 switches it on
  // again.
  EXPECT_EQ(wlan_.Snapshot().radioSets, (std::vector<uint32_t>{1u}));
  EXPECT_TRUE(view_->IsWlanRadioOff());
  EXPECT_EQ(ui::FromWx(view_->FindWindow(ui::IDC_WLAN_DISABLE)->GetLabel()), "Enable");
  // The click changes the radio and the button's label; the rest of the panel is checked only
  // after this redraw.
  view_->ShowWirelessState();
  EXPECT_EQ(view_->WlanMode(), ui::kWlanModeRadioOff);
  EXPECT_EQ(view_->WlanLevel(), 6);
  EXPECT_EQ(Label(ui::IDC_WLAN_NETWORK), "Radio disabled");
  EXPECT_EQ(Label(ui::IDC_WLAN_CONNECTION), "");
  EXPECT_EQ(Label(ui::IDC_WLAN_SENT), "");
  EXPECT_EQ(view_->IconOf(ui::IDC_WLAN_CONNECTED_ICON), 0u);
  EXPECT_EQ(view_->IconOf(ui::IDC_WLAN_WEP_ICON), 0u);
  // The adapter was set to WEP above, so the empty tip comes from the radio-off mode.
  EXPECT_EQ(view_->ToolAreaList()[7].tip, "");
  EXPECT_EQ(view_->ToolAreaList()[8].tip, "");
  EXPECT_EQ(view_->ToolAreaList()[5].tip, "Signal Strength Indicator");
  for (int id : {ui::IDC_WLAN_NETWORKS, ui::IDC_WLAN_NETWORKS_LABEL, ui::IDC_WLAN_REFRESH}) EXPECT_FALSE(Shown(id)) << id;
  uitest::Pump();
  uitest::Screenshot(frame_, "status_view_wlan_radio_off");

  // On again: not joined at once, so the networks in range are listed.
  wlan_.Change([](sim::WlanState& s) { s.associated = false; });
  uitest::Click(*view_, ui::IDC_WLAN_DISABLE);
  EXPECT_EQ(wlan_.Snapshot().radioSets.back(), 0u);
  EXPECT_EQ(ui_.timers.count(IDT_WLAN_RADIO), 1u) << "the radio control scans two seconds later";
  view_->ShowWirelessState();
  EXPECT_EQ(view_->WlanMode(), ui::kWlanModeSearching);
  // Networks are in range, so the line reads "Not Connected" and not "No Network Available".
  EXPECT_EQ(Label(ui::IDC_WLAN_STATUS), "Not Connected");
  EXPECT_EQ(view_->AccessPointRows(), RowsOf(sim::DefaultAccessPoints()));
  EXPECT_EQ(view_->ToolAreaList()[5].tip, "");
  for (int id : {ui::IDC_WLAN_NETWORKS, ui::IDC_WLAN_NETWORKS_LABEL, ui::IDC_WLAN_REFRESH}) EXPECT_TRUE(Shown(id)) << id;
  EXPECT_TRUE(Enabled(ui::IDC_WLAN_REFRESH));
  uitest::Pump();
  uitest::Screenshot(frame_, "status_view_wlan_searching");
}

TEST_F(WlanPanelTest, RefreshShowsUpdatingThenTheNewListAtTheSameScrollPosition) {
  wlan_.Change([](sim::WlanState& s) {
    s.associated = false;
    s.accessPoints = sim::AccessPointSeries(12);
  });
  MakeView();
  wxListCtrl* list = view_->AccessPointList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 12);
  wxRect row;
  ASSERT_TRUE(list->GetItemRect(0, row));
  // ScrollList takes pixels, so four row heights move the list by about four rows.
  list->ScrollList(0, 4 * row.height);
  uitest::Pump();
  const long top = list->GetTopItem();
  // Without a real scroll the final comparison of the top row would hold trivially at 0.
  ASSERT_GT(top, 0) << "the list scrolls";

  // Compared as a difference, because opening the view may already have scanned.
  const int scans = wlan_.Snapshot().scans;
  uitest::Click(*view_, ui::IDC_WLAN_REFRESH);
  EXPECT_EQ(wlan_.Snapshot().scans, scans + 1);
  ASSERT_EQ(ui_.timers.count(ui::kWlanStateTimerId), 1u);
  EXPECT_EQ(ui_.timers[ui::kWlanStateTimerId].intervalMs, 4000u);
  EXPECT_TRUE(view_->IsWlanScanPending());
  EXPECT_EQ(Label(ui::IDC_WLAN_STATUS), "Updating...");
  // The old rows go at once, and the disabled button keeps a second scan from being started while
  // this one runs.
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_FALSE(list->IsEnabled());
  EXPECT_FALSE(Enabled(ui::IDC_WLAN_REFRESH));
  // Other calls while the scan runs keep the Updating state.
  view_->ShowWirelessState();
  EXPECT_EQ(Label(ui::IDC_WLAN_STATUS), "Updating...");

  // Fourteen networks instead of twelve show that the refill comes from a new answer, and the list
  // stays long enough for the old scroll position to exist.
  wlan_.Change([](sim::WlanState& s) { s.accessPoints = sim::AccessPointSeries(14); });
  view_->ReevaluateWirelessState();  // the frame's timer fired
  EXPECT_FALSE(view_->IsWlanScanPending());
  EXPECT_TRUE(list->IsEnabled());
  EXPECT_TRUE(Enabled(ui::IDC_WLAN_REFRESH));
  EXPECT_EQ(view_->AccessPointRows(), RowsOf(sim::AccessPointSeries(14)));
  uitest::Pump();
  // The list was emptied in between, so its position had to be remembered across the scan.
  EXPECT_EQ(list->GetTopItem(), top);
}

TEST_F(WlanPanelTest, AFailedListRebuildKeepsTheRowsAndAnEmptyListSaysSo) {
  wlan_.Change([](sim::WlanState& s) { s.associated = false; });
  MakeView();
  const Rows before = view_->AccessPointRows();
  // With no rows to begin with, "kept" could not be told from "cleared".
  ASSERT_FALSE(before.empty());
  // The adapter's answer no longer reads: the rows on screen stay.
  wlan_.Change([](sim::WlanState& s) {
    s.listMoreDataCount = -1;
    s.listMoreDataSize = 1 << 20;
  });
  // Called directly for its result, then again through the normal redraw; neither path may touch
  // the rows.
  EXPECT_FALSE(view_->FillAccessPointList());
  view_->ShowWirelessState();
  EXPECT_EQ(view_->AccessPointRows(), before);
  // The status line agrees with the rows still on screen, not with the failed read.
  EXPECT_EQ(Label(ui::IDC_WLAN_STATUS), "Not Connected");

  // The list reads again but holds nothing. Unlike a failure, a successful empty answer does clear
  // the rows.
  wlan_.Change([](sim::WlanState& s) {
    s.listMoreDataCount = 0;
    s.accessPoints.clear();
  });
  view_->ShowWirelessState();
  EXPECT_TRUE(view_->AccessPointRows().empty());
  EXPECT_EQ(Label(ui::IDC_WLAN_STATUS), "No Network Available");
}

TEST_F(WlanPanelTest, AnAdapterThatAnswersNothingLeavesNoNetworkAndAnEmptyList) {
  wlan_.Change([](sim::WlanState& s) {
    s.associated = false;
    s.hangCount = -1;
  });
  frame_ = new wxFrame(nullptr, wxID_ANY, "Kallivo");
  // MakeView is not used because it calls OnInitialUpdate itself, and that call blocks until the
  // helper thread below moves the clock. The ASSERT comes before the thread starts, since
  // returning with an unjoined std::thread would terminate the program.
  view_ = new StatusView(frame_, Doc());
  ASSERT_TRUE(view_->IsCreated());
  // Every request waits its 5000 ms on the manual clock: a helper moves it on.
  std::atomic<bool> done{false};
  std::thread mover([&] {
    // The limit runs on the real clock, as the manual one stands still unless advanced.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < giveUp) {
      // Time moves only while someone is waiting, so no step is spent before a request has begun
      // its wait.
      if (clock_->Waiters() > 0) clock_->Advance(std::chrono::milliseconds(5000));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  view_->OnInitialUpdate();
  // Must precede join, or the helper would keep looping until its 60 seconds are up.
  done = true;
  mover.join();
  EXPECT_EQ(view_->WlanMode(), ui::kWlanModeSearching);
  EXPECT_EQ(Label(ui::IDC_WLAN_STATUS), "No Network Available");
  EXPECT_TRUE(view_->AccessPointRows().empty());
  EXPECT_EQ(view_->IconOf(ui::IDC_WLAN_CONNECTED_ICON), 0u);
}

// A missing adapter gives the same searching state as a closed one, but the radio button has
// nothing to act on and is disabled.
TEST_F(WlanPanelTest, AnAdapterThatIsMissingDisablesTheRadioButton) {
  wlan_.SetPresent(false);
  MakeView();
  EXPECT_EQ(view_->WlanMode(), ui::kWlanModeSearching);
  EXPECT_EQ(Label(ui::IDC_WLAN_STATUS), "No Network Available");
  EXPECT_FALSE(Enabled(ui::IDC_WLAN_DISABLE));
  EXPECT_TRUE(view_->AccessPointRows().empty());
}

TEST_F(WlanPanelTest, TheLogoIsFoundBySsidOnlyInTheLogosFolder) {
  std::filesystem::create_directories(prog_.Path() / "Logos");
  const std::filesystem::path picture = std::filesystem::path(QORWW_SOURCE_DIR) / "ui/res/pictures/connected_234.bmp";
  std::filesystem::copy_file(picture, prog_.Path() / "Logos" / "QuillonNet.bmp");
  // This picture lies one level above the Logos folder, so the path cases below name a file that
  // exists. A missing logo then means the name was refused, not that the file was absent.
  std::filesystem::copy_file(picture, prog_.Path() / "Outside.bmp");
  MakeView();
  EXPECT_TRUE(view_->IsWlanLogoShown());
  EXPECT_EQ(view_->ToolAreaList()[6].tip, "QuillonNet");

  struct Case {
    std::string ssid;
    std::string shown;
  };
  // The first three names would lead to Outside.bmp if joined to the folder; the second climbs
  // back through two levels. The fourth is 10 letters, a NUL and an "x", 12 bytes in all, and
  // would match QuillonNet.bmp if cut at the NUL. The last has a byte that is not valid UTF-8.
  const Case cases[] = {
      {"../Outside", "../Outside"},
      {"Logos/../../Outside", "Logos/../../Outside"},
      {"..\\Outside", "..\\Outside"},
      {std::string("QuillonNet\0x", 12), "QuillonNet\xEF\xBF\xBDx"},
      {"QuillonNet\xFF", "QuillonNet\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    wlan_.Change([&](sim::WlanState& s) { s.ssid = c.ssid; });
    view_->ShowWirelessState();
    EXPECT_FALSE(view_->IsWlanLogoShown());
    EXPECT_EQ(view_->ToolAreaList()[6].tip, "");
    EXPECT_EQ(Label(ui::IDC_WLAN_NETWORK), c.shown) << "the name is painted instead";
  }
  // The valid name brings the logo back, so an earlier refusal does not stick.
  wlan_.Change([](sim::WlanState& s) { s.ssid = "QuillonNet"; });
  view_->ShowWirelessState();
  EXPECT_TRUE(view_->IsWlanLogoShown());
  // Radio off: the logo goes with the network.
  uitest::Click(*view_, ui::IDC_WLAN_DISABLE);
  view_->ShowWirelessState();
  EXPECT_FALSE(view_->IsWlanLogoShown());
  EXPECT_EQ(view_->ToolAreaList()[6].tip, "");
}

}  // namespace
