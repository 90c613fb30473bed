// The main frame end to end on the simulated card: the program's own parts (the frame, the
// document and the maker's modem link through the real DAL), the frame timers on the manual
// clock, and the frame's own PIN prompt typed by the test. The start-up time to READY is
// printed.
#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

#include "common/modem_config.h"
#include "common/options.h"
#include "document/gui_doc.h"
#include "document/gui_doc_maker.h"
#include "document/main_window.h"
#include "platform/clock.h"
#include "platform/timers.h"
#include "sim/card.h"
#include "sim/card_devices.h"
#include "tests/document/modem_link_fixture.h"
#include "tests/ui/gui_test_env.h"
#include "tests/ui/main_frame_fixture.h"
#include "ui/gui_command_line.h"
#include "ui/modal_loop.h"

namespace {

constexpr const char* kPin = "9468";

class MainFrameOnCard : public linktest::LinkBench {
 protected:
  MainFrameOnCard() {
    // The shipped texts, with this test's program folder (modems.ini) afterwards.
    platform::SetProgramFolder(prog_.Path());
    Ini("[Default]\r\nTitle=Kallivo\r\nName=RV40 GPRS Card\r\nDriverInterface=qorww_CTRL0\r\n"
        "DriverLegacyInterface=qorww_CTRL0\r\nFirmware=Firmware\\R2B00.img\r\nCardType=3\r\n"
        "[RV40 GPRS Card]\r\nTitle=Kallivo RV40\r\nAdapter=Quillon Wireless WAN Adapter\r\n");
    std::ofstream(home_.Root() / "devices.ini") << "[Devices]\r\nqorww_CTRL0=sim\r\nqorww_LOG0=sim\r\n";
    config_.Load("");
    options_.RadioAutoOn = 1;
    options_.RadioAskMe = 0;
    options_.SuppressFwPrompt = 1;
    options_.GprsAutoStart = 0;
    options_.Splash = 1;
  }
  ~MainFrameOnCard() override {
    if (frame_) {
      frame_->SetDocument(nullptr);
      doc_.reset();
      frame_->Destroy();
      uitest::Pump();
    }
    SetMainWindow(platform::kNullTarget);
  }

  // The outermost loop as the application runs it: the toolkit's events, the frame's
  // messages, the document's queue, the frame timers; the clock moves on while nothing
  // happens (to the DAL's next deadline when near, else by a timer tick).
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
    using std::chrono::steady_clock;
    const auto end = steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto lastActivity = steady_clock::now();
    while (steady_clock::now() < end) {
      uitest::Pump();
      const int delivered = frame_->PumpMessages();
      // The pump's order: the frame's pending shutdown, then the document's events.
      if (frame_->CloseRequested()) frame_->Shutdown();
      if (doc_) doc_->ProcessEvents();
      if (done()) return true;
      if (delivered != 0) {
        lastActivity = steady_clock::now();
        continue;
      }
      wxMilliSleep(5);
      // The clock moves only after a quiet spell, so a card slow to answer on a loaded
      // machine does not run into the DAL's time-outs.
      if (steady_clock::now() - lastActivity < std::chrono::milliseconds(50)) continue;
      lastActivity = steady_clock::now();
      platform::SteadyTime next;
      auto& clock = clock_.get();
      platform::Milliseconds step(100);
      if (clock.NextDeadline(&next)) {
        const auto ahead = std::chrono::ceil<platform::Milliseconds>(next - clock.SteadyNow());
        if (ahead.count() > 0 && ahead < step) step = ahead;
      }
      clock.Advance(step);
      timers_.RunDue();
    }
    return false;
  }

  uitest::ShippedResources resources_;
  platform::ScopedManualClock clock_;
  sim::ScopedCard card_;
  sim::CardDevices devices_{*card_};
  CModemConfig config_;
  COptions options_;
  CGuiCommandLineInfo cmdInfo_;
  int settingsCategory_ = -1;
  bool reopenRequest_ = false;
  int cardRestartCount_ = 0;
  CGuiDocPartsMaker maker_{config_, options_};
  platform::ClockTimers timers_;
  uitest::RecordingFrame* frame_ = nullptr;
  std::unique_ptr<CGuiDoc> doc_;
  int finalCloses_ = 0;

  void OpenFrame() {
    frame_ = new uitest::RecordingFrame(
        MainFrameApp{config_, options_, nullptr, cmdInfo_, settingsCategory_, reopenRequest_, cardRestartCount_},
        &timers_);
    frame_->SetFinalCloseHandler([this] { ++finalCloses_; });
    doc_ = std::make_unique<CGuiDoc>(*frame_, maker_, config_, false);
    frame_->SetDocument(doc_.get());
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

  const auto realStart = std::chrono::steady_clock::now();
  const auto virtualStart = clock_.get().SteadyNow();
  ASSERT_TRUE(frame_->StartCard(false));
  ASSERT_TRUE(RunUntil([&] { return frame_->ReadyOnce() || doc_->IsTerminated(); }))
      << "state " << doc_->GetState();
  typist.Stop();
  ASSERT_TRUE(frame_->ReadyOnce()) << "state " << doc_->GetState();
  const auto realMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - realStart).count();
  const auto virtualMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(clock_.get().SteadyNow() - virtualStart).count();
  std::printf("Start-up to READY on the simulated card: %lld ms (%lld ms on the test's clock, with the 2 s hold)\n",
              static_cast<long long>(realMs), static_cast<long long>(virtualMs));

  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(doc_->GetState(), GUIDOC_READY);
  EXPECT_TRUE(frame_->IsShown());
  EXPECT_TRUE(frame_->IsStatusViewActive());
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

  card_->Pull();
  ASSERT_TRUE(RunUntil([&] { return reopenRequest_ || finalCloses_ != 0; })) << "state " << doc_->GetState();
  EXPECT_EQ(finalCloses_, 0) << "state " << doc_->GetState();
  ASSERT_TRUE(reopenRequest_);
  Reopen();
  EXPECT_EQ(doc_->GetState(), GUIDOC_WAIT_CARD);
  EXPECT_EQ(frame_->GetTitle(), "Background");

  card_->Plug();
  ASSERT_TRUE(RunUntil([&] { return doc_->GetState() == GUIDOC_READY && !frame_->KillTimer(4); }))
      << "state " << doc_->GetState();
  EXPECT_TRUE(frame_->CardPresent());
  EXPECT_EQ(finalCloses_, 0);
}

}  // namespace
