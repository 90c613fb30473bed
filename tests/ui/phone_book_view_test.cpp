// The phone-book view: its window-free rules, and the view over the real document on the
// simulated card (the SIM book read through the DAL, its writes answered by the card),
// hosted in a plain frame whose host records the progress window and the frame's state.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/dal_data_mgr.h"
#include "document/phone_book.h"
#include "document/phone_book_file.h"
#include "document/phone_book_sim.h"
#include "tests/ui/card_doc_bench.h"
#include "tests/ui/gui_test_env.h"
#include "tests/ui/icon_list_check.h"
#include "tests/ui/main_frame_fixture.h"
#include "ui/command_ids.h"
#include "ui/edit_commands.h"
#include "ui/dlg_progress.h"
#include "ui/icon_list_label.h"
#include "ui/phone_book_view.h"
#include "ui/phone_book_view_logic.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Copies name and number in book order, index 0 first, so a comparison against it checks the order
// as well as the content.
Entries Contents(const CPhoneBook& book) {
  Entries out;
  for (int i = 0; i < book.GetCount(); ++i) out.emplace_back(book.GetAt(i)->GetName(), book.GetAt(i)->GetNumber());
  return out;
}

// Adds the entries in the order given, so in an empty book an entry's position in the list is also
// its book index. The results of Add are not looked at here.
void Fill(CPhoneBook& book, const Entries& entries) {
  for (const auto& [name, number] : entries) book.Add(CPhoneBookEntry(name, number));
}

// ---- window-free rules

TEST(PhoneBookViewLogic, ColumnsShareTheWidthAndNeverGetNarrowerThan36) {
  // w0 and w1 are the present widths and client is the room to share in their ratio. For 50 and
  // 100 in 200 the first column gets 200 * 50 / 150 = 66 and the second 133. A width below 36 is
  // raised without taking the pixels from the other column, so 10 and 290 in 300 end as 36 and
  // 290, wider than the room. Two zero widths have no ratio and come back as zeros instead of
  // being raised.
  struct Case {
    int w0, w1, client, fit0, fit1;
  } cases[] = {
      {72, 72, 300, 150, 150},
      {100, 300, 400, 100, 300},
      {50, 100, 200, 66, 133},  // truncated
      {72, 72, 40, 36, 36},     // 20 pixels each
      {10, 290, 300, 36, 290},
      {0, 0, 300, 0, 0},  // nothing to share
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::FitColumnWidths(c.w0, c.w1, c.client), std::make_pair(c.fit0, c.fit1))
        << c.w0 << "," << c.w1 << " in " << c.client;
}

TEST(PhoneBookViewLogic, EntriesCompareCaseInsensitiveAndNumbersAsText) {
  // a and c differ in case and in number, so their comparison by column 0 gives 0 only if the case
  // is ignored and the number plays no part.
  const CPhoneBookEntry a("anna", "1000"), b("Bob", "999"), c("ANNA", "5");
  EXPECT_LT(ui::CompareBookEntries(a, b, 0, true), 0);
  EXPECT_GT(ui::CompareBookEntries(a, b, 0, false), 0);
  EXPECT_EQ(ui::CompareBookEntries(a, c, 0, true), 0);
  // Column 1 compares character by character: '1' sorts before '9', whatever the numeric values
  // are.
  EXPECT_LT(ui::CompareBookEntries(a, b, 1, true), 0) << "1000 before 999";
  EXPECT_GT(ui::CompareBookEntries(a, b, 1, false), 0);
}

TEST(PhoneBookViewLogic, RowTextRemovalOrderAndCopies) {
  EXPECT_EQ(ui::SimBookRowText(12, 250, "SIM Phonebook"), "(12/250) SIM Phonebook");
  // Removing an entry shifts those behind it, so indices are handled from the highest down and the
  // ones still to come stay valid. The repeated 9 is dropped, otherwise a second entry would be
  // removed in its place.
  EXPECT_EQ(ui::RemovalOrder({2, 9, 5, 9}), (std::vector<int>{9, 5, 2}));

  CPhoneBookFile source, target;
  Fill(source, {{"A", "1"}, {"B", "2"}, {"C", "3"}});
  Fill(target, {{"B", "2"}});
  int duplicates = 0;
  // The indices are worked through in the order given: C is added, B is found in the target and
  // only runs the callback, A is added. The target therefore ends as B, C, A.
  const ui::CopyRun run = ui::CopyEntries(source, target, {2, 1, 0}, false, [&] { ++duplicates; });
  EXPECT_EQ(run.processed, 3);
  // The done list holds source indices and includes the duplicate, so a move may remove that entry
  // from the source too.
  EXPECT_EQ(run.done, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(duplicates, 1) << "B is there already and counts as done";
  EXPECT_EQ(Contents(target), (Entries{{"B", "2"}, {"C", "3"}, {"A", "1"}}));
}

TEST(PhoneBookViewLogic, WriteBatchWaitsForEachSlotAndKeepsTheRefused) {
  ui::SimWriteBatch batch;
  // A batch that expects nothing is complete, so a run that caused no write has nothing to wait
  // for.
  EXPECT_TRUE(batch.IsComplete());
  batch.Expect(4);
  batch.Expect(7);
  // The same slot may be written twice, and each write needs its own answer. After one answer for
  // 7 and one for 4, a second 7 is still outstanding, which is why the batch is not complete
  // further down.
  batch.Expect(7);
  EXPECT_FALSE(batch.Done(5, true)) << "not one of the batch's writes";
  EXPECT_TRUE(batch.Done(7, true));
  // A refusal is an answer too: it uses up the expected write and returns true, and the slot is
  // remembered for Refused().
  EXPECT_TRUE(batch.Done(4, false));
  EXPECT_FALSE(batch.IsComplete());
  EXPECT_TRUE(batch.Done(7, true));
  EXPECT_TRUE(batch.IsComplete());
  EXPECT_EQ(batch.Refused(), (std::vector<int>{4}));
}

// ---- the view on the simulated card

// A plain frame's services: the progress window disables the frame as the main frame's does.
class RecordingHost final : public ui::PhoneBookViewHost {
 public:
  explicit RecordingHost(wxFrame* frame) : frame_(frame) {}
  // The dialog gets the address of the progress pointer. No method of this class sets the pointer,
  // so the tests' check for null after closing relies on the dialog to reset it.
  void CreateProgress(int steps) override {
    ++progressOpened;
    progressSteps = steps;
    frame_->Enable(false);
    ui::DlgProgress::Open(&progress, steps, frame_);
  }
  // The count goes up even without a progress window, so tests can compare steps whether or not a
  // window is open.
  void StepProgress() override {
    ++stepped;
    if (progress) progress->Step();
  }
  // The frame is enabled again whether or not a progress window is still there, so a run can't end
  // with a locked frame.
  void CloseProgress() override {
    ++closed;
    if (progress) progress->Finish();
    frame_->Enable(true);
  }
  // Commands are only noted down, not carried out.
  void RunCommand(int commandId) override { commands.push_back(commandId); }

  CProgressUi* progress = nullptr;
  int progressOpened = 0, progressSteps = 0, stepped = 0, closed = 0;
  std::vector<int> commands;

 private:
  // Not owned; the frame must outlive each call to this host.
  wxFrame* frame_;
};

class PhoneBookViewOnCard : public uitest::CardDocBench {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body, but TearDown still runs. That is why TearDown
    // checks the frame pointer.
    ASSERT_TRUE(StartToReady());
    frame_window_ = new wxFrame(nullptr, wxID_ANY, "Phone Book", wxDefaultPosition, wxSize(640, 420));
    // The view gets a plain pointer to the host, so the host is made first and is released only
    // after TearDown has destroyed the frame and the view with it.
    host_ = std::make_unique<RecordingHost>(frame_window_);
    // The frame is the parent and deletes the view when it goes, so the view must not be deleted
    // here or held in a smart pointer.
    view_ = new ui::PhoneBookView(frame_window_, *gdoc_, host_.get());
    ASSERT_TRUE(view_->IsCreated());
    frame_window_->Show();
    view_->OnInitialUpdate();
    uitest::Pump();
  }
  void TearDown() override {
    // wxWidgets puts off deleting a top-level window until the event loop is idle. The Pump after
    // it lets that happen while the host and the document still exist.
    if (frame_window_) frame_window_->Destroy();
    frame_window_ = nullptr;
    uitest::Pump();
  }

  // The SIM book's size and entries read from the card, then the view refilled.
  void ReadSim() {
    // The two requests run one after the other, each waited for, as the entries are read after the
    // size is known. A failed assertion leaves only this helper; the test that called it goes on.
    gdoc_->RequestPhonebookMem();
    ASSERT_TRUE(RunUntil([&] { return gdoc_->GetPhonebookMemState() == SMS_REQ_DONE; }));
    gdoc_->RequestPhonebookEntries();
    ASSERT_TRUE(RunUntil([&] { return gdoc_->GetPhonebookEntriesState() == SMS_REQ_DONE; }));
    view_->FillList();
  }
  CPhoneBookSim& Sim() { return *gdoc_->SimPhoneBook(); }
  CPhoneBook& Saved() { return *gdoc_->FilePhoneBook(); }
  // Book 0 is the SIM book and book 1 the saved one, in the order of the rows in the book list.
  void ShowSaved() { view_->SelectBook(1); }
  // Reads the rows as displayed, top to bottom, so comparing the result also checks the sort
  // order.
  std::vector<std::string> Column(int column) {
    std::vector<std::string> out;
    for (int row = 0; row < view_->GetRowCount(); ++row) out.push_back(view_->RowText(row, column));
    return out;
  }
  void SelectAllRows() {
    for (int row = 0; row < view_->GetRowCount(); ++row) view_->SelectRow(row);
  }
  // Waits until the view has the card's answer to every write it waits for.
  bool SimWritesDone() {
    return RunUntil([&] { return !view_->IsWaitingForSim(); });
  }
  // Returns what the card has received on this port. Tests call ClearReceived first so that
  // earlier traffic can't satisfy a search.
  std::string Sent() { return card_->Received("qorww_CTRL0"); }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    // A recorded call reads "MessageBoxText <text> | ...". The prefix is 15 characters long, and
    // the text runs up to the first separator. The list covers the whole test so far, not just the
    // last action.
    for (const std::string& c : ui_.calls)
      if (c.rfind("MessageBoxText ", 0) == 0) out.push_back(c.substr(15, c.find(" | ") - 15));
    return out;
  }

  // Owned by wxWidgets and released through Destroy in TearDown.
  wxFrame* frame_window_ = nullptr;
  std::unique_ptr<RecordingHost> host_;
  ui::PhoneBookView* view_ = nullptr;
};

TEST_F(PhoneBookViewOnCard, SimBookShowsItsPlaceholderUntilReadThenItsEntriesAndCount) {
  // Before the size was read the SIM book only promises its entries.
  ASSERT_EQ(view_->GetRowCount(), 1);
  EXPECT_EQ(view_->RowText(0, 0), "Retrieving SIM phonebook...");
  // The placeholder is a real row that can be selected, but -1 says that no book entry stands
  // behind it. The commands below must go by the entry, not by the row selection.
  EXPECT_EQ(view_->GetRowEntry(0), -1);
  view_->SelectRow(0);
  view_->EntryList()->SetFocus();
  for (int command : std::vector<int>{ui::ID_EDIT_DELETE, ui::ID_EDIT_SELECT_ALL, ui::ID_PB_MODIFY, ui::ID_PB_COPY_TO})
    EXPECT_FALSE(view_->IsCommandEnabled(command)) << command;
  // The caller owns the returned menu, hence the unique_ptr even where null is expected.
  EXPECT_EQ(std::unique_ptr<wxMenu>(view_->MakeContextMenu(view_->EntryList())), nullptr);
  // Called directly, past the disabled command, to check that the method itself also stops when no
  // entry is selected.
  view_->DeleteSelected();
  EXPECT_EQ(host_->progressOpened, 0) << "nothing to delete from a book not read";

  ReadSim();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Anna", "Büro", "Smith, J"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"+491701234567", "+4930999", "0301234567"}));
  EXPECT_EQ(ui::IconLabelText(*view_->BookList(), 0), "(3/250) SIM Phonebook");
  EXPECT_EQ(ui::IconLabelText(*view_->BookList(), 1), "Saved Phonebook");
  uitest::Pump();  // the list lays its items out when idle
  uitest::ExpectIconLabelsWhole(*view_->BookList());
  std::unique_ptr<wxMenu> entries(view_->MakeContextMenu(view_->EntryList()));
  ASSERT_NE(entries, nullptr);
  EXPECT_EQ(entries->GetMenuItemCount(), 9u);
  EXPECT_NE(entries->FindItem(ui::ToWxCommandId(ui::ID_PB_MOVE_TO)), nullptr);
  std::unique_ptr<wxMenu> books(view_->MakeContextMenu(view_->BookList()));
  ASSERT_NE(books, nullptr);
  EXPECT_NE(books->FindItem(ui::ToWxCommandId(ui::ID_PB_ADD_NEW)), nullptr);
  // Only the two lists have a context menu; the frame is neither of them.
  EXPECT_EQ(std::unique_ptr<wxMenu>(view_->MakeContextMenu(frame_window_)), nullptr);
  uitest::Screenshot(frame_window_, "phone_book_sim");
}

TEST_F(PhoneBookViewOnCard, SortsEachColumnBothWaysAndARefillKeepsTheSelection) {
  // Book indices are bob 0, Anna 1 and carl 2; the view sorts its rows and leaves these indices as
  // they are.
  Fill(Saved(), {{"bob", "999"}, {"Anna", "1000"}, {"carl", "12"}});
  ShowSaved();
  EXPECT_EQ(view_->GetCurrentBook(), 1);
  EXPECT_EQ(gdoc_->GetPhoneBookShown(), 1);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Anna", "bob", "carl"}));
  // The view starts ascending by name, so a click on that same column turns the direction round.
  view_->OnColumnClick(0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"carl", "bob", "Anna"}));
  // A click on another column starts ascending again, although the name column was descending.
  view_->OnColumnClick(1);
  EXPECT_TRUE(view_->SortAscending());
  EXPECT_EQ(Column(1), (std::vector<std::string>{"1000", "12", "999"})) << "numbers sort as text";
  view_->OnColumnClick(1);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"999", "12", "1000"}));

  // "12" (book index 2) and "1000" (index 1) stay selected through a refill.
  view_->SelectRow(1);
  view_->SelectRow(2);
  view_->EntryList()->SetItemState(2, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
  // Dora gets index 3, and "5" sorts between "999" and "12" in descending order. The selected
  // entries thus move from rows 1 and 2 to rows 2 and 3, so a selection remembered by row would
  // land on the wrong entries.
  Saved().Add(CPhoneBookEntry("Dora", "5"));
  view_->FillList();
  EXPECT_EQ(ui::SelectedEntries(*view_), (std::vector<int>{2, 1}));
  const long focused = view_->EntryList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
  // The focus follows its entry as well: it was on row 2 with index 1 and must still be on index 1
  // after the refill.
  EXPECT_EQ(view_->GetRowEntry(static_cast<int>(focused)), 1);
  uitest::Screenshot(frame_window_, "phone_book_saved");
}

TEST_F(PhoneBookViewOnCard, ModifyRefusesADuplicateAndWritesTheSlotOtherwise) {
  ReadSim();
  std::pair<std::string, std::string> typed;
  std::string caption;
  // Stands in for the edit dialog: it returns the typed values as if OK had been pressed.
  view_->SetEntryEditor([&](wxWindow*, const std::string& c, std::string* name, std::string* number) {
    caption = c;
    *name = typed.first;
    *number = typed.second;
    return true;
  });
  view_->SelectRow(0);  // Anna, slot 1
  // Name and number both equal another SIM entry, which makes it a duplicate; Anna must stay as
  // she was.
  typed = {"Smith, J", "0301234567"};
  view_->OnModify();
  EXPECT_EQ(caption, "Edit Phone Book Entry");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Duplicate entry already exists.\n    Action ignored."}));
  EXPECT_EQ(Sim().GetAt(0)->GetName(), "Anna");

  card_->ClearReceived();
  typed = {"Anna B", "+491701234567"};
  view_->OnModify();
  EXPECT_EQ(Sim().GetAt(0)->GetName(), "Anna B");
  // The entry is changed in place and keeps its slot, so the card write goes to the slot it was
  // read from.
  EXPECT_EQ(Sim().GetAt(0)->GetSimIndex(), 1);
  // The write travels through the command queue, so the test waits for it. The comma after the
  // slot tells a write with content from a bare delete, and from slots 10 to 19.
  EXPECT_TRUE(RunUntil([&] { return Sent().find("+CPBW=1,") != std::string::npos; }, 10000)) << Sent();
  EXPECT_EQ(host_->progressOpened, 0) << "one write needs no progress window";
}

TEST_F(PhoneBookViewOnCard, DeleteAsksThenEmptiesTheSlotsHighestFirstAndClosesTheProgress) {
  ReadSim();
  SelectAllRows();
  // Only the first question gets this answer. The second OnDelete gets the default answer, which
  // lets the deletion go ahead.
  ui_.boxAnswers = {IDCANCEL};
  view_->OnDelete();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Are you sure you want to delete the 3 selected entries?"}));
  EXPECT_EQ(Sim().GetCount(), 3) << "cancelled";

  card_->ClearReceived();
  view_->OnDelete();
  EXPECT_EQ(host_->progressSteps, 3);
  // The entries leave the book at once, but the frame stays disabled until the card has answered
  // the deletes.
  EXPECT_FALSE(frame_window_->IsEnabled());
  EXPECT_EQ(Sim().GetCount(), 0);
  ASSERT_TRUE(SimWritesDone());
  EXPECT_TRUE(frame_window_->IsEnabled());
  EXPECT_EQ(host_->progress, nullptr);
  const std::string sent = Sent();
  const size_t five = sent.find("+CPBW=5"), two = sent.find("+CPBW=2"), one = sent.find("+CPBW=1");
  // Checking only the last slot is enough: npos is the largest size_t, so a missing 5 or 2 would
  // fail the order checks below.
  ASSERT_NE(one, std::string::npos) << sent;
  EXPECT_LT(five, two);
  EXPECT_LT(two, one);
  EXPECT_EQ(ui::IconLabelText(*view_->BookList(), 0), "(0/250) SIM Phonebook");
}

TEST_F(PhoneBookViewOnCard, MoveIntoAFullSimCopiesWhatFitsAndDeletesNothing) {
  ReadSim();
  // Three of five places are used. A and B fill slots four and five, and C meets a full book.
  Sim().SetCapacity(3, 5);  // room for two
  Fill(Saved(), {{"A", "1"}, {"B", "2"}, {"C", "3"}});
  ShowSaved();
  SelectAllRows();
  view_->OnMoveTo();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"The SIM Phonebook is full"}));
  EXPECT_EQ(host_->progressSteps, 3);
  ASSERT_TRUE(SimWritesDone());
  EXPECT_TRUE(frame_window_->IsEnabled());
  EXPECT_EQ(host_->progress, nullptr);
  // A and B now stand in both books. When the copy stops early, a move deletes nothing, not even
  // what was copied.
  EXPECT_EQ(Contents(Saved()), (Entries{{"A", "1"}, {"B", "2"}, {"C", "3"}}));
  EXPECT_EQ(Sim().GetCount(), 5);
  EXPECT_EQ(Sim().GetAt(3)->GetName(), "A");
  EXPECT_EQ(Sim().GetAt(4)->GetName(), "B");
}

TEST_F(PhoneBookViewOnCard, CopyOfAnEntryTheTargetHoldsAddsNothingAndCountsAsDone) {
  ReadSim();
  Fill(Saved(), {{"Anna", "+491701234567"}});
  ShowSaved();
  SelectAllRows();
  view_->OnMoveTo();
  EXPECT_TRUE(Boxes().empty());
  // The duplicate still counts as a step, so the progress reaches its end without a write.
  EXPECT_EQ(host_->stepped, 1);
  EXPECT_EQ(Sim().GetCount(), 3);
  EXPECT_TRUE(frame_window_->IsEnabled()) << "no write to wait for";
  EXPECT_EQ(host_->closed, 1);
  EXPECT_EQ(Saved().GetCount(), 0) << "moved: the SIM holds it";
}

TEST_F(PhoneBookViewOnCard, RefusedWriteDuringAMoveKeepsThatEntrySavedAndEnablesTheFrame) {
  ReadSim();
  Fill(Saved(), {{"A", "1"}, {"B", "2"}, {"C", "3"}});
  ShowSaved();
  SelectAllRows();
  // Faults are used up one per matching command, in order. This empty one lets the first write
  // through, so the next one strikes the second.
  card_->InjectFault("+CPBW", sim::Fault{});      // A is written
  card_->InjectFault("+CPBW", sim::Fault::Cme(13));  // B is refused (SIM failure)
  view_->OnMoveTo();
  EXPECT_EQ(Saved().GetCount(), 3) << "nothing leaves the saved book before the card answered";
  ASSERT_TRUE(SimWritesDone());
  EXPECT_TRUE(frame_window_->IsEnabled());
  EXPECT_EQ(host_->progress, nullptr);
  // A and C were confirmed and leave the saved book; B was refused and stays, so no entry is lost.
  EXPECT_EQ(Contents(Saved()), (Entries{{"B", "2"}}));
  EXPECT_EQ(Sim().FindByNameAndNumber("B", "2"), -1) << "the card does not hold it";
  EXPECT_GE(Sim().FindByNameAndNumber("A", "1"), 0);
  EXPECT_GE(Sim().FindByNameAndNumber("C", "3"), 0);
  // Three entries read from the card plus A and C.
  EXPECT_EQ(ui::IconLabelText(*view_->BookList(), 0), "(5/250) SIM Phonebook");
}

TEST_F(PhoneBookViewOnCard, DiscardedWritesCloseTheProgressAndKeepTheSavedEntries) {
  ReadSim();
  Fill(Saved(), {{"A", "1"}, {"B", "2"}});
  ShowSaved();
  SelectAllRows();
  view_->OnMoveTo();
  // Dropping the queue must end the wait at once: the checks follow without running the event
  // loop. No write was confirmed, so no saved entry may be deleted.
  CDalDataMgr::EmptyCommandQueues();
  EXPECT_FALSE(view_->IsWaitingForSim());
  EXPECT_TRUE(frame_window_->IsEnabled());
  EXPECT_EQ(host_->progress, nullptr);
  EXPECT_EQ(Saved().GetCount(), 2);
}

TEST_F(PhoneBookViewOnCard, KeptStateComesBackInANewViewAndColumnsFitTheList) {
  ShowSaved();
  frame_window_->SetClientSize(600, 400);
  view_->SetSize(frame_window_->GetClientSize());
  // Widths of 100 and 300 set a ratio of 1 to 3, which the next view has to bring back at its own
  // size.
  view_->EntryList()->SetColumnWidth(0, 100);
  view_->EntryList()->SetColumnWidth(1, 300);
  view_->Hide();  // the frame switches away
  EXPECT_TRUE(gdoc_->IsPhoneBookViewStateKept());
  EXPECT_EQ(gdoc_->GetPhoneBookColumnWidth(0), 100);
  EXPECT_EQ(gdoc_->GetPhoneBookColumnWidth(1), 300);

  auto* again = new ui::PhoneBookView(frame_window_, *gdoc_, host_.get());
  again->SetSize(frame_window_->GetClientSize());
  again->OnInitialUpdate();
  EXPECT_EQ(again->GetCurrentBook(), 1);
  const int w0 = again->EntryList()->GetColumnWidth(0), w1 = again->EntryList()->GetColumnWidth(1);
  // Each width is cut down to whole pixels, so three times the first may differ from the second by
  // a few. In 590 pixels the widths would be 147 and 442, and 3 * 147 is 441.
  EXPECT_NEAR(w1, 3 * w0, 3) << w0 << " " << w1;
  EXPECT_LE(w0 + w1, again->EntryList()->GetClientSize().x);

  // A kept width of 0 is not taken; the fitted widths never go below 36.
  gdoc_->KeepPhoneBookViewState(0, 50);
  auto* third = new ui::PhoneBookView(frame_window_, *gdoc_, host_.get());
  third->SetSize(wxSize(400, 200));
  third->OnInitialUpdate();
  // Equal widths show that the kept 50 was left aside together with the 0; taking either would
  // make the columns uneven.
  EXPECT_EQ(third->EntryList()->GetColumnWidth(0), third->EntryList()->GetColumnWidth(1));
  // Narrowed until each column would be about 20 pixels wide.
  const int listX = third->EntryList()->GetPosition().x;
  // Adds up what lies left of the list, 40 pixels for the list and what lies right of it, so that
  // the list itself ends about 40 wide.
  third->SetSize(wxSize(listX + 40 + (third->GetClientSize().x - third->EntryList()->GetRect().GetRight()), 200));
  third->LayoutControls();
  // Makes sure the list really is too narrow for two minimum columns, or the checks below would
  // prove nothing.
  ASSERT_LT(third->EntryList()->GetClientSize().x, 2 * ui::kMinFitColumn);
  EXPECT_EQ(third->EntryList()->GetColumnWidth(0), 36);
  EXPECT_EQ(third->EntryList()->GetColumnWidth(1), 36);
}

// ---- in the main frame

class PhoneBookViewInFrame : public uitest::MainFrameBench {};

TEST_F(PhoneBookViewInFrame, IsTheFramesPhoneBookAndIsHiddenNotDestroyed) {
  OpenFrame();
  frame_->Show();
  frame_->OnPhoneBook();
  auto* view = dynamic_cast<ui::PhoneBookView*>(frame_->ActiveViewWindow());
  ASSERT_NE(view, nullptr);
  // The frame hands out the view as its interface type, so the window is cast to that type before
  // the pointers are compared.
  EXPECT_EQ(frame_->PhoneBookView(), static_cast<CPhoneBookViewUi*>(view));
  EXPECT_FALSE(frame_->IsFixedSize());
  EXPECT_EQ(frame_->GetTitle(), "Kallivo - Phone Book - SIM Phonebook");
  // The title names the book as its row reads, with the SIM book's count once it is read.
  ui::SetIconLabel(*view->BookList(), 0, "(2/250) SIM Phonebook", 0);
  // Changing the row's label alone does not touch the title, so the update is asked for here;
  // SelectBook below refreshes the title by itself.
  frame_->UpdateTitle();
  EXPECT_EQ(frame_->GetTitle(), "Kallivo - Phone Book - (2/250) SIM Phonebook");
  view->SelectBook(1);
  EXPECT_EQ(frame_->GetTitle(), "Kallivo - Phone Book - Saved Phonebook");

  // Switching to another view hides this one, and that is when its state is stored in the
  // document.
  frame_->OnStatus();
  EXPECT_TRUE(doc_->IsPhoneBookViewStateKept());
  frame_->OnPhoneBook();
  EXPECT_EQ(frame_->ActiveViewWindow(), view) << "the same window, shown again";
  EXPECT_EQ(view->GetCurrentBook(), 1);
  uitest::Screenshot(frame_, "main_frame_phone_book_saved");
}

}  // namespace
