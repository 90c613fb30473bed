// The main frame end to end on the simulated card: the program's own parts (the frame, the
// document and the maker's modem link through the real DAL), the frame timers on the manual
// clock, and the frame's own PIN prompt typed by the test. The start-up time to READY is
// printed.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <fstream>
#include <functional>
#include <memory>

#include "common/modem_config.h"
#include "common/options.h"
#include "document/gui_doc.h"
#include "document/gui_doc_maker.h"
#include "document/main_window.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/timers.h"
#include "sim/card.h"
#include "sim/card_devices.h"
#include "tests/document/modem_link_fixture.h"
#include "tests/ui/gui_test_env.h"
#include "tests/ui/frame_on_card_bench.h"
#include "tests/ui/main_frame_fixture.h"
#include "ui/gui_command_line.h"
#include "ui/command_ids.h"
#include "ui/main_frame_layout.h"
#include "ui/modal_loop.h"
#include "ui/status_view.h"
#include "ui/tray_backend.h"
#include "ui/wx_text.h"

namespace {

constexpr const char* kPin = "9468";

class MainFrameOnCard : public uitest::FrameOnCardBench {
 protected:
  MainFrameOnCard() {
    Configure("[Default]\r\nTitle=Kallivo\r\nName=RV40 GPRS Card\r\nDriverInterface=qorww_CTRL0\r\n"
              "DriverLegacyInterface=qorww_CTRL0\r\nFirmware=Firmware\\R2B00.img\r\nCardType=3\r\n"
              "[RV40 GPRS Card]\r\nTitle=Kallivo RV40\r\nAdapter=Quillon Wireless WAN Adapter\r\n");
  }

  // What the application's pump does with the re-open request: a new document that waits
  // for the card in the background.
  void Reopen() {
    reopenRequest_ = false;
    doc_->SaveModified();
    frame_->Hide();
    frame_->SetDocument(nullptr);
    doc_.reset();
    doc_ = std::make_unique<CGuiDoc>(*frame_, maker_, config_, false);
    frame_->SetDocument(doc_.get());
    ASSERT_TRUE(frame_->StartCard(true));
  }
};

TEST_F(MainFrameOnCard, StartsAsksForThePinReachesReadyAndShowsTheStatusView) {
  uitest::WizardCloser wizards;  // nothing is stored: the frame offers its wizard
  ASSERT_EQ(devices_.Result(), platform::ERROR_SUCCESS);
  {
    auto lock = card_->Lock();
    sim::CardState& state = card_->State();
    state.sim.pinEnabled = true;
    state.sim.pinVerified = false;
    state.sim.pin = kPin;
    state.cfun = 4;
  }
  OpenFrame();

  // The user types the PIN into the frame's prompt once it is open.
  int prompts = 0;
  wxTimer typist;
  typist.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const auto& open = ui::OpenModalDialogs();
    if (open.empty() || !open.back()->IsShown()) return;
    wxDialog* dialog = open.back();
    for (wxWindow* child : dialog->GetChildren())
      if (auto* edit = dynamic_cast<wxTextCtrl*>(child)) {
        ++prompts;
        uitest::Screenshot(dialog, "main_frame_pin_prompt");
        edit->SetValue(kPin);
        uitest::Click(*dialog, IDOK);
        return;
      }
  });
  typist.Start(50);

  const StartupTimer timer(clock_.get());
  ASSERT_TRUE(frame_->StartCard(false));
  ASSERT_TRUE(RunUntil([&] { return frame_->ReadyOnce() || doc_->IsTerminated(); }))
      << "state " << doc_->GetState();
  typist.Stop();
  ASSERT_TRUE(frame_->ReadyOnce()) << "state " << doc_->GetState();
  timer.Print("Start-up to READY on the simulated card", ", with the 2 s hold");

  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(doc_->GetState(), GUIDOC_READY);
  EXPECT_TRUE(frame_->IsShown());
  EXPECT_TRUE(frame_->IsStatusViewActive());
  // The card's model as this test configured it: its title, and no WLAN (the status form
  // without the WLAN panel, the plain main bar).
  EXPECT_EQ(ui::FromWx(frame_->GetTitle()).rfind("Kallivo RV40 - ", 0), 0u) << frame_->GetTitle();
  EXPECT_EQ(ui::StatusView::DialogId(), 115u);
  EXPECT_EQ(frame_->MainToolBarId(), ui::kMainToolBar);
  EXPECT_EQ(frame_->Splash(), nullptr);
  EXPECT_TRUE(frame_->boxes.empty()) << frame_->boxes.front();
  {
    auto lock = card_->Lock();
    EXPECT_TRUE(card_->State().sim.pinVerified);
  }
  uitest::Screenshot(frame_, "main_frame_ready");
}

TEST_F(MainFrameOnCard, CardPulledAndPluggedInAgainIsOpenedAgain) {
  uitest::WizardCloser wizards;  // nothing is stored: the frame offers its wizard
  ASSERT_EQ(devices_.Result(), platform::ERROR_SUCCESS);
  {
    auto lock = card_->Lock();
    card_->State().sim.pinEnabled = false;
  }
  options_.AllowBackground = 1;
  options_.HideTrayInBackground = 0;
  OpenFrame();
  frame_->showBoxes = true;  // the removal's fatal exit runs as it does in the program
  ASSERT_TRUE(frame_->StartCard(false));
  ASSERT_TRUE(RunUntil([&] { return frame_->ReadyOnce() || doc_->IsTerminated(); })) << doc_->GetState();
  ASSERT_EQ(doc_->GetState(), GUIDOC_READY);
  ASSERT_TRUE(frame_->IsShown());
  const wxString readyTitle = frame_->GetTitle();

  card_->Pull();
  ASSERT_TRUE(RunUntil([&] { return reopenRequest_ || finalCloses_ != 0; })) << "state " << doc_->GetState();
  EXPECT_EQ(finalCloses_, 0) << "state " << doc_->GetState();
  ASSERT_TRUE(reopenRequest_);
  Reopen();
  EXPECT_EQ(doc_->GetState(), GUIDOC_WAIT_CARD);
  EXPECT_EQ(frame_->GetTitle(), "Background");
  EXPECT_FALSE(frame_->IsShown());
  EXPECT_EQ(frame_->ActiveViewKind(), ui::MainView::kNone) << "the views went with the document";

  // The card back: once it is ready the status view is made again for the new document,
  // and the window that waited hidden comes back by itself when there is no tray to open it
  // from (the virtual display has none).
  const bool shownAgain = !ui::IsTrayAvailable();
  card_->Plug();
  const auto windowBack = [&] {
    return doc_->GetState() == GUIDOC_READY && frame_->IsStatusViewActive() && frame_->IsShown() == shownAgain;
  };
  ASSERT_TRUE(RunUntil([&] { return windowBack() || doc_->IsTerminated() || finalCloses_ != 0; }))
      << "state " << doc_->GetState() << ", shown " << frame_->IsShown() << ", view "
      << static_cast<int>(frame_->ActiveViewKind());
  ASSERT_TRUE(windowBack()) << "state " << doc_->GetState();
  ASSERT_NE(frame_->ActiveViewWindow(), nullptr);
  EXPECT_TRUE(frame_->ActiveViewWindow()->IsShown());
  EXPECT_EQ(frame_->GetTitle(), readyTitle);
  EXPECT_EQ(frame_->Splash(), nullptr);
  EXPECT_TRUE(frame_->CardPresent());
  EXPECT_EQ(finalCloses_, 0);
  uitest::Screenshot(frame_, "main_frame_card_plugged_again");
}

// With WLAN: the status view takes the form with the WLAN panel, the WLAN radio item
// follows the radio item and the main bar is the WLAN one.
TEST_F(MainFrameOnCard, WithWlanTheStatusFormHasItsPanelAndTheRadioItemsFollowEachOther) {
  uitest::WizardCloser wizards;  // nothing is stored: the frame offers its wizard
  Configure("[Default]\r\nTitle=Kallivo\r\nName=RV40 GPRS Card\r\nDriverInterface=qorww_CTRL0\r\n"
            "DriverLegacyInterface=qorww_CTRL0\r\nSupportWireless=1\r\nSupportSimToolkit=0\r\n"
            "[RV40 GPRS Card]\r\nAdapter=Quillon Wireless WAN Adapter\r\nSupportWireless=1\r\nSupportSimToolkit=0\r\n");
  struct LayoutReset {
    ~LayoutReset() { ui::StatusView::SelectLayout(false); }
  } layoutReset;
  {
    auto lock = card_->Lock();
    card_->State().sim.pinEnabled = false;
  }
  OpenFrame();
  ASSERT_TRUE(frame_->StartCard(false));
  ASSERT_TRUE(RunUntil([&] { return frame_->ReadyOnce() || doc_->IsTerminated(); })) << doc_->GetState();
  EXPECT_EQ(ui::StatusView::DialogId(), 275u);
  wxMenu* file = frame_->GetMenuBar()->GetMenu(0);
  ASSERT_GE(file->GetMenuItemCount(), 2u);
  EXPECT_EQ(file->FindItemByPosition(0)->GetId(), ui::ToWxCommandId(32844));
  EXPECT_EQ(file->FindItemByPosition(1)->GetId(), ui::ToWxCommandId(32973));
  EXPECT_EQ(frame_->MainToolBarId(), ui::kMainToolBarWlan);
}

}  // namespace
