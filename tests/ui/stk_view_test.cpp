// The SIM toolkit view in sessions with the simulated card through the real DAL and the
// real engine: the view in a plain frame, the card's proactive commands shown as menus,
// lists, questions and texts, and what the card receives for each answer.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/modem_config.h"
#include "dal/dal_evt_payloads.h"
#include "dal/dal_ids.h"
#include "document/gui_doc.h"
#include "document/stk_engine.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "sim/card.h"
#include "sim/sim_stk.h"
#include "tests/dal/e2e_client.h"
#include "tests/document/card_lines.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/stk_card_session.h"
#include "tests/platform/registry_test_util.h"
#include "tests/ui/gui_test_env.h"
#include "ui/stk_io_area.h"
#include "ui/stk_view.h"
#include "ui/wx_text.h"

namespace {

using Lines = std::vector<std::string>;
using ui::SimToolkitView;

class StkViewSession : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(home_.Root() / "devices.ini") << "[Devices]\r\nqorww_CTRL0=sim\r\n";
    config_.Title = "Kallivo";
    config_.StkEventTimeoutSeconds = 30;
    config_.DataFolder = "/nonexistent/qorww-stk-view-test";
    doc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
    ASSERT_EQ(maker_.openResult, DAL_OK);
    frame_ = new wxFrame(nullptr, wxID_ANY, "Kallivo");
    view_ = new SimToolkitView(frame_, *doc_);
    ASSERT_TRUE(view_->IsOk());
    frame_->SetClientSize(view_->GetSize());
    view_->Show();
    frame_->Show();
    ui_.stkViewActive = true;
    uitest::Pump();
    card_->ClearReceived();
  }
  void TearDown() override {
    delete frame_;  // the view unregisters itself from the engine
    doc_.reset();
    for (StkScreen* s : ui_.stkView.screens) delete s;
  }

  stktest::StkCardLink& Link() { return *maker_.link; }
  // The card sends a proactive command; returns once the engine has taken it.
  void Card(const std::string& code) {
    const int before = Link().toolkitEvents;
    sim::SendStk(*card_, code);
    ASSERT_TRUE(Link().RunUntil([&] { return Link().toolkitEvents > before; })) << code;
    uitest::Pump();
  }
  // Runs what is queued; the toolkit lines the card received meanwhile (without "AT").
  Lines CardGot() {
    EXPECT_TRUE(Link().RunUntil([] { return true; }));
    return doctest::TakeToolkitLines(*card_, stktest::kCtrl);
  }
  // The sounds asked for since the last look.
  Lines Sounds() {
    Lines out;
    for (const std::string& c : ui_.calls)
      if (c.rfind("PlaySound ", 0) == 0) out.push_back(c.substr(10));
    ui_.calls.clear();
    return out;
  }
  void LoadMenuAndOpen() {
    StkRequestSetupMenu();
    ASSERT_EQ(CardGot(), Lines{"*MTMENU?"});
    view_->OnInitialUpdate();
    ASSERT_EQ(CardGot(), Lines{"*MTRES=8,0"});
  }

  wxListBox* Items() { return dynamic_cast<wxListBox*>(view_->FindWindow(SimToolkitView::IDC_ITEMS)); }
  wxString Title() { return view_->FindWindow(SimToolkitView::IDC_TITLE)->GetLabel(); }
  Lines ItemTexts() {
    Lines out;
    for (unsigned i = 0; i < Items()->GetCount(); ++i) out.push_back(ui::FromWx(Items()->GetString(i)));
    return out;
  }
  bool Enabled(int id) { return view_->FindWindow(id)->IsEnabled(); }
  ui::StkIOArea* Area() { return view_->CurrentArea(); }
  wxTextCtrl* AreaEdit(int id) { return Area() ? dynamic_cast<wxTextCtrl*>(Area()->FindWindow(id)) : nullptr; }
  // Types into the open area's edit and presses its OK.
  void Answer(int editId, const std::string& text) {
    wxTextCtrl* edit = AreaEdit(editId);
    ASSERT_NE(edit, nullptr);
    edit->SetValue(ui::ToWx(text));
    uitest::Click(*Area(), ui::StkIOArea::IDC_OK);
    uitest::Pump();
  }

  uitest::ShippedResources resources_;
  regtest::TempRegistryHome home_;
  platform::ScopedManualClock clock_;
  e2e::ClockDriver clockDriver_{clock_.get()};
  platform::TraceCapture trace_;
  sim::ScopedCard card_;
  CModemConfig config_;
  doctest::FakeGuiDocUi ui_;
  stktest::StkMaker maker_;
  std::unique_ptr<CGuiDoc> doc_;
  wxFrame* frame_ = nullptr;
  SimToolkitView* view_ = nullptr;
};

const sim::StkMenu kWeather{"Weather", 0, {{1, "Today"}, {2, "Tomorrow"}}};

// The main menu, a selection, a list chosen from and one left with Back; the card learns
// each time the view opens on the main menu.
TEST_F(StkViewSession, MenuAndListsAreChosenFromAndLeft) {
  LoadMenuAndOpen();
  EXPECT_EQ(Title(), "SIM Services");
  EXPECT_EQ(ItemTexts(), (Lines{"News", "Weather", "Sport"}));
  EXPECT_EQ(Items()->GetSelection(), 0);
  EXPECT_TRUE(Enabled(SimToolkitView::IDC_SELECT));
  EXPECT_TRUE(Enabled(SimToolkitView::IDC_ITEMS));
  EXPECT_FALSE(Enabled(SimToolkitView::IDC_BACK));
  uitest::Screenshot(frame_, "stk_menu");

  Items()->SetSelection(1);
  uitest::Click(*view_, SimToolkitView::IDC_SELECT);
  EXPECT_EQ(CardGot(), Lines{"*MTMENU=2"});
  EXPECT_EQ(StkGetCurrentKind(), STK_SCREEN_MENU_SHOWN);
  EXPECT_FALSE(Enabled(SimToolkitView::IDC_SELECT));
  EXPECT_FALSE(Enabled(SimToolkitView::IDC_ITEMS));

  Card(sim::StkMenuCode(false, kWeather));
  EXPECT_EQ(Title(), "Weather");
  EXPECT_EQ(ItemTexts(), (Lines{"Today", "Tomorrow"}));
  EXPECT_TRUE(Enabled(SimToolkitView::IDC_SELECT));
  EXPECT_TRUE(Enabled(SimToolkitView::IDC_BACK));
  Items()->SetSelection(1);
  // A double click chooses as Select does: the item number, first line 1.
  wxCommandEvent dclick(wxEVT_LISTBOX_DCLICK, SimToolkitView::IDC_ITEMS);
  dclick.SetEventObject(Items());
  Items()->GetEventHandler()->ProcessEvent(dclick);
  EXPECT_EQ(CardGot(), Lines{"*MTRES=4,0,,,2"});
  EXPECT_FALSE(Enabled(SimToolkitView::IDC_BACK));

  Card(sim::StkMenuCode(false, kWeather));
  uitest::Click(*view_, SimToolkitView::IDC_BACK);
  EXPECT_EQ(CardGot(), Lines{"*MTRES=4,11"});

  // The card ends the dialogue: the main menu again, and the view opened again on it says so.
  Card(sim::StkMenuResetCode());
  EXPECT_EQ(ItemTexts(), (Lines{"News", "Weather", "Sport"}));
  EXPECT_EQ(StkGetCurrentKind(), STK_SCREEN_SETUP_MENU);
  view_->OnInitialUpdate();
  EXPECT_EQ(CardGot(), Lines{"*MTRES=8,0"});
  view_->OnInitialUpdate();
  EXPECT_EQ(CardGot(), Lines{"*MTRES=8,0"});
}

// GET INKEY by input kind: a refused key sounds the asterisk, empties the field and sends
// nothing; a valid one is answered in the command's coding; Cancel goes back.
TEST_F(StkViewSession, KeysAreRefusedOrAnsweredByInputKind) {
  LoadMenuAndOpen();
  const struct {
    int kind;
    int coding;
    Lines refused;
    std::string key;
    std::string sent;
  } cases[] = {
      {0, 0, {"x", "yy"}, "Y", "*MTRES=1,0,,\"YES\""},
      {0, 0, {}, "n", "*MTRES=1,0,,\"NO\""},
      {1, 0, {"12", "a"}, "#", "*MTRES=1,0,,\"#\""},
      {2, 8, {"\xD0\xB6"}, "\xCE\xA9", "*MTRES=1,0,,\"03A9\""},  // Ω: one character
      {2, 8, {}, "\xC2\xA3", "*MTRES=1,0,,\"00A3\""},           // £
      {5, 8, {"ab"}, "\xD0\xB6", "*MTRES=1,0,,\"0436\""},
  };
  for (const auto& c : cases) {
    Card(sim::StkGetInkeyCode(c.kind, c.coding, "Continue?"));
    ASSERT_NE(Area(), nullptr) << c.key;
    EXPECT_EQ(Area()->FormId(), ui::StkIOGetKeyArea::kFormId);
    wxWindow* ok = Area()->FindWindow(ui::StkIOArea::IDC_OK);
    EXPECT_FALSE(ok->IsEnabled()) << "OK starts disabled";
    for (const std::string& key : c.refused) {
      Sounds();
      Answer(ui::StkIOGetKeyArea::IDC_KEY, key);
      EXPECT_EQ(Sounds(), Lines{"SystemAsterisk"}) << key;
      ASSERT_NE(Area(), nullptr) << key;
      EXPECT_TRUE(AreaEdit(ui::StkIOGetKeyArea::IDC_KEY)->IsEmpty()) << key;
      EXPECT_FALSE(ok->IsEnabled()) << key;
      EXPECT_TRUE(CardGot().empty()) << key;
    }
    Answer(ui::StkIOGetKeyArea::IDC_KEY, c.key);
    EXPECT_EQ(CardGot(), Lines{c.sent}) << c.key;
    EXPECT_EQ(Area(), nullptr);
    EXPECT_EQ(StkGetCurrentKind(), STK_SCREEN_MENU_SHOWN);
  }

  Card(sim::StkGetInkeyCode(0, 0, "Do you want the weather for tomorrow as well?"));
  AreaEdit(ui::StkIOGetKeyArea::IDC_KEY)->SetValue("y");
  EXPECT_TRUE(Area()->FindWindow(ui::StkIOArea::IDC_OK)->IsEnabled());
  uitest::Screenshot(frame_, "stk_get_inkey");
  uitest::Click(*Area(), ui::StkIOArea::IDC_CANCEL);
  EXPECT_EQ(CardGot(), Lines{"*MTRES=1,11"});
  EXPECT_EQ(Area(), nullptr);
}

// GET INPUT: the limits in characters, echo off masked and never traced, the default text,
// a maximum beyond the answer line and a minimum above the maximum.
TEST_F(StkViewSession, TextsAreCheckedAgainstTheirLimits) {
  LoadMenuAndOpen();
  Card(sim::StkGetInputCode(1, 0, 0, 4, 8, "Enter your code", ""));
  ASSERT_NE(Area(), nullptr);
  wxTextCtrl* edit = AreaEdit(ui::StkIOGetStringArea::IDC_TEXT);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->HasFlag(wxTE_PASSWORD));
  EXPECT_EQ(wxWindow::FindFocus(), edit);
  Sounds();
  Answer(ui::StkIOGetStringArea::IDC_TEXT, "123");
  EXPECT_EQ(Sounds(), Lines{"SystemAsterisk"});
  EXPECT_TRUE(AreaEdit(ui::StkIOGetStringArea::IDC_TEXT)->IsEmpty());
  EXPECT_TRUE(CardGot().empty());
  AreaEdit(ui::StkIOGetStringArea::IDC_TEXT)->SetValue("4711");
  uitest::Screenshot(frame_, "stk_get_input");
  uitest::Click(*Area(), ui::StkIOArea::IDC_OK);
  EXPECT_EQ(CardGot(), Lines{"*MTRES=2,0,,\"4711\""});
  EXPECT_FALSE(trace_.Contains("4711")) << "an answer typed unseen was traced";

  // Shown as typed, with the default text; characters of the SMS alphabet count one each.
  Card(sim::StkGetInputCode(2, 8, 1, 4, 4, "Name?", "Bonn"));
  edit = AreaEdit(ui::StkIOGetStringArea::IDC_TEXT);
  EXPECT_FALSE(edit->HasFlag(wxTE_PASSWORD));
  EXPECT_EQ(edit->GetValue(), "Bonn");
  Answer(ui::StkIOGetStringArea::IDC_TEXT, "\xC2\xA3\xC3\xA9\xCE\xA9\xC2\xA3");
  EXPECT_EQ(CardGot(), Lines{"*MTRES=2,0,,\"00A300E903A900A3\""});

  // A maximum beyond what the line carries: the edit takes what fits, and that is sent whole.
  Card(sim::StkGetInputCode(3, 0, 1, 0, 255, "Message?", ""));
  const std::string longest(StkAnswerMaxChars(0), 'a');
  edit = AreaEdit(ui::StkIOGetStringArea::IDC_TEXT);
  edit->SetValue(ui::ToWx(longest));
  edit->AppendText("bbb");  // typed beyond the limit
  EXPECT_EQ(edit->GetValue().length(), longest.size());
  uitest::Click(*Area(), ui::StkIOArea::IDC_OK);
  EXPECT_EQ(CardGot(), Lines{"*MTRES=2,0,,\"" + longest + "\""});

  // A minimum above the maximum: every text is refused; Cancel still answers.
  Card(sim::StkGetInputCode(1, 0, 1, 6, 3, "Code?", ""));
  for (const char* text : {"12", "123", "123456"}) {
    Answer(ui::StkIOGetStringArea::IDC_TEXT, text);
    EXPECT_NE(Area(), nullptr) << text;
  }
  EXPECT_TRUE(CardGot().empty());
  uitest::Click(*Area(), ui::StkIOArea::IDC_CANCEL);
  EXPECT_EQ(CardGot(), Lines{"*MTRES=2,11"});
}

// Texts: DISPLAY TEXT waits for OK with its line ends made uniform; a SEND SMS notice and
// a tone are answered at once and stay shown, without OK, until the next screen.
TEST_F(StkViewSession, TextsWaitForOkOrAreAnsweredAtOnce) {
  LoadMenuAndOpen();
  Card(sim::StkDisplayTextCode(1, 0, 8, "Sunny, 24 degrees\rRain tomorrow"));
  ASSERT_NE(Area(), nullptr);
  EXPECT_EQ(Area()->FormId(), ui::StkIOInfoMsgArea::kFormId);
  auto* text = AreaEdit(ui::StkIOArea::IDC_PROMPT);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetNumberOfLines(), 2);
  EXPECT_EQ(text->GetLineText(1), "Rain tomorrow");
  EXPECT_TRUE(Area()->FindWindow(ui::StkIOArea::IDC_OK)->IsShown());
  EXPECT_TRUE(CardGot().empty());
  uitest::Screenshot(frame_, "stk_display_text");
  uitest::Click(*Area(), ui::StkIOArea::IDC_OK);
  EXPECT_EQ(CardGot(), Lines{"*MTRES=0,0"});
  EXPECT_EQ(Area(), nullptr);

  Card(sim::StkSendSmsCode("Sending request", 0, 0));
  EXPECT_EQ(CardGot(), Lines{"*MTRES=5,0"});
  ASSERT_NE(view_->InfoArea(), nullptr);
  EXPECT_FALSE(view_->InfoArea()->FindWindow(ui::StkIOArea::IDC_OK)->IsShown());
  EXPECT_EQ(Area(), nullptr);  // a new screen may come at once

  Sounds();
  Card(sim::StkPlayToneCode("Beep", 0, 9, 100));
  EXPECT_EQ(Sounds(), Lines{"ding.wav"});
  EXPECT_EQ(CardGot(), Lines{"*MTRES=3,0"});
  ASSERT_NE(view_->InfoArea(), nullptr);
  EXPECT_EQ(dynamic_cast<wxTextCtrl*>(view_->InfoArea()->FindWindow(ui::StkIOArea::IDC_PROMPT))->GetValue(), "Beep");
  Card(sim::StkPlayToneCode("Ring", 0, 8, 100));
  EXPECT_EQ(Sounds(), Lines{"ringin.wav"});
  CardGot();

  // The next screen closes the text that waited for nothing.
  Card(sim::StkMenuCode(false, kWeather));
  uitest::Pump();
  EXPECT_EQ(view_->InfoArea(), nullptr);
  EXPECT_EQ(view_->FindWindow(SimToolkitView::kAreaId), nullptr);
}

// A card that stays silent after a choice: the engine ends the exchange for the user and
// the view shows why, waiting for OK.
TEST_F(StkViewSession, ASilentCardIsExplainedInAText) {
  LoadMenuAndOpen();
  uitest::Click(*view_, SimToolkitView::IDC_SELECT);
  EXPECT_EQ(CardGot(), Lines{"*MTMENU=1"});
  ASSERT_TRUE(ui_.Fire(IDT_STK_EVENT));
  uitest::Pump();
  EXPECT_EQ(CardGot(), Lines{"*MTRES=4,10"});
  ASSERT_NE(Area(), nullptr);
  EXPECT_EQ(AreaEdit(ui::StkIOArea::IDC_PROMPT)->GetValue(), "No response from network.");
  EXPECT_TRUE(Area()->FindWindow(ui::StkIOArea::IDC_OK)->IsShown());
  uitest::Click(*Area(), ui::StkIOArea::IDC_OK);
  EXPECT_EQ(CardGot(), Lines{"*MTRES=0,0"});
  EXPECT_EQ(Area(), nullptr);
}

// Screens wait while another view is shown or an area is open, and come newest first.
TEST_F(StkViewSession, ScreensWaitForTheViewAndForTheOpenArea) {
  LoadMenuAndOpen();
  Items()->SetSelection(0);
  uitest::Click(*view_, SimToolkitView::IDC_SELECT);
  CardGot();

  ui_.stkViewActive = false;  // the user is on another view
  Card(sim::StkGetInkeyCode(1, 0, "First?"));
  EXPECT_EQ(Area(), nullptr);
  EXPECT_FALSE(StkHistoryIsEmpty());

  ui_.stkViewActive = true;
  view_->OnInitialUpdate();  // the view is switched to again
  ASSERT_NE(Area(), nullptr);
  EXPECT_EQ(dynamic_cast<wxStaticText*>(Area()->FindWindow(ui::StkIOArea::IDC_PROMPT))->GetLabel(), "First?");
  EXPECT_TRUE(CardGot().empty());

  // While the key area is open, a text waits and is shown once the key is answered.
  Card(sim::StkDisplayTextCode(1, 0, 0, "Thanks"));
  EXPECT_EQ(Area()->FormId(), ui::StkIOGetKeyArea::kFormId);
  Answer(ui::StkIOGetKeyArea::IDC_KEY, "5");
  EXPECT_EQ(CardGot(), Lines{"*MTRES=1,0,,\"5\""});
  ASSERT_NE(Area(), nullptr);
  EXPECT_EQ(Area()->FormId(), ui::StkIOInfoMsgArea::kFormId);
  EXPECT_TRUE(StkHistoryIsEmpty());
}

// The record's counts and texts are bounded: a list announcing 10,000 items shows what the
// record holds, a title without its terminator stops at its field, and a screen of an
// unknown kind changes nothing.
TEST_F(StkViewSession, RecordsAreReadWithinTheirBounds) {
  LoadMenuAndOpen();
  auto record = std::make_unique<DalRspEvtRecord>();
  record->kind = DAL_KIND_EVENT;
  record->id = DAL_EVT_STK_SELECT_ITEM;
  auto* menu = DalPayload<DalMenuRecord>(record.get());
  std::memset(menu->title, 'T', sizeof menu->title);  // no terminator
  menu->itemCount = 10000;
  menu->itemsReceived = 10000;
  for (int i = 0; i < kDalMenuItemMax; ++i) std::snprintf(menu->item[i].text, sizeof menu->item[i].text, "Item %d", i + 1);
  view_->OnUpdate(StkMakeScreen(STK_SCREEN_SELECT_ITEM, record.get()));
  EXPECT_EQ(Items()->GetCount(), static_cast<unsigned>(kDalMenuItemMax));
  EXPECT_EQ(Items()->GetString(kDalMenuItemMax - 1), "Item 20");
  EXPECT_EQ(Title().length(), sizeof menu->title);

  menu->itemCount = -5;
  view_->OnUpdate(StkMakeScreen(STK_SCREEN_SELECT_ITEM, record.get()));
  EXPECT_EQ(Items()->GetCount(), 0u);
  EXPECT_FALSE(view_->FindWindow(SimToolkitView::IDC_SELECT)->IsEnabled() && Items()->GetSelection() != wxNOT_FOUND);
  uitest::Click(*view_, SimToolkitView::IDC_SELECT);  // nothing to choose: nothing sent
  EXPECT_TRUE(CardGot().empty());

  view_->OnUpdate(StkMakeScreen(42, record.get()));
  view_->OnUpdate(StkMakeScreen(STK_SCREEN_GET_INKEY, nullptr));
  EXPECT_EQ(Area(), nullptr);
  EXPECT_EQ(StkGetCurrentKind(), STK_SCREEN_SELECT_ITEM);
  EXPECT_TRUE(CardGot().empty());
}

}  // namespace
