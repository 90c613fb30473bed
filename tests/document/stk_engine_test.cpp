// The SIM toolkit engine in sessions with the simulated card through the real DAL: what the
// card receives ("*MTMENU" and "*MTRES" lines), the screens the view is handed and what the
// engine asks of the main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/modem_config.h"
#include "dal/dal.h"
#include "dal/dal_evt_payloads.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/field_text.h"
#include "document/gui_doc.h"
#include "document/stk_engine.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "sim/card.h"
#include "sim/sim_stk.h"
#include "tests/dal/pair_card.h"
#include "tests/document/card_lines.h"
#include "tests/document/dal_card_link.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/stk_card_session.h"
#include "tests/shipped_resources.h"

using namespace doctest;

namespace {

using stktest::kCtrl;
using stktest::StkCardLink;
using stktest::StkMaker;

using Lines = std::vector<std::string>;

const sim::StkMenu kWeather{"Weather", 0, {{1, "Today"}, {2, "Tomorrow"}}};

class StkSession : public ::testing::Test {
 protected:
  void SetUp() override {
    dal_test::UseTestDeviceMap();
    ASSERT_TRUE(texts_.Loaded());
    config_.Title = "Kallivo";
    config_.StkEventTimeoutSeconds = 30;
    config_.DataFolder = "/nonexistent/qorww-stk-test";
    doc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
    ASSERT_EQ(maker_.openResult, DAL_OK);
    card_->ClearReceived();
    ui_.calls.clear();
  }
  void TearDown() override {
    doc_.reset();
    for (StkScreen* s : ui_.stkView.screens) delete s;
  }

  StkCardLink& Link() { return *maker_.link; }
  // The card sends a proactive command; returns once the engine has taken it.
  void Card(const std::string& code) {
    const int before = Link().toolkitEvents;
    sim::SendStk(*card_, code);
    ASSERT_TRUE(Link().RunUntil([&] { return Link().toolkitEvents > before; })) << code;
  }
  // Runs what is queued; the toolkit lines the card received meanwhile (without "AT").
  Lines CardGot() {
    EXPECT_TRUE(Link().RunUntil([] { return true; }));
    return doctest::TakeToolkitLines(*card_, kCtrl);
  }
  // What the engine asked of the windows since the last look.
  Lines Ui() {
    Lines out;
    out.swap(ui_.calls);
    return out;
  }
  // The screens the view was handed since the last look (the test owns them).
  std::vector<std::unique_ptr<StkScreen>> Screens() {
    std::vector<std::unique_ptr<StkScreen>> out;
    for (StkScreen* s : ui_.stkView.screens) out.emplace_back(s);
    ui_.stkView.screens.clear();
    return out;
  }
  void OpenView() {
    ASSERT_TRUE(StkSetView(&ui_.stkView));
    ui_.stkViewActive = true;
  }
  // Asks for the SIM's menu and runs the answer.
  void LoadMenu() {
    StkRequestSetupMenu();
    EXPECT_EQ(CardGot(), Lines{"*MTMENU?"});
  }

  testutil::ShippedResources texts_;
  platform::ScopedManualClock clock_;
  e2e::ClockDriver clockDriver_{clock_.get()};
  platform::TraceCapture trace_;
  sim::ScopedCard card_;
  CModemConfig config_;
  FakeGuiDocUi ui_;
  StkMaker maker_;
  std::unique_ptr<CGuiDoc> doc_;
};

const DalMenuRecord& Menu(const StkScreen& s) { return *DalPayload<DalMenuRecord>(s.record.get()); }

}  // namespace

// The main path: the menu, a selection, a list, an input, a text, a refresh and a refused
// call, each answered on the card's line, and the session's end showing the menu again.
TEST_F(StkSession, MenuSelectionAndDialogueReachTheCard) {
  LoadMenu();
  EXPECT_EQ(Ui(), (Lines{"RemoveViewMenuItem 32779", "AppendViewMenuItem 32779 SIM Services", "LoadMainToolBar"}));
  EXPECT_EQ(StkGetMenuTitle(), "SIM Services");
  EXPECT_EQ(StkGetItemTexts(), (Lines{"News", "Weather", "Sport"}));
  EXPECT_EQ(StkGetCurrentCommand().id, DAL_EVT_STK_SETUP_MENU);
  EXPECT_EQ(StkGetWindowTitle(), "Kallivo - SIM Services");
  OpenView();

  StkMenuSelect(2);
  EXPECT_EQ(CardGot(), Lines{"*MTMENU=2"});
  EXPECT_EQ(Ui(), Lines{"SetTimer 10 30000"});

  Card(sim::StkMenuCode(false, kWeather));
  EXPECT_EQ(Ui(), (Lines{"KillTimer 10", "StkView.CloseInfoArea", "StkView.OnUpdate"}));
  auto screens = Screens();
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0]->kind, STK_SCREEN_SELECT_ITEM);
  EXPECT_EQ(FieldText(Menu(*screens[0]).title), "Weather");
  EXPECT_EQ(Menu(*screens[0]).itemCount, 2);
  EXPECT_EQ(FieldText(Menu(*screens[0]).item[1].text), "Tomorrow");
  StkSaveScreen(*screens[0], "Weather", nullptr);
  EXPECT_EQ(StkGetCurrentKind(), STK_SCREEN_SELECT_ITEM);

  EXPECT_EQ(StkTerminalResponse(STK_TR_SELECT_ITEM, STK_RESULT_DONE, kStkNoAdditionalInfo, 0, "", 2), DAL_OK);
  EXPECT_EQ(CardGot(), Lines{"*MTRES=4,0,,,2"});

  Card(sim::StkGetInputCode(2, 0, 1, 1, 10, "Town?", "Bonn"));
  screens = Screens();
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0]->kind, STK_SCREEN_GET_INPUT);
  const auto* input = DalPayload<DalStkGetInput>(screens[0]->record.get());
  EXPECT_EQ(FieldText(input->prompt), "Town?");
  EXPECT_EQ(FieldText(input->defaultText), "Bonn");
  EXPECT_EQ(input->maxLength, 10);
  StkTerminalResponse(STK_TR_GET_INPUT, STK_RESULT_DONE, kStkNoAdditionalInfo, 0, "Berlin", kStkNoItem);
  EXPECT_EQ(CardGot(), Lines{"*MTRES=2,0,,\"Berlin\""});

  // The toolkit view is shown: the text is a screen of the view, not a box.
  Card(sim::StkDisplayTextCode(1, 0, 0, "Sunny"));
  screens = Screens();
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0]->kind, STK_SCREEN_DISPLAY_TEXT);
  EXPECT_EQ(FieldText(DalPayload<DalStkDisplayText>(screens[0]->record.get())->text), "Sunny");
  StkTerminalResponse(STK_TR_DISPLAY_TEXT, STK_RESULT_DONE, kStkNoAdditionalInfo, 0, "", kStkNoItem);
  EXPECT_EQ(CardGot(), Lines{"*MTRES=0,0"});
  Ui();

  // Answered at once, nothing shown.
  Card(sim::StkRefreshCode());
  EXPECT_EQ(CardGot(), Lines{"*MTRES=10,0"});
  Card(sim::StkSetupCallCode(1, "Call", 0, "+4930123", 2));
  EXPECT_EQ(CardGot(), Lines{"*MTRES=4,10"});
  Card(sim::StkSendStringCode(true, "USSD", 0, "*100#"));
  EXPECT_EQ(CardGot(), Lines{"*MTRES=4,10"});
  EXPECT_TRUE(Screens().empty());
  EXPECT_EQ(Ui(), (Lines{"KillTimer 10", "SetTimer 10 30000", "KillTimer 10", "SetTimer 10 30000", "KillTimer 10",
                         "SetTimer 10 30000"}));

  // The card ends the session: the stored menu is shown again.
  Card(sim::StkMenuResetCode());
  screens = Screens();
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0]->kind, STK_SCREEN_SETUP_MENU);
  EXPECT_EQ(FieldText(Menu(*screens[0]).title), "SIM Services");
  EXPECT_EQ(FieldText(Menu(*screens[0]).item[2].text), "Sport");
  EXPECT_TRUE(CardGot().empty());
}

// A silent card is answered for the user once per time-out period, with the notice in the
// view, until the card ends the session.
TEST_F(StkSession, SilentCardIsAnsweredEveryTimeoutUntilTheSessionEnds) {
  LoadMenu();
  OpenView();
  StkMenuSelect(1);
  EXPECT_EQ(CardGot(), Lines{"*MTMENU=1"});
  Ui();
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(ui_.timers.count(IDT_STK_EVENT), 1u);
    ASSERT_EQ(ui_.timers[IDT_STK_EVENT].intervalMs, 30000u);
    clock_->Advance(std::chrono::seconds(30));
    ASSERT_TRUE(ui_.Fire(IDT_STK_EVENT));
    EXPECT_EQ(CardGot(), Lines{"*MTRES=4,10"}) << round;
    EXPECT_EQ(Ui(), (Lines{"KillTimer 10", "StkView.ShowDisplayText No response from network.", "SetTimer 10 30000"}));
  }
  EXPECT_TRUE(trace_.Contains("Sim toolkit event timer expired"));

  Card(sim::StkMenuResetCode());
  EXPECT_EQ(ui_.timers.count(IDT_STK_EVENT), 0u);
  EXPECT_EQ(Screens().size(), 1u);
  EXPECT_TRUE(CardGot().empty());
}

// DISPLAY TEXT while another view is shown: a box captioned for the SIM, answered after OK;
// a command arriving while the box is open is handled after it, not inside it.
TEST_F(StkSession, DisplayTextBoxIsAnsweredAfterOkAndHoldsTheNextCommand) {
  LoadMenu();
  ASSERT_TRUE(StkSetView(&ui_.stkView));  // the view exists but another one is shown
  Ui();
  ui_.whileTextBoxOpen = [&] {
    ui_.whileTextBoxOpen = nullptr;
    Card(sim::StkGetInkeyCode(0, 0, "Again?"));
    ui_.Log("box closes");
  };
  Card(sim::StkDisplayTextCode(1, 0, 0, "Hello"));
  EXPECT_EQ(Ui(), (Lines{"KillTimer 10", "StkView.CloseInfoArea", "MessageBoxText Hello | Kallivo - SIM Services | 0",
                         "box closes", "SetTimer 10 30000", "StkView.ShowMenu", "StkView.ProcessNextRecord",
                         "KillTimer 10", "StkView.CloseInfoArea", "StkView.OnUpdate"}));
  EXPECT_EQ(CardGot(), Lines{"*MTRES=0,0"});
  auto screens = Screens();
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0]->kind, STK_SCREEN_GET_INKEY);
  EXPECT_EQ(FieldText(DalPayload<DalStkGetInkey>(screens[0]->record.get())->prompt), "Again?");
}

// Without a view nobody can answer: the card's command is ended at once, and a new main
// menu is kept for the view that opens later.
TEST_F(StkSession, CommandWithoutViewIsEndedAtOnce) {
  LoadMenu();
  Ui();
  Card(sim::StkGetInkeyCode(1, 0, "PIN?"));
  EXPECT_EQ(CardGot(), Lines{"*MTRES=4,10"});
  Card(sim::StkPlayToneCode("Beep", 0, 9, 100));
  EXPECT_EQ(CardGot(), Lines{"*MTRES=4,10"});

  Card(sim::StkMenuCode(true, sim::StkMenu{"Extras", 0, {{5, "Games"}}}));
  EXPECT_TRUE(CardGot().empty());
  EXPECT_EQ(StkGetMenuTitle(), "Extras");
  EXPECT_EQ(StkGetCurrentKind(), STK_SCREEN_SETUP_MENU);
  EXPECT_EQ(StkGetTitle(), "Extras");
  EXPECT_EQ(StkGetItemTexts(), Lines{"Games"});
  EXPECT_EQ(FieldText(DalPayload<DalMenuRecord>(&StkGetCurrentCommand())->item[0].text), "Games");
  EXPECT_TRUE(Screens().empty());
}

// The card becoming ready again replaces the View item (one item, the newest title) and the
// list lines; a refused menu request changes nothing.
TEST_F(StkSession, MenuAnswersReplaceTheViewItemAndARefusalChangesNothing) {
  LoadMenu();
  {
    auto lock = card_->Lock();
    sim::Stk(*card_).setupMenu = sim::StkMenu{"Extras", 0, {{5, "Games"}, {6, "Quiz"}}};
  }
  LoadMenu();
  EXPECT_EQ(Ui(), (Lines{"RemoveViewMenuItem 32779", "AppendViewMenuItem 32779 SIM Services", "LoadMainToolBar",
                         "RemoveViewMenuItem 32779", "AppendViewMenuItem 32779 Extras", "LoadMainToolBar"}));
  EXPECT_EQ(StkGetItemTexts(), (Lines{"Games", "Quiz"}));

  {
    auto lock = card_->Lock();
    sim::Stk(*card_).setupMenu.title.clear();  // "*MTMENU?" answers ERROR
  }
  LoadMenu();
  EXPECT_TRUE(Ui().empty());
  EXPECT_EQ(StkGetMenuTitle(), "Extras");
}

// Records that are not toolkit events pass by, and a menu answer asked for by an earlier
// attachment is ignored.
TEST_F(StkSession, UnknownEventsAndStaleMenuAnswersAreIgnored) {
  auto r = std::make_unique<DalRspEvtRecord>();
  for (int32_t id : {int32_t{DAL_EVT_VOICE_MAIL_INDICATION}, int32_t{DAL_EVT_FIRMWARE_PROGRESS}, int32_t{99}}) {
    r->kind = DAL_KIND_EVENT;
    r->id = id;
    EXPECT_FALSE(StkEventHook(r.get())) << id;
    EXPECT_FALSE(StkDispatchEvent(r.get())) << id;
  }
  r->kind = DAL_KIND_RESPONSE;
  r->id = DAL_EVT_STK_DISP_TEXT;  // a response with a toolkit event's number
  EXPECT_FALSE(StkEventHook(r.get()));
  EXPECT_TRUE(Ui().empty());

  StkRequestSetupMenu();
  StkShutdown();
  StkInit(*doc_);
  StkAttach(Link());
  EXPECT_EQ(CardGot(), Lines{"*MTMENU?"});
  EXPECT_TRUE(Ui().empty());
  EXPECT_EQ(StkGetMenuTitle(), "");
}

// Answer texts: an over-long one is cut at a character boundary to what the line carries;
// one with a quote or a line end goes as UCS-2 or is refused, and is never traced.
TEST_F(StkSession, AnswerTextsAreBoundedAndQuotedOnesNeverBreakTheLine) {
  LoadMenu();
  OpenView();
  Ui();

  const std::string longAnswer(300, 'a');
  EXPECT_EQ(StkTerminalResponse(STK_TR_GET_INPUT, STK_RESULT_DONE, kStkNoAdditionalInfo, 0, longAnswer, -1), DAL_OK);
  Lines got = CardGot();
  ASSERT_EQ(got.size(), 1u);
  const std::string sent = got[0].substr(std::string("*MTRES=2,0,,\"").size());
  EXPECT_EQ(sent, std::string(StkAnswerMaxChars(0), 'a') + "\"");

  // "ä" is four hexadecimal digits in UCS-2: the cut keeps whole characters only.
  std::string umlauts;
  for (int i = 0; i < 100; ++i) umlauts += "\xC3\xA4";
  StkTerminalResponse(STK_TR_GET_INPUT, STK_RESULT_DONE, kStkNoAdditionalInfo, 8, umlauts, -1);
  got = CardGot();
  ASSERT_EQ(got.size(), 1u);
  std::string hex;
  for (size_t i = 0; i < StkAnswerMaxChars(8); ++i) hex += "00E4";
  EXPECT_EQ(got[0], "*MTRES=2,0,,\"" + hex + "\"");

  const std::string quoted = "say \"hi\"\r\nnow";
  EXPECT_EQ(StkTerminalResponse(STK_TR_GET_INPUT, STK_RESULT_DONE, kStkNoAdditionalInfo, 0, quoted, -1),
            DAL_ERR_CONVERSION);
  EXPECT_EQ(StkTerminalResponse(STK_TR_GET_INPUT, STK_RESULT_DONE, kStkNoAdditionalInfo, 0, "a\nb", -1),
            DAL_ERR_CONVERSION);
  EXPECT_TRUE(CardGot().empty());
  EXPECT_EQ(StkTerminalResponse(STK_TR_GET_INPUT, STK_RESULT_DONE, kStkNoAdditionalInfo, 8, quoted, -1), DAL_OK);
  EXPECT_EQ(CardGot(), Lines{"*MTRES=2,0,,\"0073006100790020002200680069002200" "0D000A006E006F0077\""});
  {
    auto lock = card_->Lock();
    EXPECT_EQ(sim::Stk(*card_).responses.size(), 3u);
  }
  for (const char* secret : {"\"hi\"", "0073006100790020", "aaaaaaaaaa", "00E400E4"})
    EXPECT_FALSE(trace_.Contains(secret)) << secret;
}

// Ending the dialogue at shutdown: only while one is open and the SIM has a menu; and the
// caption without a menu title.
TEST_F(StkSession, EndSessionOnlyEndsAnOpenDialogue) {
  StkEndSession();  // no menu title yet
  EXPECT_TRUE(CardGot().empty());
  EXPECT_EQ(StkGetWindowTitle(), "Kallivo - Online Services");

  LoadMenu();
  StkEndSession();  // the main menu is current
  EXPECT_TRUE(CardGot().empty());

  StkScreen list;
  list.kind = STK_SCREEN_SELECT_ITEM;
  StkSaveScreen(list, "Weather", nullptr);
  StkEndSession();
  EXPECT_EQ(CardGot(), Lines{"*MTRES=4,10"});
}

// Answers given faster than the card takes them each go with their own text, in order.
TEST_F(StkSession, AnswersQueuedTogetherKeepTheirOwnText) {
  LoadMenu();
  StkMenuSelect(3);
  for (const char* text : {"one", "two", "three"})
    StkTerminalResponse(STK_TR_GET_INPUT, STK_RESULT_DONE, kStkNoAdditionalInfo, 0, text, kStkNoItem);
  StkTerminalResponse(STK_TR_GET_INPUT, STK_RESULT_BACK, kStkNoAdditionalInfo, 0, "", kStkNoItem);
  EXPECT_EQ(CardGot(), (Lines{"*MTMENU=3", "*MTRES=2,0,,\"one\"", "*MTRES=2,0,,\"two\"", "*MTRES=2,0,,\"three\"",
                              "*MTRES=2,11"}));
}

// Screens waiting for the view are taken newest first; those left go with the detach.
TEST_F(StkSession, PendingScreensAreTakenNewestFirst) {
  auto record = std::make_unique<DalRspEvtRecord>();
  record->id = DAL_EVT_STK_GET_INKEY;
  StkHistoryPush(StkMakeScreen(STK_SCREEN_GET_INKEY, record.get()));
  StkHistoryPush(StkMakeScreen(STK_SCREEN_SEND_SMS, nullptr));
  std::unique_ptr<StkScreen> newest(StkHistoryPop());
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->kind, STK_SCREEN_SEND_SMS);
  EXPECT_EQ(newest->record, nullptr);
  EXPECT_FALSE(StkHistoryIsEmpty());  // the other one is freed by the document's detach
}
