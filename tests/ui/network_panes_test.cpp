// The current-network and preferred-networks panes: their window-free rules, and both panes
// on the simulated card through the real data manager (the scan in both of its forms, odd
// names, a scan that never ends, a refused registration; the preferred list's slots).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "dal/dal_payloads.h"
#include "document/network_names.h"
#include "tests/ui/settings_fixture.h"
#include "ui/dlg_add_preferred.h"
#include "ui/modal_loop.h"
#include "ui/network_panes_logic.h"
#include "ui/settings_current.h"
#include "ui/settings_prefer.h"

namespace {

using settingstest::SettingsOnCard;
using ui::SettingsCurrent;
using ui::SettingsPrefer;
using ui::SettingsView;
using Names = std::vector<std::string>;

// Indexed by the status of a scan entry: 0 is Unknown, 1 Available, 2 Current and 3 Forbidden. A
// status that has no word, such as 7 in the test below, is shown as Unknown.
const Names kWords = {"Unknown", "Available", "Current", "Forbidden", ""};

// Appends at entry[count] and raises count. The caller keeps count below the size of the array and
// both texts short enough for their fields, terminator included.
void PutEntry(DalNetOpPayload* scan, int32_t status, const char* longName, const char* numeric = "26201") {
  DalNetOpEntry& e = scan->entry[scan->count++];
  e.status = status;
  std::strcpy(e.longName, longName);
  std::strcpy(e.numeric, numeric);
}

// Writes each UTF-16 unit as four upper-case hex digits, so "AB" becomes 00410042. A unit has 16
// bits, so four digits and the terminator fill buf exactly.
std::string Ucs2Hex(const std::u16string& text) {
  std::string hex;
  char buf[5];
  for (char16_t c : text) {
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c));
    hex += buf;
  }
  return hex;
}

// ---- window-free rules

TEST(NetworkPanesLogic, ScanRowsNameTheStatusAndLeaveOutShortNames) {
  // make_unique value-initialises the payload; PutEntry counts on count starting from zero.
  auto scan = std::make_unique<DalNetOpPayload>();
  PutEntry(scan.get(), 2, "Home Net");
  PutEntry(scan.get(), 1, "X");                // one character: not listed
  PutEntry(scan.get(), 3, "Net (North)");      // a name of its own with " ("
  PutEntry(scan.get(), 7, "Odd");              // a status no word names
  PutEntry(scan.get(), 0, "Twin", "26202");
  PutEntry(scan.get(), 1, "Twin", "26203");
  // The leading 80 marks UCS2 text in SIM alpha coding: 80 0421 0435 0442 044C must be listed as
  // four Cyrillic letters.
  PutEntry(scan.get(), 1, ("80" + Ucs2Hex(u"\u0421\u0435\u0442\u044c")).c_str());  // SIM alpha coding
  const std::vector<ui::ScanRow> rows = ui::BuildScanRows(*scan, kWords);
  Names texts;
  std::vector<int> entries;
  for (const auto& r : rows) {
    texts.push_back(r.text);
    entries.push_back(r.entry);
  }
  EXPECT_EQ(texts, (Names{"Home Net (Current)", "Net (North) (Forbidden)", "Odd (Unknown)", "Twin (Unknown)",
                          "Twin (Available)", "\u0421\u0435\u0442\u044c (Available)"}));
  // Entry 1 has a name of one character and gets no row, so from there on row and entry numbers
  // differ: row 1 belongs to entry 2. A caller must go through the stored entry number to get back
  // to the payload.
  EXPECT_EQ(entries, (std::vector<int>{0, 2, 3, 4, 5, 6}));
  // The name is kept apart from the row text, because the text "Net (North) (Forbidden)" could not
  // be cut reliably at its first bracket.
  EXPECT_EQ(rows[1].longName, "Net (North)");
  // Entry 0 is the one with status 2.
  EXPECT_EQ(ui::CurrentScanEntry(*scan), 0);
  EXPECT_STREQ(scan->entry[6].longName, ("80" + Ucs2Hex(u"\u0421\u0435\u0442\u044c")).c_str())
      << "the cached answer keeps the card's text";

  // A count past the list's size reads only the list.
  scan->count = 1000;
  // Still six rows: the entries that were not filled have empty names, which are left out like the
  // short one.
  EXPECT_EQ(ui::BuildScanRows(*scan, kWords).size(), 6u);
}

TEST(NetworkPanesLogic, OnlyNamesThatStandBetweenQuotesPass) {
  // A name is sent between double quotes on a command line. A quote inside it would end the string
  // early and a carriage return would end the command. Bytes that are not valid UTF-8 are refused
  // too, while brackets, Cyrillic letters and the empty name pass.
  const struct {
    std::string name;
    bool ok;
  } cases[] = {
      {"Net (North)", true}, {"\u0421\u0435\u0442\u044c", true}, {"", true},        {"Say \"hi\"", false},
      {"A\rB", false},       {"A\nB", false},                   {"A\x1a", false},  {"A\x7f", false},
      {"\xff\xfe", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::IsQuotableName(c.name), c.ok) << c.name;
}

// The selected rows move one place and the row in their way passes to the other side: with A and B
// selected, moving down puts C in front of them and the selection becomes 1 and 2. If a selected
// row already stands at the end, the whole move is dropped, even for row 2 in the third case,
// which had room. The last case gives its indices unsorted and gets them back in ascending order.
TEST(NetworkPanesLogic, RowsMoveAsABlockAndStopAtTheEnds) {
  const struct {
    std::vector<int> selected;
    bool up;
    Names rows;
    std::vector<int> after;
  } cases[] = {
      {{0, 1}, false, {"C", "A", "B", "D"}, {1, 2}},
      {{1, 3}, true, {"B", "A", "D", "C"}, {0, 2}},
      {{0, 2}, true, {"A", "B", "C", "D"}, {0, 2}},   // the first row is selected: nothing moves
      {{3}, false, {"A", "B", "C", "D"}, {3}},
      {{2, 1}, true, {"B", "C", "A", "D"}, {0, 1}},
  };
  for (const auto& c : cases) {
    Names rows = {"A", "B", "C", "D"};
    // Both lists are changed in place through pointers, so each case works on copies.
    std::vector<int> selected = c.selected;
    ui::MovePreferredRows(&rows, &selected, c.up);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(selected, c.after);
  }
}

TEST(NetworkPanesLogic, RemovingSelectsTheRowThatTakesTheTopmostPlace) {
  Names rows = {"A", "B", "C", "D", "E"};
  // C moves up to place 1, the topmost place that was freed, so 1 is returned. In the next call A
  // and C remain and place 2 no longer exists, so the result is again 1. An emptied list gives -1,
  // meaning no row to select.
  EXPECT_EQ(ui::RemovePreferredRows(&rows, {1, 3}), 1);
  EXPECT_EQ(rows, (Names{"A", "C", "E"}));
  EXPECT_EQ(ui::RemovePreferredRows(&rows, {2}), 1) << "past the end: the last row";
  EXPECT_EQ(ui::RemovePreferredRows(&rows, {0, 1}), -1);
  EXPECT_TRUE(rows.empty());
}

TEST(NetworkPanesLogic, AddingSkipsListedNamesAndStopsAtTheSlotCount) {
  Names rows = {"A"};
  // With three slots, B takes the second, A is listed already and uses none, C takes the third,
  // and D finds no room.
  ui::AddPreferredNames(&rows, {"B", "A", "C", "D"}, 3);
  EXPECT_EQ(rows, (Names{"A", "B", "C"}));
}

class PreferredWithNames : public ::testing::Test {
 protected:
  void SetUp() override {
    list_ = std::make_unique<DalOperatorListPayload>();
    // rows is an array within the payload, so sizeof gives its size in bytes.
    list_->capacity = static_cast<int32_t>(sizeof list_->rows);
    for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{
             {"26201", "SimNet"}, {"26202", "Two"}, {"26203", "Three"}, {"26204", "Four"}}) {
      // Code and name are packed one after the other, each with its terminator, and used is the
      // offset of the next free byte. "26201" takes 6 bytes and "SimNet" 7, so the second code
      // starts at 13.
      std::memcpy(list_->rows + list_->used, code.c_str(), code.size() + 1);
      list_->used += static_cast<int32_t>(code.size() + 1);
      std::memcpy(list_->rows + list_->used, name.c_str(), name.size() + 1);
      list_->used += static_cast<int32_t>(name.size() + 1);
      ++list_->count;
    }
    names_.Build(list_.get(), false);
  }
  // Declared before names_ and so destroyed after it, since the names are built from this list.
  std::unique_ptr<DalOperatorListPayload> list_;
  CNetworkNames names_;
};

TEST_F(PreferredWithNames, WritesFillSlotsFromOneAndEmptyEachUnusedSlotOnce) {
  // The cached list is uneven on purpose: slot 5 stands in it twice, slots 0 and 40 lie outside
  // the range 1 to 8 used below, and slot 3 has a code without a name.
  auto cached = std::make_unique<DalPreferNetPayload>();
  for (auto [slot, code] : std::vector<std::pair<int, const char*>>{
           {1, "26201"}, {2, "26202"}, {5, "26203"}, {5, "26203"}, {0, "26204"}, {40, "26204"}, {3, "99999"}}) {
    DalPreferNetEntry& e = cached->entry[cached->count++];
    e.index = slot;
    std::strcpy(e.name, code);
  }
  EXPECT_EQ(ui::PreferredNames(*cached, names_), (Names{"SimNet", "Two", "Three", "Three", "Four", "Four"}))
      << "99999 is unknown";
  // The names take slots 1 and 2 by their position, and "Nowhere", which has no code, is written
  // as "0". Then the cached slots beyond 2 are emptied in the order of the cache: 5 once though it
  // is listed twice, then 3. Slots 0 and 40 are passed over, being outside 1 to 8.
  const auto writes = ui::PreferredWrites({"Two", "Nowhere"}, names_, cached.get(), 8);
  EXPECT_EQ(writes, (std::vector<ui::PreferredWrite>{{1, "26202"}, {2, "0"}, {5, ""}, {3, ""}}));

  ui::StorePreferredWrites(writes, cached.get());
  // The cache now holds the four writes and nothing of its old entries. Just 26202 has a name, so
  // "0" and the two empty codes give no row.
  EXPECT_EQ(cached->count, 4);
  EXPECT_EQ(ui::PreferredNames(*cached, names_), (Names{"Two"}));
}

// ---- the panes on the card

std::vector<std::string> With(const std::vector<std::string>& lines, const std::string& command) {
  // Keeps the lines that contain the text anywhere, in their order. "+COPS" therefore catches the
  // scan, the query and a registration, while "+COPS=" leaves out the query AT+COPS?.
  std::vector<std::string> out;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
               [&](const std::string& l) { return l.find(command) != std::string::npos; });
  return out;
}

// The first lines of `lines` (a new operator name makes the network info ask for its code
// after them).
Names Head(const Names& lines, size_t n) { return Names(lines.begin(), lines.begin() + std::min(n, lines.size())); }

class NetworkPanes : public SettingsOnCard {
 protected:
  // The networks the card sees besides its own.
  void SetScan(std::vector<sim::NetworkState::Operator> others, bool oneALine = true) {
    // The lock is held until the function returns, so the fields change together.
    auto lock = card_->Lock();
    sim::NetworkState& n = card_->State().network;
    // The card's own network is set back as well, because a registration changes operatorLong and
    // a test that loops would carry the name into its next pass.
    n.operatorLong = "SimNet";
    n.operatorShort = "SIMNET";
    n.operatorNumeric = "26201";
    n.otherOperators = std::move(others);
    n.scanOneOperatorALine = oneALine;
  }
  wxListBox* List(int id) const { return Control<wxListBox>(id); }
  Names Rows(int id) const {
    Names rows;
    // A pane without this list gives no rows.
    if (wxListBox* list = List(id))
      for (unsigned i = 0; i < list->GetCount(); ++i) rows.push_back(ui::FromWx(list->GetString(i)));
    return rows;
  }
  bool Enabled(int id) {
    // The update rules are run first, so that the answer fits the present selection. A control
    // that does not exist counts as disabled.
    Pane()->UpdateCommandUi();
    wxWindow* w = Pane()->FindWindow(id);
    return w && w->IsEnabled();
  }
  // Null while another pane is shown.
  SettingsCurrent* Current() const { return dynamic_cast<SettingsCurrent*>(Pane()); }
  // Shows the current-network pane and scans.
  void ShowAndScan() {
    Show(ui::SETTINGS_CURRENT_NETWORK);
    ASSERT_NE(Current(), nullptr);
    ASSERT_TRUE(Enabled(ui::IDC_SETTINGS_RETRIEVE));
    // The lines read so far are dropped, so that the next reading begins with those of the scan.
    Lines();
    uitest::Click(*Pane(), ui::IDC_SETTINGS_RETRIEVE);
    Settle();
  }
  void SetAutomatic(bool on) {
    auto* box = Control<wxCheckBox>(SettingsCurrent::IDC_AUTOMATIC);
    box->SetValue(on);
    // SetValue sends no event, so the checkbox event is built by hand; without it the pane's
    // handler would not run.
    wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
    e.SetEventObject(box);
    e.SetInt(on);
    box->ProcessWindowEvent(e);
  }
  void SelectNetwork(const std::string& text) {
    wxListBox* list = List(SettingsCurrent::IDC_NETWORKS);
    // The match is case-sensitive and takes the first hit, so of two rows with the same text the
    // upper one is found.
    const int row = list->FindString(ui::ToWx(text), true);
    ASSERT_NE(row, wxNOT_FOUND) << text;
    // SetSelection sends no event either; Enabled runs the rules that look at the new selection.
    list->SetSelection(row);
  }
};

TEST_F(NetworkPanes, TheScanInEitherFormListsNetworksAndRegistersByTheEntrysOwnName) {
  // The whole course, from scan to registration and back to automatic, must be the same whichever
  // way the card lays out its answer.
  for (bool oneALine : {true, false}) {
    SCOPED_TRACE(oneALine ? "one operator a line" : "all on one line");
    // Of these six networks "Y" is too short to be listed, which leaves five rows besides the
    // card's own. The two named "Twin" differ in their numeric code and both stay.
    SetScan({{1, "Net (North)", "NORTH", "26202"}, {1, "Y", "Y", "26205"}, {3, "Barred Net", "BARRED", "26203"},
             {0, "Misty", "MISTY", "26204"}, {1, "Twin", "TW1", "26206"}, {1, "Twin", "TW2", "26207"}},
            oneALine);
    ShowAndScan();
    // The scan is followed by the query for the network in use.
    EXPECT_EQ(Head(With(Lines(), "+COPS"), 2), (Names{"AT+COPS=?", "AT+COPS?"}));
    EXPECT_EQ(Rows(SettingsCurrent::IDC_NETWORKS),
              (Names{"SimNet (Current)", "Net (North) (Available)", "Barred Net (Forbidden)", "Misty (Unknown)",
                     "Twin (Available)", "Twin (Available)"}));
    EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
    EXPECT_EQ(Pane()->StatusText(), "");
    // Automatic selection as the card has it: the list shows no row and is disabled.
    EXPECT_TRUE(Current()->LoadedAutomatic());
    EXPECT_FALSE(List(SettingsCurrent::IDC_NETWORKS)->IsEnabled());
    EXPECT_EQ(List(SettingsCurrent::IDC_NETWORKS)->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(Enabled(ui::IDC_SETTINGS_APPLY)) << "automatic with no row";
    if (oneALine) uitest::Screenshot(frame_, "settings_current");

    // By hand: the current network's row comes back selected.
    SetAutomatic(false);
    EXPECT_TRUE(List(SettingsCurrent::IDC_NETWORKS)->IsEnabled());
    // Row 0 is SimNet, which the scan reported as current.
    EXPECT_EQ(List(SettingsCurrent::IDC_NETWORKS)->GetSelection(), 0);
    SelectNetwork("Barred Net (Forbidden)");
    EXPECT_FALSE(Enabled(ui::IDC_SETTINGS_APPLY)) << "a forbidden network";

    // This name holds a bracket of its own. The registration must send "Net (North)", neither the
    // whole row text nor the part before the first bracket.
    SelectNetwork("Net (North) (Available)");
    ASSERT_TRUE(Apply());
    ASSERT_TRUE(Settle());
    // The name goes in the card's character set (UCS2 since the status list chose it).
    EXPECT_EQ(Head(With(Lines(), "+COPS"), 3),
              (Names{"AT+COPS=1,0,\"" + Ucs2Hex(u"Net (North)") + "\"", "AT+COPS=?", "AT+COPS?"}));
    {
      // The inner block releases the lock before the test goes on with the pane.
      auto lock = card_->Lock();
      EXPECT_EQ(card_->State().network.operatorLong, "Net (North)");
    }
    EXPECT_EQ(Pane()->StatusText(), "");
    EXPECT_EQ(Sounds(ui::kSoundExclamation), 0);
    EXPECT_FALSE(Current()->LoadedAutomatic());
    // The rescan after the registration gives the chosen network the word Current, and its row is
    // the selected one.
    EXPECT_EQ(ui::FromWx(List(SettingsCurrent::IDC_NETWORKS)->GetStringSelection()), "Net (North) (Current)");

    // Back to automatic selection.
    SetAutomatic(true);
    ASSERT_TRUE(Apply());
    ASSERT_TRUE(Settle());
    // Mode 0 is automatic selection and is sent with an empty name, whatever row was selected
    // before.
    EXPECT_EQ(Head(With(Lines(), "+COPS="), 2), (Names{"AT+COPS=0,0,\"\"", "AT+COPS=?"}));
    EXPECT_TRUE(Current()->LoadedAutomatic());
    host_->SelectSettingsCategory(ui::SETTINGS_MY_NUMBERS);
    Settle();
    // The frame goes before the next pass, and both pointers are cleared so that nothing refers to
    // it. The lines left over are dropped as well, or the next pass would count them.
    delete frame_;
    frame_ = nullptr;
    host_ = nullptr;
    Lines();
  }
}

TEST_F(NetworkPanes, ARefusedRegistrationStillRescansThenShowsSimFailure) {
  // SetScan is not called here, so the simulated card's own list is used, which has Barred Net and
  // Other Net in it.
  ShowAndScan();
  SetAutomatic(false);
  SelectNetwork("Barred Net (Forbidden)");
  EXPECT_FALSE(Enabled(ui::IDC_SETTINGS_APPLY));
  SelectNetwork("Other Net (Available)");
  // The fault is set after the first scan, so it meets the registration, the next +COPS command.
  // The rescan behind it is answered normally.
  card_->InjectFault("+COPS", sim::Fault::Cme(30));
  Lines();
  ASSERT_TRUE(Apply());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Head(With(Lines(), "+COPS"), 3),
            (Names{"AT+COPS=1,0,\"" + Ucs2Hex(u"Other Net") + "\"", "AT+COPS=?", "AT+COPS?"}));
  // The failure of the registration stays on show although the rescan succeeded, and the pane is
  // ready for another try.
  EXPECT_EQ(Pane()->StatusText(), "SIM Failure");
  EXPECT_EQ(Sounds(ui::kSoundExclamation), 1);
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  // The card stayed on automatic selection: so does the pane.
  EXPECT_TRUE(Current()->LoadedAutomatic());
  EXPECT_EQ(List(SettingsCurrent::IDC_NETWORKS)->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(Rows(SettingsCurrent::IDC_NETWORKS).front(), "SimNet (Current)");
}

TEST_F(NetworkPanes, NamesWithQuotesOrLineEndsNeverReachTheLineRaw) {
  // The character set is confirmed before the scan, so the names can travel in UCS2, and odd
  // characters arrive whole.
  ASSERT_TRUE(gdoc_->QueueSetCharacterSet());
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(gdoc_->IsCharacterSetConfirmed());
  SetScan({{1, "Say \"Hi\"", "HI", "26202"}, {1, "Line\rBreak", "LB", "26203"}, {1, "\u0421\u0435\u0442\u044c", "S", "26204"}});
  ShowAndScan();
  EXPECT_EQ(With(Lines(), "+CSCS"), (Names{"AT+CSCS=\"UCS2\""})) << "the scan asks in UCS2";
  // The odd names are still listed, three of them and the card's own; they are held back at
  // registration and not in the list.
  ASSERT_EQ(Rows(SettingsCurrent::IDC_NETWORKS).size(), 4u);
  SetAutomatic(false);
  for (const char* name : {"Say \"Hi\" (Available)", "Line\rBreak (Available)"}) {
    SelectNetwork(name);
    ASSERT_TRUE(Apply());
    ASSERT_TRUE(Settle());
    const Names lines = Lines();
    EXPECT_EQ(Head(With(lines, "+COPS"), 2), (Names{"AT+COPS=?", "AT+COPS?"})) << "no registration, the rescan runs";
    // Every line of the pass is searched, not just the +COPS ones: Hi followed by a raw quote must
    // not appear anywhere, and no line may start a registration by hand.
    for (const std::string& l : lines) {
      EXPECT_EQ(l.find("Hi\""), std::string::npos) << l;
      EXPECT_EQ(l.rfind("AT+COPS=1", 0), std::string::npos) << l;
    }
    EXPECT_EQ(Pane()->StatusText(), "SIM Failure");
    // The card is still on automatic selection and the rescan sets the pane to match, so the box
    // is cleared again before the next network is picked.
    SetAutomatic(false);
  }
  // A name outside the GSM alphabet goes in UCS2 on a card that took it.
  SelectNetwork("\u0421\u0435\u0442\u044c (Available)");
  ASSERT_TRUE(Apply());
  ASSERT_TRUE(Settle());
  // "+C" keeps both the +CSCS and the +COPS lines, so their order can be checked: the character
  // set has to be chosen before the name is sent in it.
  const Names lines = With(Lines(), "+C");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "AT+CSCS=\"UCS2\"");
  // Just the first digit of the name is checked: it is 8, where the bare UCS2 hex of the name
  // would begin with 0421.
  EXPECT_EQ(lines[1].rfind("AT+COPS=1,0,\"8", 0), 0u) << lines[1];
}

TEST_F(NetworkPanes, AShownAgainPaneDecodesTheCardsTextsOnlyOnce) {
  // A long name in SIM alpha coding whose decoded text looks like SIM alpha coding again.
  const std::string inner = "80" + Ucs2Hex(u"AB");
  // The text is plain ASCII, so widening it byte by byte is enough. inner is "8000410042", and the
  // card gets it coded once more. One decoding gives inner back; a second one would turn it into
  // "AB".
  std::u16string innerWide(inner.begin(), inner.end());
  SetScan({{1, "80" + Ucs2Hex(innerWide), "X", "26202"}});
  ShowAndScan();
  const Names expected = {"SimNet (Current)", inner + " (Available)"};
  EXPECT_EQ(Rows(SettingsCurrent::IDC_NETWORKS), expected);
  // Leaving the pane and coming back fills it from the cached scan. The rows must match the first
  // showing, which they would not if the decoded names had been written into the cache and decoded
  // again.
  host_->SelectSettingsCategory(ui::SETTINGS_MY_NUMBERS);
  Settle();
  host_->SelectSettingsCategory(ui::SETTINGS_CURRENT_NETWORK);
  Settle();
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY) << "the scan is cached: the pane fills at once";
  EXPECT_EQ(Rows(SettingsCurrent::IDC_NETWORKS), expected);
}

TEST_F(NetworkPanes, AScanThatNeverEndsLeavesThePaneIdleWithRetrieveAgain) {
  Show(ui::SETTINGS_CURRENT_NETWORK);
  card_->InjectFault("+COPS", sim::Fault::NoAnswer());
  // The card will not answer, so the wait has to be allowed to run out; Settle then ends with the
  // scan failed.
  clockDriver_.AllowTimeouts(true);
  uitest::Click(*Pane(), ui::IDC_SETTINGS_RETRIEVE);
  // Checked before Settle, while the scan is still under way: Retrieve is disabled so that a
  // second scan cannot be started on top of the first.
  EXPECT_EQ(Pane()->StatusText(), "Retrieving requested information. Please wait.");
  EXPECT_FALSE(Enabled(ui::IDC_SETTINGS_RETRIEVE));
  Settle();
  EXPECT_EQ(Pane()->StatusText(), "SIM Failure");
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_IDLE);
  EXPECT_TRUE(Enabled(ui::IDC_SETTINGS_RETRIEVE));
  EXPECT_FALSE(Enabled(ui::IDC_SETTINGS_APPLY));
  // The fault was used up by the first scan. The second press runs without timeouts and shows that
  // the pane recovers by itself.
  clockDriver_.AllowTimeouts(false);
  uitest::Click(*Pane(), ui::IDC_SETTINGS_RETRIEVE);
  Settle();
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  EXPECT_EQ(Rows(SettingsCurrent::IDC_NETWORKS).size(), 3u);
}

TEST_F(NetworkPanes, RetrieveNeedsServiceUnlessTheRegistrationWasDenied) {
  Show(ui::SETTINGS_CURRENT_NETWORK);
  // 3 is the network's code for a denied registration and 2, further down, the one for searching.
  // A denied card may still scan, since another network might take it; a searching one has to
  // wait.
  card_->SetRegistration(3, 0);
  // The status list is queued by hand, so that the document has taken in the new registration
  // before the button is looked at.
  CDalDataMgr::Queue(gdoc_->StatusList());
  Settle();
  ASSERT_EQ(gdoc_->GetCoverageState(), SettingsCurrent::kCoverageDenied);
  EXPECT_TRUE(Enabled(ui::IDC_SETTINGS_RETRIEVE));
  card_->SetRegistration(2, 0);
  CDalDataMgr::Queue(gdoc_->StatusList());
  Settle();
  EXPECT_FALSE(Enabled(ui::IDC_SETTINGS_RETRIEVE));
  EXPECT_EQ(Pane()->StatusText(), "Searching...");
}

// ---- the preferred list

class PreferredPane : public NetworkPanes {
 protected:
  void SetUp() override {
    NetworkPanes::SetUp();
    // Switched on after the base class has set up the configuration and before a pane is shown.
    config_.SupportSettingsPreferredNetworks = true;
  }
  void ShowPane() {
    Show(ui::SETTINGS_PREFERRED_NETWORKS);
    ASSERT_NE(dynamic_cast<SettingsPrefer*>(Pane()), nullptr);
  }
  // The SIM's slots and list, as the card answers them next.
  void CardHas(int slots, const Names& entries) {
    // The faults serve as prepared answers here, one for the slot range and one for the entries.
    // With 8 slots the first reads "*EPNW: (1-8)". They must be in place before the pane asks.
    card_->InjectFault("*EPNW", sim::Fault::Lines({"*EPNW: (1-" + std::to_string(slots) + ")"}));
    Names lines;
    for (const std::string& e : entries) lines.push_back("*EPNR: " + e);
    card_->InjectFault("*EPNR", sim::Fault::Lines(lines));
  }
  void Select(std::initializer_list<int> rows) {
    wxListBox* list = List(SettingsPrefer::IDC_LIST);
    // In a list with multiple selection SetSelection adds to what is selected, so the old
    // selection is cleared first.
    list->DeselectAll();
    for (int r : rows) list->SetSelection(r);
  }
  // Presses a button once its update rule has enabled it.
  bool Press(int id) {
    // A click on a disabled button would prove nothing, so the caller is told with false instead.
    if (!Enabled(id)) return false;
    uitest::Click(*Pane(), id);
    return true;
  }
  // Add: in the dialog, `pick` is selected and OK (or Cancel) pressed.
  void AddThroughDialog(const Names& pick, bool ok = true, const char* screenshot = nullptr) {
    bool ran = false;
    // The dialog runs its modal loop inside the click on Add, so the act is queued before the
    // click. ran shows afterwards that the dialog really opened.
    wxTheApp->CallAfter([&] {
      uitest::Pump();
      ran = true;
      ASSERT_FALSE(ui::OpenModalDialogs().empty());
      wxDialog& d = *ui::OpenModalDialogs().back();
      auto* list = dynamic_cast<wxListBox*>(d.FindWindow(ui::DlgAddPreferred::IDC_NAMES));
      ASSERT_NE(list, nullptr);
      for (const std::string& name : pick) {
        const int row = list->FindString(ui::ToWx(name), true);
        ASSERT_NE(row, wxNOT_FOUND) << name;
        list->SetSelection(row);
      }
      if (screenshot) uitest::Screenshot(&d, screenshot);
      uitest::Click(d, ok ? 1 : 2);
    });
    ASSERT_TRUE(Press(SettingsPrefer::IDC_ADD));
    EXPECT_TRUE(ran);
    if (wxDialog* d = ui::OpenModalDialogs().empty() ? nullptr : ui::OpenModalDialogs().back()) d->EndModal(2);
  }
};

TEST_F(PreferredPane, ShowsKnownCodesByNameAddsNewNamesAndWritesSlotsFromOne) {
  ShowPane();
  // The card's list holds 26201 and 23203; the operator list knows only the first.
  EXPECT_EQ(Rows(SettingsPrefer::IDC_LIST), (Names{"SimNet"}));
  EXPECT_EQ(Pane()->State(), SettingsView::STATE_READY);
  EXPECT_FALSE(Enabled(ui::IDC_SETTINGS_APPLY));
  for (int id : {SettingsPrefer::IDC_MOVE_UP, SettingsPrefer::IDC_MOVE_DOWN, SettingsPrefer::IDC_REMOVE})
    EXPECT_FALSE(Enabled(id)) << "nothing selected: " << id;
  uitest::Screenshot(frame_, "settings_prefer");

  // The names are picked as 5, SimNet, 3 but arrive as 3, 5: the order of picking does not count,
  // and SimNet is listed already.
  AddThroughDialog({"Operator 5", "SimNet", "Operator 3"}, true, "dlg_add_preferred");
  EXPECT_EQ(Rows(SettingsPrefer::IDC_LIST), (Names{"SimNet", "Operator 3", "Operator 5"}))
      << "in the dialog's order, without the one listed";
  AddThroughDialog({"Operator 7"}, false);
  EXPECT_EQ(Rows(SettingsPrefer::IDC_LIST).size(), 3u) << "cancelled";

  Lines();
  // The slot is the row number plus one: SimNet goes to 1, Operator 3 to 2 and Operator 5 to 3.
  ASSERT_TRUE(Apply());
  ASSERT_TRUE(Settle());
  // The unknown code in slot 2 is overwritten; nothing above slot 3 was used.
  EXPECT_EQ(With(Lines(), "*EPNW"),
            (Names{"AT*EPNW=1,2,\"26201\"", "AT*EPNW=2,2,\"26203\"", "AT*EPNW=3,2,\"26205\""}));
  EXPECT_EQ(Pane()->StatusText(), "");
  EXPECT_FALSE(Enabled(ui::IDC_SETTINGS_APPLY)) << "the cache took what was written";

  // Read back from the card.
  gdoc_->Item(GUIDOC_ITEM_PREFER_NET).Invalidate();
  // Changing to another category and back shows the pane afresh. With its cached list invalid it
  // has to ask the card, so the rows below come from the slots just written.
  host_->SelectSettingsCategory(ui::SETTINGS_CURRENT_NETWORK);
  host_->SelectSettingsCategory(ui::SETTINGS_PREFERRED_NETWORKS);
  Settle();
  EXPECT_EQ(Rows(SettingsPrefer::IDC_LIST), (Names{"SimNet", "Operator 3", "Operator 5"}));
}

TEST_F(PreferredPane, RemovingTheLastTwoOfFiveEmptiesSlotsFourAndFive) {
  CardHas(8, {"1,\"26201\"", "2,\"26202\"", "3,\"26203\"", "4,\"26204\"", "5,\"26205\""});
  ShowPane();
  ASSERT_EQ(Rows(SettingsPrefer::IDC_LIST).size(), 5u);
  Select({3, 4});
  ASSERT_TRUE(Press(SettingsPrefer::IDC_REMOVE));
  EXPECT_EQ(Rows(SettingsPrefer::IDC_LIST), (Names{"SimNet", "Operator 2", "Operator 3"}));
  // The removed rows were the last ones, so place 3 is gone and the selection falls on the new
  // last row, 2.
  EXPECT_EQ(dynamic_cast<SettingsPrefer*>(Pane())->SelectedRows(), (std::vector<int>{2}));

  // The first two move down together and stay selected.
  Select({0, 1});
  EXPECT_FALSE(Enabled(SettingsPrefer::IDC_MOVE_UP));
  ASSERT_TRUE(Press(SettingsPrefer::IDC_MOVE_DOWN));
  EXPECT_EQ(Rows(SettingsPrefer::IDC_LIST), (Names{"Operator 3", "SimNet", "Operator 2"}));
  EXPECT_EQ(dynamic_cast<SettingsPrefer*>(Pane())->SelectedRows(), (std::vector<int>{1, 2}));
  // The block now ends at the last row, so it cannot go further down, just as it could not go up
  // from row 0.
  EXPECT_FALSE(Enabled(SettingsPrefer::IDC_MOVE_DOWN));

  Lines();
  ASSERT_TRUE(Apply());
  ASSERT_TRUE(Settle());
  // Three rows take slots 1 to 3. Slots 4 and 5 were filled in the list read from the card and get
  // an empty code; 6 to 8 held nothing and are not written.
  EXPECT_EQ(With(Lines(), "*EPNW"), (Names{"AT*EPNW=1,2,\"26203\"", "AT*EPNW=2,2,\"26201\"", "AT*EPNW=3,2,\"26202\"",
                                           "AT*EPNW=4,2,\"\"", "AT*EPNW=5,2,\"\""}));
}

TEST_F(PreferredPane, AFullSimDisablesAddAndRepeatedSlotsAreEmptiedOnce) {
  CardHas(8, {"1,\"26201\"", "2,\"26202\"", "3,\"26203\"", "4,\"26204\"", "5,\"26205\"", "6,\"26206\"",
              "7,\"26207\"", "8,\"26208\""});
  ShowPane();
  EXPECT_EQ(Rows(SettingsPrefer::IDC_LIST).size(), 8u);
  // Eight rows fill the eight slots, so there is no place for another name.
  EXPECT_FALSE(Enabled(SettingsPrefer::IDC_ADD));
  // The pane is left before the cached items are invalidated, so that showing it again loads both.
  host_->SelectSettingsCategory(ui::SETTINGS_CURRENT_NETWORK);

  // A card that lists slots twice, past its count, or below 1.
  gdoc_->Item(GUIDOC_ITEM_PREFER_NET).Invalidate();
  CardHas(4, {"1,\"26201\"", "3,\"26203\"", "3,\"26203\"", "7,\"26207\"", "0,\"26204\"", "3,\"26203\""});
  // The slot count is cached apart from the list; without this the pane would go on with 8 slots
  // instead of 4.
  gdoc_->Item(GUIDOC_ITEM_PREFER_NET_SLOTS).Invalidate();
  host_->SelectSettingsCategory(ui::SETTINGS_PREFERRED_NETWORKS);
  Settle();
  // All six entries are shown, even the repeated ones and those outside the range; the slot
  // numbers matter when the list is written.
  ASSERT_EQ(Rows(SettingsPrefer::IDC_LIST).size(), 6u);
  Select({1, 2, 3, 4, 5});
  ASSERT_TRUE(Press(SettingsPrefer::IDC_REMOVE));
  Lines();
  ASSERT_TRUE(Apply());
  ASSERT_TRUE(Settle());
  // One row is left, for slot 1. Of the other entries 7 and 0 are outside 1 to 4 and are not
  // written, and slot 3, listed three times, is emptied once.
  EXPECT_EQ(With(Lines(), "*EPNW"), (Names{"AT*EPNW=1,2,\"26201\"", "AT*EPNW=3,2,\"\""}));
  EXPECT_EQ(Pane()->StatusText(), "");
}

}  // namespace
