// The phone-lock and SIM-lock panes on the simulated card, with the card-code prompts and
// boxes answered as the user answers them (typed into the dialogs' own edits): the phone
// lock's modes and code change, the SIM lock's PIN request with the attempts read around
// each set, the last-attempt warnings, the PIN change, the PUK entry, the wrong-code (CME
// 16) and blocked-PIN (CME 12) paths, cancel at each prompt, and no typed code in the trace.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "dal/dal_arg_blocks.h"
#include "document/gui_doc_items.h"
#include "platform/trace.h"
#include "tests/ui/settings_fixture.h"
#include "ui/dlg_password.h"
#include "ui/message_box.h"
#include "ui/modal_loop.h"
#include "ui/settings_phone_lock.h"
#include "ui/settings_sim_lock.h"

namespace {

using ui::SettingsPhoneLock;
using ui::SettingsSimLock;
using ui::SettingsView;

constexpr const char* kWrong = "box The password entered was incorrect.";
constexpr const char* kLastAttempt = "Last attempt to enter PIN before requiring PUK.";
constexpr const char* kMismatch = "box New password and confirm password fields differ";
constexpr const char* kPin = "9468";
constexpr const char* kPuk = "73519264";

std::string Attempts(int n) {
  return "You have " + std::to_string(n) + " attempts remaining to enter the PIN correctly before requiring a PUK.";
}
std::string SimPrompt(const std::string& attempts) {
  return "password Enter the SIM Lock code | Enter PIN code: | " + attempts;
}
constexpr const char* kPhonePrompt = "password Enter the Phone Lock code | Enter PIN code: | ";
constexpr const char* kPukPrompt = "change Enter the PUK code | SIM PUK code: | ";

// Plays the user at the card-code prompts and boxes: each modal dialog that opens is
// logged ("password <title> | <label> | <attempts line>", "change <title> | <old-code
// label> | <attempts line>", "box <text>") and answered: a box with OK, a prompt with the
// next scripted codes typed and OK (Cancel once the script has run out).
class Typist {
 public:
  struct Answer {
    std::vector<std::string> codes;  // one for a code, old/new/confirm for a change
    std::string shot;                // a screenshot of the prompt with the codes typed
  };
  Typist() {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    timer_.Start(5);
  }
  ~Typist() { timer_.Stop(); }
  void Code(const std::string& code, const std::string& shot = {}) { script.push_back({{code}, shot}); }
  void Change(const std::string& oldCode, const std::string& newCode, const std::string& confirm = {},
              const std::string& shot = {}) {
    script.push_back({{oldCode, newCode, confirm.empty() ? newCode : confirm}, shot});
  }
  std::vector<std::string> Seen() {
    std::vector<std::string> seen;
    seen.swap(seen_);
    return seen;
  }
  std::deque<Answer> script;

 private:
  static constexpr const char* kAnswered = "answered";
  static std::string Label(wxWindow* d, int id) {
    auto* w = dynamic_cast<wxControl*>(d->FindWindow(id));
    if (!w) return {};
    wxString text = w->GetLabelText();
    text.Replace("\n", " ");
    return ui::FromWx(text);
  }
  static bool IsOpen(wxDialog* d) {
    const auto& open = ui::OpenModalDialogs();
    return std::find(open.begin(), open.end(), d) != open.end();
  }
  void Tick() {
    const auto& open = ui::OpenModalDialogs();
    if (open.empty()) return;
    wxDialog* d = open.back();
    if (!d->IsShown() || d->GetName() == kAnswered) return;
    d->SetName(kAnswered);
    if (auto* box = dynamic_cast<ui::MessageBoxDialog*>(d)) {
      std::string text;
      for (wxWindow* child : box->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child)) text += Label(box, label->GetId());
      seen_.push_back("box " + text);
      box->EndModal(IDOK);
      return;
    }
    std::vector<int> edits;
    if (dynamic_cast<ui::DlgPassword*>(d)) {
      seen_.push_back("password " + ui::FromWx(d->GetTitle()) + " | " + Label(d, ui::DlgPassword::IDC_LABEL) +
                      " | " + Label(d, ui::DlgPassword::IDC_ATTEMPTS));
      edits = {ui::DlgPassword::IDC_CODE};
    } else if (dynamic_cast<ui::DlgChangePin*>(d)) {
      seen_.push_back("change " + ui::FromWx(d->GetTitle()) + " | " + Label(d, ui::DlgChangePin::IDC_OLD_LABEL) +
                      " | " + Label(d, ui::DlgChangePin::IDC_ATTEMPTS));
      edits = {ui::DlgChangePin::IDC_OLD_CODE, ui::DlgChangePin::IDC_NEW_CODE, ui::DlgChangePin::IDC_CONFIRM_CODE};
    } else {
      ADD_FAILURE() << "an unexpected dialog: " << d->GetTitle();
      d->EndModal(IDCANCEL);
      return;
    }
    int button = IDCANCEL;
    if (!script.empty()) {
      Answer a = std::move(script.front());
      script.pop_front();
      for (size_t i = 0; i < edits.size() && i < a.codes.size(); ++i)
        if (auto* edit = dynamic_cast<wxTextCtrl*>(d->FindWindow(edits[i]))) edit->SetValue(ui::ToWx(a.codes[i]));
      if (!a.shot.empty()) uitest::Screenshot(d, a.shot);
      button = IDOK;
    }
    // The click runs from the dialog's own loop, where a box it opens can be answered too;
    // a dialog that stays open (the codes differ) is answered again.
    wxTheApp->CallAfter([d, button] {
      if (!IsOpen(d)) return;
      uitest::Click(*d, button);
      if (IsOpen(d)) d->SetName("dialog");
    });
  }

  wxTimer timer_;
  std::vector<std::string> seen_;
};

class LockPanes : public settingstest::SettingsOnCard {
 protected:
  template <class F>
  auto Card(F f) {
    auto lock = card_->Lock();
    return f(card_->State());
  }
  void SetUp() override {
    SettingsOnCard::SetUp();
    Card([](sim::CardState& s) {
      s.sim.pin = kPin;
      s.sim.puk = kPuk;
      return 0;
    });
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
  SettingsPhoneLock* PhoneLock() const { return dynamic_cast<SettingsPhoneLock*>(Pane()); }
  SettingsSimLock* SimLock() const { return dynamic_cast<SettingsSimLock*>(Pane()); }
  void Choose(int radioId) {
    auto* radio = Control<wxRadioButton>(radioId);
    ASSERT_NE(radio, nullptr);
    radio->SetValue(true);
  }
  bool Checked(int radioId) const {
    auto* radio = Control<wxRadioButton>(radioId);
    return radio && radio->GetValue();
  }
  bool Enabled(int id) {
    Pane()->UpdateCommandUi();
    wxWindow* w = Pane()->FindWindow(id);
    return w && w->IsEnabled();
  }
  void Press(int id) {
    ASSERT_TRUE(Enabled(id)) << id;
    uitest::Click(*Pane(), id);
    ASSERT_TRUE(Settle());
  }
  // The lines that hold `command`, since the last Lines().
  std::vector<std::string> With(const std::string& command) {
    std::vector<std::string> out;
    for (const std::string& l : Lines())
      if (l.find(command) != std::string::npos) out.push_back(l);
    return out;
  }
  // The phone-lock sets among them (not the status query).
  std::vector<std::string> PhoneLockSets() {
    std::vector<std::string> out = With("+CLCK=\"PS\",");
    std::erase(out, "AT+CLCK=\"PS\",2");
    return out;
  }
  void ExpectReady() {
    EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
    EXPECT_EQ(Pane()->StatusText(), "");
  }
  // A code counts as traced where it stands as a word of its own: its digits inside a longer
  // number (an address, a time) are no leak.
  void ExpectNotTraced(std::initializer_list<const char*> codes) {
    const std::string text = trace_.Text();
    auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (const std::string code : codes) {
      for (size_t at = text.find(code); at != std::string::npos; at = text.find(code, at + 1)) {
        const bool before = at > 0 && alnum(text[at - 1]);
        const bool after = at + code.size() < text.size() && alnum(text[at + code.size()]);
        EXPECT_TRUE(before || after) << code << " was traced: ..." << text.substr(at < 40 ? 0 : at - 40, 80 + code.size());
      }
    }
  }

  platform::TraceCapture trace_;
  Typist typist_;
};

TEST(PhoneLockModes, OnOffAutomaticTheirStatusesAndTheStatusesThatLoadThem) {
  const struct {
    int radio;
    int32_t mode;
    int32_t status;
  } sets[] = {{ui::kPhoneLockOn, 10, 2}, {ui::kPhoneLockOff, 0, 0}, {ui::kPhoneLockAutomatic, 1, 1}};
  for (const auto& c : sets) {
    EXPECT_EQ(ui::PhoneLockModeOf(c.radio), c.mode) << c.radio;
    EXPECT_EQ(ui::PhoneLockStatusOf(c.mode), c.status) << c.mode;
    EXPECT_EQ(ui::PhoneLockRadioOf(c.status), c.radio) << c.status;
  }
  EXPECT_EQ(ui::PhoneLockRadioOf(5), ui::kPhoneLockOn);  // an unknown status shows On
}

TEST_F(LockPanes, PhoneLockSendsTheModeOfTheChosenRadioAndAsksAgainAfterAWrongCode) {
  Show(ui::SETTINGS_PHONE_LOCK);
  ASSERT_NE(PhoneLock(), nullptr);
  EXPECT_TRUE(Checked(SettingsPhoneLock::IDC_OFF));  // the card's lock is off
  EXPECT_FALSE(Enabled(ui::IDC_SETTINGS_APPLY));
  uitest::Screenshot(frame_, "settings_phone_lock");

  // The card's code first: its factory code becomes one of ours.
  Lines();
  typist_.Change("0000", "4711");
  Press(SettingsPhoneLock::IDC_CHANGE_CODE);
  EXPECT_EQ(With("+CPWD"), (std::vector<std::string>{"AT+CPWD=\"PS\",\"0000\",\"4711\""}));
  EXPECT_EQ(typist_.Seen(), (std::vector<std::string>{"change Change the Phone Lock code | Old Code: | "}));
  ExpectReady();

  const struct {
    int radio;
    const char* line;
  } sets[] = {{SettingsPhoneLock::IDC_ON, "AT+CLCK=\"PS\",10,\"4711\",0"},
              {SettingsPhoneLock::IDC_AUTOMATIC, "AT+CLCK=\"PS\",1,\"4711\",0"},
              {SettingsPhoneLock::IDC_OFF, "AT+CLCK=\"PS\",0,\"4711\",0"},
              {SettingsPhoneLock::IDC_AUTOMATIC, "AT+CLCK=\"PS\",1,\"4711\",0"}};
  for (const auto& c : sets) {
    Choose(c.radio);
    typist_.Code("4711");
    Press(ui::IDC_SETTINGS_APPLY);
    EXPECT_EQ(PhoneLockSets(), (std::vector<std::string>{c.line}));
    EXPECT_EQ(typist_.Seen(), (std::vector<std::string>{kPhonePrompt}));
    ExpectReady();
    EXPECT_FALSE(Enabled(ui::IDC_SETTINGS_APPLY)) << "the cache took what was written";
    // What the card holds now loads the same radio in a new pane.
    gdoc_->Item(GUIDOC_ITEM_PHONE_LOCK).Invalidate();
    host_->SelectSettingsCategory(ui::SETTINGS_SIM_LOCK);
    host_->SelectSettingsCategory(ui::SETTINGS_PHONE_LOCK);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Checked(c.radio)) << c.line;
  }

  // A wrong code: the line and a box, and the prompt again (cancelled: nothing more sent,
  // the pane ready with the choice still pending).
  Choose(SettingsPhoneLock::IDC_ON);
  typist_.Code("8642");
  Press(ui::IDC_SETTINGS_APPLY);
  EXPECT_EQ(typist_.Seen(), (std::vector<std::string>{kPhonePrompt, kWrong, kPhonePrompt}));
  EXPECT_EQ(PhoneLockSets(), (std::vector<std::string>{"AT+CLCK=\"PS\",10,\"8642\",0"}));
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  EXPECT_EQ(PhoneLock()->Loaded(), ui::kPhoneLockAutomatic);
  EXPECT_TRUE(Enabled(ui::IDC_SETTINGS_APPLY));

  // A code change with a wrong old code asks again; the lock stays as it is.
  typist_.Change("8642", "2580");
  typist_.Change("4711", "2580");
  Press(SettingsPhoneLock::IDC_CHANGE_CODE);
  const std::string change = "change Change the Phone Lock code | Old Code: | ";
  EXPECT_EQ(typist_.Seen(), (std::vector<std::string>{change, kWrong, change}));
  EXPECT_EQ(With("+CPWD").size(), 2u);
  ExpectReady();
  EXPECT_EQ(PhoneLock()->Loaded(), ui::kPhoneLockAutomatic) << "a code change is no lock set";
  ExpectNotTraced({"4711", "8642", "2580"});
}

TEST_F(LockPanes, ChangePhoneCodeCancelledOrMistypedSendsNothing) {
  Show(ui::SETTINGS_PHONE_LOCK);
  Lines();
  typist_.Change("0000", "1357", "1358");  // the confirmation differs: the box, and asked again
  Press(SettingsPhoneLock::IDC_CHANGE_CODE);  // ... then cancelled
  const std::string change = "change Change the Phone Lock code | Old Code: | ";
  EXPECT_EQ(typist_.Seen(), (std::vector<std::string>{change, kMismatch, change}));
  EXPECT_TRUE(With("+CPWD").empty());
  ExpectReady();
  EXPECT_TRUE(Enabled(SettingsPhoneLock::IDC_CHANGE_CODE));
  ExpectNotTraced({"1357", "1358"});
}

TEST_F(LockPanes, SimLockOnWithThePinAndCancelSendsNothing) {
  Show(ui::SETTINGS_SIM_LOCK);
  ASSERT_NE(SimLock(), nullptr);
  EXPECT_TRUE(Checked(SettingsSimLock::IDC_OFF));
  EXPECT_EQ(SimLock()->PinAttempts(), 3);
  EXPECT_FALSE(Pane()->FindWindow(SettingsSimLock::IDC_CHANGE_PIN2)->IsShown());
  EXPECT_FALSE(Pane()->FindWindow(SettingsSimLock::IDC_PIN2_TEXT)->IsShown());
  EXPECT_FALSE(Enabled(SettingsSimLock::IDC_CHANGE_PIN2));
  EXPECT_FALSE(Enabled(SettingsSimLock::IDC_CHANGE_PIN)) << "Off is chosen";
  Choose(SettingsSimLock::IDC_ON);
  EXPECT_TRUE(Enabled(SettingsSimLock::IDC_CHANGE_PIN)) << "On is chosen, before any apply";
  uitest::Screenshot(frame_, "settings_sim_lock");

  Lines();
  Press(ui::IDC_SETTINGS_APPLY);  // cancelled at the prompt
  EXPECT_EQ(typist_.Seen(), (std::vector<std::string>{SimPrompt(Attempts(3))}));
  ExpectReady();
  EXPECT_TRUE(With("+CLCK").empty());

  typist_.Code(kPin, "settings_sim_lock_prompt");
  Press(ui::IDC_SETTINGS_APPLY);
  EXPECT_EQ(typist_.Seen(), (std::vector<std::string>{SimPrompt(Attempts(3))}));
  // The attempts are read before and after the set.
  EXPECT_EQ(With("AT"), (std::vector<std::string>{"AT*MQPIN", "AT+CLCK=\"SC\",1,\"9468\",0", "AT*MQPIN"}));
  EXPECT_TRUE(Card([](sim::CardState& s) { return s.sim.pinEnabled; }));
  EXPECT_EQ(SimLock()->Loaded(), SettingsSimLock::kOn);
  ExpectReady();
  ExpectNotTraced({kPin});
  // The code is not kept in the document once the set is done.
  const auto* set = gdoc_->Item(GUIDOC_ITEM_SIM_LOCK).setParams.As<DalLockSetArgs>();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(std::string(set->password, strnlen(set->password, sizeof set->password)), "");
}

TEST_F(LockPanes, WrongPinsAtTheLastAttemptsLeadToThePukAndANewPin) {
  PinOnAtTheLastAttempt();
  Show(ui::SETTINGS_SIM_LOCK);
  ASSERT_TRUE(Checked(SettingsSimLock::IDC_ON));
  ASSERT_EQ(SimLock()->PinAttempts(), 1);
  Choose(SettingsSimLock::IDC_OFF);
  typist_.Code("8642");  // wrong: the last attempt goes, the PIN blocks
  typist_.Code("7531");  // the card now wants the PUK (CME 12)
  typist_.Change("19283746", "5820");                                  // a wrong PUK
  typist_.Change("555", "5820");                                       // a PUK of the wrong length
  typist_.Change(kPuk, "5820", "5821", "settings_sim_lock_puk_prompt");  // a mismatched confirmation
  typist_.Change(kPuk, "5820");
  Press(ui::IDC_SETTINGS_APPLY);
  EXPECT_EQ(typist_.Seen(), (std::vector<std::string>{
                                std::string("box ") + kLastAttempt,
                                SimPrompt(kLastAttempt),
                                kWrong,
                                std::string("box ") + kLastAttempt,  // the count went down to 0
                                SimPrompt(""),
                                kWrong,
                                kPukPrompt,
                                kWrong,
                                kPukPrompt,
                                kWrong,
                                kPukPrompt,
                                kMismatch,
                                kPukPrompt,
                            }));
  // The new PIN unlocked the SIM and switched the PIN request off.
  EXPECT_EQ(Card([](sim::CardState& s) { return s.sim.pin; }), "5820");
  EXPECT_FALSE(Card([](sim::CardState& s) { return s.sim.pinEnabled; }));
  EXPECT_EQ(With("+CLCK=\"SC\",0,\"5820\",0").size(), 1u);
  EXPECT_EQ(SimLock()->Loaded(), SettingsSimLock::kOff);
  ExpectReady();
  EXPECT_FALSE(SimLock()->PukNeeded());
  EXPECT_EQ(SimLock()->PinAttempts(), 3);
  ExpectNotTraced({"8642", "7531", "19283746", kPuk, "5820", "5821"});
}

TEST_F(LockPanes, PinChangeWithAWrongCodeThenABlockedPinGoesToTheUnblocking) {
  PinOnAtTheLastAttempt();
  Show(ui::SETTINGS_SIM_LOCK);
  ASSERT_TRUE(Enabled(SettingsSimLock::IDC_CHANGE_PIN));
  const std::string change = "change Change the PIN code | Old Code: | ";

  // A wrong old PIN: the box, the count down to 0, and the change asked again (cancelled).
  typist_.Change("8642", "1122", "", "settings_sim_lock_change_pin");
  Press(SettingsSimLock::IDC_CHANGE_PIN);
  EXPECT_EQ(typist_.Seen(), (std::vector<std::string>{std::string("box ") + kLastAttempt, change + kLastAttempt,
                                                      kWrong, std::string("box ") + kLastAttempt, change}));
  ExpectReady();
  EXPECT_EQ(SimLock()->PinAttempts(), 0);

  // The PIN is blocked by now: the change meets CME 12 and the PUK is asked for; a wrong
  // PUK asks again.
  Card([](sim::CardState& s) {
    s.sim.pinRetries = 0;
    s.sim.pinVerified = false;
    return 0;
  });
  typist_.Change(kPin, "1122");
  typist_.Change("19283746", "5820");
  typist_.Change(kPuk, "5820");
  Press(SettingsSimLock::IDC_CHANGE_PIN);
  EXPECT_EQ(typist_.Seen(), (std::vector<std::string>{std::string("box ") + kLastAttempt, change, kWrong, kPukPrompt,
                                                      kWrong, kPukPrompt}));
  EXPECT_EQ(Card([](sim::CardState& s) { return s.sim.pin; }), "5820");
  EXPECT_TRUE(Card([](sim::CardState& s) { return s.sim.pinVerified; }));
  ExpectReady();
  EXPECT_EQ(SimLock()->PinAttempts(), 3);
  EXPECT_EQ(SimLock()->Loaded(), SettingsSimLock::kOn);

  // Cancel at the unblocking's prompt leaves the pane ready.
  SimLock()->Unblock();
  EXPECT_EQ(typist_.Seen(), (std::vector<std::string>{kPukPrompt}));
  ExpectReady();
  ExpectNotTraced({"8642", "1122", kPin, "19283746", kPuk, "5820"});
}

TEST_F(LockPanes, AnEmptyCodeIsAWrongCodeAndAnEmptyPukACardFailure) {
  Show(ui::SETTINGS_SIM_LOCK);
  Choose(SettingsSimLock::IDC_ON);
  typist_.Code("");
  Press(ui::IDC_SETTINGS_APPLY);  // the second prompt is cancelled
  EXPECT_EQ(typist_.Seen(), (std::vector<std::string>{SimPrompt(Attempts(3)), kWrong, SimPrompt(Attempts(2))}));
  EXPECT_FALSE(Card([](sim::CardState& s) { return s.sim.pinEnabled; }));
  ExpectReady();

  // The card refuses an empty PUK outright (no CME code): the base's failure line.
  Card([](sim::CardState& s) {
    s.sim.pinEnabled = true;
    s.sim.pinRetries = 0;
    s.sim.pinVerified = false;
    return 0;
  });
  typist_.Code(kPin);
  typist_.Change("", "5820");
  Press(ui::IDC_SETTINGS_APPLY);
  EXPECT_EQ(typist_.Seen(), (std::vector<std::string>{SimPrompt(Attempts(2)), kWrong, kPukPrompt}));
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  EXPECT_EQ(Pane()->StatusText(), "SIM Failure");
  EXPECT_EQ(Card([](sim::CardState& s) { return s.sim.pin; }), kPin);
  EXPECT_EQ(Sounds("SystemExclamation"), 1);
}

}  // namespace
