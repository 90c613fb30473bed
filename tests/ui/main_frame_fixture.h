// A main frame over a real document for the frame's tests: the document's parts are the
// recording ones (tests/document/fake_gui_doc_parts.h), the frame timers run on the manual
// clock, the preferences live in a profile of a temporary data folder, and the work area
// is the virtual display's.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/modem_config.h"
#include "common/options.h"
#include "document/gui_doc.h"
#include "platform/app_profile.h"
#include "platform/clock.h"
#include "platform/timers.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/platform/temp_folder.h"
#include "tests/ui/gui_test_env.h"
#include "ui/gui_command_line.h"
#include "ui/main_frame.h"

namespace uitest {

// The frame with its boxes and its fatal exit recorded (and answered from a script) instead
// of shown, unless `showBoxes` is set.
class RecordingFrame final : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  int MessageBox(uint32_t stringId, uint32_t style) override {
    if (showBoxes) return CMainFrame::MessageBox(stringId, style);
    boxes.push_back(stringId);
    if (!answers.empty()) {
      const int a = answers.front();
      answers.pop_front();
      return a;
    }
    return (style & 0x0F) == MB_YESNO ? IDYES : IDOK;
  }
  int MessageBoxText(const std::string& text, const std::string& caption, uint32_t style) override {
    if (showBoxes) return CMainFrame::MessageBoxText(text, caption, style);
    texts.push_back(text);
    return MessageBox(0, style);
  }
  void FatalErrorExit(bool show, uint32_t stringId) override {
    if (showBoxes) return CMainFrame::FatalErrorExit(show, stringId);
    fatalExits.push_back(show ? static_cast<int>(stringId) : 0);
  }
  bool showBoxes = false;
  std::deque<int> answers;
  std::vector<uint32_t> boxes;  // 0 for a composed text
  std::vector<std::string> texts;
  std::vector<int> fatalExits;  // the string shown, 0 for none
};

class MainFrameBench : public ::testing::Test {
 protected:
  MainFrameBench() : data_("XDG_DATA_HOME", (home_.Path() / "data").c_str()) {
    platform::SetProfileRegistryKey("Quillon", "Kallivo");
    config_.Title = "Kallivo";
    config_.Name = "RV40 GPRS Card";
    config_.OEM = "Quillon";
  }
  ~MainFrameBench() override { CloseFrame(); }

  // The frame and its document (the document's preferences are the test's).
  void OpenFrame() {
    frame_ = new RecordingFrame(App(), &timers_);
    frame_->SetFinalCloseHandler([this] { ++finalCloses_; });
    frame_->SetWorkArea(wxRect(0, 0, 1280, 1024));
    doc_ = std::make_unique<CGuiDoc>(*frame_, maker_, config_, false);
    doc_->SetOptions(&options_);
    frame_->SetDocument(doc_.get());
  }
  void CloseFrame() {
    if (frame_ == nullptr) return;
    frame_->SetDocument(nullptr);
    doc_.reset();
    frame_->Destroy();
    frame_ = nullptr;
    Pump();
  }
  MainFrameApp App() {
    return MainFrameApp{config_, options_, nullptr, cmdInfo_, settingsCategory_, reopenRequest_, cardRestartCount_};
  }
  // Moves the clock on by `ms` in steps of the smallest timer and runs what fell due.
  void Advance(int ms, int stepMs = 100) {
    for (int done = 0; done < ms; done += stepMs) {
      clock_->Advance(platform::Milliseconds(stepMs));
      timers_.RunDue();
      frame_->PumpMessages();
      // The pump's order: the frame's pending shutdown, then the document's events.
      if (frame_->CloseRequested()) frame_->Shutdown();
      if (doc_) doc_->ProcessEvents();
    }
  }

  testutil::TempFolder home_;
  testutil::ScopedEnv data_;
  ShippedResources resources_;
  platform::ScopedManualClock clock_;
  platform::ClockTimers timers_;
  CModemConfig config_;
  COptions options_;
  CGuiCommandLineInfo cmdInfo_;
  int settingsCategory_ = -1;
  bool reopenRequest_ = false;
  int cardRestartCount_ = 0;
  doctest::FakeGuiDocMaker maker_;
  RecordingFrame* frame_ = nullptr;
  int finalCloses_ = 0;
  std::unique_ptr<CGuiDoc> doc_;
  WizardCloser wizards_;  // the frame offers its wizard while nothing is stored
};

}  // namespace uitest
