// The tray icon: its picture and tip for the card's state (a pure function over the shipped
// texts), the shell calls it makes through the recording backend, and what its clicks do
// in each menu mode with a plain frame as the notification window.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statbmp.h>

#include <memory>
#include <string>
#include <vector>

#include "common/modem_config.h"
#include "tests/platform/temp_folder.h"
#include "tests/ui/gui_test_env.h"
#include "ui/command_ids.h"
#include "ui/res_icon.h"
#include "ui/tray_backend.h"
#include "ui/tray_icon.h"
#include "ui/tray_tip.h"

namespace {

using ui::RecordingTrayBackend;

// ---- the picture and the tip

TEST(TrayTip, PictureAndTipFollowTheState) {
  uitest::ShippedResources resources;
  // The flag changes only how a CSD connection is named: "CSD / HSCSD" with true, "CSD" with
  // false.
  const ui::TrayTipTexts texts = ui::LoadTrayTipTexts(true);
  const ui::TrayTipTexts noHscsd = ui::LoadTrayTipTexts(false);
  // The status values are, in order: radio on, signal bars, coverage, registration (1 is home, 5
  // roaming), connected, and the connection's name.
  struct Case {
    const char* what;
    ui::TrayStatus status;
    ui::TrayTipContext context;
    const ui::TrayTipTexts* texts;
    uint32_t icon;
    std::string tip;
  };
  // Each context below differs from the plain one in a single setting, so a changed result can be
  // traced to that setting.
  const ui::TrayTipContext plain;
  ui::TrayTipContext neverNoService;
  neverNoService.neverDisplayNoService = true;
  ui::TrayTipContext csd;
  csd.csdConnection = true;
  ui::TrayTipContext oldWindows;
  oldWindows.lineBreak = false;
  // The picture is the first of a coverage row plus the bars, held to 0 to 5. GPRS starts at 176,
  // so 3 bars give 179 and 7 bars give 181; searching starts at 193, so 1 bar gives 194; the other
  // row starts at 203, so -2 bars give 203. No service and radio off have one picture each,
  // whatever the bars. CSD replaces the network's name only while connected and registered; when
  // searching or not connected the coverage text stays.
  const Case cases[] = {
      {"no status data", {true, 4, 6, 1, 1, "Web"}, plain, &texts, 199, ""},
      {"a coverage outside the list counts as none", {true, 4, 9, 1, 0, ""}, plain, &texts, 199, ""},
      {"a negative coverage too", {true, 4, -1, 1, 0, ""}, plain, &texts, 199, ""},
      {"radio off", {false, 3, 0, 1, 0, ""}, plain, &texts, 200, "Radio Off"},
      {"GPRS at home", {true, 3, 0, 1, 0, ""}, plain, &texts, 179, "GPRS: Home\r\nNot Connected"},
      {"GSM roaming, connected", {true, 2, 1, 5, 1, "Web"}, plain, &texts, 205, "GSM: Roaming\r\nConnected to Web"},
      {"no service", {true, 0, 2, 0, 0, ""}, plain, &texts, 199, "No Service\r\nNot Connected"},
      {"no service read as searching", {true, 0, 2, 0, 0, ""}, neverNoService, &texts, 199,
       "Searching...\r\nNot Connected"},
      {"searching", {true, 1, 3, 1, 0, ""}, plain, &texts, 194, "Searching...\r\nNot Connected"},
      {"registration denied shows no registration", {true, 2, 5, 1, 0, ""}, plain, &texts, 205,
       "Registration Denied\r\nNot Connected"},
      {"CSD connected", {true, 4, 0, 1, 1, "Dial"}, csd, &texts, 180, "CSD / HSCSD: Home\r\nConnected to Dial"},
      {"CSD without HSCSD", {true, 4, 0, 1, 1, "Dial"}, csd, &noHscsd, 180, "CSD: Home\r\nConnected to Dial"},
      {"a CSD profile not connected keeps the coverage", {true, 4, 0, 1, 0, ""}, csd, &texts, 180,
       "GPRS: Home\r\nNot Connected"},
      {"CSD while searching keeps the coverage", {true, 4, 3, 1, 1, "Dial"}, csd, &texts, 197,
       "Searching...\r\nConnected to Dial"},
      {"bars above 5 use column 5", {true, 7, 0, 1, 0, ""}, plain, &texts, 181, "GPRS: Home\r\nNot Connected"},
      {"negative bars use column 0", {true, -2, 4, 0, 0, ""}, plain, &texts, 203, "GSM\r\nNot Connected"},
      {"Windows 9x and NT 4 join with a dash", {true, 5, 0, 5, 0, ""}, oldWindows, &texts, 181,
       "GPRS: Roaming - Not Connected"},
  };
  for (const Case& c : cases) {
    const ui::TrayTip tip = ui::ComputeTrayTip(c.status, c.context, *c.texts);
    EXPECT_EQ(tip.icon, c.icon) << c.what;
    EXPECT_EQ(tip.tip, c.tip) << c.what;
  }
}

// ---- the shell calls

class TrayIconTest : public testing::Test {
 protected:
  // The backend belongs to the tray once it is moved in, and shell_ only watches it, so shell_ is
  // valid as long as that tray lives. A second Make points shell_ to a new backend with an empty
  // record, which lets a test start counting afresh.
  std::unique_ptr<ui::CTrayIcon> Make(bool newShell = true) {
    auto backend = std::make_unique<RecordingTrayBackend>();
    shell_ = backend.get();
    return std::make_unique<ui::CTrayIcon>(ui::IDR_TRAYICON, std::move(backend), newShell);
  }
  std::vector<uint32_t> Operations() const {
    std::vector<uint32_t> ops;
    for (const auto& call : shell_->calls) ops.push_back(call.operation);
    return ops;
  }

  // Declared in the base fixture, so it is there before a tray looks for pictures and outlives the
  // tray held by the derived click fixture.
  uitest::ShippedResources resources_;
  RecordingTrayBackend* shell_ = nullptr;
};

// The tray remembers whether its icon is shown and picks the operation from that: the first
// picture adds, later ones modify and 0 removes. Picture 0 with nothing shown succeeds without a
// call, so the five calls here leave three records.
TEST_F(TrayIconTest, AddsModifiesAndRemovesAndNoIconWhenNoneIsShownMakesNoCall) {
  auto tray = Make();
  EXPECT_EQ(tray->Data().tip, "Kallivo") << "the initial tip is string 1161";
  EXPECT_TRUE(tray->SetIcon(0));
  EXPECT_TRUE(shell_->calls.empty());

  EXPECT_TRUE(tray->SetIcon(199));
  EXPECT_TRUE(tray->SetIconTip(180, "GPRS"));
  EXPECT_TRUE(tray->SetIcon(0));
  EXPECT_TRUE(tray->SetIcon(0));
  ASSERT_EQ(Operations(), (std::vector<uint32_t>{ui::NIM_ADD, ui::NIM_MODIFY, ui::NIM_DELETE}));
  const auto& add = shell_->calls[0].data;
  EXPECT_EQ(add.id, ui::IDR_TRAYICON);
  EXPECT_EQ(add.size, 488u);
  EXPECT_EQ(add.callbackMessage, ui::WM_TRAY_NOTIFY);
  EXPECT_EQ(add.flags, ui::NIF_ICON) << "no tip given, no notification window";
  EXPECT_EQ(add.icon.resourceId, 199u);
  EXPECT_TRUE(add.icon.picture.IsOk()) << "the shipped library has the picture";
  const auto& modify = shell_->calls[1].data;
  // The flags name just what the call passes on: SetIconTip gives picture and tip, where SetIcon
  // above gave the picture alone.
  EXPECT_EQ(modify.flags, ui::NIF_ICON | ui::NIF_TIP);
  EXPECT_EQ(modify.icon.resourceId, 180u);
  EXPECT_EQ(modify.tip, "GPRS");
  EXPECT_FALSE(tray->IconShown());

  wxFrame frame(nullptr, wxID_ANY, "Tray owner");
  tray->SetNotificationWnd(&frame);
  tray->SetIcon(278);
  // Once a window is set, the next call also asks the shell for callbacks. The earlier tip is not
  // sent again, as SetIcon brings none.
  EXPECT_EQ(shell_->calls.back().data.flags, ui::NIF_ICON | ui::NIF_MESSAGE);
}

TEST_F(TrayIconTest, ARefusedAddIsRetriedAsAModifyAndTheNextCallAddsAgain) {
  auto tray = Make();
  // The recording backend takes one answer for each call and accepts once the list is used up. So
  // SetIcon(199) uses both refusals, and the add for picture 200 succeeds.
  shell_->answers = {false, false};  // add and its modify refused
  EXPECT_FALSE(tray->SetIcon(199));
  EXPECT_FALSE(tray->IconShown());
  EXPECT_TRUE(tray->SetIcon(200));
  EXPECT_EQ(Operations(), (std::vector<uint32_t>{ui::NIM_ADD, ui::NIM_MODIFY, ui::NIM_ADD}));

  // An add refused because the shell still shows the icon: the modify takes, and the
  // calls after it modify.
  tray = Make();
  // Here the add is refused but the modify accepted, which counts as shown; picture 200 therefore
  // goes out as a modify.
  shell_->answers = {false, true};
  EXPECT_TRUE(tray->SetIcon(199));
  EXPECT_TRUE(tray->SetIcon(200));
  EXPECT_EQ(Operations(), (std::vector<uint32_t>{ui::NIM_ADD, ui::NIM_MODIFY, ui::NIM_MODIFY}));

  // A refused modify: the next call adds.
  shell_->answers = {false};
  // A refused modify is not followed by an add within the same call: the answers are used up by
  // then, so such an add would be accepted and the result would be true. The tray only notes that
  // its icon is gone.
  EXPECT_FALSE(tray->SetIcon(201));
  EXPECT_TRUE(tray->SetIcon(202));
  EXPECT_EQ(Operations().back(), ui::NIM_ADD);
}

TEST_F(TrayIconTest, ATipIsCutOnACharacterBoundary) {
  std::string tip;
  // Even positions hold three-byte characters and odd ones two-byte, so each pair takes 5 bytes
  // and a cut by bytes could fall inside a character.
  for (int i = 0; i < 200; ++i) tip += (i % 2) ? "\xC3\xA4" : "\xE2\x82\xAC";  // ä, €
  for (bool newShell : {true, false}) {
    auto tray = Make(newShell);
    tray->SetIconTip(199, tip);
    const std::string& shown = shell_->calls.back().data.tip;
    const size_t chars = newShell ? 127 : 63;
    // The length counts the terminator as well, so one character fewer than this is shown.
    EXPECT_EQ(tray->TipLength(), newShell ? 128 : 64);
    EXPECT_EQ(shown, ui::CutToCharacters(tip, chars));
    // Worked out: 127 characters are 63 pairs and one more, 63 * 5 + 3 = 318 bytes; 63 characters
    // are 31 pairs and one more, 31 * 5 + 3 = 158 bytes.
    EXPECT_EQ(shown.size(), (chars / 2) * 5 + 3) << "whole characters only, the last a three-byte one";
    EXPECT_EQ(shown.compare(0, shown.size(), tip, 0, shown.size()), 0);
  }
  // A text exactly at the limit is kept whole, and a limit of 0 gives an empty text.
  EXPECT_EQ(ui::CutToCharacters("abc", 3), "abc");
  EXPECT_EQ(ui::CutToCharacters("abc", 0), "");
}

// The frame's call takes the configuration and the Windows version into the tip and shows
// it (a connection that is not in the store is no CSD connection).
TEST_F(TrayIconTest, TheFramesCallShowsTheTipForTheConfiguration) {
  auto tray = Make();
  CModemConfig config;
  config.NeverDisplayNoService = true;
  // Coverage 2 is no service. The setting changes the words to "Searching..." but leaves the
  // no-service picture, 199.
  ui::UpdateTrayTip(*tray, config, {true, 3, 2, 0, 1, "Nowhere"});
  ASSERT_EQ(shell_->calls.size(), 1u);
  EXPECT_EQ(shell_->calls[0].data.icon.resourceId, 199u);
  EXPECT_EQ(shell_->calls[0].data.tip, "Searching...\r\nConnected to Nowhere");
  // The version is looked up at each update, not kept from the tray's construction: the same tray
  // joins its two parts with a line break above and with a dash from here on.
  testutil::ScopedEnv windows98("QORWW_OS_VERSION", "4.10");
  ui::UpdateTrayTip(*tray, config, {true, 3, 0, 5, 0, ""});
  EXPECT_EQ(shell_->calls.back().operation, ui::NIM_MODIFY);
  EXPECT_EQ(shell_->calls.back().data.tip, "GPRS: Roaming - Not Connected");
  EXPECT_EQ(shell_->calls.back().data.icon.resourceId, 179u);
}

// Every picture that the tip can choose is in the library, at the tray's size; the
// screenshot shows them in a row: the three coverage rows, then 199, 200 and 278.
TEST_F(TrayIconTest, EveryPictureOfTheTrayLoads) {
  std::vector<uint32_t> ids;
  for (uint32_t first : {ui::IDI_TRAY_GPRS_0, ui::IDI_TRAY_SEARCHING_0, ui::IDI_TRAY_OTHER_0})
    for (uint32_t column = 0; column <= 5; ++column) ids.push_back(first + column);
  for (uint32_t id : {ui::IDI_TRAY_NO_SERVICE, ui::IDI_TRAY_RADIO_OFF, ui::IDI_TRAY_BACKGROUND}) ids.push_back(id);
  // Three rows of six and three single pictures make 21, each given 24 pixels, with a margin of 4
  // on both sides.
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Tray pictures", wxDefaultPosition, wxSize(24 * 21 + 8, 40));
  int x = 4;
  for (uint32_t id : ids) {
    const wxIcon icon = ui::LoadResIcon(id, 16);
    ASSERT_TRUE(icon.IsOk()) << id;
    EXPECT_EQ(icon.GetWidth(), 16) << id;
    new wxStaticBitmap(frame, wxID_ANY, icon, wxPoint(x, 12), wxSize(16, 16));
    x += 24;
  }
  frame->Show();
  uitest::Pump();
  uitest::Screenshot(frame, "tray_icons");
  // Destroy only marks a top-level window for deletion; the Pump after it lets the deletion happen
  // before the next test looks at open windows.
  frame->Destroy();
  uitest::Pump();
}

// The minor number decides among the 4.x versions: 4.10 has the old shell and 4.90 the new one. An
// empty value counts as new, while "fail" falls back to the old shell with its shorter tip.
TEST(TrayShell, VersionFollowsTheReportedWindows) {
  const struct {
    const char* version;
    bool newShell;
  } cases[] = {{"", true}, {"5.0", true}, {"4.0", false}, {"4.10", false}, {"4.90", true}, {"fail", false}};
  for (const auto& c : cases) {
    testutil::ScopedEnv version("QORWW_OS_VERSION", c.version);
    EXPECT_EQ(ui::TrayHasNewShell(), c.newShell) << c.version;
  }
}

// ---- the clicks

class TrayClickTest : public TrayIconTest {
 protected:
  void SetUp() override {
    tray_ = Make();
    frame_ = new wxFrame(nullptr, wxID_ANY, "Tray owner");
    // The tray sends its commands to the frame as menu events. Their wx ids are turned back into
    // command ids, so the tests can compare with the menus' own numbers.
    frame_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands_.push_back(ui::FromWxCommandId(e.GetId())); });
    tray_->SetNotificationWnd(frame_);
    tray_->SetIcon(199);
  }
  void TearDown() override {
    // The tray goes first because it still refers to the frame as its notification window. The
    // frame's handler writes to this fixture, so its deletion is pumped through before the fixture
    // ends.
    tray_.reset();
    frame_->Destroy();
    uitest::Pump();
  }
  // The main menu with the radio item checked or not.
  void MainMenuRadio(bool checked) {
    // The main menu's radio item is 32844 while the tray menu's is 32886, so the check has to be
    // carried from one id to the other. The frame takes over the menu bar and its menu.
    auto* file = new wxMenu;
    file->AppendCheckItem(ui::ToWxCommandId(32844), "Turn Radio Off")->Check(checked);
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    frame_->SetMenuBar(bar);
  }
  // Goes in through the backend as a shell message would, where a direct OnTrayCallback also gives
  // the test the result value.
  void Click(uint32_t message) { shell_->Click(ui::IDR_TRAYICON, message); }

  std::unique_ptr<ui::CTrayIcon> tray_;
  wxFrame* frame_ = nullptr;
  std::vector<int> commands_;
};

// The result is 1 when the click was acted on and 0 otherwise. Closing mode has nothing to send,
// so it returns 0.
TEST_F(TrayClickTest, ADoubleClickSendsTheFirstItemOfTheModesMenu) {
  const struct {
    int mode;
    int result;
    std::vector<int> sent;
  } cases[] = {{ui::kTrayMenuNormal, 1, {32857}}, {ui::kTrayMenuNoCard, 1, {32857}}, {ui::kTrayMenuClosing, 0, {}}};
  for (const auto& c : cases) {
    commands_.clear();
    tray_->SetMenuMode(c.mode);
    EXPECT_EQ(tray_->OnTrayCallback(ui::IDR_TRAYICON, ui::WM_LBUTTONDBLCLK), c.result) << c.mode;
    EXPECT_EQ(commands_, c.sent) << c.mode;
  }
  // The shell's callback reaches the tray the same way.
  tray_->SetMenuMode(ui::kTrayMenuNoCard);
  commands_.clear();
  Click(ui::WM_LBUTTONDBLCLK);
  EXPECT_EQ(commands_, std::vector<int>{32857});
  EXPECT_TRUE(shell_->popups.empty());
}

TEST_F(TrayClickTest, ARightClickShowsTheModesMenuWithTheMainMenusRadioCheck) {
  MainMenuRadio(true);
  EXPECT_EQ(tray_->OnTrayCallback(ui::IDR_TRAYICON, ui::WM_RBUTTONUP), 1);
  ASSERT_EQ(shell_->popups.size(), 1u);
  const RecordingTrayBackend::Popup& normal = shell_->popups[0];
  // The default entry is the command that a double click sends in this mode, so the two must stay
  // in step.
  EXPECT_EQ(normal.defaultCommand, 32857);
  std::vector<int> commands;
  for (const auto& item : normal.items) commands.push_back(item.command);
  EXPECT_EQ(commands, (std::vector<int>{32857, 32886, 32914, 0, 57667, 57664, 0, 32927, 57665}));
  EXPECT_TRUE(normal.items[1].checked) << "the tray radio item carries the main menu's check";
  EXPECT_EQ(normal.items[1].text, "Turn Radio Off");
  EXPECT_TRUE(commands_.empty()) << "showing the menu sends nothing";

  // The check is read from the main menu each time the tray menu opens; a state kept from the
  // first popup would still show it as checked.
  MainMenuRadio(false);
  Click(ui::WM_RBUTTONUP);
  ASSERT_EQ(shell_->popups.size(), 2u);
  EXPECT_FALSE(shell_->popups[1].items[1].checked);

  tray_->SetMenuMode(ui::kTrayMenuNoCard);
  Click(ui::WM_RBUTTONUP);
  ASSERT_EQ(shell_->popups.size(), 3u);
  EXPECT_EQ(shell_->popups[2].items.size(), 4u);

  tray_->SetMenuMode(ui::kTrayMenuClosing);
  EXPECT_EQ(tray_->OnTrayCallback(ui::IDR_TRAYICON, ui::WM_RBUTTONUP), 0);
  EXPECT_EQ(shell_->popups.size(), 3u) << "no menu while closing";
}

// Each step spoils one condition for handling a click: the icon's id, the message, the mode, and
// last the window. All must give 0 and leave no trace in the two records checked at the end.
TEST_F(TrayClickTest, OtherIconsMessagesAndAMissingWindowAreIgnored) {
  EXPECT_EQ(tray_->OnTrayCallback(ui::IDR_TRAYICON + 1, ui::WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(tray_->OnTrayCallback(ui::IDR_TRAYICON, 0x0201), 0);  // a single click
  tray_->SetMenuMode(7);
  EXPECT_EQ(tray_->OnTrayCallback(ui::IDR_TRAYICON, ui::WM_RBUTTONUP), 0) << "a mode without a submenu";
  // Back to a mode in which a double click is known to return 1, so the 0 below can come only from
  // the missing window.
  tray_->SetMenuMode(ui::kTrayMenuNormal);
  tray_->SetNotificationWnd(nullptr);
  EXPECT_EQ(tray_->OnTrayCallback(ui::IDR_TRAYICON, ui::WM_LBUTTONDBLCLK), 0);
  EXPECT_TRUE(commands_.empty());
  EXPECT_TRUE(shell_->popups.empty());
}

// The outcome depends on the desktop the test runs on, so it is compared with IsTrayAvailable
// instead of a fixed value and holds with or without a tray.
TEST(TrayBackendChoice, WithoutATrayHostTheCallsAreRecorded) {
  std::unique_ptr<ui::TrayBackend> backend = ui::MakeTrayBackend();
  ASSERT_NE(backend, nullptr);
  // The kind of backend must be looked at here, since the pointer is moved into the tray on the
  // next line.
  EXPECT_EQ(dynamic_cast<RecordingTrayBackend*>(backend.get()) != nullptr, !ui::IsTrayAvailable());
  ui::CTrayIcon tray(ui::IDR_TRAYICON, std::move(backend));
  EXPECT_EQ(tray.CanHideToTray(), ui::IsTrayAvailable()) << "without a tray the main window stays shown";
}

// The desktop's backend answers as the shell does, so the tray's retry works over it too.
TEST(TrayBackendChoice, TheDesktopTrayAnswersAsTheShell) {
  uitest::ShippedResources resources;
  std::unique_ptr<ui::TrayBackend> desktop = ui::MakeDesktopTrayBackend();
  EXPECT_TRUE(desktop->ShowsOnDesktop());
  ui::TrayIconData data;
  data.id = ui::IDR_TRAYICON;
  data.flags = ui::NIF_ICON | ui::NIF_TIP;
  data.icon = {199, ui::LoadResIcon(199, 16)};
  data.tip = "GPRS: Home\r\nNot Connected";
  // These answers are what the tray's retry builds on: an add is refused while the icon is shown,
  // and a modify while it is not. An add that always succeeded, or a modify that did, would leave
  // the tray with a wrong idea of what is shown.
  EXPECT_FALSE(desktop->NotifyIcon(ui::NIM_MODIFY, data)) << "nothing shown to modify";
  EXPECT_TRUE(desktop->NotifyIcon(ui::NIM_ADD, data));
  EXPECT_FALSE(desktop->NotifyIcon(ui::NIM_ADD, data)) << "shown already";
  data.icon = {};  // a picture that did not load still shows
  EXPECT_TRUE(desktop->NotifyIcon(ui::NIM_MODIFY, data));
  EXPECT_TRUE(desktop->NotifyIcon(ui::NIM_DELETE, data));
  // A delete really takes the icon away, so a modify after it fails as it did before the first
  // add.
  EXPECT_FALSE(desktop->NotifyIcon(ui::NIM_MODIFY, data));
  desktop.reset();
  uitest::Pump();
}

}  // namespace
