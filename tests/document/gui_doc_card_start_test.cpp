// The card's start and shutdown end to end: the program's own parts (the maker's modem
// link on the simulated card through the real DAL), a main window that hands the link's
// notifications and the document's events on as the frame does, and the scripted UI port
// typing the SIM's PIN. The number of AT round trips from the start to READY is printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "common/modem_config.h"
#include "common/options.h"
#include "document/gui_doc.h"
#include "document/gui_doc_maker.h"
#include "document/gui_doc_messages.h"
#include "document/main_window.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "sim/card.h"
#include "sim/card_devices.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/modem_link_fixture.h"
#include "tests/document/shipped_texts.h"

namespace {

constexpr const char* kPin = "9468";  // found nowhere else in the card's answers

// The AT command lines the host sent in this stretch of the control interface's log.
size_t CommandLines(const std::string& received) {
  size_t lines = 0;
  for (size_t at = received.find("AT"); at != std::string::npos; at = received.find("AT", at + 2))
    if (at == 0 || received[at - 1] == '\r' || received[at - 1] == '\n') ++lines;
  return lines;
}

class GuiDocCardStart : public linktest::LinkBench {
 protected:
  GuiDocCardStart() {
    Ini("[Default]\r\nTitle=Kallivo\r\nDriverInterface=qorww_CTRL0\r\nDriverLegacyInterface=qorww_CTRL0\r\n"
        "Firmware=Firmware\\R2B00.img\r\nCardType=3\r\n"
        "[RV40 GPRS Card]\r\nTitle=Kallivo RV40\r\nAdapter=Quillon Wireless WAN Adapter\r\n");
    std::ofstream(home_.Root() / "devices.ini") << "[Devices]\r\nqorww_CTRL0=sim\r\nqorww_LOG0=sim\r\n";
    config_.Load("");
    options_.RadioAutoOn = 1;
    options_.RadioAskMe = 0;
    options_.RadioAutoOff = 1;
    options_.RadioReset = 0;
    options_.DisconnectOnShutdown = 1;
    options_.SuppressFwPrompt = 1;  // the card's revision is not the image's: no question
  }
  ~GuiDocCardStart() override {
    gdoc_.reset();  // closes the DAL while the card and the clock are still there
    SetMainWindow(platform::kNullTarget);
  }

  // The frame's part: the link's notifications and the document's posted events, then the
  // queue run as the outermost loop runs it; the clock moves on over the DAL's short
  // pauses; until `done` holds (bounded, real time).
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      frame_.Pump();
      gdoc_->ProcessEvents();
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::unique_lock<std::mutex> g(m_);
      if (!cv_.wait_for(g, std::chrono::milliseconds(5), [&] { return posts_ != 0; })) {
        g.unlock();
        platform::SteadyTime next;
        if (clock_.get().NextDeadline(&next)) {
          const auto ahead = std::chrono::ceil<platform::Milliseconds>(next - clock_.get().SteadyNow());
          if (ahead.count() > 0 && ahead <= std::chrono::milliseconds(500)) clock_.get().Advance(ahead);
        }
        continue;
      }
      posts_ = 0;
    }
  }

  doctest::ShippedTexts texts_;
  platform::ScopedManualClock clock_;
  sim::ScopedCard card_;
  sim::CardDevices devices_{*card_};
  CModemConfig config_;
  COptions options_;
  doctest::FakeGuiDocUi ui_;
  CGuiDocPartsMaker maker_{config_, options_};
  std::mutex m_;
  std::condition_variable cv_;
  int posts_ = 0;
  platform::MessageTarget frame_{[this](const platform::Message& m) {
    if (m.message == WM_DAL_NOTIFY) gdoc_->PumpDalEvents();
    if (m.message == WM_GUIDOC_EVENT) gdoc_->QueueEvent(static_cast<int32_t>(m.wParam));
  }};
  std::unique_ptr<CGuiDoc> gdoc_;
  platform::TraceCapture trace_;
};

TEST_F(GuiDocCardStart, PinTypedToReadyThenShutdown) {
  ASSERT_EQ(devices_.Result(), platform::ERROR_SUCCESS);
  {
    auto lock = card_->Lock();
    sim::CardState& state = card_->State();
    state.sim.pinEnabled = true;
    state.sim.pinVerified = false;
    state.sim.pin = kPin;
    state.cfun = 4;
  }
  ui_.passwords.push_back(doctest::PasswordOk(kPin));

  frame_.SetWake([this] {
    std::lock_guard<std::mutex> g(m_);
    ++posts_;
    cv_.notify_all();
  });
  SetMainWindow(frame_.Handle());
  gdoc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
  ASSERT_TRUE(gdoc_->BeginInitialize(false));
  card_->ClearReceived();
  ASSERT_TRUE(RunUntil([&] { return gdoc_->IsTerminated() || gdoc_->GetState() == GUIDOC_READY; }))
      << "state " << gdoc_->GetState() << "\n" << trace_.Text();
  ASSERT_EQ(gdoc_->GetState(), GUIDOC_READY) << trace_.Text();
  const size_t roundTrips = CommandLines(card_->Received("qorww_CTRL0"));
  std::printf("AT round trips from BEGIN_INITIALIZE to READY: %zu\n", roundTrips);
  EXPECT_GT(roundTrips, 0u);

  const doctest::FakeGuiDocUi& ui = ui_;
  EXPECT_EQ(std::count_if(ui.calls.begin(), ui.calls.end(),
                          [](const std::string& c) {
                            return c.rfind("DlgPassword Enter the SIM Lock code | SIM PIN code: |", 0) == 0;
                          }),
            1)
      << ::testing::PrintToString(ui_.calls);
  EXPECT_EQ(gdoc_->GetRadioState(), kRadioOn);
  EXPECT_NE(gdoc_->GetSimInfoState(), 0);
  EXPECT_FALSE(trace_.Contains(kPin)) << "the PIN was traced";
  // The radio's switch-on was queued on the way into READY; the card takes it next.
  auto cardState = [this](auto read) {
    auto lock = card_->Lock();
    return read(card_->State());
  };
  EXPECT_TRUE(cardState([](const sim::CardState& s) { return s.sim.pinVerified; }));
  EXPECT_TRUE(RunUntil([&] { return cardState([](const sim::CardState& s) { return s.cfun == 1; }); }, 10000));

  gdoc_->BeginShutdown();
  ASSERT_TRUE(RunUntil([&] { return gdoc_->IsTerminated(); })) << "state " << gdoc_->GetState();
  EXPECT_EQ(gdoc_->GetState(), GUIDOC_TERMINATED_NORMAL) << trace_.Text();
  EXPECT_TRUE(trace_.Contains("*** Radio successfully turned off"));
  EXPECT_TRUE(trace_.Contains("DAL synchronized on shutdown"));
  EXPECT_EQ(cardState([](const sim::CardState& s) { return s.cfun; }), 4);
}

}  // namespace
