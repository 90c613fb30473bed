// The phone-book dialogs over the real document (its books from the recording parts):
// export and import byte for byte against the fixtures, Find over a recording view, Lookup
// over both books, and the new-entry filters.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/modem_config.h"
#include "document/gui_doc.h"
#include "document/phone_book_file.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/platform/temp_folder.h"
#include "tests/ui/gui_test_env.h"
#include "ui/beep.h"
#include "ui/dlg_find.h"
#include "ui/dlg_lookup.h"
#include "ui/dlg_new_entry.h"
#include "ui/dlg_phone_book_file.h"
#include "ui/modal_loop.h"
#include "ui/phone_book_ops.h"
#include "ui/phone_book_view_access.h"
#include "ui/wx_text.h"

namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Tests only read from this folder; whatever they write goes into a temporary folder, so the
// fixtures stay as they are.
const fs::path kFixtures = fs::path(QORWW_FIXTURES) / "ui" / "phonebook";

// Binary mode keeps line endings and the encoded bytes as they are on disk. A file that cannot be
// opened gives an empty string, not an error.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Pairs come out in index order, so comparing two results checks the order of the entries as well
// as their text.
Entries Contents(const CPhoneBook& book) {
  Entries out;
  for (int i = 0; i < book.GetCount(); ++i) out.emplace_back(book.GetAt(i)->GetName(), book.GetAt(i)->GetNumber());
  return out;
}

// The entries cover a leading plus sign, quotes inside a name, a two-byte UTF-8 letter, and a
// number with star and hash. Tests refer to them by index, so their order matters.
const Entries kThree = {{"Anna", "+4930123"}, {"Bob \"The Builder\"", "0301"}, {"Zo\xc3\xab", "*31#"}};

// ---- export and import without windows

TEST(PhoneBookExport, AllAndSelectedAreWrittenAsTheFixtures) {
  testutil::TempFolder dir;
  CPhoneBookFile book;
  for (const auto& [name, number] : kThree) book.Add(CPhoneBookEntry(name, number));
  const fs::path all = dir.Path() / "all.csv";
  EXPECT_EQ(ui::ExportPhoneBook(book, true, {}, all.string()), ui::ExportResult::kWritten);
  EXPECT_EQ(Bytes(all), Bytes(kFixtures / "all.csv"));

  // Selected rows in list order; an index the book lacks is passed over.
  const fs::path some = dir.Path() / "some.csv";
  // With the flag false the list decides: index 2 is written first, 7 is beyond the three entries,
  // then 0 follows. The file holds Zoë, then Anna.
  EXPECT_EQ(ui::ExportPhoneBook(book, false, {2, 7, 0}, some.string()), ui::ExportResult::kWritten);
  EXPECT_EQ(Bytes(some), Bytes(kFixtures / "selected.csv"));

  // An empty selection has a result of its own, apart from a failure, and the target file is not
  // even created.
  const fs::path none = dir.Path() / "none.csv";
  EXPECT_EQ(ui::ExportPhoneBook(book, false, {}, none.string()), ui::ExportResult::kNothingSelected);
  EXPECT_FALSE(fs::exists(none));

  // The parent folder does not exist and export does not create it, so opening the file fails.
  const fs::path unwritable = dir.Path() / "no such folder" / "x.csv";
  EXPECT_EQ(ui::ExportPhoneBook(book, true, {}, unwritable.string()), ui::ExportResult::kFailed);
  EXPECT_FALSE(fs::exists(unwritable));
}

TEST(PhoneBookImport, MergeAndReplaceStepOncePerEntry) {
  CPhoneBookFile read;
  for (const auto& [name, number] : kThree) read.Add(CPhoneBookEntry(name, number));
  const struct {
    bool replace;
    Entries before;
    // Added and skipped sum to the three entries read. In the second case Anna is already there
    // and is skipped, while the other two go in behind the existing entries, giving 2 and 1.
    int added, skipped;
    Entries after;
  } cases[] = {
      // Merge of entries all there: nothing added, every entry a step.
      {false, kThree, 0, 3, kThree},
      {false, {{"Carl", "1"}, {"Anna", "+4930123"}}, 2, 1,
       {{"Carl", "1"}, {"Anna", "+4930123"}, kThree[1], kThree[2]}},
      {true, {{"Carl", "1"}, {"Anna", "+4930123"}}, 3, 0, kThree},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh target, while the entries read are shared and must not be changed by
    // the import.
    CPhoneBookFile target;
    for (const auto& [name, number] : c.before) target.Add(CPhoneBookEntry(name, number));
    int steps = 0;
    const ui::ImportOutcome outcome = ui::ImportIntoBook(target, read, c.replace, [&] { ++steps; });
    EXPECT_EQ(outcome.added, c.added);
    EXPECT_EQ(outcome.skipped, c.skipped);
    EXPECT_FALSE(outcome.full);
    EXPECT_EQ(steps, c.skipped);  // the added ones step when the SIM write completes
    EXPECT_EQ(Contents(target), c.after);
  }
  // The first count is what the file holds. Replacing adds the second count, 3 + 5 = 8; merging
  // leaves it out, which is why the merge of three entries into the SIM book further down
  // announces 3 steps.
  EXPECT_EQ(ui::ImportProgressSteps(3, 5, true), 8);
  EXPECT_EQ(ui::ImportProgressSteps(3, 5, false), 3);
}

TEST(PhoneBookFind, NameAndNumberAreOneTextWithoutCase) {
  // The row is searched as "Home 0301", so a text may run from the name across the blank into the
  // number.
  EXPECT_TRUE(ui::FindRowMatches("Home", "0301", "home 0"));
  EXPECT_TRUE(ui::FindRowMatches("Home", "0301", "ME 03"));
  // Exactly one blank joins the two parts and blanks are not collapsed, so two blanks find
  // nothing.
  EXPECT_FALSE(ui::FindRowMatches("Home", "0301", "home  0"));
  EXPECT_FALSE(ui::FindRowMatches("Home", "0301", "office"));
}

TEST(PhoneBookLookup, NumbersSortByLengthFirstAndResultsJoin) {
  using ui::LookupRow;
  // Compared as plain text "999" would come after "1000"; comparing the length first puts the
  // three-digit number ahead.
  EXPECT_LT(ui::CompareLookupRows({"a", "999"}, {"b", "1000"}, 1, true), 0);
  EXPECT_GT(ui::CompareLookupRows({"a", "999"}, {"b", "1000"}, 1, false), 0);
  EXPECT_LT(ui::CompareLookupRows({"anna", "2"}, {"Bob", "1"}, 0, true), 0);  // without case
  // Column 5 does not exist; such a column makes all rows equal instead of falling back to another
  // one.
  EXPECT_EQ(ui::CompareLookupRows({"anna", "2"}, {"Bob", "1"}, 5, true), 0);
  // The strings start out filled to show that the join overwrites them and does not append.
  std::string names = "x", numbers = "y";
  ui::JoinLookupResult({{"Home", "123"}, {"Office", "456"}}, &names, &numbers);
  EXPECT_EQ(names, "Home;Office");
  EXPECT_EQ(numbers, "123;456");
  // Without rows both strings are cleared, so the result of the call before does not linger.
  ui::JoinLookupResult({}, &names, &numbers);
  EXPECT_EQ(names, "");
  EXPECT_EQ(numbers, "");
}

// ---- the dialogs

// The phone-book view as the dialogs see it: rows of item data, a selection, and what the
// dialogs asked of it and of the frame.
class FakeView : public ui::PhoneBookViewAccess {
 public:
  bool IsPhoneBookViewActive() override { return active; }
  int GetCurrentBook() override { return book; }
  int GetRowCount() override { return static_cast<int>(Rows().size()); }
  // The value is the entry's index in the current book, or -1 for a placeholder row. The row is
  // not range-checked, so callers must stay below GetRowCount().
  int GetRowEntry(int row) override { return Rows()[static_cast<size_t>(row)]; }
  bool IsRowSelected(int row) override { return selected.count(row) != 0; }
  // Deselecting is not logged, so the expected call lists show selections only.
  void DeselectAllRows() override { selected.clear(); }
  void SelectRow(int row) override {
    selected.insert(row);
    // Logged as book:row, where the row is the position in the list and not the entry's index.
    calls.push_back("select " + std::to_string(book) + ":" + std::to_string(row));
  }
  void ShowPhoneBookView() override {
    active = true;
    book = 0;  // a view that has not been shown before opens on the SIM book
    calls.push_back("show view");
  }
  // Changing the book leaves the selection alone: both books share one set of row numbers, so rows
  // chosen in one stay chosen in the other until they are deselected.
  void SelectBook(int b) override { book = b; }
  void CreateProgress(int steps) override { calls.push_back("progress " + std::to_string(steps)); }
  // Steps are counted apart from the call log, so tests can check their number without listing
  // each one.
  void StepProgress() override { ++steps; }
  void UpdateAllViews() override { calls.push_back("update views"); }

  std::vector<int>& Rows() { return rows[book == 0 ? 0 : 1]; }

  bool active = true;
  // The view starts on the saved book; tests for the SIM book set 0 themselves.
  int book = 1;
  std::vector<int> rows[2];  // item data per book, in list order
  // Holds row numbers, which have to go through the row data before they name an entry.
  std::set<int> selected;
  std::vector<std::string> calls;
  int steps = 0;
};

// The list is static because the beep hook captures nothing and can only reach static data. It
// outlives a single test, so the fixture clears it.
std::vector<std::string>& Beeps() {
  static std::vector<std::string> beeps;
  return beeps;
}

// The text of the innermost open message box, then answers it with `button`.
void AnswerBoxLater(std::string* text, int button = IDOK) {
  // Queue this before the click that opens the box: the click blocks in the box's own modal loop,
  // and that loop runs the queued call. The string behind `text` must live until then.
  wxTheApp->CallAfter([text, button] {
    uitest::Pump();
    // The dialog under test counts as one and the box above it as the second. With fewer, the call
    // would answer the dialog itself.
    ASSERT_GE(ui::OpenModalDialogs().size(), 2u) << "no message box";
    wxDialog& box = *ui::OpenModalDialogs().back();
    for (wxWindow* child : box.GetChildren())
      if (dynamic_cast<wxStaticText*>(child)) {
        wxString label = child->GetLabel();
        label.Replace("\n", " ");  // the box wraps long lines
        *text += ui::FromWx(label);
      }
    // Ends the box's loop, which lets the click that opened it return to the test.
    uitest::Click(box, button);
  });
}

// Gives null when the id is missing or belongs to another kind of control; the tests use the
// result without checking.
wxTextCtrl* Edit(wxWindow& w, int id) { return dynamic_cast<wxTextCtrl*>(w.FindWindow(id)); }

// Members are built from top to bottom, so the folder, the configuration and the recording parts
// exist before the constructor body creates the document from them.
class PhoneBookDialogs : public testing::Test {
 protected:
  PhoneBookDialogs() {
    // The configuration has to be filled before the document is made from it.
    config_.DataFolder = dir_.Path().string();
    config_.Title = "Kallivo";
    doc_ = std::make_unique<CGuiDoc>(ui_, maker_, config_, false);
    // Each beep is recorded as "hertz/milliseconds" instead of sounding. The former hook is kept
    // and put back by the destructor, so other tests are not affected.
    oldBeep_ = ui::SetBeepProc([](int hz, int ms) { Beeps().push_back(std::to_string(hz) + "/" + std::to_string(ms)); });
    Beeps().clear();
  }
  ~PhoneBookDialogs() override {
    ui::SetBeepProc(oldBeep_);
    doc_.reset();
  }
  // The cast holds because maker_ supplies the recording book types; the same goes for the saved
  // book below.
  doctest::FakeSimPhoneBook& Sim() { return *dynamic_cast<doctest::FakeSimPhoneBook*>(doc_->SimPhoneBook()); }
  doctest::FakeFilePhoneBook& Saved() { return *dynamic_cast<doctest::FakeFilePhoneBook*>(doc_->FilePhoneBook()); }
  // The SIM book read from the card with these entries, of `slots` slots.
  void SimRead(const Entries& entries, int slots) {
    // Both the document and the book are told the capacity. One entry in three slots, for example,
    // leaves two free.
    doc_->SetSimPhonebookCapacity(static_cast<int32_t>(entries.size()), slots);
    Sim().Fill(entries);
    Sim().SetCapacity(static_cast<int>(entries.size()), slots);
    // Must come last: an open Lookup dialog refills its list on this notice, so the entries have
    // to be in the book by then.
    doc_->UpdatePhonebookEntriesRetrieved();
  }
  fs::path Path(const std::string& name) const { return dir_.Path() / name; }

  uitest::ShippedResources resources_;
  testutil::TempFolder dir_;
  CModemConfig config_;
  doctest::FakeGuiDocUi ui_;
  doctest::FakeGuiDocMaker maker_;
  std::unique_ptr<CGuiDoc> doc_;
  FakeView view_;
  ui::BeepProc oldBeep_ = nullptr;
};

TEST_F(PhoneBookDialogs, ExportSelectedItemsAndAnUnwritablePathIsReported) {
  Saved().Fill(kThree);
  // The list order differs from the book order: row 0 is entry 2, row 1 is entry 1 and row 2 is
  // entry 0.
  view_.rows[1] = {2, 1, 0};  // sorted by name descending
  // Rows 0 and 2 translate to entries 2 and 0, the same order as in the export test without
  // windows, so both compare with the same fixture.
  view_.selected = {0, 2};    // Zoë, then Anna
  ui::DlgExport dialog(nullptr, *doc_, view_);
  ASSERT_TRUE(dialog.IsOk());
  const fs::path out = Path("chosen.csv");
  std::string report;
  const int result = uitest::RunModalWith(dialog, [&](wxDialog& d) {
    EXPECT_EQ(d.GetTitle(), "Export Phone Book");
    EXPECT_TRUE(dynamic_cast<wxRadioButton*>(d.FindWindow(ui::DlgExport::IDC_ALL))->GetValue());
    EXPECT_FALSE(d.FindWindow(ui::DlgExport::IDC_EXPORT)->IsEnabled());
    // SetValue sends a text event, unlike ChangeValue, and that event is what enables the Export
    // button.
    Edit(d, ui::DlgExport::IDC_FILE_NAME)->SetValue(ui::ToWx(Path("missing/x.csv").string()));
    EXPECT_TRUE(d.FindWindow(ui::DlgExport::IDC_EXPORT)->IsEnabled());
    dynamic_cast<wxRadioButton*>(d.FindWindow(ui::DlgExport::IDC_SELECTED))->SetValue(true);
    uitest::Screenshot(&d, "dlg_export");
    AnswerBoxLater(&report);
    uitest::Click(d, ui::DlgExport::IDC_EXPORT);
    EXPECT_TRUE(d.IsModal());  // stays open for another name
    Edit(d, ui::DlgExport::IDC_FILE_NAME)->SetValue(ui::ToWx(out.string()));
    uitest::Click(d, ui::DlgExport::IDC_EXPORT);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(report, "The phone book could not be written to " + Path("missing/x.csv").string() + ".");
  EXPECT_EQ(Bytes(out), Bytes(kFixtures / "selected.csv"));
}

TEST_F(PhoneBookDialogs, ExportWithNoSelectionWritesNoFile) {
  Saved().Fill(kThree);
  view_.rows[1] = {0, 1, 2};
  ui::DlgExport dialog(nullptr, *doc_, view_);
  // Choice 1 stands for the selected items. Both fields are set before the dialog is shown, so its
  // controls open with these values and Export can be clicked at once.
  dialog.m_items = 1;
  dialog.m_fileName = Path("none.csv").string();
  // Nothing selected closes the dialog with OK like a finished export; only a failed write keeps
  // it open.
  EXPECT_EQ(uitest::RunModalWith(dialog, [](wxDialog& d) { uitest::Click(d, ui::DlgExport::IDC_EXPORT); }), IDOK);
  EXPECT_FALSE(fs::exists(Path("none.csv")));
}

TEST_F(PhoneBookDialogs, ImportRefusesFilesWithoutEntriesAndKeepsTheBook) {
  Saved().Fill(kThree);
  // All four end in the same message, including the one for a path that cannot be read.
  for (const char* file : {"letter.txt", "empty.csv", "header_only.csv", "missing.csv"}) {
    const std::string path = (kFixtures / file).string();
    ui::DlgImport dialog(nullptr, *doc_, view_);
    ASSERT_TRUE(dialog.IsOk());
    std::string report;
    const int result = uitest::RunModalWith(dialog, [&](wxDialog& d) {
      EXPECT_TRUE(dynamic_cast<wxRadioButton*>(d.FindWindow(ui::DlgImport::IDC_REPLACE))->GetValue());
      Edit(d, ui::DlgImport::IDC_FILE_NAME)->SetValue(ui::ToWx(path));
      AnswerBoxLater(&report);
      uitest::Click(d, ui::DlgImport::IDC_IMPORT);
      EXPECT_TRUE(d.IsModal()) << file;
      uitest::Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(report, path + " doesn't look like a Phone Book file.") << file;
    // Replace was the active choice, so an unchanged book shows that the file is judged before any
    // entry is removed.
    EXPECT_EQ(Contents(Saved()), kThree) << file;
  }
  // The view is shared by all passes of the loop: no refused file started a progress or refreshed
  // the views.
  EXPECT_TRUE(view_.calls.empty());
}

TEST_F(PhoneBookDialogs, ImportMergesQuotedNamesIntoTheSavedBook) {
  Saved().Fill({{"Carl", "+4930555"}});
  ui::DlgImport dialog(nullptr, *doc_, view_);
  dialog.m_fileName = (kFixtures / "quoted.csv").string();
  const int result = uitest::RunModalWith(dialog, [](wxDialog& d) {
    // The dialog opens on Replace, so merging has to be chosen or the saved entries would be
    // replaced.
    dynamic_cast<wxRadioButton*>(d.FindWindow(ui::DlgImport::IDC_MERGE))->SetValue(true);
    uitest::Screenshot(&d, "dlg_import");
    uitest::Click(d, ui::DlgImport::IDC_IMPORT);
  });
  EXPECT_EQ(result, IDOK);
  // "+49 30 555" reads as +4930555: the entry is there already and is not added again.
  EXPECT_EQ(Contents(Saved()), (Entries{{"Carl", "+4930555"}, {"Bob \"B\"", "0301"}}));
  // The saved book announces no progress; the SIM import below does.
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"update views"}));
  // The one step belongs to the skipped duplicate, since added entries do not step during the
  // import itself.
  EXPECT_EQ(view_.steps, 1);
}

TEST_F(PhoneBookDialogs, ImportIntoAFullSimStopsAndCompletesTheProgress) {
  SimRead({{"Old", "1"}}, 3);
  // The import goes into the book the view currently shows, here the SIM book.
  view_.book = 0;
  ui::DlgImport dialog(nullptr, *doc_, view_);
  dialog.m_fileName = (kFixtures / "three.csv").string();
  dialog.m_choice = 1;  // merge: two slots are free for three entries
  std::string report;
  const int result = uitest::RunModalWith(dialog, [&](wxDialog& d) {
    AnswerBoxLater(&report);
    uitest::Click(d, ui::DlgImport::IDC_IMPORT);
  });
  // Unlike a refused file, a full book ends the dialog with OK, and the entries that fitted are
  // kept.
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(report, "The SIM Phonebook is full");
  EXPECT_EQ(Contents(Sim()), (Entries{{"Old", "1"}, {"A", "1"}, {"B", "2"}}));
  // The progress is sized by the three entries in the file, not by the two free slots, and the
  // views are refreshed even after the early stop.
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"progress 3", "update views"}));
  EXPECT_EQ(view_.steps, 1);  // the entry that did not fit; the two writes step as they complete
}

TEST_F(PhoneBookDialogs, FindWrapsIntoTheOtherBookAndBeepsAtTheEnd) {
  Saved().Fill({{"Home", "0301"}, {"Office", "0302"}});
  SimRead({{"Homer", "555"}}, 10);
  // The fake does not follow the document, so its rows have to be laid out to match the entries
  // filled in above.
  view_.rows[0] = {0};
  view_.rows[1] = {1, 0};  // Office, Home
  ui::DlgFind dialog(nullptr, *doc_, view_);
  ASSERT_TRUE(dialog.IsOk());
  EXPECT_EQ(dialog.BookSearched(), 1);
  uitest::RunModalWith(dialog, [&](wxDialog& d) {
    wxWindow* find = d.FindWindow(ui::DlgFind::IDC_FIND);
    EXPECT_FALSE(find->IsEnabled());
    EXPECT_EQ(find->GetLabel(), "&Find");
    // Matches "Home 0301" at row 1 of the saved book and "Homer 555" at row 0 of the SIM book, but
    // not Office.
    Edit(d, ui::DlgFind::IDC_TEXT)->SetValue("HOME");
    uitest::Click(d, ui::DlgFind::IDC_FIND);
    EXPECT_EQ(find->GetLabel(), "&Find Next");
    uitest::Screenshot(&d, "dlg_find");
    uitest::Click(d, ui::DlgFind::IDC_FIND);  // past the end of the saved book: the SIM book
    EXPECT_EQ(dialog.BookSearched(), 0);
    EXPECT_EQ(view_.book, 0);
    uitest::Click(d, ui::DlgFind::IDC_FIND);  // the end of the SIM book: the saved book again
    // Moving on to the other book is silent as long as a match is found there.
    EXPECT_EQ(Beeps().size(), 0u);
    EXPECT_EQ(view_.book, 1);
    // A new text starts a new search, so the button goes back from "Find Next" to "Find".
    Edit(d, ui::DlgFind::IDC_TEXT)->SetValue("nobody");
    EXPECT_EQ(find->GetLabel(), "&Find");
    uitest::Click(d, ui::DlgFind::IDC_FIND);
    // The failed search has also dropped the row selected by the previous hit.
    EXPECT_TRUE(view_.selected.empty());
    d.EndModal(IDCANCEL);
  });
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"select 1:1", "select 0:0", "select 1:1"}));
  EXPECT_EQ(Beeps(), (std::vector<std::string>{"880/50"}));
  // After a failed search the next one starts again at the first row.
  EXPECT_EQ(dialog.NextRow(), 0);
}

TEST_F(PhoneBookDialogs, FindSkipsThePlaceholderRowAndOpensTheIntendedBook) {
  // From another view while the SIM book is not read: the saved book, and the SIM book is
  // asked for; the view, switched to, opens on the SIM book and is turned to the saved one.
  Saved().Fill({{"Retrieving", "1"}});
  // The SIM card is known to hold one entry, but its entries have not been read; this makes the
  // dialog ask for them.
  doc_->SetSimPhonebookCapacity(1, 10);
  view_.active = false;
  view_.rows[0] = {-1};  // "Retrieving SIM phonebook..."
  view_.rows[1] = {0};
  ui::DlgFind dialog(nullptr, *doc_, view_);
  EXPECT_EQ(dialog.BookSearched(), 1);
  EXPECT_EQ(doc_->GetPhonebookEntriesState(), SMS_REQ_OUTSTANDING);
  // The text would fit both the saved entry and the placeholder's wording, so only the -1 keeps
  // the placeholder from being found.
  dialog.m_text = "retriev";
  dialog.FindNext(1, true);
  // Showing the view turned it to book 0. The dialog must select its own book after that, or the
  // log would read "select 0:0".
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"show view", "select 1:0"}));
  dialog.FindNext(1, true);  // wraps into the SIM book, whose only row is the placeholder
  EXPECT_EQ(view_.calls.size(), 2u);
  EXPECT_EQ(Beeps().size(), 1u);
}

TEST_F(PhoneBookDialogs, LookupJoinsBothBooksAndRefillsWhenTheSimArrives) {
  Saved().Fill({{"Office", "456"}, {"Home", "123"}, {"Long", "1000"}, {"Short", "999"}});
  doc_->SetSimPhonebookCapacity(2, 10);
  ui::DlgLookup dialog(nullptr, *doc_);
  ASSERT_TRUE(dialog.IsOk());
  // The dialog registers itself with the document when it is built; the arrival of the SIM entries
  // reaches it this way.
  EXPECT_EQ(doc_->GetLookupDialog(), &dialog);
  // Has to be set before the dialog is shown, as the list's selection style depends on it.
  dialog.m_multipleSelection = true;
  std::string names, numbers;
  const int result = uitest::RunModalWith(dialog, [&](wxDialog& d) {
    auto* list = dynamic_cast<wxListCtrl*>(d.FindWindow(ui::DlgLookup::IDC_LIST));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->HasFlag(wxLC_SINGLE_SEL));
    // The list opens sorted by name, whatever the order in the book.
    EXPECT_EQ(dialog.ListedRows(), (std::vector<ui::LookupRow>{
                                       {"Home", "123"}, {"Long", "1000"}, {"Office", "456"}, {"Short", "999"}}));
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);  // Home
    list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);  // Office

    // The SIM book arrives: its rows come first, a saved entry it also holds goes, the
    // chosen names stay chosen.
    SimRead({{"Home", "123"}, {"Anna", "777"}}, 10);

    EXPECT_EQ(dialog.ListedRows(), (std::vector<ui::LookupRow>{{"Anna", "777"},
                                                               {"Home", "123"},
                                                               {"Long", "1000"},
                                                               {"Office", "456"},
                                                               {"Short", "999"}}));
    // A click on a column header is built by hand and handled at once, so the new order can be
    // checked on the next line.
    wxListEvent click(wxEVT_LIST_COL_CLICK, ui::DlgLookup::IDC_LIST);
    click.m_col = 1;
    click.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(click);  // by number: shorter numbers first
    EXPECT_EQ(dialog.ListedRows(), (std::vector<ui::LookupRow>{{"Home", "123"},
                                                               {"Office", "456"},
                                                               {"Anna", "777"},
                                                               {"Short", "999"},
                                                               {"Long", "1000"}}));
    uitest::Screenshot(&d, "dlg_lookup");
    uitest::Click(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // The choice has now survived a refill and a new sort, and it is still available after the
  // dialog has closed.
  dialog.GetResult(&names, &numbers);
  EXPECT_EQ(names, "Home;Office");
  EXPECT_EQ(numbers, "123;456");
}

TEST_F(PhoneBookDialogs, LookupWithoutRowsOrChoice) {
  {
    // The inner block destroys the dialog before the check that the document no longer refers to
    // it.
    ui::DlgLookup dialog(nullptr, *doc_);
    uitest::RunModalWith(dialog, [](wxDialog& d) {
      EXPECT_FALSE(d.FindWindow(IDOK)->IsEnabled());
      uitest::Click(d, IDCANCEL);
    });
  }
  EXPECT_EQ(doc_->GetLookupDialog(), nullptr);
  Saved().Fill({{"Home", "123"}});
  // LookupPhoneBook builds its own dialog and returns only when that closes, so the click on OK
  // has to be queued beforehand.
  wxTheApp->CallAfter([] {
    uitest::Pump();
    wxDialog& d = *ui::OpenModalDialogs().back();
    auto* list = dynamic_cast<wxListCtrl*>(d.FindWindow(ui::DlgLookup::IDC_LIST));
    EXPECT_TRUE(list->HasFlag(wxLC_SINGLE_SEL));
    uitest::Click(d, IDOK);
  });
  std::string names = "x", numbers = "y";
  // OK without a chosen row still counts as accepted: the call returns true and clears both
  // strings.
  EXPECT_TRUE(ui::LookupPhoneBook(nullptr, *doc_, false, &names, &numbers));
  EXPECT_EQ(names, "");
  EXPECT_EQ(numbers, "");
}

TEST_F(PhoneBookDialogs, NewEntryFiltersTheNumberAndLimitsTheFields) {
  ui::DlgNewEntry dialog(nullptr);
  ASSERT_TRUE(dialog.IsOk());
  dialog.SetCaption("Edit Phone Book Entry");
  dialog.SetName("Anna");
  const int result = uitest::RunModalWith(dialog, [&](wxDialog& d) {
    EXPECT_EQ(d.GetTitle(), "Edit Phone Book Entry");
    wxTextCtrl* name = Edit(d, ui::DlgNewEntry::IDC_NAME);
    wxTextCtrl* number = Edit(d, ui::DlgNewEntry::IDC_NUMBER);
    EXPECT_FALSE(d.FindWindow(IDOK)->IsEnabled());  // no number yet
    // Each case gives the text and caret before typing, what is typed, and what must remain. In
    // the last one three permitted characters move the caret from 3 to 6.
    const struct {
      const char* before;
      long caret;
      const char* typed;
      const char* after;
      long caretAfter;
    } keys[] = {
        {"", 0, "+", "+", 1},
        {"+49", 3, "a", "+49", 3},
        {"+49", 1, " ", "+49", 1},   // a blank goes, the caret stays
        {"+49", 3, "+", "+49", 3},   // a plus sign only first
        {"+49", 3, "*#7", "+49*#7", 6},
    };
    for (const auto& k : keys) {
      // ChangeValue sends no text event, so the starting text is not filtered; WriteText then
      // inserts at the caret as typing would.
      number->ChangeValue(k.before);
      number->SetInsertionPoint(k.caret);
      number->WriteText(k.typed);
      // Lets pending events run before the text and the caret are checked.
      uitest::Pump();
      EXPECT_EQ(ui::FromWx(number->GetValue()), k.after) << k.before << " + " << k.typed;
      EXPECT_EQ(number->GetInsertionPoint(), k.caretAfter) << k.before << " + " << k.typed;
    }
    EXPECT_TRUE(d.FindWindow(IDOK)->IsEnabled());
    // 18 characters of two bytes each fit; the 19th is refused.
    name->ChangeValue("");
    // The limit counts encoded bytes: 18 letters take 36 bytes and a 19th would make 38. The
    // length checked below is in characters.
    for (int i = 0; i < 19; ++i) name->WriteText(ui::ToWx("\xc3\x84"));
    EXPECT_EQ(name->GetValue().length(), 18u);
    number->ChangeValue("");
    // The digits are written one by one, so only the 21st is refused and the first 20 stay.
    for (char digit : std::string("123456789012345678901")) number->WriteText(wxString(digit));
    EXPECT_EQ(number->GetValue().length(), 20u);
    name->ChangeValue("Anna");
    number->ChangeValue("+49*#7");
    uitest::Screenshot(&d, "dlg_new_entry");
    uitest::Click(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // The public fields receive the contents of the controls when the dialog is closed with OK.
  EXPECT_EQ(dialog.m_name, "Anna");
  EXPECT_EQ(dialog.m_number, "+49*#7");
}

}  // namespace
