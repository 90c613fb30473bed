// The link's start-up conversations: the PIN status code to event table, the results of
// the PIN-status list (over a recording link standing in for the DAL), and, on the
// simulated card through the real DAL, the NOP synchronisation with its retries, the
// attempts-left query that goes unanswered, notifications that find no main window, and
// the way from Open to the first PIN event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dal/dal.h"
#include "dal/dal_payloads.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc_states.h"
#include "document/main_window.h"
#include "document/modem_link.h"
#include "platform/clock.h"
#include "sim/card.h"
#include "sim/card_devices.h"
#include "tests/dal/e2e_client.h"
#include "tests/document/card_lines.h"
#include "tests/document/fake_link.h"
#include "tests/document/modem_link_fixture.h"

using namespace linktest;
using V = std::vector<int32_t>;

namespace {

class ModemLinkPin : public LinkBench {
 protected:
  void SetUp() override {
    Start();
    CDalDataMgr::Init(&dal_);
  }
  void TearDown() override { CDalDataMgr::EmptyCommandQueues(); }
  void SetPinCode(int32_t code) { doc_->pinStatus.response.As<DalIntPayload>()->value = code; }

  doctest::FakeLink dal_;
};

TEST_F(ModemLinkPin, PinStatusCodesToEvents) {
  const int32_t none = -1;
  const int32_t table[][2] = {
      {0, GUIDOC_EV_PIN_STATUS_READY},           {1, GUIDOC_EV_PIN_STATUS_WAIT_SIM_PIN},
      {2, GUIDOC_EV_PIN_STATUS_WAIT_SIM_PUK},    {3, GUIDOC_EV_PIN_STATUS_WAIT_PH_SIM_PIN},
      {4, GUIDOC_EV_PIN_STATUS_WAIT_SIM_PIN},    {5, GUIDOC_EV_PIN_STATUS_WAIT_SIM_PUK},
      {6, none},                                 {7, none},
      {8, GUIDOC_EV_PIN_STATUS_WAIT_PERSONAL},   {9, GUIDOC_EV_PIN_STATUS_WAIT_SIM_PUK},
      {10, GUIDOC_EV_PIN_STATUS_WAIT_PERSONAL},  {11, GUIDOC_EV_PIN_STATUS_WAIT_SIM_PUK},
      {12, GUIDOC_EV_PIN_STATUS_WAIT_PERSONAL},  {13, GUIDOC_EV_PIN_STATUS_WAIT_SIM_PUK},
      {14, GUIDOC_EV_PIN_STATUS_WAIT_PERSONAL},  {15, GUIDOC_EV_PIN_STATUS_WAIT_SIM_PUK},
      {16, none},                                {17, none},
      {-1, none},  // a state the DAL's table does not know
  };
  int updates = 0;
  for (const auto& row : table) {
    doc_->events.clear();
    SetPinCode(row[0]);
    link_->PostPinStatusEvent();
    EXPECT_EQ(doc_->events, row[1] == none ? V{} : V{row[1]}) << "code " << row[0];
    EXPECT_EQ(doc_->viewUpdates, ++updates) << "the views are refreshed after code " << row[0];
  }
}

TEST_F(ModemLinkPin, PinStatusResults) {
  struct Case {
    const char* what;
    int32_t finalId;
    int32_t code;
    V events;
  } cases[] = {
      {"SIM not inserted", DAL_RSP_CME_ERROR, 10, {GUIDOC_EV_PIN_STATUS_NO_SIM}},
      {"SIM failure", DAL_RSP_CME_ERROR, 13, {GUIDOC_EV_PIN_STATUS_ERROR_SIM_BUSY}},
      {"ERROR", DAL_RSP_AT_PARSER_ERROR, 0, {GUIDOC_EV_PIN_STATUS_ERROR_SIM_BUSY}},
      {"time-out", DAL_RSP_CMD_TIMEOUT, 0, {GUIDOC_EV_PIN_STATUS_ERROR_SIM_BUSY}},
      {"CMS error 10 is no SIM answer", DAL_RSP_CMS_ERROR, 10, {GUIDOC_EV_PIN_STATUS_ERROR_SIM_BUSY}},
  };
  for (const Case& c : cases) {
    doc_->events.clear();
    doc_->pinStatus.getState = DALDATA_UNINITIALIZED;
    link_->QueuePinStatus();
    ASSERT_EQ(dal_.Cmds().back(), DAL_CMD_GET_PIN_STATUS);
    dal_.Final(c.finalId, DAL_CMD_GET_PIN_STATUS, c.code);
    EXPECT_EQ(doc_->events, c.events) << c.what;
    EXPECT_FALSE(CDalDataMgr::IsBusy());
  }
  EXPECT_EQ(doc_->viewUpdates, 0) << "only an answer refreshes the views";
}

// The attempts left come first once the PIN status is known. CME 13 on them ends the list
// with SIM busy; any other failure lets the PIN status go on, and the counters, unanswered,
// are not asked again until their state is reset (as the document's resume does).
TEST_F(ModemLinkPin, AttemptsLeftAskedFirstUntilUnanswered) {
  auto Query = [&] {
    dal_.sent.clear();
    doc_->events.clear();
    link_->QueuePinStatus();
  };
  Query();
  EXPECT_EQ(dal_.Cmds(), V{DAL_CMD_GET_PIN_STATUS}) << "the first query asks for the PIN status alone";
  dal_.Data(DAL_RSP_PIN_STATUS, {0});
  dal_.Complete(DAL_CMD_GET_PIN_STATUS);
  EXPECT_EQ(doc_->events, V{GUIDOC_EV_PIN_STATUS_READY});

  Query();
  EXPECT_EQ(dal_.Cmds(), V{DAL_CMD_GET_PINPUK_REMAINING});
  dal_.Final(DAL_RSP_CME_ERROR, DAL_CMD_GET_PINPUK_REMAINING, 13);
  EXPECT_EQ(doc_->events, V{GUIDOC_EV_PIN_STATUS_ERROR_SIM_BUSY});
  EXPECT_EQ(dal_.Cmds(), V{DAL_CMD_GET_PINPUK_REMAINING}) << "the list ended there";

  Query();
  dal_.Data(DAL_RSP_PINPUK_REMAINING, {3, 10, 3, 10});
  dal_.Complete(DAL_CMD_GET_PINPUK_REMAINING);
  dal_.Data(DAL_RSP_PIN_STATUS, {1});
  dal_.Complete(DAL_CMD_GET_PIN_STATUS);
  EXPECT_EQ(dal_.Cmds(), (V{DAL_CMD_GET_PINPUK_REMAINING, DAL_CMD_GET_PIN_STATUS}));
  EXPECT_EQ(doc_->events, V{GUIDOC_EV_PIN_STATUS_WAIT_SIM_PIN});
  EXPECT_EQ(doc_->pinPukRemaining.getState, DALDATA_VALID);

  // "OK" without the counters.
  Query();
  dal_.Complete(DAL_CMD_GET_PINPUK_REMAINING);
  dal_.Data(DAL_RSP_PIN_STATUS, {0});
  dal_.Complete(DAL_CMD_GET_PIN_STATUS);
  EXPECT_EQ(doc_->events, V{GUIDOC_EV_PIN_STATUS_READY});
  EXPECT_EQ(doc_->pinPukRemaining.getState, DALDATA_UNSUPPORTED);
  Query();
  EXPECT_EQ(dal_.Cmds(), V{DAL_CMD_GET_PIN_STATUS}) << "unsupported now";
  dal_.Data(DAL_RSP_PIN_STATUS, {0});
  dal_.Complete(DAL_CMD_GET_PIN_STATUS);

  doc_->pinStatus.getState = DALDATA_UNINITIALIZED;
  doc_->pinPukRemaining.getState = DALDATA_UNINITIALIZED;
  Query();
  EXPECT_EQ(dal_.Cmds(), V{DAL_CMD_GET_PIN_STATUS});
  dal_.Data(DAL_RSP_PIN_STATUS, {0});
  dal_.Complete(DAL_CMD_GET_PIN_STATUS);
  Query();
  EXPECT_EQ(dal_.Cmds(), V{DAL_CMD_GET_PINPUK_REMAINING}) << "asked again after the reset";
  dal_.Final(DAL_RSP_CME_ERROR, DAL_CMD_GET_PINPUK_REMAINING, 4);
  EXPECT_EQ(dal_.Cmds(), (V{DAL_CMD_GET_PINPUK_REMAINING, DAL_CMD_GET_PIN_STATUS})) << "another error goes on";
  dal_.Data(DAL_RSP_PIN_STATUS, {0});
  dal_.Complete(DAL_CMD_GET_PIN_STATUS);
  EXPECT_EQ(doc_->pinPukRemaining.getState, DALDATA_UNSUPPORTED) << "the failed query gave no counters either";
}

// The link opened on the simulated card, the data manager sending through it, and the
// test's thread as the graphical thread.
class ModemLinkOnCard : public LinkBench {
 protected:
  void SetUp() override {
    ASSERT_EQ(devices_.Result(), platform::ERROR_SUCCESS);
    Start();
  }
  void TearDown() override {
    CDalDataMgr::EmptyCommandQueues();
    SetMainWindow(platform::kNullTarget);
    link_.reset();  // closes the DAL while the card and the clock are still there
  }
  bool OpenAndBind() {
    if (!link_->Open()) return false;
    CDalDataMgr::Init(link_.get());
    card_->ClearReceived();
    return true;
  }
  // The command lines the card received since the last call.
  std::vector<std::string> Lines() {
    return doctest::TakeReceivedLines(*card_, "qorww_CTRL0");
  }
  bool Idle() { return !CDalDataMgr::IsBusy() && !doc_->events.empty(); }

  platform::ScopedManualClock clock_;
  e2e::ClockDriver clockDriver_{clock_.get()};  // runs out the DAL's short pauses
  sim::ScopedCard card_;
  sim::CardDevices devices_{*card_};
};

TEST_F(ModemLinkOnCard, SynchronisationGetsThreeAttempts) {
  ASSERT_TRUE(OpenAndBind());
  GuiLoop loop(link_.get());
  struct Case {
    int failures;
    V events;
    size_t sends;
  } cases[] = {
      {0, {GUIDOC_EV_DAL_SYNCHRONIZED}, 1},
      {2, {GUIDOC_EV_DAL_SYNCHRONIZED}, 3},
      {3, {GUIDOC_EV_DAL_SYNCHRONIZE_FAILED}, 3},
  };
  for (const Case& c : cases) {
    doc_->events.clear();
    if (c.failures) card_->InjectFault(sim::kAnyLine, sim::Fault::Error().Times(c.failures));
    EXPECT_EQ(link_->SynchronizeDal(), 0);
    ASSERT_TRUE(loop.RunUntil([&] { return Idle(); })) << c.failures;
    EXPECT_EQ(doc_->events, c.events) << c.failures << " failures";
    EXPECT_EQ(Lines(), std::vector<std::string>(c.sends, "AT")) << c.failures << " failures";
    EXPECT_EQ(link_->NopRetries(), c.failures);
    card_->ClearFaults();
  }
}

// Notifications posted while there is no main window, or after it has gone, are dropped;
// the records wait in the DAL and are all taken at the next notification that arrives.
TEST_F(ModemLinkOnCard, NotificationsWithoutMainWindowAreDroppedAndTheRecordsWait) {
  const int before = dalLiveBlocks();
  ASSERT_TRUE(OpenAndBind());
  link_->SynchronizeDal();  // no main window yet
  ASSERT_TRUE(card_->WaitReceived("qorww_CTRL0", "AT\r"));
  platform::TargetHandle gone = platform::kNullTarget;
  {
    GuiLoop loop(link_.get());
    gone = MainWindow();
    card_->SendUnsolicited("+CGREG: 1");
    ASSERT_TRUE(loop.RunUntil([&] { return Idle() && !doc_->gprsRegistrations.empty(); }));
    EXPECT_EQ(doc_->events, V{GUIDOC_EV_DAL_SYNCHRONIZED});
    EXPECT_EQ(doc_->gprsRegistrations, V{1});
  }
  // The window is gone, its handle still named: the next records find no window.
  SetMainWindow(gone);
  EXPECT_FALSE(platform::IsTarget(gone));
  card_->SendUnsolicited("+CGREG: 5");
  card_->SendUnsolicited("+CGREG: 0");
  GuiLoop loop(link_.get());
  card_->SendUnsolicited("+CGREG: 2");
  ASSERT_TRUE(loop.RunUntil([&] { return doc_->gprsRegistrations.size() == 4; }));
  EXPECT_EQ(doc_->gprsRegistrations, (V{1, 5, 0, 2}));
  CDalDataMgr::EmptyCommandQueues();
  link_.reset();  // the DAL frees what it still holds itself
  EXPECT_EQ(dalLiveBlocks(), before) << "every record taken was freed, once";
}

TEST_F(ModemLinkOnCard, OpenToTheFirstPinEvent) {
  {
    auto lock = card_->Lock();
    card_->State().sim.pinEnabled = true;
    card_->State().sim.pinVerified = false;
  }
  GuiLoop loop(link_.get());
  ASSERT_TRUE(link_->Open());
  CDalDataMgr::Init(link_.get());
  link_->SynchronizeDal();
  ASSERT_TRUE(loop.RunUntil([&] { return Idle(); }));
  EXPECT_EQ(doc_->events, V{GUIDOC_EV_DAL_SYNCHRONIZED});
  doc_->events.clear();
  link_->QueuePinStatus();
  ASSERT_TRUE(loop.RunUntil([&] { return Idle(); }));
  EXPECT_EQ(doc_->events, V{GUIDOC_EV_PIN_STATUS_WAIT_SIM_PIN});
  EXPECT_EQ(doc_->viewUpdates, 1);
  EXPECT_GE(loop.notifies, 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"AT", "AT+CPIN?"}));
}

}  // namespace
