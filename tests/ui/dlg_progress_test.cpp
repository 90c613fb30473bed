// The progress window: its steps and its end with the frame usable again at once, the one
// owner's slot cleared however the window goes, and the frame's and the document's windows.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/gauge.h>

#include <chrono>
#include <thread>

#include "tests/ui/main_frame_fixture.h"
#include "ui/dlg_progress.h"

namespace {

using ui::DlgProgress;

// Runs the event loop until `done` holds (the window's short pause after its last step is a
// real timer), at most two seconds.
template <class Done>
bool PumpUntil(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done() && std::chrono::steady_clock::now() < until) {
    uitest::Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// Whether a progress window (not on its way out) is a child of `parent`.
DlgProgress* OpenProgressOf(wxWindow* parent) {
  for (wxWindow* child : parent->GetChildren())
    if (auto* p = dynamic_cast<DlgProgress*>(child); p && !p->IsBeingDeleted() && !wxTheApp->IsScheduledForDestruction(p))
      return p;
  return nullptr;
}

using Progress = uitest::MainFrameBench;

TEST_F(Progress, FiveStepsCloseTheWindowAfterTheFifthAndTheFrameIsUsableAtOnce) {
  OpenFrame();
  frame_->Show();
  frame_->CreateProgress(5);
  auto* window = dynamic_cast<DlgProgress*>(frame_->Progress());
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(frame_->IsEnabled());
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(window->GetTitle(), "Updating SIM card. Please wait.");
  EXPECT_EQ(window->Range(), 5);
  for (int step = 1; step <= 4; ++step) {
    frame_->StepProgress();
    ASSERT_EQ(frame_->Progress(), window) << step;
    EXPECT_EQ(window->Position(), step);
    if (step == 2) uitest::Screenshot(window, "dlg_progress");
  }
  frame_->StepProgress();
  EXPECT_EQ(frame_->Progress(), nullptr) << "the fifth step finished it";
  EXPECT_TRUE(frame_->IsEnabled());
  EXPECT_EQ(window->Position(), 5) << "the full bar stays a moment";
  EXPECT_TRUE(PumpUntil([&] { return OpenProgressOf(frame_) == nullptr; })) << "then the window goes by itself";
  frame_->StepProgress();  // nothing left to step
}

TEST_F(Progress, ANewWindowReplacesAnOpenOneAndTheOldOneLeavesTheFrameDisabled) {
  OpenFrame();
  frame_->Show();
  frame_->CreateProgress(3);
  CProgressUi* first = frame_->Progress();
  frame_->CreateProgress(2);
  ASSERT_NE(frame_->Progress(), nullptr);
  EXPECT_NE(frame_->Progress(), first);
  EXPECT_TRUE(PumpUntil([&] { return OpenProgressOf(frame_) == frame_->Progress(); })) << "the first one went";
  EXPECT_FALSE(frame_->IsEnabled()) << "the first one's end does not enable the frame under the second";
  frame_->CloseProgress();
  EXPECT_EQ(frame_->Progress(), nullptr);
  EXPECT_TRUE(frame_->IsEnabled());
  frame_->CreateProgress(0);
  EXPECT_EQ(frame_->Progress(), nullptr) << "no window for no steps";
  EXPECT_TRUE(frame_->IsEnabled());
}

TEST_F(Progress, NeitherEscapeNorTheCloseBoxEndIt) {
  OpenFrame();
  frame_->Show();
  frame_->CreateProgress(2);
  auto* window = dynamic_cast<DlgProgress*>(frame_->Progress());
  ASSERT_NE(window, nullptr);
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  escape.SetEventObject(window);
  window->ProcessWindowEvent(escape);
  EXPECT_FALSE(window->Close());
  uitest::Pump();
  EXPECT_EQ(frame_->Progress(), window);
  EXPECT_TRUE(window->IsShown());
  frame_->CloseProgress();
}

// The document's firmware window: 30 steps moved by positions, captioned "Updating
// Firmware"; a document that goes with it open ends it, and a window that goes with its
// frame clears its owner's slot.
TEST_F(Progress, TheFirmwareWindowFollowsItsPositionsAndEndsWithItsOwner) {
  OpenFrame();
  frame_->Show();
  doc_->ShowFirmwareProgress();
  DlgProgress* window = OpenProgressOf(frame_);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetTitle(), "Updating Firmware");
  EXPECT_EQ(window->Steps(), 30);
  EXPECT_FALSE(frame_->IsEnabled());
  window->SetPos(40, 100);
  EXPECT_EQ(window->Range(), 100);
  EXPECT_EQ(window->Position(), 40);
  window->SetPos(150, 100);
  EXPECT_EQ(window->Position(), 100) << "kept inside its range";
  frame_->SetDocument(nullptr);
  doc_.reset();
  EXPECT_TRUE(window->IsFinished()) << "its owner went";
  EXPECT_TRUE(frame_->IsEnabled());

  CProgressUi* slot = nullptr;
  ASSERT_NE(DlgProgress::Open(&slot, 4, frame_), nullptr);
  frame_->Destroy();
  frame_ = nullptr;
  uitest::Pump();
  EXPECT_EQ(slot, nullptr) << "a window gone with its frame leaves no pointer behind";
}

}  // namespace
