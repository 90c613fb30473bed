// The document on the simulated card for the dialogs that read it: the program's own parts
// (the maker's modem link through the real DAL), a main window that hands the link's
// notifications and the document's events on as the frame does, the scripted UI port of
// the document's tests, and the shipped resource library current.
#pragma once

#include <gtest/gtest.h>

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
#include "platform/trace.h"
#include "sim/card.h"
#include "sim/card_devices.h"
#include "tests/document/doc_frame.h"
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

  // The frame's loop until `done` holds (bounded, real time).
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 60000) { return frame_.RunUntil(done, timeoutMs); }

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
  std::unique_ptr<CGuiDoc> gdoc_;
  doctest::DocFrame frame_{clock_.get(), [this] { return gdoc_.get(); }};
  platform::TraceCapture trace_;
};

}  // namespace uitest
