// The main frame's status bar in a plain frame: its panes, no size grip, the icon pane's
// picture from the program's own table, and the indicators.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/statbmp.h>

#include "tests/ui/gui_test_env.h"
#include "ui/icon_status_bar.h"

namespace {

using ui::CIconStatusBar;

// Runs the status bar inside a live frame and reads the effect of each call back from the pane
// texts, pane widths and child windows. The fixture builds and shows the frame before a test and
// pumps events, so sizes are settled when the test starts. The icon pane's picture is a static
// bitmap among the bar's children, so the tests look for a shown child, not for pane text. The
// frame is destroyed in the fixture's destructor body, while the resources member is still alive.
class StatusBarTest : public testing::Test {
 protected:
  StatusBarTest() {
    frame_ = new wxFrame(nullptr, wxID_ANY, "Kallivo", wxDefaultPosition, wxSize(420, 120));
    bar_ = ui::CreateIconStatusBar(frame_);
    frame_->Show();
    uitest::Pump();
  }
  ~StatusBarTest() override {
    // Destroying a top-level window is deferred by wxWidgets, so the events are pumped once more
    // to let it go before the next test builds its own.
    frame_->Destroy();
    uitest::Pump();
  }
  // The icon pane's picture, when it shows.
  wxStaticBitmap* ShownIcon() const {
    for (wxWindow* child : bar_->GetChildren())
      if (auto* icon = dynamic_cast<wxStaticBitmap*>(child); icon && icon->IsShown()) return icon;
    return nullptr;
  }

  uitest::ShippedResources resources_;
  wxFrame* frame_ = nullptr;
  CIconStatusBar* bar_ = nullptr;
};

TEST_F(StatusBarTest, SixPanesWithTheIconPaneAndNoSizeGrip) {
  EXPECT_EQ(frame_->GetStatusBar(), bar_);
  EXPECT_FALSE(bar_->HasFlag(wxSTB_SIZEGRIP));
  ASSERT_EQ(bar_->GetFieldsCount(), 6);
  EXPECT_EQ(bar_->GetStatusWidth(CIconStatusBar::kIconPane), 16);
  EXPECT_TRUE(bar_->GetStatusText(CIconStatusBar::kIconPane).empty());
  // The loop relies on the pane constants from caps to scroll being consecutive.
  for (int pane = CIconStatusBar::kCapsPane; pane <= CIconStatusBar::kScrollPane; ++pane)
    EXPECT_GT(bar_->GetStatusWidth(pane), 0) << pane;

  bar_->SetOverwrite(true);
  EXPECT_EQ(bar_->GetStatusText(CIconStatusBar::kOverwritePane), "OVR");
  bar_->SetOverwrite(false);
  EXPECT_TRUE(bar_->GetStatusText(CIconStatusBar::kOverwritePane).empty());
}

TEST_F(StatusBarTest, ThePaneIconComesAndGoes) {
  bar_->SetPaneIcon(226);
  wxStaticBitmap* icon = ShownIcon();
  ASSERT_NE(icon, nullptr) << "icon 226 is in the program's own table";
  wxRect pane;
  ASSERT_TRUE(bar_->GetFieldRect(CIconStatusBar::kIconPane, pane));
  // Only the top left corner is held to the pane; the far edge is not compared.
  EXPECT_TRUE(pane.Contains(icon->GetRect().GetTopLeft())) << "inside the icon pane " << pane.x << "," << pane.y
                                                          << " " << pane.width << "x" << pane.height;
  EXPECT_EQ(icon->GetSize(), wxSize(16, 16));

  bar_->SetStatusText("Ready", CIconStatusBar::kMessagePane);
  bar_->SetOverwrite(true);
  uitest::Pump();
  uitest::Screenshot(frame_, "status_bar");

  // Id 0 takes the picture away. Id 199 shows nothing either, yet PaneIconId still reports it, so
  // the stored id alone does not tell whether a picture is visible.
  bar_->SetPaneIcon(0);
  EXPECT_EQ(ShownIcon(), nullptr);
  bar_->SetPaneIcon(199);  // a library icon, not in the program's table
  EXPECT_EQ(ShownIcon(), nullptr);
  EXPECT_EQ(bar_->PaneIconId(), 199u);
}

}  // namespace
