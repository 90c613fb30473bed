// The document on the simulated card for the dialogs that read it: the document's card
// bench (the maker's modem link through the real DAL, the frame's part, the scripted UI
// port, the shipped resource library current) with the manager's support address in its
// configuration, the document made on first use and started to READY.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "tests/document/card_doc_fixture.h"
#include "tests/ui/gui_test_env.h"

namespace uitest {

class CardDocBench : public doctest::CardDocBench {
 protected:
  CardDocBench() {
    Configure(config_,
              "[Default]\r\nTitle=Kallivo\r\nDriverInterface=qorww_CTRL0\r\nDriverLegacyInterface=qorww_CTRL0\r\n"
              "SupportURL=https://www.quillon.example/support\r\nCardType=3\r\n"
              "[RV40 GPRS Card]\r\nTitle=Kallivo\r\nAdapter=Quillon Wireless WAN Adapter\r\n");
  }

  // The document, made on first use and not started (its state is not READY).
  CGuiDoc& Doc() {
    if (!gdoc_) MakeDocument();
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

  // Reads or changes the simulated card under its lock.
  template <class F>
  auto Card(F f) {
    return CardState(f);
  }
};

}  // namespace uitest
