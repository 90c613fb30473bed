// The document's state machine, second half: the PIN check with its prompts, the radio
// decision and READY, the shutdown path, and the card and power events. Event scripts run
// against the recording link (the test delivers the events that the card's answers would
// post, with the radio and connection states those answers would store) and the scripted
// UI port; each script ends in a state, and the link's and the windows' calls are checked
// in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/modem_config.h"
#include "common/options.h"
#include "dal/dal_payloads.h"
#include "document/gui_doc.h"
#include "document/main_window.h"
#include "platform/trace.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/shipped_resources.h"

using namespace doctest;
using Lines = std::vector<std::string>;

namespace {

// Stands for "nothing stored" in a Step and for "no count given" in SetPinStatus, so neither can
// be used to store a real -1.
constexpr int kUnchanged = -1;

// One event of a script, with what the card's answer stored before it was posted.
struct Step {
  // Queued after the two states below have been stored, because the handler may read them while it
  // deals with the event.
  int32_t event;
  int32_t radio = kUnchanged;       // the radio state (+CFUN) the answer reported
  int32_t connection = kUnchanged;  // the connection state the dial-up layer reported
};

// Everything is public because the scripts' setUp lambdas reach the members through a plain
// GuiDocEvents reference, which protected access would refuse inside the classes TEST_F derives. A
// test brings a document to a known state with Make and ToPinCheck or ToReady, runs steps, then
// compares the state and the drained call logs.
class GuiDocEvents : public ::testing::Test {
 public:
  GuiDocEvents() {
    // The name turns up again in the caption "RV40 - Device Locked", and R2B00 in the image path
    // matches the revision that ToPinCheck reports.
    config_.Name = "RV40";
    config_.Firmware = "/prog/Firmware/R2B00.img";
    config_.CardType = 3;
  }
  ~GuiDocEvents() override {
    // The document goes while the parts, the port and the configuration it was built with still
    // exist; only then is the main window target cleared for the next test.
    doc_.reset();
    SetMainWindow(platform::kNullTarget);
  }
  // A new document (and link) with the preferences of a default installation; the logs
  // start empty.
  CGuiDoc& Make() {
    // The old document must be gone before the maker builds the next one; plain assignment to doc_
    // would construct the new one first and have both alive at once.
    doc_.reset();
    // Scripts change these options after the document exists and expect it to act on them, so each
    // document starts from a full reset and not from what the last script left.
    maker_.options = COptions();
    maker_.options.RadioAutoOn = 1;
    maker_.options.RadioAskMe = 0;
    maker_.options.RadioAutoOff = 1;
    maker_.options.RadioReset = 0;
    maker_.options.DisconnectOnShutdown = 1;
    doc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
    maker_.log.clear();
    // Only the call log of the port is emptied. Queued answers and flags such as radioWanted
    // survive into the next document, so a script should use up every answer it queues.
    ui_.calls.clear();
    return *doc_;
  }
  // Looked up on each call, since the link is replaced along with the document; a reference kept
  // across Make would refer to the old one.
  FakeDocLink& Link() { return *maker_.link; }
  // A braced list prefers this overload, which copies it into a vector; the script tables pass
  // their stored vectors straight to the other one.
  void Run(std::initializer_list<Step> steps) { Run(std::vector<Step>(steps)); }
  // Plays the steps one at a time: the states are stored, the event is queued, and the queue is
  // run before the next step. Each event therefore meets the state its predecessor left. Events
  // already queued by a setUp run first, in the same ProcessEvents call.
  void Run(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      if (s.radio != kUnchanged) doc_->SetRadioState(s.radio);
      if (s.connection != kUnchanged) doc_->SetConnectionState(s.connection);
      doc_->QueueEvent(s.event);
      doc_->ProcessEvents();
    }
  }
  // Returns the link's calls and the end of the SIM toolkit session in the order they were logged.
  // Other entries of the maker's log are left out.
  Lines LinkCalls() {
    Lines out;
    for (const std::string& line : maker_.log)
      if (line.rfind("link.", 0) == 0 || line == "StkEndSession") out.push_back(line);
    // Clears the filtered entries too, so the next call returns only what was logged after this
    // one. The helpers below call it just for that effect.
    maker_.log.clear();
    return out;
  }
  // Takes the window calls and leaves an empty log in one go, so a second call in a row returns
  // nothing.
  Lines UiCalls() { return std::exchange(ui_.calls, {}); }
  // The card's PIN status answer and, when given, the PIN attempts left.
  void SetPinStatus(int32_t code, int32_t pinAttempts = kUnchanged) {
    // Writes the answers straight into the document's data items, as no modem response arrives
    // here. The buffer is sized before it is viewed as a payload, and the item is marked valid
    // once its value is in place.
    CDalData& status = doc_->Item(GUIDOC_ITEM_PIN_STATUS);
    status.response.Resize(sizeof(DalIntPayload));
    status.response.As<DalIntPayload>()->value = code;
    status.getState = DALDATA_VALID;
    // Without a count the attempts item is left as it was, and the prompts are then expected to
    // show -1.
    if (pinAttempts == kUnchanged) return;
    CDalData& left = doc_->Item(GUIDOC_ITEM_PINPUK_REMAINING);
    left.response.Resize(sizeof(DalIntsPayload));
    // Element 0 is the count the SIM PIN prompt shows: SetPinStatus(1, 3) leads to a prompt line
    // ending in "| 3".
    left.response.As<DalIntsPayload>()->value[0] = pinAttempts;
    left.getState = DALDATA_VALID;
  }
  // Started, synchronised, the firmware current: waiting for the PIN status.
  void ToPinCheck() {
    // An ASSERT macro returns from this helper only, not from the test that called it, which is
    // also why the helper has to return void.
    ASSERT_TRUE(doc_->BeginInitialize(false));
    // Set before the firmware version event, whose handler has to find a revision that matches the
    // configured image for the start to go on to the PIN status.
    doc_->SetSoftwareRevision("RV40 R2B00");
    Run({{GUIDOC_EV_DAL_SYNCHRONIZED}, {GUIDOC_EV_GET_FW_VERSION_OK}});
    ASSERT_EQ(doc_->GetState(), GUIDOC_GETPINSTATUS);
    // Drops the calls made during the start, so a script's expected lists begin with its own first
    // event.
    LinkCalls();
    UiCalls();
  }
  // Through the PIN check with the radio on, in READY.
  void ToReady() {
    ToPinCheck();
    // The radio is reported as on, so reaching READY sends no switch-on. The SIM information
    // request made on the way is dropped with the log below.
    Run({{GUIDOC_EV_PIN_STATUS_READY}, {GUIDOC_EV_OP_STATE, kRadioOn}});
    ASSERT_EQ(doc_->GetState(), GUIDOC_READY);
    LinkCalls();
    UiCalls();
  }

  testutil::ShippedResources texts_;
  CModemConfig config_;
  FakeGuiDocUi ui_;
  FakeGuiDocMaker maker_;
  // Declared after the port, the maker and the configuration handed to its constructor, so it
  // would be destroyed before them even without the explicit reset.
  std::unique_ptr<CGuiDoc> doc_;
  platform::TraceCapture trace_;
};

// One row of a script table. The runner brings a fresh document to the table's starting state,
// applies setUp, plays the steps and compares the end state and both call lists exactly, order
// included.
struct Script {
  const char* name;
  // Null when there is nothing to prepare. It runs after the document has reached the starting
  // state, so it cannot disturb the way there.
  std::function<void(GuiDocEvents&)> setUp;  // preferences, scripted answers, card data
  std::vector<Step> steps;
  int32_t endState;
  // Covers only the calls made after the starting state was reached.
  Lines linkCalls;
  Lines uiCalls;
};

// From the PIN check (the PIN status query is outstanding) to where each script ends.
TEST_F(GuiDocEvents, PinCheckAndRadioScripts) {
  // The trailing 3 is the attempt count, so this line fits only scripts that call SetPinStatus(1,
  // 3).
  const Lines simPinPrompt = {"DlgPassword Enter the SIM Lock code | SIM PIN code: | 3"};
  // In the first script the READY status sends GetOpState; the answer "radio off" then sends
  // SetOpState 1, and the SIM information request follows. In the RadioAskMe script with the radio
  // off no box answer is queued: style 4 is MB_YESNO, for which the fake answers IDYES.
  const Script scripts[] = {
      {"normal start: radio off, switched on as RadioAutoOn says",
       nullptr,
       {{GUIDOC_EV_PIN_STATUS_READY}, {GUIDOC_EV_OP_STATE, kRadioOff}},
       GUIDOC_READY,
       {"link.GetOpState", "link.SetOpState 1", "link.RequestSimInfo"},
       {}},
      {"RadioAutoOn clear leaves the radio off",
       [](GuiDocEvents& t) { t.maker_.options.RadioAutoOn = 0; },
       {{GUIDOC_EV_PIN_STATUS_READY}, {GUIDOC_EV_OP_STATE, kRadioOff}},
       GUIDOC_READY,
       {"link.GetOpState", "link.RequestSimInfo"},
       {}},
      {"RadioAskMe with the radio already on asks nothing",
       [](GuiDocEvents& t) { t.maker_.options.RadioAskMe = 1; },
       {{GUIDOC_EV_PIN_STATUS_READY}, {GUIDOC_EV_OP_STATE, kRadioOn}},
       GUIDOC_READY,
       {"link.GetOpState", "link.RequestSimInfo"},
       {}},
      {"RadioAskMe with the radio off: Yes switches it on",
       [](GuiDocEvents& t) { t.maker_.options.RadioAskMe = 1; },
       {{GUIDOC_EV_PIN_STATUS_READY}, {GUIDOC_EV_OP_STATE, kRadioOff}},
       GUIDOC_READY,
       {"link.GetOpState", "link.SetOpState 1", "link.RequestSimInfo"},
       {"MessageBox 32800 4"}},
      {"SIM PIN with attempts left: the prompt shows them, the code goes to the card",
       [](GuiDocEvents& t) {
         t.SetPinStatus(1, 3);
         // Without a queued answer the fake prompt counts as cancelled, and the run would end in
         // GUIDOC_TERMINATED_NORMAL with nothing sent.
         t.ui_.passwords.push_back(PasswordOk("4711"));
       },
       {{GUIDOC_EV_PIN_STATUS_WAIT_SIM_PIN}},
       GUIDOC_GETPINSTATUS,
       {"link.EnterPin 4711", "link.QueuePinStatus"},
       simPinPrompt},
      {"SIM PIN, last attempt: the warning comes before the prompt",
       [](GuiDocEvents& t) {
         // With one attempt left the document shows a box of style 48 first. Its low four bits are
         // 0, so it is no Yes/No box and the fake answers IDOK, which lets the prompt follow.
         t.SetPinStatus(1, 1);
         t.ui_.passwords.push_back(PasswordOk("4711"));
       },
       {{GUIDOC_EV_PIN_STATUS_WAIT_SIM_PIN}},
       GUIDOC_GETPINSTATUS,
       {"link.EnterPin 4711", "link.QueuePinStatus"},
       {"MessageBox 32939 48", "DlgPassword Enter the SIM Lock code | SIM PIN code: | 1"}},
      {"SIM PIN without a known count, cancelled",
       [](GuiDocEvents& t) { t.SetPinStatus(1); },
       {{GUIDOC_EV_PIN_STATUS_WAIT_SIM_PIN}},
       GUIDOC_TERMINATED_NORMAL,
       {},
       {"DlgPassword Enter the SIM Lock code | SIM PIN code: | -1"}},
      {"the PIN cannot be sent",
       [](GuiDocEvents& t) {
         t.SetPinStatus(1, 3);
         // The failing send is still logged, but no new PIN status query may follow it and the run
         // ends in an error.
         t.Link().enterPinResult = 7;
         t.ui_.passwords.push_back(PasswordOk("4711"));
       },
       {{GUIDOC_EV_PIN_STATUS_WAIT_SIM_PIN}},
       GUIDOC_TERMINATED_ERROR,
       {"link.EnterPin 4711"},
       simPinPrompt},
      {"card ejected while the PIN prompt is open: it runs after the prompt's handler",
       [](GuiDocEvents& t) {
         t.SetPinStatus(1, 3);
         t.ui_.passwords.push_back(PasswordOk("4711"));
         // Queued here without being processed. Run then puts the ejection behind it and processes
         // both in one go, as when the card leaves while the prompt is open: the PIN is still sent
         // before the ejection ends the run.
         t.doc_->QueueEvent(GUIDOC_EV_PIN_STATUS_WAIT_SIM_PIN);
       },
       {{GUIDOC_EV_CARD_EJECTED}},
       GUIDOC_TERMINATED_NO_CARD,
       {"link.EnterPin 4711", "link.QueuePinStatus"},
       simPinPrompt},
      {"phone lock code",
       [](GuiDocEvents& t) { t.ui_.passwords.push_back(PasswordOk("1234")); },
       {{GUIDOC_EV_PIN_STATUS_WAIT_PH_SIM_PIN}},
       GUIDOC_GETPINSTATUS,
       {"link.EnterPin 1234", "link.QueuePinStatus"},
       {"DlgPassword Enter the Phone Lock code | Enter PIN code: | -1"}},
      {"PUK and a new PIN, then the card rejects the PUK",
       [](GuiDocEvents& t) {
         t.SetPinStatus(2);
         // The old code carries the PUK and the new one the PIN, in the order SetNewPin logs them.
         // In the expected prompt line the 1 is the PUK mode flag and the -1 the unknown attempt
         // count.
         t.ui_.changePins.push_back(ChangePinOk("12345678", "4711"));
       },
       {{GUIDOC_EV_PIN_STATUS_WAIT_SIM_PUK}, {GUIDOC_EV_PIN_STATUS_BAD_PUK}},
       GUIDOC_TERMINATED_BAD_PUK,
       {"link.SetNewPin 12345678 4711", "link.QueuePinStatus"},
       {"DlgChangePin 32896 | SIM PUK code: | 1 | -1"}},
      {"PUK prompt cancelled",
       [](GuiDocEvents& t) { t.SetPinStatus(2); },
       {{GUIDOC_EV_PIN_STATUS_WAIT_SIM_PUK}},
       GUIDOC_TERMINATED_NORMAL,
       {},
       {"DlgChangePin 32896 | SIM PUK code: | 1 | -1"}},
      {"no SIM at the PIN check",
       nullptr,
       {{GUIDOC_EV_PIN_STATUS_NO_SIM}},
       GUIDOC_TERMINATED_NO_SIM,
       {},
       {}},
      {"SIM busy, then the resume path starts the card again through CREATED",
       nullptr,
       {{GUIDOC_EV_PIN_STATUS_ERROR_SIM_BUSY}, {GUIDOC_EV_PIN_STATUS_ERROR_SIM_BUSY}, {GUIDOC_EV_RESUME}},
       GUIDOC_SYNCHRONIZE_DAL,
       {"link.SynchronizeDal"},
       {}},
      {"SIM busy, then the PIN status arrives",
       nullptr,
       {{GUIDOC_EV_PIN_STATUS_ERROR_SIM_BUSY}, {GUIDOC_EV_PIN_STATUS_READY}},
       GUIDOC_GETOPSTATE,
       {"link.GetOpState"},
       {}},
      {"device locked: the question is cancelled",
       [](GuiDocEvents& t) {
         t.SetPinStatus(8);
         // Has to be scripted: the question has style 1, which is not a Yes/No box, so the fake
         // would otherwise answer IDOK and the PIN prompt would come next.
         t.ui_.boxAnswers.push_back(IDCANCEL);
       },
       {{GUIDOC_EV_PIN_STATUS_WAIT_PERSONAL}},
       GUIDOC_TERMINATED_NORMAL,
       {},
       {"MessageBoxText DEVICE | RV40 - Device Locked | 1"}},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.name);
    Make();
    ToPinCheck();
    // Must come after Make, which replaces the link and resets the options, and after ToPinCheck,
    // which needs both in their default state.
    if (s.setUp) s.setUp(*this);
    Run(s.steps);
    EXPECT_EQ(doc_->GetState(), s.endState);
    EXPECT_EQ(LinkCalls(), s.linkCalls);
    Lines ui = UiCalls();
    for (std::string& line : ui)  // the device-locked text is checked on its own below
      if (line.rfind("MessageBoxText ", 0) == 0) line = "MessageBoxText DEVICE" + line.substr(line.find(" | "));
    EXPECT_EQ(ui, s.uiCalls);
    // An empty queue shows that the end state is final and no follow-up event is still waiting to
    // change it.
    EXPECT_EQ(doc_->QueuedEventCount(), 0u);
    // The typed codes appear in the link's and prompts' fakes, but must not reach the trace.
    EXPECT_FALSE(trace_.Contains("4711"));
    EXPECT_FALSE(trace_.Contains("12345678"));
    // Keeps one script's trace out of the next one's checks, so a failure is reported under the
    // right name.
    trace_.Clear();
  }
}

// The device-locked question names the model and the code; a code already asked about
// goes straight to the PIN prompt.
TEST_F(GuiDocEvents, DeviceLockedAsksOncePerCode) {
  Make();
  ToPinCheck();
  SetPinStatus(8);
  ui_.passwords.push_back(PasswordOk("1111"));
  // Two codes for two events. No box answer is queued, so the device-locked question gets the
  // default IDOK.
  ui_.passwords.push_back(PasswordOk("2222"));
  Run({{GUIDOC_EV_PIN_STATUS_WAIT_PERSONAL}, {GUIDOC_EV_PIN_STATUS_WAIT_PERSONAL}});
  const Lines ui = UiCalls();
  // Must stop the test on a mismatch, as the lines below index all three entries: the question,
  // then two PIN prompts.
  ASSERT_EQ(ui.size(), 3u);
  EXPECT_EQ(ui[0].rfind("MessageBoxText ", 0), 0u);
  EXPECT_NE(ui[0].find("RV40"), std::string::npos) << ui[0];
  EXPECT_NE(ui[0].find("\n\n"), std::string::npos) << ui[0];
  EXPECT_NE(ui[0].find(CGuiDoc::GetPinKindText(8)), std::string::npos) << ui[0];
  // A leftover %1 would mean that a placeholder of the text was not filled in.
  EXPECT_EQ(ui[0].find("%1"), std::string::npos) << ui[0];
  EXPECT_EQ(ui[1].rfind("DlgPassword ", 0), 0u);
  EXPECT_EQ(ui[2].rfind("DlgPassword ", 0), 0u);
  EXPECT_EQ(doc_->GetState(), GUIDOC_GETPINSTATUS);
  EXPECT_EQ(LinkCalls(), (Lines{"link.EnterPin 1111", "link.QueuePinStatus", "link.EnterPin 2222", "link.QueuePinStatus"}));
}

// The SIM's identity is asked for once per run, however often the card becomes ready.
TEST_F(GuiDocEvents, SimInfoOnceAcrossAResume) {
  Make();
  ToPinCheck();
  Run({{GUIDOC_EV_PIN_STATUS_READY}, {GUIDOC_EV_OP_STATE, kRadioOn}});
  // Resume only starts the process; the ProcessEvents call after it handles what was queued. The
  // steps that follow then replay the whole start, from synchronisation to the radio state.
  ASSERT_TRUE(doc_->Resume());
  doc_->ProcessEvents();
  Run({{GUIDOC_EV_DAL_SYNCHRONIZED}, {GUIDOC_EV_GET_FW_VERSION_OK}, {GUIDOC_EV_PIN_STATUS_READY},
       {GUIDOC_EV_OP_STATE, kRadioOn}});
  EXPECT_EQ(doc_->GetState(), GUIDOC_READY);
  EXPECT_TRUE(trace_.Contains("*** Re-initialize after resume\n"));
  int asked = 0;
  // The log has not been drained since ToPinCheck, so the count spans both passes through READY.
  for (const std::string& line : LinkCalls()) asked += line == "link.RequestSimInfo";
  EXPECT_EQ(asked, 1);
}

TEST_F(GuiDocEvents, ReadyScripts) {
  // In these scripts SetOpState 4 asks for the radio off, against the 1 that switches it on. The
  // ejection script has to stay last, because the trace checks after the loop see only the last
  // script's trace.
  const Script scripts[] = {
      {"the periodic PIN status is ignored without a trace", nullptr, {{GUIDOC_EV_PIN_STATUS_READY}}, GUIDOC_READY,
       {}, {}},
      {"the card's radio differs: the wanted one goes back",
       [](GuiDocEvents& t) { t.ui_.radioWanted = false; },
       {{GUIDOC_EV_OP_STATE_CHANGED}},
       GUIDOC_READY,
       {"link.SetOpState 4"},
       {}},
      {"the SIM goes away", nullptr, {{GUIDOC_EV_PIN_STATUS_NO_SIM}}, GUIDOC_TERMINATED_NO_SIM, {},
       {"FatalErrorExit 1 32821"}},
      {"an unregistered SIM", nullptr, {{GUIDOC_EV_SIM_UNREGISTERED}}, GUIDOC_TERMINATED_ERROR, {},
       {"FatalErrorExit 1 32976"}},
      {"the card ejected while running, then its late answers", nullptr,
       {{GUIDOC_EV_CARD_EJECTED}, {GUIDOC_EV_CARD_EJECTED}, {GUIDOC_EV_OP_STATE, kRadioOn}},
       GUIDOC_TERMINATED_NO_CARD, {}, {}},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.name);
    Make();
    ToReady();
    // Removes the trace of the way to READY and of the script before, so what is left after the
    // loop belongs to the final row alone.
    trace_.Clear();
    if (s.setUp) s.setUp(*this);
    Run(s.steps);
    EXPECT_EQ(doc_->GetState(), s.endState);
    EXPECT_EQ(LinkCalls(), s.linkCalls);
    EXPECT_EQ(UiCalls(), s.uiCalls);
  }
  EXPECT_TRUE(trace_.Contains("*** Card ejected while running\n"));
  // Only the script whose events come after the card went away leaves unhandled traces.
  EXPECT_TRUE(trace_.Contains("*** Unhandled event 19 in state 19\n"));
  // With the line above, this covers the two events that arrive after the first ejection. Both are
  // expected in the state that ejection led to, and the numbers are enum values, so renumbering
  // the events or states changes these strings.
  EXPECT_TRUE(trace_.Contains("*** Unhandled event 12 in state 19\n"));
}

// From READY through the shutdown; the connection and radio states are what the card's and
// the dial-up layer's answers stored.
TEST_F(GuiDocEvents, ShutdownScripts) {
  // One attempt to switch the radio off: the command, then a query whose answer decides between
  // another attempt and moving on.
  const Lines radioOff = {"link.SetOpState 4", "link.GetOpState"};
  auto join = [](std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // In the first script connection state 1 makes the document send Disconnect, 6 only keeps it
  // waiting, and 0 starts the radio switch-off. The answer "still on" repeats the off and query
  // pair; "off" leads to the last synchronisation and, with RadioReset set, to the reset. The
  // kUnchanged in those steps fills the radio field, as the values are positional.
  const Script scripts[] = {
      {"connected: disconnect, one radio retry, sync, reset",
       [](GuiDocEvents& t) {
         t.maker_.options.RadioReset = 1;
         t.doc_->SetConnectionState(1);
       },
       {{GUIDOC_EV_BEGIN_SHUTDOWN},
        {GUIDOC_EV_DUN_STATUS_CHANGED, kUnchanged, 6},
        {GUIDOC_EV_DUN_STATUS_CHANGED, kUnchanged, 0},
        {GUIDOC_EV_OP_STATE, kRadioOn},
        {GUIDOC_EV_OP_STATE, kRadioOff},
        {GUIDOC_EV_DAL_SYNCHRONIZED}},
       GUIDOC_TERMINATED_NORMAL,
       join({{"StkEndSession", "link.Disconnect"}, radioOff, radioOff, {"link.SynchronizeDal", "link.ResetCard"}}),
       {}},
      {"not connected: straight to the radio",
       [](GuiDocEvents& t) { t.doc_->SetConnectionState(0); },
       {{GUIDOC_EV_BEGIN_SHUTDOWN}, {GUIDOC_EV_OP_STATE, kRadioOff}, {GUIDOC_EV_DAL_SYNCHRONIZED}},
       GUIDOC_TERMINATED_NORMAL,
       join({{"StkEndSession"}, radioOff, {"link.SynchronizeDal"}}),
       {}},
      {"the connection state never reported: no connection to wait for",
       nullptr,
       {{GUIDOC_EV_BEGIN_SHUTDOWN}},
       GUIDOC_SHUTDOWN_RADIO_OFF,
       join({{"StkEndSession"}, radioOff}),
       {}},
      {"already disconnecting: nothing more is sent",
       [](GuiDocEvents& t) { t.doc_->SetConnectionState(6); },
       {{GUIDOC_EV_BEGIN_SHUTDOWN}},
       GUIDOC_SHUTDOWN_DISCONNECT,
       {"StkEndSession"},
       {}},
      {"DisconnectOnShutdown clear, RadioAutoOff clear: the last sync only",
       [](GuiDocEvents& t) {
         t.maker_.options.DisconnectOnShutdown = 0;
         t.maker_.options.RadioAutoOff = 0;
         // The connection is up, yet no Disconnect is expected: the cleared option skips that
         // stage, and the other skips the radio.
         t.doc_->SetConnectionState(1);
       },
       {{GUIDOC_EV_BEGIN_SHUTDOWN}, {GUIDOC_EV_DAL_SYNCHRONIZED}},
       GUIDOC_TERMINATED_NORMAL,
       {"StkEndSession", "link.SynchronizeDal"},
       {}},
      {"the radio query cannot be sent",
       [](GuiDocEvents& t) {
         t.doc_->SetConnectionState(0);
         // Set only now, because the same query had to succeed on the way to READY. The failed
         // call is still logged, so the expected pair is complete.
         t.Link().getOpStateResult = 7;
       },
       {{GUIDOC_EV_BEGIN_SHUTDOWN}},
       GUIDOC_TERMINATED_ERROR,
       join({{"StkEndSession"}, radioOff}),
       {}},
      {"the reset fails",
       [](GuiDocEvents& t) {
         // Skips the radio stage, so the synchronisation follows the shutdown event directly and
         // the reset result is what decides the end state.
         t.maker_.options.RadioAutoOff = 0;
         t.maker_.options.RadioReset = 1;
         t.doc_->SetConnectionState(0);
         t.Link().resetCardResult = 7;
       },
       {{GUIDOC_EV_BEGIN_SHUTDOWN}, {GUIDOC_EV_DAL_SYNCHRONIZED}},
       GUIDOC_TERMINATED_ERROR,
       {"StkEndSession", "link.SynchronizeDal", "link.ResetCard"},
       {}},
      {"the last sync fails",
       [](GuiDocEvents& t) {
         t.maker_.options.RadioAutoOff = 0;
         t.doc_->SetConnectionState(0);
       },
       {{GUIDOC_EV_BEGIN_SHUTDOWN}, {GUIDOC_EV_DAL_SYNCHRONIZE_FAILED}},
       GUIDOC_TERMINATED_ERROR,
       {"StkEndSession", "link.SynchronizeDal"},
       {}},
      {"card ejected while the radio goes off",
       [](GuiDocEvents& t) { t.doc_->SetConnectionState(0); },
       {{GUIDOC_EV_BEGIN_SHUTDOWN}, {GUIDOC_EV_CARD_EJECTED}},
       GUIDOC_TERMINATED_NO_CARD,
       join({{"StkEndSession"}, radioOff}),
       {}},
      {"once terminated, a further shutdown only ends the SIM dialogue",
       [](GuiDocEvents& t) { t.doc_->SetConnectionState(0); },
       {{GUIDOC_EV_BEGIN_SHUTDOWN}, {GUIDOC_EV_OP_STATE, kRadioOff}, {GUIDOC_EV_DAL_SYNCHRONIZED},
        {GUIDOC_EV_BEGIN_SHUTDOWN}},
       GUIDOC_TERMINATED_NORMAL,
       join({{"StkEndSession"}, radioOff, {"link.SynchronizeDal", "StkEndSession"}}),
       {}},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.name);
    Make();
    ToReady();
    if (s.setUp) s.setUp(*this);
    Run(s.steps);
    EXPECT_EQ(doc_->GetState(), s.endState);
    EXPECT_EQ(LinkCalls(), s.linkCalls);
    EXPECT_EQ(UiCalls(), s.uiCalls);
    EXPECT_EQ(doc_->QueuedEventCount(), 0u);
  }
  // This loop does not clear the trace, so the line is found although its script is not the last
  // one.
  EXPECT_TRUE(trace_.Contains("*** Card ejected while shutting down\n"));
}

// A card that keeps its radio on retries for as long as the frame waits; once the wait is
// over a late answer starts no further attempt.
TEST_F(GuiDocEvents, RadioOffRetriesEndWithTheShutdownWait) {
  Make();
  ToReady();
  doc_->SetConnectionState(0);
  Run({{GUIDOC_EV_BEGIN_SHUTDOWN}, {GUIDOC_EV_OP_STATE, kRadioOn}, {GUIDOC_EV_OP_STATE, kRadioOn}});
  ASSERT_EQ(doc_->GetState(), GUIDOC_SHUTDOWN_RADIO_OFF);
  // One StkEndSession plus three pairs of SetOpState 4 and GetOpState: the first attempt and one
  // more for each of the two "still on" answers, 1 + 3 * 2 = 7.
  EXPECT_EQ(LinkCalls().size(), 7u);  // the session's end and three rounds of off + query
  // Changes the state at once, without an event having to be processed.
  doc_->EndShutdownWait();
  EXPECT_EQ(doc_->GetState(), GUIDOC_TERMINATED_ERROR);
  Run({{GUIDOC_EV_OP_STATE, kRadioOn}});
  EXPECT_EQ(LinkCalls(), Lines{});
  EXPECT_EQ(doc_->GetState(), GUIDOC_TERMINATED_ERROR);

  // Outside a shutdown the end of the wait changes nothing.
  Make();
  ToReady();
  doc_->EndShutdownWait();
  EXPECT_EQ(doc_->GetState(), GUIDOC_READY);
}

// The card arrives while the program waits for one: each failed open sets the frame's
// one-shot timer, whose expiry the frame turns into another PNP_CARD_INSERTED.
TEST_F(GuiDocEvents, CardArrivalRetriesTheOpen) {
  struct Case {
    const char* name;
    // Used for the first attempt only; each later one is a PNP_CARD_INSERTED, as after the timer.
    int32_t firstEvent;
    int failures;  // opens that fail before one succeeds (31: none succeeds)
    int32_t endState;
  } cases[] = {
      {"device arrival, opens at the fifth try", GUIDOC_EV_PNP_CARD_INSERTED, 4, GUIDOC_SYNCHRONIZE_DAL},
      {"card poll, opens at once", GUIDOC_EV_CARD_DETECTED, 0, GUIDOC_SYNCHRONIZE_DAL},
      {"the open fails 31 times", GUIDOC_EV_PNP_CARD_INSERTED, 31, GUIDOC_TERMINATED_NO_CARD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    Link().openResult = false;
    // The first open fails, which leaves the document waiting for a card. This open is not counted
    // in tries, and since the window calls are not drained here, the timer count also shows that
    // it set no retry timer.
    ASSERT_FALSE(doc_->BeginInitialize(false));
    LinkCalls();
    int tries = 0, timers = 0;
    auto attempt = [&](int32_t event) {
      // Decides the result before the event is processed. With 4 failures the tries numbered 0 to
      // 3 fail and the fifth, number 4, succeeds.
      Link().openResult = tries++ >= c.failures;
      Run({{event}});
    };
    attempt(c.firstEvent);
    while (doc_->GetState() == GUIDOC_WAIT_PNP_COMPLETE && tries < 40) attempt(GUIDOC_EV_PNP_CARD_INSERTED);
    for (const std::string& line : UiCalls()) timers += line == "SetTimer 8 1000";
    EXPECT_EQ(doc_->GetState(), c.endState);
    // The document gives up at the 31st failed open, so 4 failures give 5 tries and 31 give 31.
    // The limit of 40 in the loop lies above that, so a document that kept retrying would fail
    // here and not hang the test.
    EXPECT_EQ(tries, std::min(c.failures + 1, 31));
    // Each failure sets the timer except the 31st, which ends the run: 4 failures give 4 timers,
    // 31 give 30.
    EXPECT_EQ(timers, std::min(c.failures, 30));
  }
}

TEST_F(GuiDocEvents, CardOpenedOnArrivalRestartsTheStart) {
  Make();
  Link().openResult = false;
  ASSERT_FALSE(doc_->BeginInitialize(false));
  Link().openResult = true;
  // Given to the link before the open succeeds; the check below expects the document to have taken
  // the name over by the time it synchronises.
  Link().recentConnectionName = "Office";
  UiCalls();
  Run({{GUIDOC_EV_PNP_CARD_INSERTED}});
  EXPECT_EQ(doc_->GetState(), GUIDOC_SYNCHRONIZE_DAL);
  EXPECT_EQ(UiCalls(), Lines{"PollCardNow"});
  EXPECT_EQ(doc_->GetRecentConnectionName(), "Office");
  // The log was not drained after the failed start, so the first Open belongs to BeginInitialize
  // and the second to the card's arrival.
  EXPECT_EQ(LinkCalls(), (Lines{"link.Open", "link.Open", "link.SynchronizeDal"}));
}

TEST_F(GuiDocEvents, ReOpenWithoutACardExplains) {
  Make();
  Link().openResult = false;
  ASSERT_FALSE(doc_->BeginInitialize(false));
  UiCalls();
  // With no card to open, the document brings its window up, shows the box and gives the
  // foreground back to the desktop, still waiting for a card.
  Run({{GUIDOC_EV_RE_OPEN_APP}});
  EXPECT_EQ(doc_->GetState(), GUIDOC_WAIT_CARD);
  EXPECT_EQ(UiCalls(), (Lines{"ActivateMainWindow", "MessageBox 32812 0", "ForegroundDesktopWindow"}));
  Link().openResult = true;
  // The same event now finds a card, so the start goes ahead and neither the box nor the window
  // calls are repeated.
  Run({{GUIDOC_EV_RE_OPEN_APP}});
  EXPECT_EQ(doc_->GetState(), GUIDOC_SYNCHRONIZE_DAL);
  EXPECT_EQ(UiCalls(), Lines{"PollCardNow"});
}

}  // namespace
