// The program's own document on the simulated card: the maker's modem link through the
// real DAL and dial-up layer, a main window that hands the link's notifications and the
// document's events on as the frame does, the scripted UI port, and the manual clock
// moved on over the short pauses of the DAL.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "common/modem_config.h"
#include "common/options.h"
#include "document/gui_doc.h"
#include "document/gui_doc_maker.h"
#include "document/main_window.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "sim/card.h"
#include "sim/card_devices.h"
#include "tests/document/doc_frame.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/modem_link_fixture.h"
#include "tests/shipped_resources.h"

namespace doctest {

class CardDocBench : public linktest::LinkBench {
 protected:
  CardDocBench() {
    Configure(config_,
              "[Default]\r\nTitle=Kallivo\r\nRegistryKey=Quillon\\Kallivo\r\nDriverInterface=qorww_CTRL0\r\n"
              "DriverLegacyInterface=qorww_CTRL0\r\nFirmware=Firmware\\R2B00.img\r\nCardType=3\r\n"
              "[RV40 GPRS Card]\r\nTitle=Kallivo RV40\r\nAdapter=Quillon Wireless WAN Adapter\r\n");
    std::ofstream(home_.Root() / "devices.ini") << "[Devices]\r\nqorww_CTRL0=sim\r\nqorww_LOG0=sim\r\n";
    options_.RadioAutoOn = 1;
    options_.RadioAskMe = 0;
    options_.RadioAutoOff = 1;
    options_.RadioReset = 0;
    options_.DisconnectOnShutdown = 1;
    options_.SuppressFwPrompt = 1;  // the card's revision is not the image's: no question
  }
  ~CardDocBench() override {
    gdoc_.reset();  // closes the DAL while the card and the clock are still there
    SetMainWindow(platform::kNullTarget);
  }

  // The frame's part: the link's notifications and the document's posted events, then the
  // queue run as the outermost loop runs it; the clock moves on over the DAL's short
  // pauses (at most `stepMs` at a time); until `done` holds (bounded, real time).
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 60000, int stepMs = 500) {
    return frame_.RunUntil(done, timeoutMs, stepMs);
  }

  // The frame's window made current and the document created on it.
  void MakeDocument() {
    SetMainWindow(frame_.Handle());
    gdoc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
  }
  template <class F>
  auto CardState(F read) {
    auto lock = card_->Lock();
    return read(card_->State());
  }

  testutil::ShippedResources texts_;
  platform::ScopedManualClock clock_;
  sim::ScopedCard card_;
  sim::CardDevices devices_{*card_};
  CModemConfig config_;
  COptions options_;
  doctest::FakeGuiDocUi ui_;
  CGuiDocPartsMaker maker_{config_, options_};
  DocFrame frame_{clock_.get(), [this] { return gdoc_.get(); }};
  std::unique_ptr<CGuiDoc> gdoc_;
  platform::TraceCapture trace_;
};

}  // namespace doctest
