// The program's own main frame on the simulated card: the frame, the document and the
// maker's modem link through the real DAL, the frame timers on the manual clock, and the
// application's outermost loop run by the test.
#pragma once

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "common/modem_config.h"
#include "common/options.h"
#include "document/gui_doc.h"
#include "document/gui_doc_maker.h"
#include "document/main_window.h"
#include "dun/password_scramble.h"
#include "platform/app_profile.h"
#include "platform/clock.h"
#include "platform/timers.h"
#include "sim/card.h"
#include "sim/card_devices.h"
#include "tests/document/modem_link_fixture.h"
#include "tests/dun/store_fixture.h"
#include "tests/ui/gui_test_env.h"
#include "tests/ui/main_frame_fixture.h"
#include "ui/gui_command_line.h"

namespace uitest {

class FrameOnCardBench : public linktest::LinkBench {
 protected:
  FrameOnCardBench() {
    // The shipped texts, with this test's program folder (modems.ini) afterwards.
    platform::SetProgramFolder(prog_.Path());
    options_.RadioAutoOn = 1;
    options_.RadioAskMe = 0;
    options_.SuppressFwPrompt = 1;
    options_.GprsAutoStart = 0;
    options_.Splash = 1;
  }
  ~FrameOnCardBench() override {
    if (frame_) {
      frame_->SetDocument(nullptr);
      doc_.reset();
      frame_->Destroy();
      Pump();
    }
    SetMainWindow(platform::kNullTarget);
  }

  // modems.ini, read as at the program's start.
  void Configure(const std::string& ini) { LinkBench::Configure(config_, ini); }

  void OpenFrame(const wxRect* workArea = nullptr) {
    frame_ = new RecordingFrame(
        MainFrameApp{config_, options_, nullptr, cmdInfo_, settingsCategory_, reopenRequest_, cardRestartCount_},
        &timers_);
    frame_->SetFinalCloseHandler([this] { ++finalCloses_; });
    if (workArea) frame_->SetWorkArea(*workArea);
    doc_ = std::make_unique<CGuiDoc>(*frame_, maker_, config_, false);
    frame_->SetDocument(doc_.get());
  }

  // The outermost loop as the application runs it: the toolkit's events, the frame's
  // messages, its pending shutdown, the document's queue, the frame timers. The clock moves
  // on only after a quiet spell (a card slow to answer on a loaded machine meets no
  // time-out), by `stepMs` or to the DAL's next deadline when that is nearer.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 60000, int stepMs = 100) {
    using std::chrono::steady_clock;
    const auto end = steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto lastActivity = steady_clock::now();
    while (steady_clock::now() < end) {
      Pump();
      const int delivered = frame_->PumpMessages();
      // The pump's order: the frame's pending shutdown, then the document's events.
      if (frame_->CloseRequested()) frame_->Shutdown();
      if (doc_) doc_->ProcessEvents();
      if (done()) return true;
      if (delivered != 0) {
        lastActivity = steady_clock::now();
        continue;
      }
      wxMilliSleep(2);
      if (steady_clock::now() - lastActivity < std::chrono::milliseconds(30)) continue;
      lastActivity = steady_clock::now();
      auto& clock = clock_.get();
      platform::Milliseconds step(stepMs);
      platform::SteadyTime next;
      if (clock.NextDeadline(&next)) {
        const auto ahead = std::chrono::ceil<platform::Milliseconds>(next - clock.SteadyNow());
        if (ahead.count() > 0 && ahead < step) step = ahead;
      }
      clock.Advance(step);
      timers_.RunDue();
    }
    return false;
  }

  // Real time and the test's clock from its making, for the start-up times the tests print.
  class StartupTimer {
   public:
    explicit StartupTimer(platform::ManualClock& clock) : clock_(clock) {}
    // "<what>: <real> ms (<test clock> ms on the test's clock<note>)".
    void Print(const char* what, const char* note = "") const {
      using std::chrono::duration_cast;
      using std::chrono::milliseconds;
      const auto realMs = duration_cast<milliseconds>(std::chrono::steady_clock::now() - real_).count();
      const auto virtualMs = duration_cast<milliseconds>(clock_.SteadyNow() - virtual_).count();
      std::printf("%s: %lld ms (%lld ms on the test's clock%s)\n", what, static_cast<long long>(realMs),
                  static_cast<long long>(virtualMs), note);
    }

   private:
    platform::ManualClock& clock_;
    std::chrono::steady_clock::time_point real_ = std::chrono::steady_clock::now();
    platform::SteadyTime virtual_ = clock_.SteadyNow();
  };

  ShippedResources resources_;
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
  RecordingFrame* frame_ = nullptr;
  std::unique_ptr<CGuiDoc> doc_;
  int finalCloses_ = 0;
};

// The bench as the manager's installation has it: its model and profile key, the dial-up
// layer itself with the installation's scrambling key, the card registered on the network.
class ManagerInstallationBench : public FrameOnCardBench {
 protected:
  ManagerInstallationBench() {
    Configure("[Default]\r\nTitle=Kallivo\r\nRegistryKey=Quillon\\Kallivo\r\nName=RV40 GPRS Card\r\n"
              "DriverInterface=qorww_CTRL0\r\nDriverLegacyInterface=qorww_CTRL0\r\nFirmware=Firmware\\R2B00.img\r\n"
              "CardType=3\r\n[RV40 GPRS Card]\r\nTitle=Kallivo RV40\r\nAdapter=Quillon Wireless WAN Adapter\r\n");
    platform::SetProfileRegistryKey("Quillon", "Kallivo");
    SetDunCalls(nullptr);  // the dial-up layer itself
  }
  ~ManagerInstallationBench() override { platform::SetProfileRegistryKey("", ""); }

  void SetUp() override {
    ASSERT_EQ(devices_.Result(), platform::ERROR_SUCCESS);
    ASSERT_EQ(DunProvisionScrambleKey(DunInstallationKey(config_).c_str(), duntest::kTestScrambleKey), 0);
    card_->SetRegistration(1, 1);
  }
};

}  // namespace uitest
