// The status view over the real document on the simulated card: the card started to READY
// through the real DAL, a GPRS connection made and ended with the view's button through
// the real dial-up layer, and the view in both forms as the user sees it (screenshots).
// A plain frame stands in for the main frame: it hosts the view, answers the document's
// port and hands the DAL's, the dial-up layer's and the document's messages on.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/modem_config.h"
#include "common/options.h"
#include "dal/dal.h"
#include "document/gui_doc.h"
#include "document/gui_doc_maker.h"
#include "document/gui_doc_messages.h"
#include "document/main_window.h"
#include "dun/connections.h"
#include "dun/dun_status.h"
#include "dun/password_scramble.h"
#include "platform/app_profile.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/trace.h"
#include "platform/resources.h"
#include "sim/card.h"
#include "sim/card_devices.h"
#include "tests/document/modem_link_fixture.h"
#include "tests/dun/store_fixture.h"
#include "tests/ui/gui_test_env.h"
#include "ui/status_view.h"
#include "ui/wx_text.h"

namespace {

using ui::StatusView;

// The main frame's part for the tests: the view's host window and the document's port.
// Message boxes are recorded and answered from `boxAnswers` (else OK or Yes).
class TestFrame final : public wxFrame, public CGuiDocUi {
 public:
  // The callback captures this frame, so target_ must not outlive it. Messages wait in the target
  // until Pump hands them to OnMessage on the test's own thread.
  TestFrame()
      : wxFrame(nullptr, wxID_ANY, "Kallivo"), target_([this](const platform::Message& m) { OnMessage(m); }) {}
  ~TestFrame() override = default;

  // The frame keeps a plain pointer and does not own the document. Until it is set OnMessage drops
  // what arrives, so it has to be set before the document starts up.
  void SetDocument(CGuiDoc* doc) { doc_ = doc; }
  // The document reaches the view through this pointer. It must be set to null before the view is
  // destroyed, and while it is null the status view also counts as inactive.
  void SetView(ui::StatusView* view) { view_ = view; }
  int Pump() { return target_.Pump(); }

  std::vector<std::string> boxes;
  std::deque<int> boxAnswers;

  platform::TargetHandle MainWindow() override { return target_.Handle(); }
  void EnableMainWindow(bool) override {}
  void ActivateMainWindow() override {}
  void ForegroundDesktopWindow() override {}
  // The id is recorded as decimal text in the same list as the free texts, so a test compares it
  // with a string such as "32796".
  int MessageBox(uint32_t stringId, uint32_t style) override {
    boxes.push_back(std::to_string(stringId));
    return Answer(style);
  }
  int MessageBoxText(const std::string& text, const std::string&, uint32_t style) override {
    boxes.push_back(text);
    return Answer(style);
  }
  // The dialogs answer at once with default values, so nothing in a test can wait for a user.
  CPasswordAnswer DlgPassword(const std::string&, const std::string&, int) override { return {}; }
  CChangePinAnswer DlgChangePin(uint32_t, const std::string&, bool, int) override { return {}; }
  CConnectAnswer DlgConnect(const std::string&, const std::string&) override { return {}; }
  CFirmwareUpdateAnswer DlgFirmwareUpdate() override { return {}; }
  CProgressUi* DlgProgress(CProgressUi**, int, uint32_t) override { return nullptr; }
  void StepProgress() override {}
  void DlgCellBroadcast(int, const std::string&) override {}
  void DlgSmsMessage(const DalSmsRecord&) override {}
  CStatusViewUi* StatusView() override { return view_; }
  CMessagesViewUi* MessagesView() override { return nullptr; }
  CPhoneBookViewUi* PhoneBookView() override { return nullptr; }
  bool IsStatusViewActive() override { return view_ != nullptr; }
  bool IsMessagesViewActive() override { return false; }
  bool IsPhoneBookViewActive() override { return false; }
  bool IsSimToolkitViewActive() override { return false; }
  void UpdateTrayTip(bool, int, int, int, int, const std::string&) override {}
  bool GetRadioWanted() override { return true; }
  void PollCardNow() override {}
  void LoadMainToolBar() override {}
  void RemoveViewMenuItem(uint32_t) override {}
  void AppendViewMenuItem(uint32_t, const std::string&) override {}
  // Timers are accepted but never fire. A test that needs the reconnect tick gets it from Ticks,
  // which calls the document directly.
  bool SetTimer(uint32_t, uint32_t) override { return true; }
  bool SetTimer(uint32_t, uint32_t, TimerProc) override { return true; }
  bool KillTimer(uint32_t) override { return true; }
  void PlaySound(const std::string&) override {}
  void FatalErrorExit(bool, uint32_t) override {}

 private:
  // Queued answers are used up first, in order. After that the low four bits of the style decide,
  // which hold the button set; an icon flag such as 0x20 beside MB_YESNO therefore still gives
  // IDYES.
  int Answer(uint32_t style) {
    if (!boxAnswers.empty()) {
      const int answer = boxAnswers.front();
      boxAnswers.pop_front();
      return answer;
    }
    return (style & 0x0F) == MB_YESNO ? IDYES : IDOK;
  }
  // Turns the three message kinds into document calls. The event number travels in wParam and the
  // dial-up status in lParam, while a DAL message only says that events are waiting to be fetched.
  void OnMessage(const platform::Message& m) {
    if (!doc_) return;
    if (m.message == WM_GUIDOC_EVENT) doc_->QueueEvent(static_cast<int32_t>(m.wParam));
    if (m.message == WM_DAL_NOTIFY) doc_->PumpDalEvents();
    if (m.message == WM_DUN_NOTIFY) doc_->OnDunStatus(static_cast<int>(m.lParam));
  }

  CGuiDoc* doc_ = nullptr;
  ui::StatusView* view_ = nullptr;
  // Declared last, so it is destroyed before the pointers its callback reads.
  platform::MessageTarget target_;
};

// The name the connection is stored under. The view lists it with two leading blanks, so searches
// in the list have to add them.
constexpr const char* kConnection = "SimNet Web";

// What the view asks of its frame, recorded.
struct RecordingHost final : ui::StatusViewHost {
  void SetFixedSize(bool fixed) override { fixedSize = fixed; }
  void OfferConnectionWizard() override { ++wizardOffers; }
  // Each call is kept in order, so the last entry is what the status bar would show now.
  void SetPaneIcon(uint32_t iconId) override { paneIcons.push_back(iconId); }
  bool fixedSize = false;
  int wizardOffers = 0;
  std::vector<uint32_t> paneIcons;
};

// The card started to READY on the simulated card, with the real dial-up layer and one
// stored GPRS connection that saves its (empty) password.
class StatusViewOnCard : public linktest::LinkBench {
 protected:
  // Builds the stack from the bottom up: folders and registry key, simulated devices,
  // configuration, options, frame, document, and last the stored connection. A failed ASSERT
  // leaves this method early and skips the test body, but TearDown still runs, which is why it
  // checks for the frame.
  void SetUp() override {
    platform::SetProgramFolder(prog_.Path());  // modems.ini of the test (the library stays loaded)
    platform::SetProfileRegistryKey("Quillon", "Kallivo");
    SetDunCalls(nullptr);  // the dial-up layer itself
    ASSERT_EQ(devices_.Result(), platform::ERROR_SUCCESS);
    card_->SetRegistration(1, 1);
    std::string ini = linktest::kShippedIni;
    // Puts the key on the second line of the ini text. This needs at least one line break in it:
    // without one, find gives npos, and npos + 2 wraps round to 1, the middle of the first line.
    ini.insert(ini.find("\r\n") + 2, "RegistryKey=Quillon\\Kallivo\r\n");
    Ini(ini);
    config_.Load("");
    // The key's place is derived from the configuration, so this has to come after the load.
    ASSERT_EQ(DunProvisionScrambleKey(DunInstallationKey(config_).c_str(), duntest::kTestScrambleKey), 0);
    // The options are filled in before the document gets their address, so its start already
    // follows them.
    options_.RadioAutoOn = 1;
    options_.RadioAskMe = 0;
    options_.SuppressFwPrompt = 1;
    options_.DisconnectOnShutdown = 0;
    options_.RadioAutoOff = 0;

    // Allocated with new and handed to Destroy in TearDown, as wxWidgets wants for a window; it
    // must not be put in a smart pointer or deleted.
    frame_ = new TestFrame;
    doc_ = std::make_unique<CGuiDoc>(*frame_, maker_, config_, false);
    doc_->SetOptions(&options_);
    // Has to come before BeginInitialize, since the start depends on messages that the frame would
    // otherwise drop.
    frame_->SetDocument(doc_.get());
    SetMainWindow(frame_->MainWindow());
    ASSERT_TRUE(doc_->BeginInitialize(false));
    // Also ends when the document gives up, so a failed start is reported at once by the next
    // line, with the trace, and does not use up the full minute.
    ASSERT_TRUE(RunUntil([&] { return doc_->IsTerminated() || doc_->GetState() == GUIDOC_READY; }));
    ASSERT_EQ(doc_->GetState(), GUIDOC_READY) << trace_.Text();
    // The frame's status refresh, until the card's registration and signal are in.
    ASSERT_TRUE(RunUntil([&] {
      // Asks the card again on each pass until registration, dial-up layer and operator name are
      // all there; the tests compare labels with that name and need the network at coverage 0.
      if (doc_->GetCoverageState() == 0 && doc_->IsDunInitialized() && !doc_->GetOperatorName().empty()) return true;
      doc_->UpdateStatusFromCard();
      return false;
    }));
    // The stored connection (the store opens with the dial-up layer).
    DunConnectionProfile p;
    // The defaults go in first, because they would overwrite the access point name and the
    // password flag set below.
    DunInitGprsProfile(&p);
    DunSetProfileText(p.gprs.apn, sizeof p.gprs.apn, "internet");
    p.savePassword = 1;
    ASSERT_EQ(DunSetConnection(kConnection, &p), 0);
  }
  // Takes things down against the order of use: the view, which refers to the document, then the
  // document, which refers to the frame, and then the frame.
  void TearDown() override {
    if (frame_) {
      // Detached first, so that the document cannot reach a destroyed view through the frame.
      frame_->SetView(nullptr);
      if (view_) view_->Destroy();  // a child window goes at once
      view_ = nullptr;
      frame_->Hide();
      doc_.reset();  // stops the dial-up layer and closes the DAL while the clock is there
      frame_->Destroy();
      frame_ = nullptr;
      uitest::Pump();
    }
    // The main window, the registry key and the chosen form are global and would otherwise carry
    // over into the next test.
    SetMainWindow(platform::kNullTarget);
    platform::SetProfileRegistryKey("", "");
    StatusView::SelectLayout(false);
  }

  // The view on the frame, initialised as the frame does it.
  StatusView* MakeView(ui::StatusViewHost* host = nullptr) {
    // A view from an earlier call is detached and destroyed first, so a test may call this again
    // to see a fresh first show.
    frame_->SetView(nullptr);
    if (view_) view_->Destroy();
    view_ = new StatusView(frame_, *doc_, host);
    // A method that returns a value cannot use ASSERT, so this only records the failure.
    EXPECT_TRUE(view_->IsCreated());
    // The frame knows the view before its first update, so calls from the document already find
    // it.
    frame_->SetView(view_);
    view_->OnInitialUpdate();
    frame_->Show();
    uitest::Pump();
    return view_;
  }

  // The frame's loop in miniature: its messages, the document's queue and the wx events;
  // the clock moves on to each deadline at most half a second away (the DAL's pauses, the
  // adapter monitor's polls). Bounded in real time.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
    // The limit uses the real clock, because the manual one moves only when this loop or a test
    // moves it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      frame_->Pump();
      doc_->ProcessEvents();
      // Tested after the queues are emptied and before the clock moves, so a condition that
      // already holds costs no simulated time.
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      platform::SteadyTime next;
      // A deadline 300 ms away is jumped to at once. One 800 ms away is left alone, so longer
      // waits do not run off by themselves; tests pass them with Ticks.
      if (clock_->NextDeadline(&next) && next - clock_->SteadyNow() <= std::chrono::milliseconds(500))
        clock_->AdvanceToNextDeadline();
      // Gives the threads of the lower layers time to work between two passes.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Moves the clock on by `ms` in steps of the frame's one-second tick.
  void Ticks(int seconds) {
    // The argument counts seconds, one pass for each.
    for (int i = 0; i < seconds; ++i) {
      clock_->Advance(std::chrono::milliseconds(1000));
      // The condition is true from the start, so this is one round of messages and events, without
      // a further move of the clock.
      RunUntil([] { return true; });
      // Stands in for the frame's timer, which never fires here.
      doc_->OnReconnectTimer();
    }
  }

  // Looked up afresh on each call, as the view may have been replaced. The result is null if the
  // control is missing or of another class.
  wxComboBox* Combo() { return dynamic_cast<wxComboBox*>(view_->FindWindow(ui::IDC_STATUS_CONNECTIONS)); }
  wxButton* Button() { return dynamic_cast<wxButton*>(view_->FindWindow(ui::IDC_STATUS_CONNECT)); }
  std::string Label(int id) { return view_->ControlText(id); }

  // The order of the members matters: the devices are built on the card, and the maker on the
  // configuration and the options, so each must follow what it refers to.
  uitest::ShippedResources resources_;
  platform::ScopedManualClock clock_;
  sim::ScopedCard card_;
  sim::CardDevices devices_{*card_};
  CModemConfig config_;
  COptions options_;
  CGuiDocPartsMaker maker_{config_, options_};
  TestFrame* frame_ = nullptr;
  std::unique_ptr<CGuiDoc> doc_;
  StatusView* view_ = nullptr;
  platform::TraceCapture trace_;
};

// Walks one connection through its whole life on a single view: idle, chosen, connected, a refused
// disconnect and a confirmed one. Each part starts from the state the one before has left.
TEST_F(StatusViewOnCard, ReadyShowsTheNetworkAndTheConnectionsThenConnectsAndDisconnects) {
  MakeView();
  EXPECT_EQ(view_->RegistrationLevel(), 3);
  EXPECT_EQ(view_->SignalIndex(), doc_->GetSignalBars());
  EXPECT_GT(view_->SignalIndex(), 0);
  // Coverage 0 at registration level 3 gives overlay 2.
  EXPECT_EQ(view_->CoverageIndex(), 2) << "GPRS";
  EXPECT_EQ(Label(ui::IDC_STATUS_NETWORK), doc_->GetOperatorName());
  EXPECT_EQ(view_->ToolAreaList()[0].tip, "Signal Strength/Coverage Indicator");

  // The stored connection is listed; choosing it enables the button.
  ASSERT_NE(Combo()->FindString(ui::ToWx(std::string("  ") + kConnection), true), wxNOT_FOUND);
  EXPECT_EQ(ui::FromWx(Button()->GetLabel()), "&Connect");
  Combo()->SetSelection(Combo()->FindString(ui::ToWx(std::string("  ") + kConnection), true));
  // Setting the selection from code sends no wx event, so the button has to be updated by hand, as
  // a user's choice would do it.
  view_->UpdateConnectButton();
  EXPECT_TRUE(Button()->IsEnabled());
  EXPECT_TRUE(Combo()->IsEnabled());

  uitest::Click(*view_, ui::IDC_STATUS_CONNECT);
  EXPECT_TRUE(frame_->boxes.empty()) << frame_->boxes.front();
  // The click only starts the dialling; the state changes later, through messages that the loop
  // delivers.
  ASSERT_TRUE(RunUntil([&] { return doc_->GetConnectionState() == 1; })) << doc_->GetConnectionState();
  EXPECT_EQ(view_->ConnectionStateCopy(), 1);
  EXPECT_EQ(ui::FromWx(Button()->GetLabel()), "&Disconnect");
  EXPECT_TRUE(Button()->IsEnabled());
  EXPECT_FALSE(Combo()->IsEnabled()) << "no other connection while one is up";
  EXPECT_EQ(view_->IconOf(ui::IDC_STATUS_CONNECTED_ICON), ui::IDI_CONNECTED);
  EXPECT_EQ(Label(ui::IDC_STATUS_CONNECTION), std::string("Connected to ") + kConnection);
  EXPECT_EQ(view_->ToolAreaList()[4].tip, Label(ui::IDC_STATUS_CONNECTION));
  EXPECT_EQ(ui::FromWx(view_->FindWindow(ui::IDC_STATUS_CONNECTED_ICON)->GetToolTipText()),
            Label(ui::IDC_STATUS_CONNECTION));
  // The signal picture's tip, over the painted picture only.
  const wxRect signal = view_->FindWindow(ui::IDC_STATUS_SIGNAL)->GetRect();
  std::string tip;
  // The area is 48 by 39, so (47, 38) is its last point and x = 48 lies just outside.
  EXPECT_EQ(view_->OnToolHitTest(signal.GetPosition() + wxPoint(47, 38), &tip), 0);
  EXPECT_EQ(tip, "Signal Strength/Coverage Indicator");
  EXPECT_NE(view_->OnToolHitTest(signal.GetPosition() + wxPoint(48, 0), &tip), 0);

  Ticks(3);
  // Any duration from one to nine seconds passes, since the count need not start exactly with the
  // first tick; zero does not.
  EXPECT_TRUE(std::regex_match(Label(ui::IDC_STATUS_DURATION), std::regex("Duration: 00:00:0[1-9]")))
      << Label(ui::IDC_STATUS_DURATION);
  EXPECT_TRUE(std::regex_match(Label(ui::IDC_STATUS_SENT), std::regex("Sent: [0-9,.]+ Bytes")))
      << Label(ui::IDC_STATUS_SENT);
  EXPECT_TRUE(std::regex_match(Label(ui::IDC_STATUS_RECEIVED), std::regex("Received: [0-9,.]+ Bytes")));
  uitest::Pump();
  uitest::Screenshot(frame_, "status_view");

  // Disconnect, confirmed.
  options_.ConfirmDisconnect = 1;
  // Only one answer is queued. The first click gets No and the second finds the queue empty, so it
  // gets the default Yes.
  frame_->boxAnswers.push_back(IDNO);
  uitest::Click(*view_, ui::IDC_STATUS_CONNECT);
  EXPECT_EQ(frame_->boxes, (std::vector<std::string>{"32796"}));
  EXPECT_EQ(doc_->GetConnectionState(), 1) << "No keeps the connection";
  uitest::Click(*view_, ui::IDC_STATUS_CONNECT);
  ASSERT_TRUE(RunUntil([&] { return doc_->GetConnectionState() == 0; })) << doc_->GetConnectionState();
  EXPECT_EQ(ui::FromWx(Button()->GetLabel()), "&Connect");
  EXPECT_TRUE(Combo()->IsEnabled());
  EXPECT_EQ(view_->IconOf(ui::IDC_STATUS_CONNECTED_ICON), 0u);
  EXPECT_EQ(view_->ToolAreaList()[4].tip, Label(ui::IDC_STATUS_CONNECTION));
}

// The button is disabled without a selection, so the handler is called directly. It has to check
// the selection itself: it shows one message box and leaves the connection state at 0.
TEST_F(StatusViewOnCard, ConnectWithoutAConnectionSelectedOnlyExplains) {
  MakeView();
  Combo()->SetSelection(0);  // the prompt
  view_->UpdateConnectButton();
  EXPECT_FALSE(Button()->IsEnabled());
  view_->OnConnect();
  EXPECT_EQ(frame_->boxes, (std::vector<std::string>{"32778"}));
  EXPECT_EQ(doc_->GetConnectionState(), 0);
  EXPECT_EQ(view_->ConnectionStateCopy(), 0);
}

TEST_F(StatusViewOnCard, BadFormatTextsInTheFormFallBackToTheBuiltInOnes) {
  StatusView::SelectLayout(false);
  frame_->SetView(nullptr);
  // MakeView is not used here, because the labels must be changed between the creation of the
  // controls and the first update, which reads the formats from them.
  view_ = new StatusView(frame_, *doc_);
  ASSERT_TRUE(view_->IsCreated());
  frame_->SetView(view_);
  // Texts as a broken or hostile resource library might give them.
  view_->FindWindow(ui::IDC_STATUS_SENT)->SetLabel("Sent: %s %n");
  view_->FindWindow(ui::IDC_STATUS_RECEIVED)->SetLabel("Received: %d Bytes");
  view_->FindWindow(ui::IDC_STATUS_DURATION)->SetLabel("Duration: %s:%02d:%02d");
  view_->OnInitialUpdate();
  EXPECT_EQ(view_->Formats().sent, ui::kSentFormat);
  EXPECT_EQ(view_->Formats().received, ui::kReceivedFormat);
  EXPECT_EQ(view_->Formats().duration, ui::kDurationFormat);
}

TEST_F(StatusViewOnCard, WlanFormPlacesTheCardPanelLeftAndTheWlanPanelRight) {
  // The form is chosen for the whole class and read when a view is built, so this must come before
  // MakeView; TearDown sets it back.
  StatusView::SelectLayout(true);
  EXPECT_EQ(StatusView::DialogId(), 275u);
  MakeView();
  const wxRect card = view_->FindWindow(ui::IDC_STATUS_FRAME)->GetRect();
  const wxRect wlan = view_->FindWindow(ui::IDC_STATUS_WLAN_FRAME)->GetRect();
  EXPECT_LT(card.GetRight(), wlan.GetLeft());
  EXPECT_FALSE(view_->FindWindow(1168)->IsShown()) << "the WLAN duration line is not used";
  EXPECT_EQ(Label(ui::IDC_STATUS_NETWORK), doc_->GetOperatorName());
  Combo()->SetSelection(Combo()->FindString(ui::ToWx(std::string("  ") + kConnection), true));
  view_->UpdateConnectButton();
  uitest::Click(*view_, ui::IDC_STATUS_CONNECT);
  ASSERT_TRUE(RunUntil([&] { return doc_->GetConnectionState() == 1; }));
  Ticks(2);
  uitest::Pump();
  uitest::Screenshot(frame_, "status_view_wlan");
  uitest::Click(*view_, ui::IDC_STATUS_CONNECT);
  ASSERT_TRUE(RunUntil([&] { return doc_->GetConnectionState() == 0; }));
}

TEST_F(StatusViewOnCard, OperatorLogoOnlyFromTheLogosFolder) {
  // A logo for the network, and a picture outside the folder that a name could reach.
  std::filesystem::create_directories(prog_.Path() / "Logos");
  const std::filesystem::path picture = std::filesystem::path(QORWW_SOURCE_DIR) / "ui/res/pictures/connected_234.bmp";
  // The file bears the operator's name, which is how the view finds it.
  std::filesystem::copy_file(picture, prog_.Path() / "Logos" / "SimNet.bmp");
  std::filesystem::copy_file(picture, prog_.Path() / "Outside.bmp");
  MakeView();
  EXPECT_TRUE(view_->IsLogoShown());
  EXPECT_EQ(view_->ToolAreaList()[1].tip, "SimNet");
  uitest::Pump();
  uitest::Screenshot(frame_, "status_view_logo");

  // The first four names hold path parts that lead up or away from the folder, two of them towards
  // a picture that does exist. The last is a plain name without a file, and its ampersand must
  // still be painted as it stands.
  for (const char* name : {"../Outside", "Logos/../../Outside", "/SimNet", "..", "A&B"}) {
    SCOPED_TRACE(name);
    {
      // The lock covers only the change and is given back before the loop, in which the card has
      // to answer again.
      auto lock = card_->Lock();
      card_->State().network.operatorLong = name;
    }
    ASSERT_TRUE(RunUntil([&] {
      if (doc_->GetOperatorName() == name) return true;
      doc_->UpdateStatusFromCard();
      return false;
    }));
    // The logo follows the name only when the view is refreshed, so each round asks for it.
    view_->RefreshAll();
    EXPECT_FALSE(view_->IsLogoShown());
    EXPECT_EQ(view_->ToolAreaList()[1].tip, "");
    EXPECT_EQ(Label(ui::IDC_STATUS_NETWORK), name) << "the name is painted instead";
  }
}

TEST_F(StatusViewOnCard, MessageAndVoiceMailIconsAndTheBlink) {
  RecordingHost host;
  MakeView(&host);
  EXPECT_TRUE(host.fixedSize);
  EXPECT_EQ(host.wizardOffers, 0) << "a connection is stored";
  EXPECT_EQ(view_->IconOf(ui::IDC_STATUS_MESSAGE_ICON), 0u);
  EXPECT_EQ(view_->IconOf(ui::IDC_STATUS_VOICEMAIL_ICON), 0u);

  doc_->SetVoiceMailIndication(true);
  // Ten slots with ten in use means full; ten with three in use, further down, ends the blinking.
  doc_->UpdateSimSlotStatusRetrieved(10, 10);  // the SIM's message store is full
  view_->RefreshAll();
  EXPECT_EQ(view_->IconOf(ui::IDC_STATUS_VOICEMAIL_ICON), ui::IDI_VOICEMAIL);
  EXPECT_EQ(view_->ToolAreaList()[3].tip, "New VoiceMail available");
  ASSERT_TRUE(view_->IsBlinking());
  EXPECT_EQ(view_->ToolAreaList()[2].tip, "SMS Mailbox is full");
  // Two ticks: the icon goes and comes back, on the view and in the status bar alike.
  std::vector<uint32_t> shown;
  // Four toggles give two hidden and two shown phases whichever comes first, so the counts do not
  // depend on where the blinking stands.
  for (int tick = 0; tick < 4; ++tick) {
    view_->ToggleBlink();
    shown.push_back(view_->IconOf(ui::IDC_STATUS_MESSAGE_ICON));
  }
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 0u), 2) << ::testing::PrintToString(shown);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), ui::IDI_MESSAGES_FULL), 2);
  EXPECT_EQ(host.paneIcons.back(), shown.back());

  doc_->SetVoiceMailIndication(false);
  doc_->UpdateSimSlotStatusRetrieved(10, 3);
  view_->RefreshAll();
  EXPECT_FALSE(view_->IsBlinking());
  EXPECT_EQ(view_->IconOf(ui::IDC_STATUS_VOICEMAIL_ICON), 0u);
  EXPECT_EQ(view_->ToolAreaList()[3].tip, "") << "an empty icon has no tip";
  // A late tick may still arrive after the blinking has ended and must not bring the full icon
  // back.
  view_->ToggleBlink();
  EXPECT_NE(view_->IconOf(ui::IDC_STATUS_MESSAGE_ICON), ui::IDI_MESSAGES_FULL) << "no blink once there is room";

  // The reconnect count-down's text takes the duration line alone.
  view_->SetStatisticsText("Reconnecting in 5 seconds.");
  EXPECT_EQ(Label(ui::IDC_STATUS_DURATION), "Reconnecting in 5 seconds.");
  EXPECT_EQ(Label(ui::IDC_STATUS_SENT), "");
  EXPECT_EQ(Label(ui::IDC_STATUS_RECEIVED), "");
}

TEST_F(StatusViewOnCard, NoStoredConnectionOffersTheWizard) {
  // Deleted before the view is made, since the offer comes with the view's first update.
  ASSERT_EQ(DunDeleteConnection(kConnection), 0);
  RecordingHost host;
  MakeView(&host);
  EXPECT_EQ(host.wizardOffers, 1);
  EXPECT_FALSE(Button()->IsEnabled());
}

TEST_F(StatusViewOnCard, MissingPicturesAndFontFaceLeaveTheTextsPainted) {
  // The form from the shipped library, then a library that has none of the view's icons,
  // only a one-pixel signal strip, and no font face string.
  StatusView::SelectLayout(false);
  frame_->SetView(nullptr);
  view_ = new StatusView(frame_, *doc_);
  ASSERT_TRUE(view_->IsCreated());
  frame_->SetView(view_);
  // The program folder points at the fixtures only while the library is loaded and goes straight
  // back to the test's own folder.
  platform::SetProgramFolder(QORWW_RES_FIXTURES);
  platform::ResModuleHandle bare = platform::LoadResourceLibrary("fixture_RC.DLL");
  platform::SetProgramFolder(prog_.Path());
  ASSERT_NE(bare, nullptr);
  platform::ResModuleHandle shipped = platform::CurrentResourceModule();
  // Swapped after the form exists and before the first update, so the controls come from the
  // shipped library while icons, strip and font name are looked for in the bare one.
  platform::SetCurrentResourceModule(bare);
  doc_->SetVoiceMailIndication(true);
  view_->OnInitialUpdate();
  frame_->Show();
  view_->Refresh();
  uitest::Pump();
  EXPECT_EQ(view_->IconOf(ui::IDC_STATUS_VOICEMAIL_ICON), 0u) << "no icon to show";
  EXPECT_EQ(Label(ui::IDC_STATUS_NETWORK), doc_->GetOperatorName());
  uitest::Screenshot(frame_, "status_view_no_pictures");
  // The shipped library becomes current again and the view is destroyed before the bare library is
  // freed, so nothing still in use refers to it. Clearing view_ keeps TearDown from destroying the
  // view a second time.
  platform::SetCurrentResourceModule(shipped);
  frame_->SetView(nullptr);
  view_->Destroy();
  view_ = nullptr;
  platform::FreeResourceLibrary(bare);
}

TEST_F(StatusViewOnCard, CarrierLossCountsDownToAReconnectThatTheButtonCancels) {
  MakeView();
  Combo()->SetSelection(Combo()->FindString(ui::ToWx(std::string("  ") + kConnection), true));
  view_->UpdateConnectButton();
  uitest::Click(*view_, ui::IDC_STATUS_CONNECT);
  ASSERT_TRUE(RunUntil([&] { return doc_->GetConnectionState() == 1; }));
  {
    auto lock = card_->Lock();
    // Set behind the document's back, so the loss has to be noticed from below and not through a
    // disconnect by the user.
    card_->State().driver.gprsState = 0;  // the network dropped the context
  }
  ASSERT_TRUE(RunUntil([&] {
    const int32_t intent = doc_->GetReconnectIntent();
    // Intent 4 waits and 5 counts down. Either may be seen first, and both give the button its
    // cancel text.
    return intent == 4 || intent == 5;
  })) << "intent " << doc_->GetReconnectIntent() << " state " << doc_->GetConnectionState();
  view_->UpdateCardStatus();
  EXPECT_EQ(ui::FromWx(Button()->GetLabel()), "&Cancel");
  EXPECT_TRUE(Button()->IsEnabled());
  EXPECT_FALSE(Combo()->IsEnabled());
  // The number of dials so far, taken before the cancel, so that any later dial shows up as a
  // difference.
  const size_t dialled = [&] {
    auto lock = card_->Lock();
    return static_cast<size_t>(card_->State().driver.connects);
  }();
  uitest::Click(*view_, ui::IDC_STATUS_CONNECT);
  EXPECT_EQ(doc_->GetReconnectIntent(), 0) << "the reconnect is cancelled";
  // Time in which a countdown still alive would have gone on.
  Ticks(5);
  EXPECT_EQ(ui::FromWx(Button()->GetLabel()), "&Connect");
  EXPECT_TRUE(Combo()->IsEnabled());
  auto lock = card_->Lock();
  EXPECT_EQ(static_cast<size_t>(card_->State().driver.connects), dialled) << "no further dial";
}

TEST_F(StatusViewOnCard, FirstShowPlacesTheFrameOnlyWithoutAStoredPlace) {
  frame_->Move(3, 4);
  // Left and right are both 10, so the width is zero and the rectangle counts as unset.
  options_.WindowRect = {10, 20, 10, 300};  // right not past left: no place stored
  MakeView();
  const wxRect work = wxDisplay(0u).GetClientArea();
  int x = 0, y = 0;
  // Computed from the frame's size after the view has fitted it, as that is the size the view
  // placed.
  ui::FirstFramePosition({work.x, work.y, work.width, work.height}, frame_->GetSize().x, frame_->GetSize().y, &x, &y);
  EXPECT_EQ(frame_->GetPosition(), wxPoint(x, y));
  EXPECT_EQ(frame_->GetClientSize(), view_->GetSize()) << "the frame fits the form";

  frame_->Move(3, 4);
  // Now 500 lies past 10, so a place is stored and the second view must leave the frame where it
  // was moved.
  options_.WindowRect = {10, 20, 500, 300};
  MakeView();
  EXPECT_EQ(frame_->GetPosition(), wxPoint(3, 4));
}

}  // namespace
