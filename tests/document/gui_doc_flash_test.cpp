// One flash from start to end: the program's own parts (the maker's modem link on the
// simulated card through the real DAL, its passthrough interface with a small image), a
// main window that hands the link's notifications and the document's events on as the
// frame does, and the scripted UI port saying Yes to the update.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
#include "sim/sim_passthrough.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/modem_link_fixture.h"

namespace {

constexpr size_t kUtilitySize = 2500;
constexpr size_t kImageSize = 5000;

std::string Pattern(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed + i / 251) & 0xFF);
  return s;
}

// Moves the manual clock on for the DAL. Outside the flash: its short pauses. While the
// flash runs: to the next deadline whenever two of its threads wait on the clock (a firmware
// step's sleep while the reader sleeps out the closed control interface); the byte waits
// on the passthrough poll the device, so the clock never runs them out while the card
// still answers.
class FlashClock {
 public:
  FlashClock(platform::ManualClock& clock, const std::atomic<bool>& flashing)
      : clock_(clock), flashing_(flashing), thread_([this] { Run(); }) {}
  ~FlashClock() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run() {
    while (!stop_) {
      if (flashing_ && clock_.WaitForWaiters(2, 10)) {
        clock_.AdvanceToNextDeadline();
        continue;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      if (flashing_) continue;
      platform::SteadyTime next;
      if (!clock_.NextDeadline(&next)) continue;
      const auto ahead = std::chrono::ceil<platform::Milliseconds>(next - clock_.SteadyNow());
      if (ahead.count() <= 0 || ahead > std::chrono::milliseconds(500)) continue;
      // At most 20 times as fast as real time: a command's time-out then needs the card to
      // stay unanswered for a twentieth of it in real time, not merely be slow to be scheduled.
      const auto now = std::chrono::steady_clock::now();
      const auto budget = std::chrono::duration_cast<platform::Milliseconds>((now - lastAdvance_) * 20);
      if (budget < ahead) continue;
      clock_.Advance(ahead);
      lastAdvance_ = now;
    }
  }

  std::chrono::steady_clock::time_point lastAdvance_ = std::chrono::steady_clock::now();

  platform::ManualClock& clock_;
  const std::atomic<bool>& flashing_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class GuiDocFlashOnCard : public linktest::LinkBench {
 protected:
  GuiDocFlashOnCard() {
    Configure(config_,
              "[Default]\r\nTitle=Kallivo\r\nDriverInterface=qorww_CTRL0\r\nDriverLegacyInterface=qorww_CTRL0\r\n"
              "Firmware=Firmware\\R2B00.img\r\nCardType=3\r\nPassthroughInterface=qorww_PASSTHRU0\r\n"
              "PassthroughLegacyInterface=qorww_PASSTHRU0\r\n"
              "[RV40 GPRS Card]\r\nTitle=Kallivo RV40\r\nAdapter=Quillon Wireless WAN Adapter\r\n");
    std::ofstream(home_.Root() / "devices.ini")
        << "[Devices]\r\nqorww_CTRL0=sim\r\nqorww_LOG0=sim\r\nqorww_PASSTHRU0=sim\r\n";
    const std::filesystem::path folder = prog_.Path() / "Firmware";
    std::filesystem::create_directories(folder);
    for (const char* utility : {"FlashDriver.img", "Intel28F320C3t.aif"})
      std::ofstream(folder / utility, std::ios::binary) << Pattern(kUtilitySize, 3);
    std::ofstream(folder / "R2B00.img", std::ios::binary) << Pattern(kImageSize, 11);
  }
  ~GuiDocFlashOnCard() override {
    gdoc_.reset();  // closes the DAL while the card and the clock are still there
    SetMainWindow(platform::kNullTarget);
  }

  // The frame's part: the link's notifications and the document's posted events, then the
  // queue run as the outermost loop runs it; until `done` holds (bounded, real time).
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 120000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      frame_.Pump();
      gdoc_->ProcessEvents();
      const int32_t state = gdoc_->GetState();
      // The clock runs the flash's sleeps from the passthrough's open to its close; after it
      // the card's start goes on as before the flash (a command's time-out must not fall due
      // while the card, on a loaded machine, has yet to answer).
      flashing_ = state >= GUIDOC_OPEN_PASSTHROUGH && state <= GUIDOC_CLOSE_PASSTHROUGH;
      if (flashing_) flashed_ = true;
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::unique_lock<std::mutex> g(m_);
      cv_.wait_for(g, std::chrono::milliseconds(20), [&] { return posts_ != 0; });
      posts_ = 0;
    }
  }

  platform::ScopedManualClock clock_;
  std::atomic<bool> flashing_{false};
  bool flashed_ = false;
  FlashClock clockDriver_{clock_.get(), flashing_};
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

TEST_F(GuiDocFlashOnCard, UpdateFlashesTheCardAndTheStartGoesOn) {
  ASSERT_EQ(devices_.Result(), platform::ERROR_SUCCESS);
  sim::PassthroughScript script;
  script.utilitySize = kUtilitySize;
  script.imageSize = kImageSize;
  script.revisionAfterFlash = "R2B00";
  sim::SetPassthroughScript(*card_, script);
  ui_.firmwareAnswers = {{IDYES, false}};

  frame_.SetWake([this] {
    std::lock_guard<std::mutex> g(m_);
    ++posts_;
    cv_.notify_all();
  });
  SetMainWindow(frame_.Handle());
  gdoc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
  ASSERT_TRUE(gdoc_->BeginInitialize(false));
  ASSERT_TRUE(RunUntil([&] { return gdoc_->IsTerminated() || (flashed_ && gdoc_->GetState() == GUIDOC_GETPINSTATUS); }))
      << "state " << gdoc_->GetState() << "\n" << trace_.Text();
  ASSERT_EQ(gdoc_->GetState(), GUIDOC_GETPINSTATUS) << trace_.Text();

  // Asked once, at the first identity check; the progress window of 30 steps followed the
  // download to its end and went.
  EXPECT_EQ(std::count(ui_.calls.begin(), ui_.calls.end(), "DlgFirmwareUpdate"), 1);
  EXPECT_TRUE(ui_.Called("MessageBox 1335 1"));
  EXPECT_TRUE(ui_.Called("DlgProgress 30 1333"));
  std::vector<std::pair<int, int>> positions;
  for (const std::string& call : ui_.calls) {
    int pos = 0, range = 0;
    if (std::sscanf(call.c_str(), "Progress.SetPos %d %d", &pos, &range) == 2) positions.push_back({pos, range});
  }
  ASSERT_FALSE(positions.empty());
  for (size_t i = 1; i < positions.size(); ++i) EXPECT_GE(positions[i].first, positions[i - 1].first);
  EXPECT_EQ(positions.back().first, positions.back().second);
  EXPECT_TRUE(ui_.Called("Progress.Finish"));
  EXPECT_EQ(ui_.OpenProgress(), nullptr);

  // The card took the whole image and runs the new revision; the start went on from the
  // top to the PIN check with nothing left to flash.
  EXPECT_TRUE(sim::PassthroughReceived(*card_).completed);
  EXPECT_EQ(gdoc_->GetSoftwareRevision(), "R2B00");
  EXPECT_EQ(gdoc_->GetFlashVerdict(), 0) << trace_.Text();
  EXPECT_EQ(gdoc_->GetPassthroughCycles(), 0);
  EXPECT_TRUE(trace_.Contains("Preparing to flash firmware"));
  EXPECT_TRUE(trace_.Contains("Firmware version check OK"));
}

}  // namespace
