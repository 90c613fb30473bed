// The preferences sheet: its window-free rules, its pages from the shipped templates, the
// pages that are written back, and the Radio Power page on the simulated card's driver.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/modem_config.h"
#include "common/options.h"
#include "dal/dal.h"
#include "platform/clock.h"
#include "sim/card.h"
#include "tests/ui/gui_test_env.h"
#include "ui/modal_loop.h"
#include "ui/pref_rules.h"
#include "ui/pref_sheet.h"
#include "ui/wx_text.h"

namespace {

using ui::PrefPropAutoConnect;
using ui::PrefPropMessages;
using ui::PrefPropMisc;
using ui::PrefPropRadioPower;

// ---- the rules without windows

TEST(PrefRules, RadioChoicesBothWays) {
  // For the start, Ask Me gives 2, otherwise Auto On gives 0, and neither gives 1. For the
  // shutdown, Reset gives 0, otherwise Auto Off gives 1, and neither gives -1, which selects no
  // button.
  const struct {
    int askMe, autoOn, reset, autoOff;
    int start, shutdown;
  } cases[] = {
      {1, 1, 1, 1, 2, 0},  // Ask Me and Reset win over the others
      {0, 1, 0, 1, 0, 1},
      {0, 0, 0, 1, 1, 1},
      {0, 0, 0, 0, 1, -1},  // no shutdown button
  };
  for (const auto& c : cases) {
    COptions o;
    o.RadioAskMe = c.askMe, o.RadioAutoOn = c.autoOn, o.RadioReset = c.reset, o.RadioAutoOff = c.autoOff;
    const ui::RadioPowerChoices choices = ui::RadioChoicesFromOptions(o);
    EXPECT_EQ(choices.start, c.start);
    EXPECT_EQ(choices.shutdown, c.shutdown);
  }
  // The way back sets at most one option of each pair: start 0 sets Auto On, 2 sets Ask Me and 1
  // clears both; shutdown 0 sets Reset, 1 sets Auto Off and 2 clears both.
  const struct {
    int start, shutdown;
    int askMe, autoOn, reset, autoOff;
  } back[] = {
      {0, 0, 0, 1, 1, 0},
      {1, 1, 0, 0, 0, 1},
      {2, 2, 1, 0, 0, 0},
      {2, -1, 1, 0, 7, 7},  // no shutdown choice: that pair is left as it was
  };
  for (const auto& c : back) {
    COptions o;
    // 7 is a value that a choice never writes, so a pair left alone can be told from one that was
    // cleared.
    o.RadioReset = 7, o.RadioAutoOff = 7;
    ui::ApplyRadioChoices({c.start, c.shutdown}, &o);
    EXPECT_EQ(o.RadioAskMe, c.askMe) << c.start;
    EXPECT_EQ(o.RadioAutoOn, c.autoOn) << c.start;
    EXPECT_EQ(o.RadioReset, c.reset) << c.shutdown;
    EXPECT_EQ(o.RadioAutoOff, c.autoOff) << c.shutdown;
  }
  // The first argument is the setting as it was, the second the wanted one. Switching off is done
  // without a question, switching on asks first, and an unchanged setting does nothing.
  EXPECT_EQ(ui::RadioOnInsertChangeFor(true, false), ui::RadioOnInsertChange::kSwitchOff);
  EXPECT_EQ(ui::RadioOnInsertChangeFor(false, true), ui::RadioOnInsertChange::kAsk);
  EXPECT_EQ(ui::RadioOnInsertChangeFor(true, true), ui::RadioOnInsertChange::kNone);
  EXPECT_EQ(ui::RadioOnInsertChangeFor(false, false), ui::RadioOnInsertChange::kNone);
}

TEST(PrefRules, CellBroadcastChangesToCalls) {
  using Calls = ui::CellBroadcastCalls;
  // In the expected calls, the first two flags say whether reception is switched and to which
  // state, the next two whether the selection is sent and with which state, and last comes the
  // class list. Reception counts as on only when it is ticked and the list is not empty. The last
  // row changes nothing, yet the selection is sent, because the cleaned list differs from the
  // stored one.
  const struct {
    const char* what;
    bool oldEnable;
    const char* oldClasses;
    bool newEnable;
    const char* newClasses;
    Calls calls;
  } cases[] = {
      {"nothing changed", true, "1,2", true, "1,2", {}},
      {"switched on", false, "1,2", true, "1,2", {true, true, true, true, "1,2"}},
      {"switched off", true, "1,2", false, "1,2", {true, false, true, false, "1,2"}},
      {"ticked with an empty list counts as off", false, "", true, "", {}},
      {"emptying the list switches off", true, "1,2", true, "", {true, false, true, false, ""}},
      {"only the list changed while on", true, "1,2", true, "1-5", {false, false, true, true, "1-5"}},
      {"the list changed while off is still sent", false, "1", false, "2", {false, false, true, false, "2"}},
      {"a stored list with a quote and CR is sent clean", true, "1,\"5\r", true, "1,\"5\r",
       {false, false, true, true, "1,5"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::CellBroadcastCallsFor(c.oldEnable, c.oldClasses, c.newEnable, c.newClasses), c.calls) << c.what;
}

TEST(PrefRules, ClassListKeepsOnlyClassCharactersUpToFifty) {
  // Digits, commas and hyphens stay and the rest is dropped. After "0-9,12" the only character
  // kept from the tail is the 4 at the end, which joins on and makes "124".
  EXPECT_EQ(ui::CleanCellBroadcastClasses("0-9, 12a\"\r\n\x1a;AT+CFUN=4"), "0-9,124");
  // The literal is split because the 1 would otherwise be read as part of the hex escape before
  // it.
  EXPECT_EQ(ui::CleanCellBroadcastClasses("\xc3\xa9" "1"), "1");  // a letter of several bytes goes whole
  const std::string sixty(60, '7');
  // A longer list is cut at 50 characters, not rejected.
  EXPECT_EQ(ui::CleanCellBroadcastClasses(sixty), std::string(50, '7'));
}

TEST(PrefRules, AutoStartLine) {
  const std::vector<std::string> lines = {"- Select a connection -", "  Internet", "  Work"};
  EXPECT_EQ(ui::AutoStartLineFor(lines, true, "Work"), 2);
  EXPECT_EQ(ui::AutoStartLineFor(lines, false, "Work"), 0);  // off: the first line
  EXPECT_EQ(ui::AutoStartLineFor(lines, true, "Gone"), 0);
  EXPECT_EQ(ui::AutoStartLineFor(lines, true, "work"), 0);  // exact match only
  // Without lines there is nothing to select, so the result is -1 and not the first line.
  EXPECT_EQ(ui::AutoStartLineFor({}, true, "Work"), -1);
  EXPECT_EQ(ui::AutoStartEntryFor(true, 2, "  Work"), "Work");
  // The prompt line stores no entry even when auto start is ticked.
  EXPECT_EQ(ui::AutoStartEntryFor(true, 0, "- Select a connection -"), "");
  EXPECT_EQ(ui::AutoStartEntryFor(false, 2, "  Work"), "");
}

// ---- the sheet

// Records the card calls and the help asked for; the driver setting is the simulated
// card's (through the real DAL) unless `radioOnInsert` is set.
class RecordingServices : public ui::PreferencesServices {
 public:
  // With a fixed value the driver is never asked, so the tests without a card need no open DAL.
  int32_t GetRadioOnInsert() override {
    return radioOnInsert ? *radioOnInsert : ui::PreferencesServices::GetRadioOnInsert();
  }
  void SetRadioOnInsert(int32_t mode) override {
    // The call is recorded in both cases but reaches the driver only when no fixed value is set.
    // The fixed value itself doesn't change.
    radioSets.push_back(mode);
    if (!radioOnInsert) ui::PreferencesServices::SetRadioOnInsert(mode);
  }
  void SetSmsNotifyStatus(bool on) override { calls.push_back(on ? "notify on" : "notify off"); }
  void SetCbmSelectedTypes(const std::string& classes, bool enable) override {
    // The state and the list go into one string, such as "select on 1,7-95", so that a single
    // comparison checks both and the order of the calls.
    calls.push_back(std::string(enable ? "select on " : "select off ") + classes);
  }
  int GetGprsConnectionNames(std::vector<std::string>* names) override {
    *names = connections;
    return 0;
  }
  void ShowHelp(uint32_t id) override { help.push_back(id); }

  // Starts as a fixed 0, the setting switched off; the card tests reset it so that calls go to the
  // driver.
  std::optional<int32_t> radioOnInsert = 0;
  std::vector<std::string> connections = {"Internet", "Work"};
  std::vector<int32_t> radioSets;
  std::vector<std::string> calls;
  std::vector<uint32_t> help;
};

template <typename T>
T* Ctrl(wxWindow* page, int id) {
  // Null when the page has no such control or it is of another type.
  return dynamic_cast<T*>(page->FindWindow(id));
}

bool Radio(wxWindow* page, int id) {
  auto* r = Ctrl<wxRadioButton>(page, id);
  // A missing button reads as not selected.
  return r && r->GetValue();
}

// Ticks or clears a check box as a click does (the value, then the notification).
void Tick(wxWindow* page, int id, bool value) {
  auto* box = Ctrl<wxCheckBox>(page, id);
  ASSERT_NE(box, nullptr) << id;
  // SetValue sends no event in wxWidgets, so the page would not notice the change. The event made
  // below is handled before this helper returns, and the controls that depend on the box are up to
  // date by then.
  box->SetValue(value);
  wxCommandEvent click(wxEVT_CHECKBOX, id);
  click.SetEventObject(box);
  click.SetInt(value ? 1 : 0);
  box->GetEventHandler()->ProcessEvent(click);
}

// Answers the next message box with `answer`, after pressing F1 in it when asked.
void AnswerNextBox(int answer, bool pressF1, std::string* text) {
  // Call this before the click that opens the question, because that click blocks until the box is
  // answered. The text pointer is used later, from inside the modal loop, so it has to stay valid
  // until then.
  wxTheApp->CallAfter([answer, pressF1, text] {
    uitest::Pump();
    // The sheet itself is the first open dialog, so a question makes at least two.
    ASSERT_GE(ui::OpenModalDialogs().size(), 2u) << "no question";
    wxDialog& box = *ui::OpenModalDialogs().back();
    if (text) {
      for (wxWindow* child : box.GetChildren())
        if (child->GetLabel().Contains("Are you sure")) *text = ui::FromWx(child->GetLabel());
    }
    if (pressF1) {
      // The key goes to the box as a char hook event, the way a key press reaches a dialog first.
      // The box stays open afterwards and still needs its answer.
      wxKeyEvent f1(wxEVT_CHAR_HOOK);
      f1.m_keyCode = WXK_F1;
      f1.SetEventObject(&box);
      box.GetEventHandler()->ProcessEvent(f1);
    }
    uitest::Click(box, answer);
  });
}

class PreferencesSheetTest : public testing::Test {
 protected:
  // The message options get known values, so that a test can tell whether the sheet left them
  // alone.
  PreferencesSheetTest() {
    options_.CellBroadcastEnable = 1;
    options_.CellBroadcastMsgClasses = "1,2";
    options_.SMSSound = 0;
    options_.SMSValidPeriod = 2;
  }

  // Runs the sheet and acts on it from inside its modal loop; the result.
  int Run(const std::function<void(ui::PreferencesSheet&)>& act, int firstPage = 0) {
    // Each run builds a new sheet from the current options, so a test can change them between
    // runs. The first page is shown at once and needs no click on its tab.
    ui::PreferencesSheet sheet(ui::PreferencesSheet::kCaptionId, options_, config_, services_, nullptr, firstPage);
    EXPECT_TRUE(sheet.IsOk());
    if (!sheet.IsOk()) return -1;
    // The action has to click OK or Cancel in the end; otherwise the modal loop keeps running.
    return uitest::RunModalWith(sheet, [&](wxDialog&) { act(sheet); });
  }

  uitest::ShippedResources resources_;
  CModemConfig config_;
  COptions options_;
  RecordingServices services_;
};

TEST_F(PreferencesSheetTest, WithoutCellBroadcastFourPagesAndTheMessagePreferencesStay) {
  // Taken before the sheet opens, to compare the message options with afterwards.
  const COptions before = options_;
  const int result = Run([&](ui::PreferencesSheet& sheet) {
    EXPECT_EQ(sheet.GetTitle(), "Preferences");
    EXPECT_EQ(sheet.FindWindow(wxID_APPLY), nullptr);
    ASSERT_EQ(sheet.GetPageCount(), 4);
    const char* titles[] = {"Radio Power", "Notifications", "GPRS Connections", "Miscellaneous"};
    const char* shots[] = {"pref_radio_power", "pref_notifications", "pref_auto_connect", "pref_misc"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(ui::FromWx(sheet.GetBookCtrl()->GetPageText(static_cast<size_t>(i))), titles[i]);
      // A page is initialised when it is first shown, so each tab is selected before its state is
      // checked.
      sheet.GetBookCtrl()->SetSelection(static_cast<size_t>(i));  // as a click on the tab
      uitest::Pump();
      EXPECT_TRUE(sheet.GetPage(i)->IsInitialised()) << titles[i];
      uitest::Screenshot(&sheet, shots[i]);
    }
    // Without cell broadcast support in the configuration this page is not made at all, so OK has
    // no controls from which to write the message options.
    EXPECT_EQ(sheet.FindPage(PrefPropMessages::kTemplateId), nullptr);
    // The tabs and buttons are in the pages' font.
    const int pageFont = sheet.GetPage(0)->GetFont().GetPointSize();
    EXPECT_EQ(sheet.GetBookCtrl()->GetFont().GetPointSize(), pageFont);
    EXPECT_EQ(sheet.FindWindow(wxID_OK)->GetFont().GetPointSize(), pageFont);
    uitest::Click(sheet, wxID_OK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(options_.CellBroadcastEnable, before.CellBroadcastEnable);
  EXPECT_EQ(options_.CellBroadcastMsgClasses, before.CellBroadcastMsgClasses);
  EXPECT_EQ(options_.SMSSound, before.SMSSound);
  EXPECT_EQ(options_.SMSValidPeriod, before.SMSValidPeriod);
  EXPECT_TRUE(services_.calls.empty());
}

TEST_F(PreferencesSheetTest, OnlyPagesShownAreWrittenBack) {
  // Both options start at 1 and are set to 0 while the sheet is open. OK brings Confirm back to 1
  // from the box of the page that was shown, while AutoLaunch stays 0 because its page was never
  // opened.
  options_.Confirm = 1;
  options_.AutoLaunch = 1;
  Run([&](ui::PreferencesSheet& sheet) {
    sheet.GetBookCtrl()->SetSelection(1);  // Notifications, shown with Confirm ticked
    uitest::Pump();
    // Changed behind the sheet: a page that was shown writes its controls back over it, a
    // page never shown leaves it.
    options_.Confirm = 0;
    options_.AutoLaunch = 0;
    EXPECT_FALSE(sheet.FindPage(PrefPropMisc::kTemplateId)->IsInitialised());
    uitest::Click(sheet, wxID_OK);
  });
  EXPECT_EQ(options_.Confirm, 1);
  EXPECT_EQ(options_.AutoLaunch, 0);
}

TEST_F(PreferencesSheetTest, CancelWritesNothing) {
  options_.Splash = 1;
  const int result = Run([&](ui::PreferencesSheet& sheet) {
    wxWindow* page = sheet.GetPage(1);
    // The page is shown first, so that it is initialised and would be written back on OK. Without
    // this the test would pass even if Cancel wrote the pages.
    sheet.GetBookCtrl()->SetSelection(1);
    Tick(page, ui::PrefPropNotifications::IDC_SPLASH, false);
    uitest::Click(sheet, wxID_CANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(options_.Splash, 1);
}

TEST_F(PreferencesSheetTest, TextMessagesPageFiltersTheClassesAndSwitchesReception) {
  // The support flag adds the Text Messages page as the second one, which makes five pages and
  // moves the later ones up by one.
  config_.SupportCellBroadcast = true;
  options_.CellBroadcastMsgClasses = "1,\"5\r";  // edited outside: a quote and a CR
  Run([&](ui::PreferencesSheet& sheet) {
    ASSERT_EQ(sheet.GetPageCount(), 5);
    EXPECT_EQ(sheet.GetPage(1)->Title(), "Text Messages");
    sheet.GetBookCtrl()->SetSelection(1);
    uitest::Pump();
    wxWindow* page = sheet.GetPage(1);
    auto* edit = Ctrl<wxTextCtrl>(page, PrefPropMessages::IDC_CLASSES);
    ASSERT_NE(edit, nullptr);
    // The stored list is cleaned when the page loads, not only while the user types.
    EXPECT_EQ(edit->GetValue(), "1,5");
    EXPECT_TRUE(Ctrl<wxCheckBox>(page, PrefPropMessages::IDC_BROADCAST)->GetValue());
    EXPECT_FALSE(Ctrl<wxCheckBox>(page, PrefPropMessages::IDC_SOUND)->GetValue());
    EXPECT_TRUE(Radio(page, 1282));  // 1 Day
    uitest::Screenshot(&sheet, "pref_messages");

    // A letter typed between "1," and "5" goes at once; the caret stays where it was.
    edit->SetInsertionPoint(2);
    edit->WriteText("x");  // as typed: the change notice runs the filter
    EXPECT_EQ(edit->GetValue(), "1,5");
    // The position of the caret is checked only after pending events have run, since it may be set
    // again after the text change has been handled.
    uitest::Pump();
    EXPECT_EQ(edit->GetInsertionPoint(), 2);
    // Inserted at position 2, in front of the 5, so the list becomes "1,7-95" and the last number
    // reads 95.
    edit->WriteText("7-9");
    EXPECT_EQ(edit->GetValue(), "1,7-95");
    // Position 6 is the end of "1,7-95"; characters refused there must not move the caret either.
    edit->SetInsertionPoint(6);
    edit->WriteText(";q");
    EXPECT_EQ(edit->GetValue(), "1,7-95");
    uitest::Pump();
    EXPECT_EQ(edit->GetInsertionPoint(), 6);
    // The period 2 showed up as button 1282; button 1284 is stored as 4.
    Ctrl<wxRadioButton>(page, 1284)->SetValue(true);
    uitest::Click(sheet, wxID_OK);
  });
  // Reception stays on: the selection is sent again with the cleaned list, no switch.
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"select on 1,7-95"}));
  EXPECT_EQ(options_.CellBroadcastMsgClasses, "1,7-95");
  EXPECT_EQ(options_.CellBroadcastEnable, 1);
  EXPECT_EQ(options_.SMSValidPeriod, 4);
}

TEST_F(PreferencesSheetTest, AutoStartEntry) {
  // The three rows are a stored entry that still exists, one that is gone from the list, and one
  // stored while auto start is off. Only the first survives OK.
  const struct {
    const char* stored;
    int autoStart;
    int selected;          // the line the page opens on
    const char* afterOk;   // the entry stored by OK
  } cases[] = {
      {"Work", 1, 2, "Work"},
      {"Vanished", 1, 0, ""},  // no longer stored: the first line, and OK clears the entry
      {"Work", 0, 0, ""},
  };
  for (const auto& c : cases) {
    options_.GprsAutoStart = c.autoStart;
    options_.GprsAutoStartEntry = c.stored;
    Run(
        [&](ui::PreferencesSheet& sheet) {
          wxWindow* page = sheet.GetPage(2);
          auto* combo = Ctrl<wxComboBox>(page, PrefPropAutoConnect::IDC_CONNECTION);
          ASSERT_NE(combo, nullptr);
          // The prompt line and the two connections of the recording services.
          EXPECT_EQ(combo->GetCount(), 3u);
          EXPECT_EQ(combo->GetSelection(), c.selected) << c.stored;
          EXPECT_EQ(combo->IsEnabled(), c.autoStart != 0);
          EXPECT_FALSE(page->FindWindow(PrefPropAutoConnect::IDC_RECONNECT)->IsShown());
          // The box is flipped and put back, so the list is seen following it in both directions
          // while the final state is that of the row. The chosen line has to survive this, or
          // "Work" would not be stored.
          Tick(page, PrefPropAutoConnect::IDC_AUTO_START, !c.autoStart);
          EXPECT_EQ(combo->IsEnabled(), c.autoStart == 0);
          Tick(page, PrefPropAutoConnect::IDC_AUTO_START, c.autoStart != 0);
          uitest::Click(sheet, wxID_OK);
        },
        2);
    EXPECT_EQ(options_.GprsAutoStartEntry, c.afterOk) << c.stored;
  }
}

TEST_F(PreferencesSheetTest, NoConnectionsStoresNoEntry) {
  // With no connections the list still offers a "(none)" line. Choosing it with auto start ticked
  // must not store its text as the name of an entry.
  services_.connections.clear();
  options_.GprsAutoStart = 1;
  options_.GprsAutoStartEntry = "Work";
  Run(
      [&](ui::PreferencesSheet& sheet) {
        auto* combo = Ctrl<wxComboBox>(sheet.GetPage(2), PrefPropAutoConnect::IDC_CONNECTION);
        combo->SetSelection(1);  // the "(none)" line
        uitest::Click(sheet, wxID_OK);
      },
      2);
  EXPECT_EQ(options_.GprsAutoStartEntry, "");
}

TEST_F(PreferencesSheetTest, MiscEnablesFollowTheirBoxes) {
  for (bool firmwareItem : {false, true}) {
    // Only the visibility of the firmware item depends on this setting; the other checks are the
    // same in both rounds.
    config_.SupportDaraRarar = firmwareItem;
    // Set again in each round, since OK at the end of the previous one has written the opposite
    // values.
    options_.AutoLaunch = 0;
    options_.AllowBackground = 1;
    Run(
        [&](ui::PreferencesSheet& sheet) {
          wxWindow* page = sheet.GetPage(3);
          EXPECT_FALSE(page->FindWindow(PrefPropMisc::IDC_AUTO_LAUNCH_MINIMIZED)->IsEnabled());
          EXPECT_TRUE(page->FindWindow(PrefPropMisc::IDC_HIDE_TRAY)->IsEnabled());
          EXPECT_EQ(page->FindWindow(PrefPropMisc::IDC_SHOW_FIRMWARE_ITEM)->IsShown(), firmwareItem);
          // Ticking auto launch enables the minimized option, and clearing background running
          // disables the tray option; both take effect at once, before OK.
          Tick(page, PrefPropMisc::IDC_AUTO_LAUNCH, true);
          Tick(page, PrefPropMisc::IDC_ALLOW_BACKGROUND, false);
          EXPECT_TRUE(page->FindWindow(PrefPropMisc::IDC_AUTO_LAUNCH_MINIMIZED)->IsEnabled());
          EXPECT_FALSE(page->FindWindow(PrefPropMisc::IDC_HIDE_TRAY)->IsEnabled());
          uitest::Click(sheet, wxID_OK);
        },
        3);
    EXPECT_EQ(options_.AutoLaunch, 1);
    EXPECT_EQ(options_.AllowBackground, 0);
  }
}

// ---- Radio Power on the simulated card's driver

class RadioPowerOnCard : public PreferencesSheetTest {
 protected:
  RadioPowerOnCard() {
    namespace fs = std::filesystem;
    // Remembered so that the destructor can restore it. The optional keeps an unset variable apart
    // from one that is set but empty.
    if (const char* old = std::getenv("QORWW_ROOT")) oldRoot_ = old;
    // The process number keeps test programs that run at the same time out of each other's
    // directory.
    root_ = fs::temp_directory_path() / ("qorww-pref-test-" + std::to_string(getpid()));
    fs::create_directories(root_);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the DAL is opened.
    std::ofstream(root_ / "devices.ini") << "[Devices]\r\nqorww_CTRL0=sim\r\n";
    setenv("QORWW_ROOT", root_.c_str(), 1);
    services_.radioOnInsert.reset();  // the driver's own setting
  }
  ~RadioPowerOnCard() override {
    // Closed before the directory goes and before the card and the clock are destroyed, which
    // happens after this body.
    dalClose();
    if (oldRoot_)
      setenv("QORWW_ROOT", oldRoot_->c_str(), 1);
    else
      unsetenv("QORWW_ROOT");
    // With an error code a failed removal doesn't throw, which in a destructor would end the
    // program.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void Open(bool radioOnInsert) {
    {
      // The setting is in place before the DAL opens. The inner block gives the lock back first,
      // so dalOpen doesn't run while this thread holds it.
      auto lock = card_->Lock();
      card_->State().driver.radioOnInsert = radioOnInsert;
    }
    ASSERT_EQ(dalOpen([](DalRspEvtRecord*) {}, "qorww_CTRL0"), DAL_OK);
  }
  bool DriverOn() {
    // The card's state is shared, so the value is read under the lock and returned as a copy.
    auto lock = card_->Lock();
    return card_->State().driver.radioOnInsert;
  }

  std::filesystem::path root_;
  std::optional<std::string> oldRoot_;
  // Declared before the card and therefore destroyed after it, so the card never outlives the
  // clock.
  platform::ScopedManualClock clock_;
  sim::ScopedCard card_;
};

TEST_F(RadioPowerOnCard, DriverSettingOnLocksTheChoicesAndUntickingSwitchesItOff) {
  Open(true);
  // Stored choices that the page must not show: with the driver setting on, it shows start On and
  // shutdown Leave instead.
  options_.RadioAskMe = 1;
  options_.RadioReset = 1;
  Run([&](ui::PreferencesSheet& sheet) {
    wxWindow* page = sheet.GetPage(0);
    EXPECT_TRUE(Ctrl<wxCheckBox>(page, PrefPropRadioPower::IDC_RADIO_ON_INSERT)->GetValue());
    EXPECT_TRUE(Radio(page, PrefPropRadioPower::IDC_START_ON));
    EXPECT_TRUE(Radio(page, PrefPropRadioPower::IDC_SHUTDOWN_LEAVE));
    EXPECT_TRUE(page->FindWindow(PrefPropRadioPower::IDC_SHUTDOWN_LEAVE)->IsShown());
    for (int id : {1219, 1220, 1221, 1235, 1234, 1233}) EXPECT_FALSE(page->FindWindow(id)->IsEnabled()) << id;
    uitest::Screenshot(&sheet, "pref_radio_power_on_insert");

    // Clearing the box frees the choices, hides Leave and moves the shutdown choice to Off, but
    // the stored Ask Me and Reset don't come back.
    Tick(page, PrefPropRadioPower::IDC_RADIO_ON_INSERT, false);
    EXPECT_TRUE(Radio(page, PrefPropRadioPower::IDC_START_ON));
    EXPECT_TRUE(Radio(page, PrefPropRadioPower::IDC_SHUTDOWN_OFF));
    EXPECT_FALSE(page->FindWindow(PrefPropRadioPower::IDC_SHUTDOWN_LEAVE)->IsShown());
    for (int id : {1219, 1220, 1221, 1235, 1234}) EXPECT_TRUE(page->FindWindow(id)->IsEnabled()) << id;
    uitest::Click(sheet, wxID_OK);
  });
  EXPECT_FALSE(DriverOn());
  // Asked through the DAL as well, so the driver's state and the reported one are known to agree.
  EXPECT_EQ(dalGetRadioOnInsert(), 0);
  // OK writes the choices on display, so Auto On and Auto Off replace the earlier Ask Me and
  // Reset.
  EXPECT_EQ(options_.RadioAskMe, 0);
  EXPECT_EQ(options_.RadioAutoOn, 1);
  EXPECT_EQ(options_.RadioAutoOff, 1);
  EXPECT_EQ(options_.RadioReset, 0);
}

TEST_F(RadioPowerOnCard, TickingAsksFirst) {
  const struct {
    int answer;
    bool driverAfter;
    int autoOff, reset;
  } cases[] = {
      {IDYES, true, 0, 0},  // Leave Radio As Is
      {IDNO, false, 1, 0},  // refused: the driver as it was, shutdown Turn Radio Off
  };
  for (const auto& c : cases) {
    Open(false);
    // Set again in each round, because OK rewrites this pair.
    options_.RadioAutoOff = 0;
    options_.RadioReset = 1;
    services_.help.clear();
    std::string question;
    Run([&](ui::PreferencesSheet& sheet) {
      wxWindow* page = sheet.GetPage(0);
      EXPECT_TRUE(Radio(page, PrefPropRadioPower::IDC_SHUTDOWN_RESET));
      EXPECT_FALSE(page->FindWindow(PrefPropRadioPower::IDC_SHUTDOWN_LEAVE)->IsShown());
      Tick(page, PrefPropRadioPower::IDC_RADIO_ON_INSERT, true);
      // OK is what opens the question, so the answer is queued after the tick and before the
      // click.
      AnswerNextBox(c.answer, true, &question);
      uitest::Click(sheet, wxID_OK);
    });
    EXPECT_NE(question.find("Enable Radio immediately"), std::string::npos);
    // F1 in the question reaches the help service exactly once, with the question's own help
    // number.
    EXPECT_EQ(services_.help, (std::vector<uint32_t>{1051}));
    EXPECT_EQ(DriverOn(), c.driverAfter) << c.answer;
    // Yes leaves both shutdown options at 0. No gives Auto Off, not the Reset that was selected
    // before the box was ticked.
    EXPECT_EQ(options_.RadioAutoOff, c.autoOff) << c.answer;
    EXPECT_EQ(options_.RadioReset, c.reset) << c.answer;
    // Closed here so that the next round can open the DAL afresh with the driver setting off
    // again.
    dalClose();
  }
}

TEST_F(RadioPowerOnCard, UnchangedBoxSendsNothing) {
  Open(false);
  // The Radio Power page is the first one and so is shown and written back, yet the driver isn't
  // called when the box still matches its setting.
  Run([&](ui::PreferencesSheet& sheet) { uitest::Click(sheet, wxID_OK); });
  EXPECT_TRUE(services_.radioSets.empty());
  EXPECT_FALSE(DriverOn());
}

}  // namespace
