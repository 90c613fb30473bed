// The document on the simulated card for the dialogs that read it: the program's own parts
// (the maker's modem link through the real DAL), a main window that hands the link's
// notifications and the document's events on as the frame does, the scripted UI port of
// the document's tests, and the shipped resource library current.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "common/modem_config.h"
#include "common/options.h"
#include "document/gui_doc.h"
#include "document/gui_doc_maker.h"
#include "document/gui_doc_messages.h"
#include "document/main_window.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/trace.h"
#include "sim/card.h"
#include "sim/card_devices.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/modem_link_fixture.h"
#include "tests/ui/gui_test_env.h"

namespace uitest {

class CardDocBench : public linktest::LinkBench {
 protected:
  CardDocBench() {
    platform::SetProgramFolder(prog_.Path());  // the library is loaded; modems.ini is here
    Ini("[Default]\r\nTitle=Kallivo\r\nDriverInterface=qorww_CTRL0\r\nDriverLegacyInterface=qorww_CTRL0\r\n"
        "SupportURL=https://www.quillon.example/support\r\nCardType=3\r\n"
        "[RV40 GPRS Card]\r\nTitle=Kallivo\r\nAdapter=Quillon Wireless WAN Adapter\r\n");
    config_.Load("");
    options_.RadioAutoOn = 1;
    options_.RadioAskMe = 0;
    options_.RadioAutoOff = 1;
    options_.RadioReset = 0;
    options_.SuppressFwPrompt = 1;
    frame_.SetWake([this] {
      std::lock_guard<std::mutex> g(m_);
      ++posts_;
      cv_.notify_all();
    });
    SetMainWindow(frame_.Handle());
  }
  ~CardDocBench() override {
    gdoc_.reset();  // closes the DAL while the card and the clock are still there
    SetMainWindow(platform::kNullTarget);
  }

  // The document, not started (its state is not READY).
  CGuiDoc& Doc() {
    if (!gdoc_) gdoc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
    return *gdoc_;
  }

  // Starts the card (no PIN asked) and runs the document to READY and until the SIM's
  // identity (asked for on the way) has come.
  bool StartToReady() {
    if (devices_.Result() != platform::ERROR_SUCCESS || !Doc().BeginInitialize(false)) return false;
    return RunUntil([&] { return gdoc_->IsTerminated() || gdoc_->GetState() == GUIDOC_READY; }) &&
           gdoc_->GetState() == GUIDOC_READY &&
           RunUntil([&] { return !gdoc_->GetImsi().empty() && !gdoc_->GetSimSerialNumber().empty(); });
  }

  // The frame's part: the link's notifications and the document's posted events, then the
  // queue run as the outermost loop runs it; the clock moves on over the DAL's short pauses;
  // until `done` holds (bounded, real time).
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      frame_.Pump();
      if (gdoc_) gdoc_->ProcessEvents();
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

  // Reads or changes the simulated card under its lock.
  template <class F>
  auto Card(F f) {
    auto lock = card_->Lock();
    return f(card_->State());
  }

  ShippedResources resources_;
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
    if (!gdoc_) return;
    if (m.message == WM_DAL_NOTIFY) gdoc_->PumpDalEvents();
    if (m.message == WM_GUIDOC_EVENT) gdoc_->QueueEvent(static_cast<int32_t>(m.wParam));
  }};
  std::unique_ptr<CGuiDoc> gdoc_;
  platform::TraceCapture trace_;
};

}  // namespace uitest
