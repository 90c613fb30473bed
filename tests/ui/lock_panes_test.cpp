// The lock panes' logic on the simulated card: the phone lock's modes and code change, the
// SIM lock's PIN request with the attempts read around each set, the last-attempt warnings,
// the PIN change, the PUK entry, and the wrong-code (CME 16) and blocked-PIN (CME 12)
// paths; with the pane base and the dialogs played by a scripted host.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "document/dal_data_mgr.h"
#include "document/gui_doc_items.h"
#include "tests/ui/card_doc_bench.h"
#include "ui/lock_pane_logic.h"

namespace {

constexpr const char* kWrong = "The password entered was incorrect.";
constexpr const char* kLastAttempt = "Last attempt to enter PIN before requiring PUK.";

CPasswordAnswer Code(const std::string& code) {
  CPasswordAnswer a;
  a.ok = true;
  a.code = CSecretText(code);
  return a;
}
CChangePinAnswer Change(const std::string& oldCode, const std::string& newCode) {
  CChangePinAnswer a;
  a.ok = true;
  a.oldCode = CSecretText(oldCode);
  a.newCode = CSecretText(newCode);
  return a;
}

// The pane base and the dialogs: prompts answer from the scripts (Cancel when they run
// out), boxes and the status line are recorded, lists go to the data manager and their
// results back to the pane.
class ScriptedHost final : public ui::CLockPaneHost, public CDalResultSink {
 public:
  CPasswordAnswer PromptPassword(const std::string& title, const std::string& label, int attempts) override {
    calls.push_back("password " + title + " | " + label + " | " + std::to_string(attempts));
    if (passwords.empty()) return {};
    CPasswordAnswer a = std::move(passwords.front());
    passwords.pop_front();
    return a;
  }
  CChangePinAnswer PromptChangePin(uint32_t titleId, bool pukMode, int attempts) override {
    calls.push_back("change " + std::to_string(titleId) + (pukMode ? " puk" : "") + " | " + std::to_string(attempts));
    if (changes.empty()) return {};
    CChangePinAnswer a = std::move(changes.front());
    changes.pop_front();
    return a;
  }
  void ShowMessage(const std::string& text, uint32_t) override { calls.push_back("box " + text); }
  void SetStatusText(const std::string& text) override { status = text; }
  void EnableControls() override { enabled = true; }
  void DisableControls() override { enabled = false; }
  void SubmitApply(const CDalRequestList& list) override {
    CDalRequestList queued = list;
    queued.SetSink(this, 0);
    ++pending;
    CDalDataMgr::Queue(queued);
  }
  void Apply() override {
    pane->SetState(ui::kPaneApplying);
    if (!pane->AddApplyRequests()) {
      pane->SetState(ui::kPaneReady);
      return;
    }
    DisableControls();
    SubmitApply(pane->ApplyList());
  }
  bool OnResult(int32_t, int32_t rspId, DalContext, int32_t result) override {
    --pending;
    pane->OnApplyResult(rspId, result);
    return true;
  }

  ui::CLockPane* pane = nullptr;
  std::deque<CPasswordAnswer> passwords;
  std::deque<CChangePinAnswer> changes;
  std::vector<std::string> calls;
  std::string status = "<unset>";
  bool enabled = true;
  int pending = 0;
};

// Completes a retrieve list (its sink hears the end).
class RetrieveSink final : public CDalResultSink {
 public:
  bool OnResult(int32_t, int32_t, DalContext, int32_t) override {
    done = true;
    return true;
  }
  bool done = false;
};

class LockPanes : public uitest::CardDocBench {
 protected:
  void SetUp() override {
    Card([](sim::CardState& s) {
      s.sim.pin = "9468";
      s.sim.puk = "73519264";
      return 0;
    });
    ASSERT_TRUE(StartToReady()) << trace_.Text();
  }
  template <class Pane>
  void Retrieve(Pane& pane) {
    CDalRequestList list;
    pane.AddRetrieveRequests(&list);
    RetrieveSink sink;
    list.SetSink(&sink, 0);
    CDalDataMgr::Queue(list);
    ASSERT_TRUE(RunUntil([&] { return sink.done; }, 20000));
    pane.UpdateControls();
  }
  // The PIN request is on and one PIN attempt is left.
  void PinOnAtTheLastAttempt() {
    Card([](sim::CardState& s) {
      s.sim.pinEnabled = true;
      s.sim.pinVerified = true;
      s.sim.pinRetries = 1;
      return 0;
    });
  }
  // Runs the host's lists to their end.
  bool Settle() { return RunUntil([&] { return host_.pending == 0; }, 20000); }
  std::string Sent() { return card_->Received("qorww_CTRL0"); }
  // None of the codes typed reached a trace line.
  void ExpectNotTraced(std::initializer_list<const char*> codes) {
    for (const char* code : codes) EXPECT_FALSE(trace_.Contains(code)) << code << " was traced";
  }

  ScriptedHost host_;
};

TEST(PhoneLockModes, OnOffAutomaticAndTheStatusesThatLoadThem) {
  EXPECT_EQ(ui::CPhoneLockPane::ModeOf(ui::CPhoneLockPane::kOn), 10);
  EXPECT_EQ(ui::CPhoneLockPane::ModeOf(ui::CPhoneLockPane::kOff), 0);
  EXPECT_EQ(ui::CPhoneLockPane::ModeOf(ui::CPhoneLockPane::kAutomatic), 1);
  const struct {
    int status;
    int radio;
  } loads[] = {{0, ui::CPhoneLockPane::kOff}, {1, ui::CPhoneLockPane::kAutomatic},
               {2, ui::CPhoneLockPane::kOn},  {5, ui::CPhoneLockPane::kOn}};
  for (const auto& c : loads) EXPECT_EQ(ui::CPhoneLockPane::RadioOf(c.status), c.radio) << c.status;
}

TEST_F(LockPanes, PhoneLockSendsTheModeOfTheChosenRadioAndAsksAgainAfterAWrongCode) {
  ui::CPhoneLockPane pane(Doc(), host_);
  host_.pane = &pane;
  Retrieve(pane);
  EXPECT_EQ(pane.Loaded(), ui::CPhoneLockPane::kOff);  // the card's lock is off
  EXPECT_FALSE(pane.IsModified());

  // The card's code first: its factory code becomes one of ours.
  card_->ClearReceived();
  host_.changes.push_back(Change("0000", "4711"));
  pane.OnChangeCode();
  ASSERT_TRUE(Settle());
  EXPECT_NE(Sent().find("AT+CPWD=\"PS\",\"0000\",\"4711\""), std::string::npos) << Sent();
  EXPECT_EQ(pane.State(), ui::kPaneReady);
  EXPECT_EQ(host_.status, "");

  const struct {
    int radio;
    const char* line;
  } sets[] = {{ui::CPhoneLockPane::kOn, "AT+CLCK=\"PS\",10,\"4711\",0"},
              {ui::CPhoneLockPane::kAutomatic, "AT+CLCK=\"PS\",1,\"4711\",0"},
              {ui::CPhoneLockPane::kOff, "AT+CLCK=\"PS\",0,\"4711\",0"},
              {ui::CPhoneLockPane::kAutomatic, "AT+CLCK=\"PS\",1,\"4711\",0"}};
  for (const auto& c : sets) {
    card_->ClearReceived();
    pane.Choose(c.radio);
    EXPECT_TRUE(pane.IsModified());
    host_.passwords.push_back(Code("4711"));
    host_.Apply();
    ASSERT_TRUE(Settle());
    EXPECT_NE(Sent().find(c.line), std::string::npos) << Sent();
    EXPECT_EQ(pane.Loaded(), c.radio);
    EXPECT_EQ(pane.State(), ui::kPaneReady);
    EXPECT_EQ(host_.status, "");
    // What the card holds now loads the same radio.
    Doc().Item(GUIDOC_ITEM_PHONE_LOCK).Invalidate();
    Retrieve(pane);
    EXPECT_EQ(pane.Loaded(), c.radio);
  }
  EXPECT_EQ(host_.calls.back(), "password Enter the Phone Lock code | Enter PIN code: | -1");

  // A wrong code: the line and a box, and the prompt again (cancelled: nothing more sent).
  host_.calls.clear();
  pane.Choose(ui::CPhoneLockPane::kOn);
  host_.passwords.push_back(Code("8642"));
  host_.Apply();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"password Enter the Phone Lock code | Enter PIN code: | -1",
                                                   std::string("box ") + kWrong,
                                                   "password Enter the Phone Lock code | Enter PIN code: | -1"}));
  EXPECT_EQ(host_.status, kWrong);
  EXPECT_EQ(pane.Loaded(), ui::CPhoneLockPane::kAutomatic);
  EXPECT_EQ(pane.State(), ui::kPaneReady);
  ExpectNotTraced({"4711", "8642"});
}

TEST_F(LockPanes, PhoneCodeChangeAsksAgainAfterAWrongCodeAndACancelLeavesThePaneReady) {
  ui::CPhoneLockPane pane(Doc(), host_);
  host_.pane = &pane;
  EXPECT_TRUE(pane.CanChangeCode());
  host_.changes.push_back(Change("4711", "2580"));  // not the card's code
  card_->ClearReceived();
  pane.OnChangeCode();
  EXPECT_FALSE(pane.CanChangeCode());
  EXPECT_EQ(host_.status, "Updating SIM card. Please wait.");
  EXPECT_FALSE(host_.enabled);
  ASSERT_TRUE(Settle());
  EXPECT_NE(Sent().find("AT+CPWD=\"PS\",\"4711\",\"2580\""), std::string::npos) << Sent();
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"change 32806 | -1", std::string("box ") + kWrong,
                                                   "change 32806 | -1"}));
  EXPECT_EQ(pane.State(), ui::kPaneReady);
  EXPECT_EQ(host_.status, "");
  EXPECT_TRUE(host_.enabled);
  ExpectNotTraced({"4711", "2580"});
}

TEST_F(LockPanes, SimLockOnWithThePinAndCancelSendsNothing) {
  ui::CSimLockPane pane(Doc(), host_);
  host_.pane = &pane;
  Retrieve(pane);
  EXPECT_EQ(pane.Loaded(), ui::CSimLockPane::kOff);
  EXPECT_EQ(pane.PinAttempts(), 3);
  EXPECT_FALSE(pane.CanChangePin());  // Off chosen
  pane.Choose(ui::CSimLockPane::kOn);
  EXPECT_TRUE(pane.CanChangePin());  // before any apply

  card_->ClearReceived();
  host_.Apply();  // cancelled at the prompt
  EXPECT_EQ(pane.State(), ui::kPaneReady);
  EXPECT_EQ(host_.pending, 0);
  EXPECT_EQ(Sent().find("+CLCK=\"SC\",1"), std::string::npos);

  host_.passwords.push_back(Code("9468"));
  host_.Apply();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(host_.calls.back(), "password Enter the SIM Lock code | Enter PIN code: | 3");
  const std::string sent = Sent();
  // The attempts are read before and after the set.
  const size_t set = sent.find("AT+CLCK=\"SC\",1,\"9468\",0");
  ASSERT_NE(set, std::string::npos) << sent;
  EXPECT_LT(sent.find("AT*MQPIN"), set);
  EXPECT_NE(sent.find("AT*MQPIN", set), std::string::npos);
  EXPECT_TRUE(Card([](sim::CardState& s) { return s.sim.pinEnabled; }));
  EXPECT_EQ(pane.Loaded(), ui::CSimLockPane::kOn);
  EXPECT_EQ(host_.status, "");
  ExpectNotTraced({"9468"});
}

TEST_F(LockPanes, WrongPinsAtTheLastAttemptsLeadToThePukAndANewPin) {
  PinOnAtTheLastAttempt();
  ui::CSimLockPane pane(Doc(), host_);
  host_.pane = &pane;
  Retrieve(pane);
  ASSERT_EQ(pane.Loaded(), ui::CSimLockPane::kOn);
  ASSERT_EQ(pane.PinAttempts(), 1);
  pane.Choose(ui::CSimLockPane::kOff);
  host_.passwords.push_back(Code("8642"));  // wrong: the last attempt goes, the PIN blocks
  host_.passwords.push_back(Code("7531"));  // the card now wants the PUK (CME 12)
  host_.changes.push_back(Change("19283746", "5820"));  // a wrong PUK
  host_.changes.push_back(Change("555", "5820"));       // a PUK of the wrong length
  host_.changes.push_back(Change("73519264", "5820"));
  host_.Apply();
  ASSERT_TRUE(Settle());
  const std::string box = std::string("box ") + kWrong;
  EXPECT_EQ(host_.calls, (std::vector<std::string>{
                             std::string("box ") + kLastAttempt,
                             "password Enter the SIM Lock code | Enter PIN code: | 1",
                             box,
                             std::string("box ") + kLastAttempt,  // the count went down to 0
                             "password Enter the SIM Lock code | Enter PIN code: | 0",
                             box,
                             "change 32896 puk | -1",
                             box,
                             "change 32896 puk | -1",
                             box,
                             "change 32896 puk | -1",
                         }));
  // The new PIN unlocked the SIM and switched the PIN request off.
  EXPECT_EQ(Card([](sim::CardState& s) { return s.sim.pin; }), "5820");
  EXPECT_FALSE(Card([](sim::CardState& s) { return s.sim.pinEnabled; }));
  EXPECT_NE(Sent().find("AT+CLCK=\"SC\",0,\"5820\",0"), std::string::npos);
  EXPECT_EQ(pane.Loaded(), ui::CSimLockPane::kOff);
  EXPECT_EQ(pane.State(), ui::kPaneReady);
  EXPECT_FALSE(pane.PukNeeded());
  EXPECT_EQ(pane.PinAttempts(), 3);
  ExpectNotTraced({"8642", "7531", "19283746", "73519264", "5820"});
}

TEST_F(LockPanes, PinChangeWithAWrongCodeThenABlockedPinGoesToTheUnblocking) {
  PinOnAtTheLastAttempt();
  ui::CSimLockPane pane(Doc(), host_);
  host_.pane = &pane;
  Retrieve(pane);
  ASSERT_TRUE(pane.CanChangePin());

  // A wrong old PIN: the box, the count down to 0, and the change asked again (cancelled).
  host_.changes.push_back(Change("8642", "1122"));
  pane.OnChangePin();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(host_.calls,
            (std::vector<std::string>{std::string("box ") + kLastAttempt, "change 32807 | 1",
                                      std::string("box ") + kWrong, std::string("box ") + kLastAttempt,
                                      "change 32807 | -1"}));
  EXPECT_EQ(pane.State(), ui::kPaneReady);
  EXPECT_EQ(host_.status, "");
  EXPECT_EQ(pane.PinAttempts(), 0);

  // The PIN is blocked by now: the change meets CME 12 and the PUK is asked for; a wrong
  // PUK asks again.
  Card([](sim::CardState& s) {
    s.sim.pinRetries = 0;
    s.sim.pinVerified = false;
    return 0;
  });
  host_.calls.clear();
  host_.changes.push_back(Change("9468", "1122"));
  host_.changes.push_back(Change("19283746", "5820"));
  host_.changes.push_back(Change("73519264", "5820"));
  pane.OnChangePin();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(host_.calls, (std::vector<std::string>{std::string("box ") + kLastAttempt, "change 32807 | -1",
                                                   std::string("box ") + kWrong, "change 32896 puk | -1",
                                                   std::string("box ") + kWrong, "change 32896 puk | -1"}));
  EXPECT_EQ(Card([](sim::CardState& s) { return s.sim.pin; }), "5820");
  EXPECT_TRUE(Card([](sim::CardState& s) { return s.sim.pinVerified; }));
  EXPECT_EQ(pane.State(), ui::kPaneReady);
  EXPECT_EQ(pane.PinAttempts(), 3);

  // Cancel at the unblocking's prompt leaves the pane ready.
  host_.calls.clear();
  pane.Unblock();
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"change 32896 puk | -1"}));
  EXPECT_EQ(pane.State(), ui::kPaneReady);
  ExpectNotTraced({"8642", "1122", "9468", "19283746", "73519264", "5820"});
}

TEST_F(LockPanes, AnEmptyCodeIsAWrongCode) {
  ui::CSimLockPane pane(Doc(), host_);
  host_.pane = &pane;
  Retrieve(pane);
  pane.Choose(ui::CSimLockPane::kOn);
  host_.passwords.push_back(Code(""));
  host_.Apply();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"password Enter the SIM Lock code | Enter PIN code: | 3",
                                                   std::string("box ") + kWrong,
                                                   "password Enter the SIM Lock code | Enter PIN code: | 2"}));
  EXPECT_FALSE(Card([](sim::CardState& s) { return s.sim.pinEnabled; }));
  EXPECT_EQ(pane.State(), ui::kPaneReady);
}

}  // namespace
