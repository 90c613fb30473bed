// The manager end to end on the simulated card, through the real main frame with its status
// view: the start to READY, a GPRS connect from the view's button to connected with the
// address (the Information dialog) and the statistics shown, the carrier lost on the card's
// driver and the reconnect by the frame's own timers, and the shutdown to the final close.
// The frame timers run on the manual clock; the start-up time to READY is printed.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/stattext.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "common/modem_config.h"
#include "common/options.h"
#include "document/gui_doc.h"
#include "document/gui_doc_maker.h"
#include "document/main_window.h"
#include "dun/connections.h"
#include "dun/password_scramble.h"
#include "platform/app_profile.h"
#include "platform/clock.h"
#include "platform/timers.h"
#include "sim/card.h"
#include "sim/card_devices.h"
#include "tests/document/modem_link_fixture.h"
#include "tests/dun/store_fixture.h"
#include "tests/ui/gui_test_env.h"
#include "tests/ui/frame_on_card_bench.h"
#include "tests/ui/main_frame_fixture.h"
#include "ui/dlg_information.h"
#include "ui/gui_command_line.h"
#include "ui/modal_loop.h"
#include "ui/status_view.h"
#include "ui/wx_text.h"

namespace {

constexpr int32_t kConnected = 1;

class ManagerOnCard : public uitest::ManagerInstallationBench {
 protected:
  // A GPRS connection in the store (the dial-up layer is up once the card is open).
  void StoreConnection(const char* name) {
    DunConnectionProfile p;
    DunInitGprsProfile(&p);
    std::strcpy(p.gprs.apn, "internet.example");
    ASSERT_EQ(DunSetConnection(name, &p), 0);
  }
  void OpenFrame() {
    const wxRect workArea(0, 0, 1280, 1024);
    FrameOnCardBench::OpenFrame(&workArea);
  }

  template <class F>
  auto Card(F f) {
    auto lock = card_->Lock();
    return f(card_->State());
  }
  int Connects() {
    return Card([](sim::CardState& s) { return s.driver.connects; });
  }
  ui::StatusView* View() { return dynamic_cast<ui::StatusView*>(frame_->ActiveViewWindow()); }
};

std::string Label(wxWindow& parent, int id) {
  wxWindow* w = parent.FindWindow(id);
  return w ? ui::FromWx(w->GetLabel()) : "(none)";
}

// The combo's row of a stored connection (listed indented under its kind).
int Row(const wxComboBox& combo, const std::string& name) {
  for (unsigned i = 0; i < combo.GetCount(); ++i) {
    const std::string text = ui::FromWx(combo.GetString(i));
    const size_t start = text.find_first_not_of(' ');
    if (start != std::string::npos && text.compare(start, std::string::npos, name) == 0) return static_cast<int>(i);
  }
  return wxNOT_FOUND;
}

TEST_F(ManagerOnCard, StartsConnectsLosesTheCarrierReconnectsAndShutsDown) {
  uitest::WizardCloser wizards;  // nothing is stored: the frame offers its wizard
  Card([](sim::CardState& s) {
    s.sim.pinEnabled = false;
    s.driver.statistics = {123456, 654321, 0, 0, 0, 0};
    return 0;
  });
  OpenFrame();

  // ---- start to READY, the status view shown
  const StartupTimer timer(clock_.get());
  ASSERT_TRUE(frame_->StartCard(false));
  ASSERT_TRUE(RunUntil([&] { return frame_->ReadyOnce() || doc_->IsTerminated(); })) << "state " << doc_->GetState();
  ASSERT_EQ(doc_->GetState(), GUIDOC_READY);
  timer.Print("Manager start-up to READY on the simulated card");
  ASSERT_TRUE(frame_->IsShown());
  ui::StatusView* view = View();
  ASSERT_NE(view, nullptr) << "the status view is the first one shown";
  EXPECT_EQ(frame_->StatusView(), view);
  // The network's name comes with the card's first status.
  ASSERT_TRUE(RunUntil([&] { return !view->ControlText(ui::IDC_STATUS_NETWORK).empty(); }));
  EXPECT_GT(view->SignalIndex(), 0);
  auto* combo = dynamic_cast<wxComboBox*>(view->FindWindow(ui::IDC_STATUS_CONNECTIONS));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(Row(*combo, "Net"), wxNOT_FOUND);
  // A connection is made; the view lists it when it is shown again.
  StoreConnection("Net");
  frame_->OnPhoneBook();
  frame_->OnStatus();
  ASSERT_EQ(View(), view) << "the view is made once";
  const int row = Row(*combo, "Net");
  ASSERT_NE(row, wxNOT_FOUND);
  combo->SetSelection(row);
  view->UpdateConnectButton();
  uitest::Screenshot(frame_, "manager_ready");

  // ---- the connect button to connected, with the statistics and the address
  uitest::Click(*view, ui::IDC_STATUS_CONNECT);
  ASSERT_TRUE(RunUntil([&] { return doc_->GetConnectionState() == kConnected; })) << doc_->GetConnectionState();
  EXPECT_EQ(Connects(), 1);
  // The status refresh brings the driver's counts into the statistics lines.
  ASSERT_TRUE(RunUntil([&] { return !view->ControlText(ui::IDC_STATUS_SENT).empty(); }));
  EXPECT_EQ(view->ControlText(ui::IDC_STATUS_SENT), "Sent: 123,456 Bytes");
  EXPECT_EQ(view->ControlText(ui::IDC_STATUS_RECEIVED), "Received: 654,321 Bytes");
  EXPECT_EQ(view->ControlText(ui::IDC_STATUS_DURATION).rfind("Duration: 00:00:", 0), 0u);
  EXPECT_EQ(view->ControlText(ui::IDC_STATUS_CONNECTION), "Connected to Net");
  EXPECT_EQ(view->IconOf(ui::IDC_STATUS_CONNECTED_ICON), ui::IDI_CONNECTED);
  EXPECT_EQ(view->ControlText(ui::IDC_STATUS_CONNECT), "&Disconnect");
  uitest::Screenshot(frame_, "manager_connected");
  {
    ui::DlgInformation info(frame_, *doc_);
    ASSERT_TRUE(info.IsOk());
    uitest::RunModalWith(info, [&](wxDialog& d) {
      EXPECT_TRUE(RunUntil([&] { return Label(d, ui::DlgInformation::IDC_IP_ADDRESS) == "10.64.12.7"; }, 20000, 100))
          << Label(d, ui::DlgInformation::IDC_IP_ADDRESS);
      uitest::Screenshot(&d, "manager_connected_information");
      uitest::Click(d, IDOK);
    });
  }

  // ---- the carrier is lost on the driver; the frame's reconnect tick dials again
  Card([](sim::CardState& s) {
    s.driver.gprsState = 0;
    s.driver.gprsError = 1;
    return 0;
  });
  ASSERT_TRUE(RunUntil([&] { return doc_->GetConnectionState() != kConnected; }));
  EXPECT_NE(doc_->GetReconnectIntent(), 0) << "no reconnect wanted";
  EXPECT_EQ(view->IconOf(ui::IDC_STATUS_CONNECTED_ICON), 0u);
  uitest::Screenshot(frame_, "manager_carrier_lost");
  ASSERT_TRUE(RunUntil([&] { return Connects() == 2 && doc_->GetConnectionState() == kConnected; }, 120000, 1000))
      << "connects " << Connects() << ", state " << doc_->GetConnectionState();
  EXPECT_EQ(doc_->GetRecentConnectionName(), "Net");
  ASSERT_TRUE(RunUntil([&] {
    return view->IconOf(ui::IDC_STATUS_CONNECTED_ICON) == ui::IDI_CONNECTED && !view->ControlText(ui::IDC_STATUS_SENT).empty();
  }));
  uitest::Screenshot(frame_, "manager_reconnected");

  // ---- the close: the connection is hung up, the document shuts down, the frame ends
  frame_->OnClose(0);
  ASSERT_TRUE(RunUntil([&] { return finalCloses_ != 0; })) << "state " << doc_->GetState();
  EXPECT_EQ(doc_->GetState(), GUIDOC_TERMINATED_NORMAL);
  EXPECT_GE(Card([](sim::CardState& s) { return s.driver.disconnects; }), 1);
  EXPECT_TRUE(frame_->fatalExits.empty());
}

}  // namespace
