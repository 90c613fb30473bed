// The document's state machine, first half: its queue, the card's start up to the PIN
// check, the firmware and passthrough decisions and the flash with its progress window.
// Event scripts run against the recording link (which never answers: the test delivers
// the events the card's answers would post) and the scripted UI port.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/modem_config.h"
#include "common/options.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "document/gui_doc_messages.h"
#include "document/main_window.h"
#include "platform/trace.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"

using namespace doctest;
using Lines = std::vector<std::string>;

namespace {

// The name without folder and extension, R2B00, is what the card's revision is held against: the
// tests take "R2B00" and "RV40 r2b00" as current and "R1A02" as out of date.
constexpr const char* kImage = "/prog/Firmware/R2B00.img";
// What the recording link writes for one open: the image, card type 3 and the two interface names.
// They repeat the values the fixture's constructor puts into config_, so the two must change
// together.
constexpr const char* kOpenPassthrough = "link.OpenPassthrough /prog/Firmware/R2B00.img 3 qorww_PASSTHRU0 qorww_LOG0";
// Opening the progress window disables the frame first and then shows the window. Where a question
// is asked before, the same two calls follow the message boxes.
const Lines kProgressOpened = {"EnableMainWindow 0", "DlgProgress 30 1333"};

class GuiDocMachine : public ::testing::Test {
 public:
  GuiDocMachine() {
    config_.Firmware = kImage;
    config_.CardType = 3;
    config_.PassthroughInterface = "qorww_PASSTHRU0";
    config_.PassthroughLegacyInterface = "qorww_LOG0";
  }
  // The main window is set outside the fixture and would outlive it. Clearing it keeps a later
  // test's posts from going to this fixture's ui_, which is about to be destroyed.
  ~GuiDocMachine() override {
    doc_.reset();
    SetMainWindow(platform::kNullTarget);
  }
  // A new document (and link); the logs start empty.
  CGuiDoc& Make() {
    // The old document goes before the logs are cleared, so nothing its destruction records counts
    // for the new one. Without this line the assignment below would build the new document while
    // the old one still lived.
    doc_.reset();
    maker_.log.clear();
    ui_.calls.clear();
    doc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
    // Drops what the construction itself recorded. ui_.calls is not cleared again, so a UI call
    // made by the constructor would show in the test's first look.
    maker_.log.clear();
    return *doc_;
  }
  FakeDocLink& Link() { return *maker_.link; }
  // Queues the events behind what is queued already and runs the queue.
  void Run(std::initializer_list<int32_t> events) {
    // The whole list is queued before the first event runs. An event that a handler queues
    // therefore comes after all of these, not between them.
    for (int32_t e : events) doc_->QueueEvent(e);
    doc_->ProcessEvents();
  }
  // The link's calls since the last look.
  Lines LinkCalls() {
    Lines out;
    // Only lines that begin with "link." are returned, but the whole log is emptied, so lines of
    // the other parts are gone after this call.
    for (const std::string& line : maker_.log)
      if (line.rfind("link.", 0) == 0) out.push_back(line);
    maker_.log.clear();
    return out;
  }
  // Hands out the calls and leaves an empty list, so each check covers only what happened since
  // the one before.
  Lines UiCalls() { return std::exchange(ui_.calls, {}); }
  // Started, synchronised, and the card's identity read with this revision: the next event
  // is GET_FW_VERSION_OK.
  void ToFirmwareCheck(const std::string& revision) {
    ASSERT_TRUE(doc_->BeginInitialize(false));
    // BeginInitialize has only queued its event. This run first takes that one, which leads to
    // SYNCHRONIZE_DAL, and then the synchronised event, which leads to GET_FW_VERSION.
    Run({GUIDOC_EV_DAL_SYNCHRONIZED});
    ASSERT_EQ(doc_->GetState(), GUIDOC_GET_FW_VERSION);
    doc_->SetSoftwareRevision(revision);
    // Throws away the open, synchronise and version commands, so that the test sees only what the
    // firmware decision sends.
    LinkCalls();
  }
  // Started, the synchronisation failed: the passthrough is being opened.
  void ToPassthrough() {
    ASSERT_TRUE(doc_->BeginInitialize(false));
    // On this way no flash has been requested and no progress window is open, unlike the way
    // through an accepted update. Tests that need the window before the passthrough opens must go
    // through ToFirmwareCheck.
    Run({GUIDOC_EV_DAL_SYNCHRONIZE_FAILED});
    ASSERT_EQ(doc_->GetState(), GUIDOC_OPEN_PASSTHROUGH);
    LinkCalls();
  }
  // The passthrough opened with this verdict.
  void PassthroughOpened(int32_t verdict) {
    // The event carries no verdict, so it has to be in the document before the handler runs.
    // Without a flash request, 0 closes the passthrough for a restart, 1 with ForceFlash set asks
    // the user, and 2 downloads at once.
    doc_->SetFlashVerdict(verdict);
    Run({GUIDOC_EV_OPEN_PASSTHROUGH_OK});
  }
  // The firmware is downloading without a question asked (the passthrough's verdict 2).
  void ToDownload() {
    ToPassthrough();
    PassthroughOpened(2);
    ASSERT_EQ(doc_->GetState(), GUIDOC_FW_DOWNLOAD);
    // Both logs are emptied here, so the calls that opened the progress window are no longer seen,
    // though the window itself is open.
    LinkCalls();
    UiCalls();
  }

  CModemConfig config_;
  FakeGuiDocUi ui_;
  FakeGuiDocMaker maker_;
  std::unique_ptr<CGuiDoc> doc_;
  // Captures for the whole test and is not cleared by Make(). A test that looks for the lines of
  // one step clears it just before that step.
  platform::TraceCapture trace_;
};

TEST_F(GuiDocMachine, StartUpToThePinCheck) {
  Make();
  // Set before BeginInitialize, because the document takes the name over during that call: it is
  // checked below before any event has run.
  Link().recentConnectionName = "Office";
  ASSERT_TRUE(doc_->BeginInitialize(false));
  EXPECT_EQ(doc_->GetRecentConnectionName(), "Office");
  EXPECT_EQ(doc_->GetState(), GUIDOC_CREATED);  // nothing runs before the queue does
  doc_->ProcessEvents();
  EXPECT_EQ(doc_->GetState(), GUIDOC_SYNCHRONIZE_DAL);
  Run({GUIDOC_EV_DAL_SYNCHRONIZED});
  EXPECT_EQ(doc_->GetState(), GUIDOC_GET_FW_VERSION);
  doc_->SetSoftwareRevision("RV40 r2b00");  // the image's name, in another case
  Run({GUIDOC_EV_GET_FW_VERSION_OK});

  EXPECT_EQ(doc_->GetState(), GUIDOC_GETPINSTATUS);
  EXPECT_EQ(doc_->GetFlashVerdict(), 0);
  // One command for each step and nothing more: with a current revision no passthrough is opened.
  EXPECT_EQ(LinkCalls(), (Lines{"link.Open", "link.SynchronizeDal", "link.GetFwVersion", "link.QueuePinStatus"}));
  EXPECT_EQ(UiCalls(), Lines{});
  EXPECT_TRUE(trace_.Contains("RunStateMachine( state=\"GUIDOC_CREATED\", event=\"GUIDOC_EV_BEGIN_INITIALIZE\")\n"));
  EXPECT_TRUE(trace_.Contains("DAL synchronized on startup"));
  EXPECT_TRUE(trace_.Contains("Firmware version check OK"));
  EXPECT_FALSE(trace_.Contains("Unhandled"));
}

TEST_F(GuiDocMachine, WithoutACardTheStartWaitsForOne) {
  struct Case {
    bool background;
    bool opens;
    Lines linkCalls;
  } cases[] = {
      {false, false, {"link.Open"}},
      {true, true, {}},  // in the background the card is not even tried
  };
  for (const Case& c : cases) {
    Make();
    // In the second case the card would open. The empty call list therefore shows that the
    // background start did not try it, not that it tried and failed.
    Link().openResult = c.opens;
    EXPECT_FALSE(doc_->BeginInitialize(c.background));
    EXPECT_EQ(doc_->GetState(), GUIDOC_WAIT_CARD);
    EXPECT_EQ(doc_->QueuedEventCount(), 0u);
    EXPECT_EQ(LinkCalls(), c.linkCalls);
  }
}

// The restart after a passthrough cycle is queued by the close handler: it runs in the same
// pass, after the event already waiting behind that handler's own.
TEST_F(GuiDocMachine, EventsQueuedByAHandlerRunAfterIt) {
  Make();
  ToPassthrough();
  PassthroughOpened(0);
  ASSERT_EQ(doc_->GetState(), GUIDOC_CLOSE_PASSTHROUGH);
  // Needed for the order checks: the first start also traced BEGIN_INITIALIZE in CREATED, and
  // find() would return that line instead of the restart's.
  trace_.Clear();
  // The close handler returns to CREATED and queues BEGIN_INITIALIZE behind DAL_SYNCHRONIZED. The
  // waiting event therefore meets CREATED, which does not take it (event 27 in state 0), and only
  // then does the restart lead to SYNCHRONIZE_DAL.
  Run({GUIDOC_EV_CLOSE_PASSTHROUGH_OK, GUIDOC_EV_DAL_SYNCHRONIZED});

  const std::string t = trace_.Text();
  const size_t closed = t.find("state=\"GUIDOC_CLOSE_PASSTHROUGH\", event=\"GUIDOC_EV_CLOSE_PASSTHROUGH_OK\"");
  const size_t waiting = t.find("state=\"GUIDOC_CREATED\", event=\"GUIDOC_EV_DAL_SYNCHRONIZED\"");
  const size_t restart = t.find("state=\"GUIDOC_CREATED\", event=\"GUIDOC_EV_BEGIN_INITIALIZE\"");
  // Checking this one position is enough. npos is the largest size_t, so with the restart found,
  // the two comparisons below also fail if either of the other lines is missing.
  ASSERT_NE(restart, std::string::npos) << t;
  EXPECT_LT(closed, waiting);
  EXPECT_LT(waiting, restart);
  EXPECT_TRUE(trace_.Contains("*** Unhandled event 27 in state 0\n"));
  EXPECT_EQ(doc_->GetState(), GUIDOC_SYNCHRONIZE_DAL);
  EXPECT_EQ(doc_->QueuedEventCount(), 0u);
}

TEST_F(GuiDocMachine, PostedEventsReachTheQueueFromAnyThread) {
  Make();
  // Returns every document event posted so far, not just the new ones. The last check relies on
  // this: the list must still be equal to the first one.
  auto guidocEvents = [this] {
    std::vector<int32_t> out;
    for (const platform::Message& m : ui_.Posted())
      if (m.message == WM_GUIDOC_EVENT) out.push_back(static_cast<int32_t>(m.wParam));
    return out;
  };
  SetMainWindow(ui_.MainWindow());
  // Joined before the look at the messages, so the post has been made by then.
  std::thread([] { CGuiDoc::PostEvent(GUIDOC_EV_DEBUG_STARTUP); }).join();
  const std::vector<int32_t> posted = guidocEvents();
  ASSERT_EQ(posted, std::vector<int32_t>{GUIDOC_EV_DEBUG_STARTUP});
  EXPECT_EQ(doc_->QueuedEventCount(), 0u);  // the frame's handler queues it
  // Does the part of the frame's message handler by hand: the event number from wParam goes into
  // the queue, which then runs on this thread.
  doc_->QueueEvent(posted[0]);
  doc_->ProcessEvents();
  EXPECT_EQ(doc_->GetState(), GUIDOC_READY);

  // Without a main window the post is dropped.
  SetMainWindow(platform::kNullTarget);
  std::thread([] { CGuiDoc::PostEvent(GUIDOC_EV_FW_FLASH_NOW); }).join();
  // The window is set again before the look, so an event that had been kept until a window came
  // back would show up as well.
  SetMainWindow(ui_.MainWindow());
  EXPECT_EQ(guidocEvents(), posted);
}

// GET_FW_VERSION_OK: the image's name against the card's revision, the preferences and
// the user's answers.
TEST_F(GuiDocMachine, FirmwareDecision) {
  const CFirmwareUpdateAnswer yes{IDYES, false}, noNeverAgain{IDNO, true};
  // An optional update (ForceFlash 0) is offered in the update dialog, a required one in message
  // box 1336 with Yes and No (type 4). Both are then confirmed in box 1335 with OK and Cancel
  // (type 1). With SuppressFwPrompt set neither is asked: the optional update is skipped and the
  // start goes on to the PIN check, while the required one ends the run.
  struct Case {
    const char* name;
    const char* revision;
    int forceFlash;
    int suppress;
    std::vector<CFirmwareUpdateAnswer> dialog;
    std::vector<int> boxes;
    int32_t state;
    Lines ui;
    // The option changes in one row only: a No with the "never again" flag turns it from 0 to 1. A
    // cancel in the second box leaves it at 0, so the next start asks again.
    int suppressAfter;
  } cases[] = {
      {"current", "R2B00", 0, 0, {}, {}, GUIDOC_GETPINSTATUS, {}, 0},
      {"update taken", "R1A02", 0, 0, {yes}, {}, GUIDOC_OPEN_PASSTHROUGH,
       {"DlgFirmwareUpdate", "MessageBox 1335 1", "EnableMainWindow 0", "DlgProgress 30 1333"}, 0},
      {"update refused for good", "R1A02", 0, 0, {noNeverAgain}, {}, GUIDOC_GETPINSTATUS, {"DlgFirmwareUpdate"}, 1},
      {"update taken, then cancelled", "R1A02", 0, 0, {yes}, {IDCANCEL}, GUIDOC_GETPINSTATUS,
       {"DlgFirmwareUpdate", "MessageBox 1335 1"}, 0},
      {"update not asked about", "R1A02", 0, 1, {}, {}, GUIDOC_GETPINSTATUS, {}, 1},
      {"required, taken", "R1A02", 1, 0, {}, {IDYES, IDOK}, GUIDOC_OPEN_PASSTHROUGH,
       {"MessageBox 1336 4", "MessageBox 1335 1", "EnableMainWindow 0", "DlgProgress 30 1333"}, 0},
      {"required, refused", "R1A02", 1, 0, {}, {IDNO}, GUIDOC_TERMINATED_NORMAL, {"MessageBox 1336 4"}, 0},
      {"required, not asked about", "R1A02", 1, 1, {}, {}, GUIDOC_TERMINATED_NORMAL, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config_.ForceFlash = c.forceFlash;
    maker_.options.SuppressFwPrompt = c.suppress;
    // assign() replaces the script, so an answer the previous row did not use cannot reach this
    // one.
    ui_.firmwareAnswers.assign(c.dialog.begin(), c.dialog.end());
    ui_.boxAnswers.assign(c.boxes.begin(), c.boxes.end());
    Make();
    ToFirmwareCheck(c.revision);
    trace_.Clear();
    Run({GUIDOC_EV_GET_FW_VERSION_OK});

    EXPECT_EQ(doc_->GetState(), c.state);
    EXPECT_EQ(UiCalls(), c.ui);
    EXPECT_EQ(maker_.options.SuppressFwPrompt, c.suppressAfter);
    const Lines link = LinkCalls();
    if (c.state == GUIDOC_OPEN_PASSTHROUGH) {
      EXPECT_EQ(link, Lines{kOpenPassthrough});
      // The accepted update is remembered while the passthrough opens. It is this request that
      // later lets the download go ahead even on verdict 0, as the flash command from READY shows.
      EXPECT_TRUE(doc_->IsFlashRequested());
      EXPECT_TRUE(trace_.Contains("Preparing to flash firmware"));
    } else if (c.state == GUIDOC_GETPINSTATUS) {
      EXPECT_EQ(link, Lines{"link.QueuePinStatus"});
    } else {
      // The refused update ends the run; the shutdown it asks for is already queued behind.
      EXPECT_EQ(link, Lines{});
      EXPECT_TRUE(trace_.Contains("state=\"GUIDOC_TERMINATED_NORMAL\", event=\"GUIDOC_EV_BEGIN_SHUTDOWN\""));
    }
  }
}

// OPEN_PASSTHROUGH_OK: the verdict is the passthrough's, and each open counts one cycle.
TEST_F(GuiDocMachine, PassthroughDecision) {
  // No flash has been requested here, so the verdict decides. Verdict 2 downloads even with
  // ForceFlash 0, verdict 0 closes even with ForceFlash 1, and verdict 1 with ForceFlash 1 asks
  // the same two questions as a required update found by the version check.
  struct Case {
    const char* name;
    int32_t verdict;
    int forceFlash;
    std::vector<int> boxes;
    int32_t state;
    Lines ui;
    Lines link;
  } cases[] = {
      {"identity unreadable: flashed without a question", 2, 0, {}, GUIDOC_FW_DOWNLOAD, kProgressOpened,
       {"link.FirmwareDownload"}},
      {"current: closed for a restart", 0, 1, {}, GUIDOC_CLOSE_PASSTHROUGH, {}, {"link.ClosePassthrough"}},
      {"required, taken", 1, 1, {IDYES, IDOK}, GUIDOC_FW_DOWNLOAD,
       {"MessageBox 1336 4", "MessageBox 1335 1", "EnableMainWindow 0", "DlgProgress 30 1333"},
       {"link.FirmwareDownload"}},
      {"required, refused", 1, 1, {IDNO}, GUIDOC_TERMINATED_NORMAL, {"MessageBox 1336 4"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config_.ForceFlash = c.forceFlash;
    ui_.boxAnswers.assign(c.boxes.begin(), c.boxes.end());
    Make();
    ToPassthrough();
    PassthroughOpened(c.verdict);
    EXPECT_EQ(doc_->GetState(), c.state);
    EXPECT_EQ(UiCalls(), c.ui);
    EXPECT_EQ(LinkCalls(), c.link);
    // The count is 1 in every row, the refused one included: it depends on the open and not on
    // what is decided afterwards.
    EXPECT_EQ(doc_->GetPassthroughCycles(), 1);
  }
}

TEST_F(GuiDocMachine, TwoPassthroughCyclesWithoutAFlashEndTheStart) {
  Make();
  // One round from SYNCHRONIZE_DAL: the synchronisation fails, the passthrough opens, finds the
  // firmware current and closes again.
  auto cycle = [this] {
    Run({GUIDOC_EV_DAL_SYNCHRONIZE_FAILED});
    PassthroughOpened(0);
    Run({GUIDOC_EV_CLOSE_PASSTHROUGH_OK});  // the restart runs at once
  };
  ASSERT_TRUE(doc_->BeginInitialize(false));
  // Runs the start's own event first, so that the round begins in SYNCHRONIZE_DAL, where a failed
  // synchronisation is expected.
  doc_->ProcessEvents();
  cycle();
  EXPECT_EQ(doc_->GetState(), GUIDOC_SYNCHRONIZE_DAL);
  cycle();
  EXPECT_EQ(doc_->GetState(), GUIDOC_TERMINATED_ERROR);
  EXPECT_EQ(doc_->GetPassthroughCycles(), 2);
  // link.Open appears once, since the restart synchronises again without opening the card anew.
  // After the second close there is no third SynchronizeDal: at two cycles the start ends in error
  // instead of going round for ever.
  EXPECT_EQ(LinkCalls(), (Lines{"link.Open", "link.SynchronizeDal", kOpenPassthrough, "link.ClosePassthrough",
                                "link.SynchronizeDal", kOpenPassthrough, "link.ClosePassthrough"}));

  // One cycle that then reaches the PIN check starts the count again.
  Make();
  ASSERT_TRUE(doc_->BeginInitialize(false));
  doc_->ProcessEvents();
  cycle();
  doc_->SetSoftwareRevision("R2B00");
  // The restart after one cycle now succeeds: the first event leads to GET_FW_VERSION, the second
  // finds R2B00 current. Reaching the PIN check takes the count from 1 back to 0.
  Run({GUIDOC_EV_DAL_SYNCHRONIZED, GUIDOC_EV_GET_FW_VERSION_OK});
  EXPECT_EQ(doc_->GetState(), GUIDOC_GETPINSTATUS);
  EXPECT_EQ(doc_->GetPassthroughCycles(), 0);
}

TEST_F(GuiDocMachine, DownloadShowsItsProgressAndRestartsTheCard) {
  Make();
  ToDownload();
  CProgressUi* window = ui_.OpenProgress();
  ASSERT_NE(window, nullptr);
  // The update event carries no figures. The handler reads them from the document, so they are set
  // first, and they reach the window as they are, 1200 of 9000, without scaling.
  doc_->SetProgress(1200, 9000);
  Run({GUIDOC_EV_FW_DOWNLOAD_UPDATE});
  doc_->SetProgress(9000, 9000);
  Run({GUIDOC_EV_FW_DOWNLOAD_UPDATE});
  EXPECT_EQ(UiCalls(), (Lines{"Progress.SetPos 1200 9000", "Progress.SetPos 9000 9000"}));

  Run({GUIDOC_EV_FW_DOWNLOAD_COMPLETE});
  EXPECT_EQ(doc_->GetState(), GUIDOC_CLOSE_PASSTHROUGH);
  EXPECT_EQ(LinkCalls(), Lines{"link.ClosePassthrough"});
  // The frame is enabled before the window finishes and once more after it. The failure path
  // leaves the same three calls.
  EXPECT_EQ(UiCalls(), (Lines{"EnableMainWindow 1", "Progress.Finish", "EnableMainWindow 1"}));
  EXPECT_EQ(ui_.OpenProgress(), nullptr);

  // Progress that arrives late finds no window, and no state that takes it.
  Run({GUIDOC_EV_FW_DOWNLOAD_UPDATE});
  // Event 33 is the download update and state 5 is CLOSE_PASSTHROUGH, so a late update is traced
  // and dropped.
  EXPECT_TRUE(trace_.Contains("*** Unhandled event 33 in state 5\n"));
  Run({GUIDOC_EV_CLOSE_PASSTHROUGH_OK});
  EXPECT_EQ(doc_->GetState(), GUIDOC_SYNCHRONIZE_DAL);
  EXPECT_EQ(LinkCalls(), Lines{"link.SynchronizeDal"});
}

// The card stops answering during a flash: "not responding" unless the card-absent poll
// has just found it, and the progress window does not stay over a disabled frame.
TEST_F(GuiDocMachine, CardNotRespondingDuringAFlash) {
  struct Case {
    int32_t event;
    bool cardDetected;
  } cases[] = {
      {GUIDOC_EV_OPEN_PASSTHROUGH_FAILED, false},
      {GUIDOC_EV_OPEN_PASSTHROUGH_FAILED, true},
      {GUIDOC_EV_FW_DOWNLOAD_FAILED, false},
      {GUIDOC_EV_FW_DOWNLOAD_FAILED, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "event " << c.event << ", card detected " << c.cardDetected);
    Make();
    doc_->SetCardDetected(c.cardDetected);
    if (c.event == GUIDOC_EV_FW_DOWNLOAD_FAILED) {
      ToDownload();
    } else {
      // This case takes the accepted update because that opens the progress window before the
      // passthrough. By way of ToPassthrough there would be no window to finish and no flash
      // request to drop.
      ui_.firmwareAnswers = {{IDYES, false}};
      ToFirmwareCheck("R1A02");
      Run({GUIDOC_EV_GET_FW_VERSION_OK});
      ASSERT_EQ(doc_->GetState(), GUIDOC_OPEN_PASSTHROUGH);
      UiCalls();
    }
    Run({c.event});
    EXPECT_EQ(doc_->GetState(), GUIDOC_TERMINATED_NO_CARD);
    EXPECT_TRUE(doc_->IsTerminated());
    EXPECT_FALSE(doc_->IsFlashRequested());
    EXPECT_EQ(ui_.OpenProgress(), nullptr);
    Lines expected = {"EnableMainWindow 1", "Progress.Finish", "EnableMainWindow 1"};
    // The message comes last, when the progress window is gone and the frame takes input again.
    if (!c.cardDetected) expected.push_back("MessageBox 32990 0");
    EXPECT_EQ(UiCalls(), expected);
  }
}

// Every command a step must send that the DAL refuses ends the start in error.
TEST_F(GuiDocMachine, StepsWhoseCommandCannotBeSentEndInError) {
  // refuse() makes the link return 7, a value other than 0, for one command, so the steps before
  // it still succeed. In the last row the command is sent and the card's answer is the failure, so
  // there is nothing to prepare.
  struct Case {
    const char* name;
    void (*refuse)(FakeDocLink&);
    void (*run)(GuiDocMachine&);
  } cases[] = {
      {"open passthrough", [](FakeDocLink& l) { l.openPassthroughResult = 7; },
       [](GuiDocMachine& t) {
         // ToPassthrough cannot be used here: it asserts OPEN_PASSTHROUGH, and with the command
         // refused the run goes straight to the error state.
         ASSERT_TRUE(t.doc_->BeginInitialize(false));
         t.Run({GUIDOC_EV_DAL_SYNCHRONIZE_FAILED});
       }},
      {"download", [](FakeDocLink& l) { l.firmwareDownloadResult = 7; },
       [](GuiDocMachine& t) {
         t.ToPassthrough();
         t.PassthroughOpened(2);
       }},
      {"close without a flash", [](FakeDocLink& l) { l.closePassthroughResult = 7; },
       [](GuiDocMachine& t) {
         t.ToPassthrough();
         t.PassthroughOpened(0);
       }},
      {"close after the download", [](FakeDocLink& l) { l.closePassthroughResult = 7; },
       [](GuiDocMachine& t) {
         t.ToDownload();
         t.Run({GUIDOC_EV_FW_DOWNLOAD_COMPLETE});
       }},
      {"close refused by the card", [](FakeDocLink&) {},
       [](GuiDocMachine& t) {
         t.ToPassthrough();
         t.PassthroughOpened(0);
         t.Run({GUIDOC_EV_CLOSE_PASSTHROUGH_FAILED});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    c.refuse(Link());
    c.run(*this);
    EXPECT_EQ(doc_->GetState(), GUIDOC_TERMINATED_ERROR);
    // Matters for the close after the download, where the window was open when the command was
    // refused.
    EXPECT_EQ(ui_.OpenProgress(), nullptr);
  }
}

TEST_F(GuiDocMachine, UnhandledPairsAreTracedAndIgnored) {
  struct Case {
    // The rows hold events that exist but have no handler in CREATED, then the end marker, which
    // has a name of its own, and two numbers outside the table, which must be named as unknown and
    // not be used as an index.
    int32_t event;
    const char* eventName;
  } inCreated[] = {
      {GUIDOC_EV_PIN_STATUS_ERROR_SIM_PIN, "GUIDOC_EV_PIN_STATUS_ERROR_SIM_PIN"},
      {GUIDOC_EV_PIN_STATUS_ERROR_PH_SIM_PIN, "GUIDOC_EV_PIN_STATUS_ERROR_PH_SIM_PIN"},
      {GUIDOC_EV_PIN_STATUS_ERROR_SIM_PUK, "GUIDOC_EV_PIN_STATUS_ERROR_SIM_PUK"},
      {GUIDOC_EV_PNP_CARD_EJECTED, "GUIDOC_EV_PNP_CARD_EJECTED"},
      {GUIDOC_EV_GET_FW_VERSION_FAILED, "GUIDOC_EV_GET_FW_VERSION_FAILED"},
      {GUIDOC_EV_OPEN_PASSTHROUGH_OK, "GUIDOC_EV_OPEN_PASSTHROUGH_OK"},
      {GUIDOC_EV_FW_FLASH_NOW, "GUIDOC_EV_FW_FLASH_NOW"},
      {GUIDOC_MAXEVENTS, "GUIDOC_MAXEVENTS"},
      {-1, "TXT_MAP_UNKNOWN"},
      {5000, "TXT_MAP_UNKNOWN"},
  };
  Make();
  // One document serves all the rows, which works only because each event leaves it in CREATED.
  for (const Case& c : inCreated) {
    trace_.Clear();
    Run({c.event});
    EXPECT_EQ(doc_->GetState(), GUIDOC_CREATED);
    EXPECT_TRUE(trace_.Contains("RunStateMachine( state=\"GUIDOC_CREATED\", event=\"" + std::string(c.eventName) + "\")"))
        << trace_.Text();
    EXPECT_TRUE(trace_.Contains("*** Unhandled event " + std::to_string(c.event) + " in state 0\n")) << trace_.Text();
  }
  // The debug start is taken only in CREATED.
  ToPassthrough();
  Run({GUIDOC_EV_DEBUG_STARTUP});
  EXPECT_EQ(doc_->GetState(), GUIDOC_OPEN_PASSTHROUGH);
  EXPECT_TRUE(trace_.Contains("*** Unhandled event 16 in state 3\n"));
  // ToPassthrough emptied the link's log, so this covers the debug event alone. The UI log has not
  // been emptied since Make(), so the check below covers the ignored events too.
  EXPECT_EQ(LinkCalls(), Lines{});
  EXPECT_EQ(UiCalls(), Lines{});
}

// From READY: the user's flash command flashes without asking, whatever the passthrough
// says; download mode ends the run, or, when the card refuses, says so and keeps running.
TEST_F(GuiDocMachine, FlashAndDownloadModeCommandsFromReady) {
  Make();
  Run({GUIDOC_EV_DEBUG_STARTUP});
  ASSERT_EQ(doc_->GetState(), GUIDOC_READY);
  doc_->FlashNow();
  doc_->ProcessEvents();
  EXPECT_EQ(doc_->GetState(), GUIDOC_OPEN_PASSTHROUGH);
  EXPECT_TRUE(doc_->IsFlashRequested());
  EXPECT_EQ(UiCalls(), kProgressOpened);
  // Verdict 0 would close the passthrough if nothing had been requested. Here the pending request
  // turns it into a download and is used up by it.
  PassthroughOpened(0);
  EXPECT_EQ(doc_->GetState(), GUIDOC_FW_DOWNLOAD);
  EXPECT_FALSE(doc_->IsFlashRequested());
  EXPECT_EQ(LinkCalls(), (Lines{kOpenPassthrough, "link.FirmwareDownload"}));
  EXPECT_EQ(UiCalls(), Lines{});  // the window is open already

  // 7 stands for a card that refuses and 0 for one that accepts. Each gets a new document, since
  // the accepted command ends the run.
  for (int result : {7, 0}) {
    SCOPED_TRACE(result);
    Make();
    Link().downloadModeResult = result;
    Run({GUIDOC_EV_DEBUG_STARTUP});
    doc_->SetDownloadMode();
    doc_->ProcessEvents();
    EXPECT_EQ(LinkCalls(), Lines{"link.SetDownloadMode"});
    if (result == 0) {
      EXPECT_EQ(doc_->GetState(), GUIDOC_TERMINATED_DOWNLOAD);
      EXPECT_EQ(UiCalls(), Lines{"FatalErrorExit 0 0"});
    } else {
      EXPECT_EQ(doc_->GetState(), GUIDOC_READY);
      EXPECT_EQ(UiCalls(), Lines{"MessageBox 32832 0"});
      EXPECT_TRUE(trace_.Contains("*** Failed to set download mode"));
    }
  }
}

TEST_F(GuiDocMachine, SuspendAndResume) {
  Make();
  // All four start out valid, so the checks below can tell the three items that Resume resets from
  // the SMS centre, which it leaves alone.
  for (int item : {GUIDOC_ITEM_PIN_STATUS, GUIDOC_ITEM_PINPUK_REMAINING, GUIDOC_ITEM_STATUS, GUIDOC_ITEM_SMS_CENTRE})
    doc_->Item(item).getState = DALDATA_VALID;
  ui_.hasStatusView = true;
  EXPECT_TRUE(doc_->Suspend());
  EXPECT_TRUE(doc_->IsSuspended());
  EXPECT_TRUE(doc_->Resume());
  EXPECT_FALSE(doc_->IsSuspended());
  EXPECT_TRUE(doc_->IsResumed());
  EXPECT_EQ(doc_->Item(GUIDOC_ITEM_PIN_STATUS).getState, DALDATA_UNINITIALIZED);
  EXPECT_EQ(doc_->Item(GUIDOC_ITEM_PINPUK_REMAINING).getState, DALDATA_UNINITIALIZED);
  EXPECT_EQ(doc_->Item(GUIDOC_ITEM_STATUS).getState, DALDATA_UNINITIALIZED);
  EXPECT_EQ(doc_->Item(GUIDOC_ITEM_SMS_CENTRE).getState, DALDATA_VALID);
  EXPECT_TRUE(ui_.Called("StatusView.RefreshAll"));
  // Resume has queued exactly one event, the RESUME that is traced when the queue runs.
  EXPECT_EQ(doc_->QueuedEventCount(), 1u);
  doc_->ProcessEvents();  // RESUME is the second half's: traced, nothing changes yet
  EXPECT_TRUE(trace_.Contains("event=\"GUIDOC_EV_RESUME\""));
}

TEST(GuiDocStateNames, TablesListEveryNumberInOrder) {
  for (int32_t s = 0; s < GUIDOC_MAXSTATES; ++s) EXPECT_EQ(kGuiDocStateNames[s].id, s);
  // The two tables end differently. The states stop before GUIDOC_MAXSTATES, which is the place of
  // the -1 end entry, while the events also list GUIDOC_MAXEVENTS, so their end entry comes one
  // place later. The lookups below show the same: the first marker is unknown, the second has a
  // name.
  EXPECT_EQ(kGuiDocStateNames[GUIDOC_MAXSTATES].id, -1);
  for (int32_t e = 0; e <= GUIDOC_MAXEVENTS; ++e) EXPECT_EQ(kGuiDocEventNames[e].id, e);
  EXPECT_EQ(kGuiDocEventNames[GUIDOC_MAXEVENTS + 1].id, -1);
  EXPECT_STREQ(TxtMapLookup(kGuiDocStateNames, GUIDOC_WAIT_PNP_COMPLETE), "GUIDOC_WAIT_PNP_COMPLETE");
  EXPECT_STREQ(TxtMapLookup(kGuiDocStateNames, GUIDOC_MAXSTATES), "TXT_MAP_UNKNOWN");
  EXPECT_STREQ(TxtMapLookup(kGuiDocEventNames, GUIDOC_EV_FW_FLASH_NOW), "GUIDOC_EV_FW_FLASH_NOW");
  EXPECT_STREQ(TxtMapLookup(kGuiDocEventNames, GUIDOC_MAXEVENTS), "GUIDOC_MAXEVENTS");
  // Every number up to GUIDOC_MAXEVENTS is listed, so 40 has to lie beyond it. If the events ever
  // grow that far, this number must move.
  EXPECT_STREQ(TxtMapLookup(kGuiDocEventNames, 40), "TXT_MAP_UNKNOWN");
}

}  // namespace
