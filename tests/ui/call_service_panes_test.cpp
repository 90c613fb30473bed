// The call-divert and call-barring panes on the simulated card: what they read and write
// through +CCFC, +CLCK and +CPWD by way of the data manager, the reasons and programmes the
// network refuses, the barring password's prompts and the card's one shared password.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>

#include "dal/dal_arg_blocks.h"
#include "platform/trace.h"
#include "sim/sim_call_services.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/ui/settings_fixture.h"
#include "ui/dlg_lookup.h"
#include "ui/modal_loop.h"
#include "ui/settings_divert.h"
#include "ui/settings_restrict.h"

namespace {

using settingstest::SettingsOnCard;
using ui::kBarringChecks;
using ui::kForwardReasons;
using ui::SettingsView;

// The numbers are the settings categories handed to Show() and SelectSettingsCategory(). They are
// not the class numbers in the AT commands, which for voice, fax and data are 1, 4 and 2.
constexpr int kVoice = 14, kFax = 15;
constexpr int kRestrictVoice = 19, kRestrictFax = 20, kRestrictData = 21;
// The order is the one in which the pane sends its commands, and the index is shared with
// kBarringChecks and FacilityLock(n). A barred "AI", for instance, ticks box 3.
const char* const kFacilities[5] = {"AO", "OI", "OX", "AI", "IR"};

// Matches the text anywhere in a line and keeps the order of the lines, so a comparison with a
// whole vector also checks the sequence in which the pane sent its commands.
std::vector<std::string> With(const std::vector<std::string>& lines, const std::string& command) {
  std::vector<std::string> out;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
               [&](const std::string& l) { return l.find(command) != std::string::npos; });
  return out;
}

// An answer as if the dialog was closed with OK. Pushed on ui_.passwords before the action that
// prompts, it is used up by one prompt; a prompt that finds none left counts as Cancel.
CPasswordAnswer Typed(const std::string& code) {
  CPasswordAnswer a;
  a.ok = true;
  a.code = CSecretText(code);
  return a;
}

// The same for the dialog that changes the barring password, queued on ui_.changePins.
CChangePinAnswer Change(const std::string& oldCode, const std::string& newCode) {
  CChangePinAnswer a;
  a.ok = true;
  a.oldCode = CSecretText(oldCode);
  a.newCode = CSecretText(newCode);
  return a;
}

// Each test prepares the simulated card through the sim functions, works the pane as a user would,
// and then checks three things: the AT lines sent, the card's resulting state, and what the pane
// shows. Dialogs and message boxes do not need a user: ui_ answers them from its queues and
// records them in ui_.calls.
class CallServicePanes : public SettingsOnCard {
 protected:
  void SetUp() override {
    SettingsOnCard::SetUp();
    config_.SupportCallMgr = true;
  }
  // A reference into the card's own service, so a test can change what the network refuses between
  // two steps and the next command meets the new setting.
  sim::CallServiceOptions& Knobs() { return card_->Service<sim::CallServiceOptions>(); }
  void Retrieve() {
    uitest::Click(*Pane(), ui::IDC_SETTINGS_RETRIEVE);
    Settle();
  }
  // The ASSERT needs a function that returns void, and when it fails it leaves only this helper;
  // the test that called it runs on.
  void ShowAndRetrieve(int category) {
    Show(category);
    Retrieve();
    ASSERT_EQ(Pane()->State(), SettingsView::STATE_READY) << Pane()->StatusText();
  }
  // The id must belong to a control of the pane on show, as the result of FindWindow is used
  // unchecked. The same holds for Shown() and Title().
  bool Enabled(int id) const { return Pane()->FindWindow(id)->IsEnabled(); }
  bool Shown(int id) const { return Pane()->FindWindow(id)->IsShown(); }
  bool Ticked(int id) const { return Control<wxCheckBox>(id)->GetValue(); }
  // Ticks or clears a check box as a click does.
  void Tick(int id, bool on) {
    // SetValue() changes the box without sending an event. The pane would not notice the change,
    // so the event of a real click is built here and sent from the box.
    auto* box = Control<wxCheckBox>(id);
    ASSERT_NE(box, nullptr);
    box->SetValue(on);
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetEventObject(box);
    e.SetInt(on ? 1 : 0);
    box->ProcessWindowEvent(e);
  }
  // The result tells only whether Apply could be pressed. It is true as well when the network
  // refuses a set or the password prompt is cancelled, so tests check the outcome separately.
  bool ApplyAndSettle() {
    const bool pressed = Apply();
    Settle();
    return pressed;
  }
  // Counts over the whole test, since nothing here clears the record. A short prefix such as
  // "MessageBox" takes in every message box, a longer one such as "MessageBox 32819" a particular
  // one.
  int Calls(const std::string& prefix) const {
    return static_cast<int>(std::count_if(ui_.calls.begin(), ui_.calls.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }
  std::string Title(int id) const { return ui::FromWx(Pane()->FindWindow(id)->GetLabel()); }
};

// ---- call divert

TEST_F(CallServicePanes, VoiceReadsTheFourReasonsWithTheirNumbers) {
  // The arguments after the card are the reason, the class and the entry itself: active or not,
  // number, number type.
  sim::SetForward(*card_, 0, 1, {true, "4930123", 145});   // "+" put in front for type 145
  sim::SetForward(*card_, 1, 1, {false, "+4930999", 145});  // already has its "+"
  sim::SetForward(*card_, 2, 4, {true, "555", 129});        // fax: not the voice pane's
  ShowAndRetrieve(kVoice);
  // The query (mode 2) names no class. The answer can therefore hold entries of several classes,
  // from which the pane has to pick its own.
  EXPECT_EQ(With(Lines(), "AT+CCFC="),
            (std::vector<std::string>{"AT+CCFC=0,2", "AT+CCFC=1,2", "AT+CCFC=2,2", "AT+CCFC=3,2"}));
  EXPECT_EQ(Title(ui::IDC_SETTINGS_TITLE), "Forward (divert) voice calls");
  EXPECT_EQ(Title(ui::IDC_SETTINGS_SUBTITLE), "When to forward voice calls");
  EXPECT_EQ(EditText(1068), "+4930123");
  EXPECT_TRUE(Ticked(1064));
  // The edit ids do not run in the order of the reasons: reason 1 has check box 1065 and edit
  // 1070, reason 2 has check box 1066 and edit 1069.
  EXPECT_EQ(EditText(1070), "+4930999");
  EXPECT_FALSE(Ticked(1065));
  // Reason 2 holds only an entry of class 4, so the voice pane must leave it empty and unticked
  // instead of showing "555".
  EXPECT_EQ(EditText(1069), "");
  EXPECT_FALSE(Ticked(1066));
  for (const auto& r : kForwardReasons) {
    EXPECT_TRUE(Shown(r.check) && Shown(r.edit) && Shown(r.lookup));
    EXPECT_TRUE(Enabled(r.check));
  }
  // The number and its look-up follow the check box.
  EXPECT_TRUE(Enabled(1068));
  EXPECT_FALSE(Enabled(1070));
  Tick(1065, true);
  EXPECT_TRUE(Enabled(1070));
  // The edit is checked straight after the tick, the look-up buttons only after this update. 1074
  // belongs to reason 1, just ticked; 1075 belongs to reason 2, which is still off.
  Pane()->UpdateCommandUi();
  EXPECT_TRUE(Enabled(1074));
  EXPECT_FALSE(Enabled(1075));
  uitest::Screenshot(frame_, "settings_divert");
}

TEST_F(CallServicePanes, AReasonTheNetworkRefusesShowsUnsupportedAndTheRestStillFill) {
  // Each reason gets a number of its own, "120" to "123", so a number shown in the wrong field
  // would be noticed. All are active, which is why their edits are expected to be enabled below.
  for (int reason = 0; reason < 4; ++reason) sim::SetForward(*card_, reason, 1, {true, "12" + std::to_string(reason), 129});
  Show(kVoice);
  for (int refused = 0; refused < 4; ++refused) {
    SCOPED_TRACE(refused);
    // The refusal moves on by one reason per round. From the second round on, the reason refused
    // before must also lose its "Unsupported" and get its number and controls back.
    Knobs().forwardQueriesNotAllowed = {refused};
    Retrieve();
    ASSERT_EQ(Pane()->State(), SettingsView::STATE_READY);
    EXPECT_EQ(Pane()->StatusText(), "");
    for (int reason = 0; reason < 4; ++reason) {
      const auto& r = kForwardReasons[static_cast<size_t>(reason)];
      if (reason == refused) {
        EXPECT_EQ(EditText(r.edit), "Unsupported");
        EXPECT_FALSE(Enabled(r.check));
        EXPECT_FALSE(Enabled(r.edit));
      } else {
        EXPECT_EQ(EditText(r.edit), "12" + std::to_string(reason));
        EXPECT_TRUE(Enabled(r.check) && Enabled(r.edit));
      }
    }
  }
  // Another failure stops the reading with the SIM failure line.
  Knobs().forwardQueriesNotAllowed.clear();
  // Unlike a reason that is not allowed, this error must not be shown as "Unsupported": the pane
  // goes back to idle with a message.
  card_->InjectFault("+CCFC", sim::Fault::Cme(30));
  Retrieve();
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_IDLE);
  EXPECT_NE(Pane()->StatusText(), "");
}

TEST_F(CallServicePanes, FaxShowsOnlyAlwaysAndWritesClassFour) {
  sim::SetForward(*card_, 0, 4, {false, "+4940111", 145});
  ShowAndRetrieve(kFax);
  EXPECT_EQ(With(Lines(), "AT+CCFC="), std::vector<std::string>{"AT+CCFC=0,2"});
  EXPECT_EQ(Title(ui::IDC_SETTINGS_SUBTITLE), "When to forward fax calls");
  EXPECT_TRUE(Shown(1064) && Shown(1068) && Shown(1073));
  for (size_t r = 1; r < 4; ++r)
    for (int id : {kForwardReasons[r].check, kForwardReasons[r].edit, kForwardReasons[r].lookup})
      EXPECT_FALSE(Shown(id)) << id;
  EXPECT_EQ(EditText(1068), "+4940111");
  Tick(1064, true);
  ASSERT_TRUE(ApplyAndSettle());
  // The parts are reason 0, mode 1 for on, the number, type 145 for a number with "+", and class 4
  // for fax. One line is expected because the fax pane has only this reason.
  EXPECT_EQ(With(Lines(), "AT+CCFC="), std::vector<std::string>{"AT+CCFC=0,1,\"+4940111\",145,4"});
  EXPECT_TRUE(sim::GetForward(*card_, 0, 4).active);
  EXPECT_FALSE(sim::GetForward(*card_, 0, 1).active);
}

TEST_F(CallServicePanes, ApplySendsEachReasonWithItsOwnNumberAndType) {
  sim::SetForward(*card_, 0, 1, {true, "0301", 129});
  ShowAndRetrieve(kVoice);
  // Throws away the lines of the reading. Lines() gives only what came since its last call, so the
  // later check sees the sets alone.
  Lines();
  Tick(1066, true);
  Type(1069, "+49 (170) 77-88");  // the filter keeps the dial characters
  // Spaces, brackets and the hyphen are dropped, while the leading "+" stays and later decides the
  // number type.
  EXPECT_EQ(EditText(1069), "+491707788");
  Tick(1064, false);
  ASSERT_TRUE(ApplyAndSettle());
  // All four reasons are sent, not just the two that changed. Switching reason 0 off (mode 0)
  // still sends its number "0301", and a number without "+", even an empty one, goes out as type
  // 129.
  EXPECT_EQ(With(Lines(), "AT+CCFC="),
            (std::vector<std::string>{"AT+CCFC=0,0,\"0301\",129,1", "AT+CCFC=1,0,\"\",129,1",
                                      "AT+CCFC=2,1,\"+491707788\",145,1", "AT+CCFC=3,0,\"\",129,1"}));
  EXPECT_EQ(Pane()->StatusText(), "");
  const sim::ForwardState noReply = sim::GetForward(*card_, 2, 1);
  EXPECT_TRUE(noReply.active);
  EXPECT_EQ(noReply.number, "+491707788");
  EXPECT_FALSE(sim::GetForward(*card_, 0, 1).active);
  // What was written is what the pane now holds: nothing left to apply.
  Pane()->UpdateCommandUi();
  EXPECT_FALSE(Enabled(ui::IDC_SETTINGS_APPLY));
}

TEST_F(CallServicePanes, ASetTheNetworkRefusesDisablesThatReason) {
  ShowAndRetrieve(kVoice);
  Lines();
  // Only the set is refused. The reading before it succeeded, so reason 1 can still be ticked and
  // edited until Apply.
  Knobs().forwardSetsNotAllowed = {1};
  Tick(1065, true);
  Type(1070, "777");
  ASSERT_TRUE(ApplyAndSettle());
  EXPECT_EQ(Pane()->StatusText(), "Unsupported options have been disabled.");
  EXPECT_FALSE(Enabled(1065));
  EXPECT_FALSE(Enabled(1070));
  EXPECT_EQ(EditText(1070), "Unsupported");
  EXPECT_TRUE(Enabled(1064));
  // The other reasons were written; the refused one counts as unchanged from now on.
  EXPECT_EQ(With(Lines(), "AT+CCFC=").size(), 4u);
  Pane()->UpdateCommandUi();
  EXPECT_FALSE(Enabled(ui::IDC_SETTINGS_APPLY));
}

TEST_F(CallServicePanes, AFullAnswerIsReadToItsTenthEntry) {
  std::vector<std::string> lines;
  // Nine inactive entries of class 4 and 2 in turn, "90" to "98", come first. The only voice entry
  // within the ten that are kept is thus the last one, and the eleventh, also voice, must be left
  // out.
  for (int i = 0; i < 9; ++i) lines.push_back("+CCFC: 0," + std::string(i % 2 ? "2" : "4") + ",\"9" + std::to_string(i) + "\",129");
  lines.push_back("+CCFC: 1,1,\"4711\",145");
  lines.push_back("+CCFC: 0,1,\"eleventh\",129");
  card_->InjectFault("+CCFC", sim::Fault::Lines(lines));
  Show(kVoice);
  // Leaves reason 0 as the only one that can be read, and later as the only one that Apply writes.
  Knobs().forwardQueriesNotAllowed = {1, 2, 3};
  Retrieve();
  EXPECT_EQ(EditText(1068), "+4711");
  EXPECT_TRUE(Ticked(1064));
  // A reason whose cached answer is full keeps it whole after a set.
  Tick(1064, false);
  ASSERT_TRUE(ApplyAndSettle());
  const auto* answer = gdoc_->Item(GUIDOC_ITEM_CALL_FWD_1).response.As<DalCallFwdPayload>();
  ASSERT_NE(answer, nullptr);
  // The voice entry is updated where it stands, at index 9: its status becomes 0, the number now
  // has its "+", and no entry is added to the full answer.
  EXPECT_EQ(answer->count, 10);
  EXPECT_EQ(answer->entry[9].status, 0);
  EXPECT_STREQ(answer->entry[9].number, "+4711");
  EXPECT_EQ(answer->entry[9].type, 145);
}

TEST_F(CallServicePanes, RecordingASetAppendsTheMissingClassWhileThereIsRoom) {
  // This test calls the functions for recording a set directly, without showing a pane: `get`
  // holds the cached answer of a query, `set` the block of the write.
  CDalData& get = gdoc_->Item(GUIDOC_ITEM_CALL_FWD_1);
  CDalData& set = gdoc_->Item(GUIDOC_ITEM_CALL_FWD_WRITE_1 + 5);  // fax
  auto* args = set.setParams.As<DalCallFwdSetArgs>();
  auto* answer = get.response.As<DalCallFwdPayload>();
  ASSERT_TRUE(args && answer);
  args->serviceClass = 4;
  ui::FillForwardSet(set, true, "+3312");
  EXPECT_EQ(args->type, 145);
  for (int filled : {0, 3, 10}) {
    SCOPED_TRACE(filled);
    // Zeroing the block leaves no class 4 from an earlier round, so no entry matches the fax set
    // and it has to be appended. With 3 filled it lands at index 3 and the count becomes 4; with
    // 10 there is no room and the count stays.
    std::memset(answer, 0, sizeof *answer);
    answer->count = filled;
    for (int i = 0; i < filled; ++i) answer->entry[i].serviceClass = 1;
    // Marks the set as accepted by hand, since no command is sent here.
    set.setState = DALDATA_VALID;
    ui::RecordForwardSet(set, get);
    if (filled < 10) {
      EXPECT_EQ(answer->count, filled + 1);
      EXPECT_EQ(answer->entry[filled].serviceClass, 4);
      EXPECT_EQ(answer->entry[filled].status, 1);
      EXPECT_STREQ(answer->entry[filled].number, "+3312");
    } else {
      EXPECT_EQ(answer->count, 10);
    }
  }
  // A refused set is recorded too: the cached answer then reads as "Unsupported".
  set.setState = DALDATA_UNSUPPORTED;
  ui::RecordForwardSet(set, get);
  EXPECT_EQ(gdoc_->GetForwardNumberText(get, kFax), "Unsupported");
}

TEST_F(CallServicePanes, LookupFillsTheReasonsNumberWhichTheFilterThenGuards) {
  auto* book = dynamic_cast<doctest::FakeFilePhoneBook*>(gdoc_->FilePhoneBook());
  ASSERT_NE(book, nullptr);
  book->Fill({{"Anna", "+4930555"}});
  ShowAndRetrieve(kVoice);
  Pane()->UpdateCommandUi();
  EXPECT_FALSE(Enabled(1075));  // its reason is off
  Tick(1066, true);
  Pane()->UpdateCommandUi();
  ASSERT_TRUE(Enabled(1075));
  // Has to be queued before the click below, which opens a modal dialog and returns only when that
  // closes. The function runs inside the dialog's loop, picks the only entry, Anna, and presses
  // OK.
  wxTheApp->CallAfter([] {
    uitest::Pump();
    wxDialog& d = *ui::OpenModalDialogs().back();
    auto* list = dynamic_cast<wxListCtrl*>(d.FindWindow(ui::DlgLookup::IDC_LIST));
    ASSERT_NE(list, nullptr);
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    uitest::Click(d, IDOK);
  });
  uitest::Click(*Pane(), 1075);
  EXPECT_EQ(EditText(1069), "+4930555");
  EXPECT_EQ(EditText(1068), "");  // the other reasons keep theirs
  // The filter drops the "x" and also the second "+", as a "+" may stand only at the front.
  Type(1069, "+4930555x+1");
  EXPECT_EQ(EditText(1069), "+49305551");
}

// ---- call barring

TEST_F(CallServicePanes, EachCategoryReadsAndWritesItsOwnClass) {
  const struct {
    int category;
    int cls;
    const char* title;
  } rows[] = {{kRestrictVoice, 1, "Restrict voice calls"},
              {kRestrictFax, 4, "Restrict fax calls"},
              {kRestrictData, 2, "Restrict data calls"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.category);
    sim::SetBarred(*card_, "AI", row.cls, true);
    // The first round opens the pane; the later ones switch category in the same window, so
    // whatever the earlier panes read or wrote is still there.
    if (!host_) {
      Show(row.category);
    } else {
      host_->SelectSettingsCategory(row.category);
      Settle();
    }
    Retrieve();
    ASSERT_EQ(Pane()->State(), SettingsView::STATE_READY);
    EXPECT_EQ(Title(ui::IDC_SETTINGS_TITLE), row.title);
    EXPECT_EQ(With(Lines(), "AT+CLCK="), (std::vector<std::string>{"AT+CLCK=\"AO\",2", "AT+CLCK=\"OI\",2",
                                                                    "AT+CLCK=\"OX\",2", "AT+CLCK=\"AI\",2",
                                                                    "AT+CLCK=\"IR\",2"}));
    for (size_t n = 0; n < 5; ++n) {
      EXPECT_TRUE(Enabled(kBarringChecks[n]));
      // Only "AI" may be ticked. In the fax and data rounds "OI" is already barred for the classes
      // done before, and a pane that mixed up the classes would tick it as well.
      EXPECT_EQ(Ticked(kBarringChecks[n]), n == 3);
    }
    Tick(1078, true);
    ui_.passwords.push_back(Typed("0000"));
    ASSERT_TRUE(ApplyAndSettle());
    const std::string c = std::to_string(row.cls);
    // Apply sends all five programmes with the state of their boxes, not only the one that
    // changed. "AI" therefore goes out as 1 again, and each line carries the password and the
    // pane's class.
    EXPECT_EQ(With(Lines(), "AT+CLCK="),
              (std::vector<std::string>{"AT+CLCK=\"AO\",0,\"0000\"," + c, "AT+CLCK=\"OI\",1,\"0000\"," + c,
                                        "AT+CLCK=\"OX\",0,\"0000\"," + c, "AT+CLCK=\"AI\",1,\"0000\"," + c,
                                        "AT+CLCK=\"IR\",0,\"0000\"," + c}));
    EXPECT_TRUE(sim::IsBarred(*card_, "OI", row.cls));
    EXPECT_EQ(Pane()->StatusText(), "");
  }
  // Each pane wrote its own class only: the voice lock of OI stays after the fax and data panes.
  EXPECT_TRUE(sim::IsBarred(*card_, "OI", 1));
}

TEST_F(CallServicePanes, EveryApplyAsksThePasswordAndSendsItsChangesOnce) {
  sim::SetBarringPassword(*card_, "7931");
  ShowAndRetrieve(kRestrictVoice);
  Lines();
  // Started before the password is first used, so that a code written to the trace in either round
  // would be found.
  platform::TraceCapture trace;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Tick(1077, round == 0);
    ui_.passwords.push_back(Typed("7931"));
    ASSERT_TRUE(ApplyAndSettle());
    EXPECT_EQ(With(Lines(), "AT+CLCK=").size(), 5u);
    EXPECT_EQ(sim::IsBarred(*card_, "AO", 1), round == 0);
  }
  // One prompt for each round: the password typed in the first is not kept for the second.
  EXPECT_EQ(Calls("DlgPassword Enter the Restrict Calls password | Enter password: | 0"), 2);
  EXPECT_FALSE(trace.Contains("7931"));
  // Nothing of the code stays in the set blocks.
  for (int n = 0; n < 5; ++n) {
    const auto* args = gdoc_->FacilityLock(n).ItemForClass(1)->setParams.As<DalLockSetArgs>();
    EXPECT_EQ(std::strlen(args->password), 0u) << n;
  }
}

TEST_F(CallServicePanes, CancellingThePasswordSendsNothing) {
  ShowAndRetrieve(kRestrictVoice);
  Lines();
  Tick(1080, true);
  ASSERT_TRUE(ApplyAndSettle());  // no scripted password: Cancel
  // The lines of the reading were thrown away above, so any +CLCK line here would be a set.
  EXPECT_TRUE(With(Lines(), "AT+CLCK=").empty());
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  EXPECT_EQ(Pane()->StatusText(), "");
  EXPECT_TRUE(Enabled(1080));
  Pane()->UpdateCommandUi();
  EXPECT_TRUE(Enabled(ui::IDC_SETTINGS_APPLY));  // still modified
  EXPECT_TRUE(Enabled(ui::SettingsRestrict::IDC_CHANGE_PASSWORD));
}

TEST_F(CallServicePanes, AWrongPasswordSaysSoAndAsksAgain) {
  sim::SetBarringPassword(*card_, "7931");
  ShowAndRetrieve(kRestrictVoice);
  Lines();
  Tick(1079, true);
  ui_.passwords.push_back(Typed("1111"));
  ui_.passwords.push_back(Typed("7931"));
  platform::TraceCapture trace;
  ASSERT_TRUE(ApplyAndSettle());
  EXPECT_EQ(Calls("DlgPassword"), 2);
  EXPECT_EQ(Calls("MessageBox 32819"), 1);
  // The refusal of "AO" ends the first run at once. The second starts again from "AO" at index 1,
  // which puts "OX", the third programme, at index 3.
  const auto sets = With(Lines(), "AT+CLCK=");
  ASSERT_EQ(sets.size(), 6u);  // the first refused, then all five again
  EXPECT_EQ(sets[0], "AT+CLCK=\"AO\",0,\"1111\",1");
  EXPECT_EQ(sets[3], "AT+CLCK=\"OX\",1,\"7931\",1");
  EXPECT_TRUE(sim::IsBarred(*card_, "OX", 1));
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  EXPECT_FALSE(trace.Contains("1111"));
  EXPECT_FALSE(trace.Contains("7931"));
  // The sets the wrong password never reached hold no code either.
  for (int n = 0; n < 5; ++n)
    EXPECT_EQ(std::strlen(gdoc_->FacilityLock(n).ItemForClass(1)->setParams.As<DalLockSetArgs>()->password), 0u);
}

TEST_F(CallServicePanes, AProgrammeTheNetworkRefusesIsDisabledAfterTheApply) {
  ShowAndRetrieve(kRestrictVoice);
  Lines();
  Knobs().barringSetsNotAllowed = {"OX"};
  Tick(1079, true);
  ui_.passwords.push_back(Typed("0000"));
  ASSERT_TRUE(ApplyAndSettle());
  EXPECT_EQ(Pane()->StatusText(), "Unsupported options have been disabled.");
  EXPECT_FALSE(Enabled(1079));
  EXPECT_TRUE(Enabled(1077));
  // The refusal of "OX" does not end the run, as a wrong password would: the two programmes after
  // it are still sent.
  EXPECT_EQ(With(Lines(), "AT+CLCK=").size(), 5u);
}

TEST_F(CallServicePanes, ThePasswordChangeStopsCleanlyOnTheCardsSharedPassword) {
  sim::SetBarringPassword(*card_, "7931");
  ShowAndRetrieve(kRestrictVoice);
  Lines();
  ui_.changePins.push_back(Change("7931", "2468"));
  platform::TraceCapture trace;
  uitest::Click(*Pane(), ui::SettingsRestrict::IDC_CHANGE_PASSWORD);
  Settle();
  EXPECT_EQ(Calls("DlgChangePin 32805"), 1);
  // The first change sets the one password; the second then meets the new one and the
  // pane takes the change as done.
  EXPECT_EQ(With(Lines(), "AT+CPWD="),
            (std::vector<std::string>{"AT+CPWD=\"AO\",\"7931\",\"2468\"", "AT+CPWD=\"OI\",\"7931\",\"2468\""}));
  EXPECT_EQ(sim::BarringPassword(*card_), "2468");
  EXPECT_EQ(Calls("MessageBox"), 0);
  EXPECT_EQ(Pane()->StatusText(), "");
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  EXPECT_FALSE(trace.Contains("2468"));
  const auto* codes = gdoc_->FacilityLock(0).PasswordItem().setParams.As<DalLockPasswordArgs>();
  EXPECT_EQ(std::strlen(codes->oldPassword) + std::strlen(codes->newPassword), 0u);
  uitest::Screenshot(frame_, "settings_restrict");
}

TEST_F(CallServicePanes, APasswordPerProgrammeIsChangedForAllFive) {
  sim::SetBarringPassword(*card_, "7931");
  // With this on, changing one programme's password leaves the others at "7931". Each of the five
  // changes then meets the old password it expects, and none is cut short as with the shared one.
  Knobs().passwordPerFacility = true;
  ShowAndRetrieve(kRestrictVoice);
  Lines();
  ui_.changePins.push_back(Change("7931", "2468"));
  uitest::Click(*Pane(), ui::SettingsRestrict::IDC_CHANGE_PASSWORD);
  Settle();
  const auto changes = With(Lines(), "AT+CPWD=");
  ASSERT_EQ(changes.size(), 5u);
  for (size_t n = 0; n < 5; ++n) {
    EXPECT_EQ(changes[n], "AT+CPWD=\"" + std::string(kFacilities[n]) + "\",\"7931\",\"2468\"");
    EXPECT_EQ(sim::BarringPassword(*card_, kFacilities[n]), "2468");
  }
  EXPECT_EQ(Pane()->StatusText(), "");
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  // A second change: the outcome of the first does not count for it.
  ui_.changePins.push_back(Change("1111", "3579"));
  uitest::Click(*Pane(), ui::SettingsRestrict::IDC_CHANGE_PASSWORD);
  Settle();
  // The old password is wrong at the first programme. If the earlier success still counted, this
  // refusal would pass for a finished change and no message would appear.
  EXPECT_EQ(Calls("MessageBox 32819"), 1);
  EXPECT_EQ(With(Lines(), "AT+CPWD=").size(), 1u);
}

TEST_F(CallServicePanes, AWrongOldPasswordAsksForTheChangeAgain) {
  sim::SetBarringPassword(*card_, "7931");
  ShowAndRetrieve(kRestrictVoice);
  Lines();
  ui_.changePins.push_back(Change("1111", "2468"));  // then Cancel
  uitest::Click(*Pane(), ui::SettingsRestrict::IDC_CHANGE_PASSWORD);
  Settle();
  // Here the very first programme refuses, with no success before it, so the pane reports a wrong
  // password instead of taking the change as done. It asks again, finds no queued answer and
  // stops: two dialogs, but one command.
  EXPECT_EQ(With(Lines(), "AT+CPWD=").size(), 1u);
  EXPECT_EQ(Calls("MessageBox 32819"), 1);
  EXPECT_EQ(Calls("DlgChangePin"), 2);
  EXPECT_EQ(sim::BarringPassword(*card_), "7931");
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  EXPECT_EQ(Pane()->StatusText(), "");
}

}  // namespace
