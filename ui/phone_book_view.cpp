/*
 * Shows one of two phone books as a sorted list and carries out the edits made there. Each row
 * stores its entry's book index as item data, which links sorted rows back to the book;
 * currentBook_ is the book chosen and bookShown_ the one whose entries are really in the list, -1
 * while there are none. Commands pass through IsCommandEnabled, change the books and end in
 * UpdateAllViews, which refills the list. Deletions from the SIM book and copies into it also
 * leave a Batch behind, which OnSimWriteDone settles slot by slot until FinishBatch cleans up and
 * closes the progress window.
 */
#include "ui/phone_book_view.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include <algorithm>

#include "common/res_util.h"
#include "common/debug_trace.h"
#include "document/gui_doc.h"
#include "document/phone_book.h"
#include "document/phone_book_sim.h"
#include "ui/command_ids.h"
#include "ui/dialog_builder.h"
#include "ui/dialog_template.h"
#include "ui/dlg_new_entry.h"
#include "ui/edit_commands.h"
#include "ui/icon_list_label.h"
#include "ui/main_frame_layout.h"
#include "ui/menu_builder.h"
#include "ui/modal_loop.h"
#include "ui/res_format.h"
#include "ui/status_view_pictures.h"
#include "ui/window_fit.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kColumnTitles = 32798;     // Phone Number;Name;
constexpr uint32_t kBookNames = 32856;        // SIM Phonebook;Saved Phonebook;Phonebook
constexpr uint32_t kIdsEditEntry = 32810;     // Edit Phone Book Entry
constexpr uint32_t kIdsRetrieving = 32811;    // Retrieving SIM phonebook...
constexpr uint32_t kIdsSimNotReady = 32830;   // SIM card not ready. Please wait.
constexpr uint32_t kIdsDeleteOne = 32848;     // Are you sure you want to delete the selected entry?
constexpr uint32_t kIdsDeleteMany = 32849;    // ... the %1 selected entries?
constexpr uint32_t kIdsSimFull = 32910;       // The SIM Phonebook is full
constexpr uint32_t kIdsDuplicate = 32924;     // Duplicate entry already exists.
constexpr uint32_t kContextMenu = 130;
constexpr size_t kEntriesSubmenu = 1;  // "phonebookview"
constexpr size_t kBooksSubmenu = 3;    // "PhoneBookViewCategory"
constexpr int kInitialColumnWidth = 72;
constexpr int kIconSize = 32;
// The Edit-menu range the view answers while its entry list has the focus.
constexpr int kFirstEditCommand = 57632;
constexpr int kLastEditCommand = 57644;

constexpr long kSelectedFocused = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;

}  // namespace

// One multi-step SIM operation: the writes it waits for and, for a move into the SIM
// book, the saved entries that leave the saved book once the card has taken them.
struct PhoneBookView::Batch {
  // Answers are matched by SIM slot number, not by book index.
  SimWriteBatch writes;
  // The writes add entries: a refused one is dropped from the SIM book in memory.
  bool adds = false;
  // Copies rather than indices, because the saved book can change before the last answer arrives.
  std::vector<CPhoneBookEntry> moved;
};

// When the form or one of its lists is missing, created_ stays false and OnInitialUpdate, FillList
// and SelectBook do nothing. A null host is replaced by ownHost_, so host_ can be used without a
// check.
PhoneBookView::PhoneBookView(wxWindow* parent, CGuiDoc& doc, PhoneBookViewHost* host)
    : doc_(doc), host_(host ? host : &ownHost_) {
  DlgTemplate form;
  std::string error;
  if (!LoadDialogTemplate(kFormId, &form, &error) || !CreatePanelFromTemplate(this, parent, form)) {
    DebugTrace("PhoneBookView: %s\n", error.c_str());
    return;
  }
  Hide();
  // The cast gives null for a missing control and for one of another class, and both count as a
  // failed creation.
  books_ = dynamic_cast<wxListCtrl*>(FindWindow(IDC_BOOK_LIST));
  entries_ = dynamic_cast<wxListCtrl*>(FindWindow(IDC_ENTRY_LIST));
  created_ = books_ && entries_;
  if (!created_) {
    DebugTrace("PhoneBookView: form %d lacks a list\n", kFormId);
    return;
  }
  books_->SetSingleStyle(wxLC_SINGLE_SEL);
  books_->Bind(wxEVT_LIST_ITEM_SELECTED, &PhoneBookView::OnBookChanged, this);
  entries_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnModify(); });
  entries_->Bind(wxEVT_LIST_COL_CLICK, &PhoneBookView::OnHeaderClick, this);
  entries_->Bind(wxEVT_KEY_DOWN, &PhoneBookView::OnEntryKey, this);
  Bind(wxEVT_CONTEXT_MENU, &PhoneBookView::OnContextMenu, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    LayoutControls();
  });
  Bind(wxEVT_SHOW, &PhoneBookView::OnShow, this);
}

// The SIM book holds a plain pointer to this view as its listener, so it has to be withdrawn here.
// This reads the document, which must therefore outlive the view.
PhoneBookView::~PhoneBookView() { StopListening(); }

void PhoneBookView::AdoptHost(std::unique_ptr<PhoneBookViewHost> host) {
  adoptedHost_ = std::move(host);
  // The assignment above destroys a host adopted earlier, so host_ must be set again before
  // anything uses it. Adopting null returns to the built-in defaults.
  host_ = adoptedHost_ ? adoptedHost_.get() : &ownHost_;
}

// ---- set-up and state

void PhoneBookView::OnInitialUpdate() {
  if (!created_ || !host_->IsActiveView(this)) return;
  host_->SetFixedSize(false);
  // A repeated call just fits the controls again; columns, images and book rows are inserted once.
  if (initialised_) {
    LayoutControls();
    return;
  }
  Hide();
  // The title string lists the number first, while the list shows the name first, hence item 1 for
  // column 0 and item 0 for column 1.
  entries_->InsertColumn(0, ToWx(StringListItem(kColumnTitles, 1)), wxLIST_FORMAT_LEFT, kInitialColumnWidth);
  entries_->InsertColumn(1, ToWx(StringListItem(kColumnTitles, 0)), wxLIST_FORMAT_LEFT, kInitialColumnWidth);

  auto* images = new wxImageList();
  LoadPictureStrip(*images, kBooksBitmap, kIconSize, kIconSize);
  // AssignImageList passes ownership to the list control, so the images are not deleted here.
  books_->AssignImageList(images, wxIMAGE_LIST_NORMAL);
  InsertIconLabel(*books_, 0, StringListItem(kBookNames, 0), 0);
  InsertIconLabel(*books_, 1, StringListItem(kBookNames, 1), 1);

  sortColumn_ = 0;
  ascending_ = true;
  // This comes before FillList because it may change currentBook_, and before LayoutControls so
  // that the kept widths are fitted to the present window.
  RestoreViewState();
  FillList();
  LayoutControls();
  // Set after the set-up, so that hiding the view earlier does not make OnActivateView store the
  // initial column widths over the kept ones.
  initialised_ = 1;
  Show();
}

void PhoneBookView::RestoreViewState() {
  if (!doc_.IsPhoneBookViewStateKept()) return;
  const int kept = doc_.GetPhoneBookShown();
  // Any other kept value leaves the current choice alone, as the book number must stay 0 or 1.
  if (kept == 0 || kept == 1) currentBook_ = kept;
  const int w0 = doc_.GetPhoneBookColumnWidth(0);
  const int w1 = doc_.GetPhoneBookColumnWidth(1);
  // The widths are taken as a pair: if either is below 1, both columns keep their present width.
  if (w0 >= 1 && w1 >= 1) {
    entries_->SetColumnWidth(0, w0);
    entries_->SetColumnWidth(1, w1);
  }
}

void PhoneBookView::OnActivateView(bool activate) {
  if (activate || !initialised_) return;
  doc_.KeepPhoneBookViewState(entries_->GetColumnWidth(0), entries_->GetColumnWidth(1));
}

void PhoneBookView::OnShow(wxShowEvent& event) {
  event.Skip();
  if (event.GetEventObject() == this) OnActivateView(event.IsShown());
}

// ---- the lists

CPhoneBook* PhoneBookView::Book(int book) const { return DocPhoneBook(doc_, book); }

bool PhoneBookView::IsSimBookRead() const { return doc_.GetPhonebookEntriesState() == SMS_REQ_DONE; }

bool PhoneBookView::SimShownAndNotRead() const { return currentBook_ == 0 && !IsSimBookRead(); }

std::string PhoneBookView::BookText() const { return books_ ? IconLabelText(*books_, currentBook_) : std::string(); }

// Rebuilds the rows from the book, or shows a single message row while the SIM book is chosen but
// not read. With the saved book chosen, an unread SIM book is still requested, but the saved
// entries are listed straight away.
void PhoneBookView::FillList() {
  if (!created_ || (currentBook_ != 0 && currentBook_ != 1)) return;
  CPhoneBook* book = Book(currentBook_);
  if (book == nullptr) return;
  if (!IsSimBookRead()) {
    if (doc_.GetPhonebookEntriesState() == SMS_REQ_NONE) doc_.RequestPhonebookEntries();
    if (currentBook_ == 0) {
      entries_->DeleteAllItems();
      // The state is read again after the request above, which may have changed it.
      const bool notReady = doc_.GetPhonebookEntriesState() == SMS_REQ_NEEDED;
      const long row = entries_->InsertItem(0, ToWx(LoadResString(notReady ? kIdsSimNotReady : kIdsRetrieving)));
      // Item data -1 marks a row without an entry; GetRowEntry passes it on to the callers.
      entries_->SetItemData(row, -1);
      // With no book shown, SortEntries leaves the message row alone, and the next fill has no
      // selection to carry over.
      bookShown_ = -1;
      return;
    }
  }
  // The selection and the focus survive a refill of the same book, by book index.
  std::vector<int> selected;
  int focused = -1;
  if (bookShown_ == currentBook_) {
    for (long row = 0; row < entries_->GetItemCount(); ++row) {
      // Sorting moves rows, so the row number does not identify the entry; the item data does.
      const int index = static_cast<int>(entries_->GetItemData(row));
      if (entries_->GetItemState(row, wxLIST_STATE_SELECTED)) selected.push_back(index);
      if (entries_->GetItemState(row, wxLIST_STATE_FOCUSED)) focused = index;
    }
  }
  // No return may be added between here and Thaw, or the list would stay frozen.
  entries_->Freeze();
  entries_->DeleteAllItems();
  // A selection event raised by this call finds the row equal to currentBook_ in OnBookChanged and
  // is ignored there.
  books_->SetItemState(currentBook_, kSelectedFocused, kSelectedFocused);
  for (int i = 0; i < book->GetCount(); ++i) {
    const CPhoneBookEntry* entry = book->GetAt(i);
    const long row = entries_->InsertItem(i, ToWx(entry->GetName()));
    entries_->SetItem(row, 1, ToWx(entry->GetNumber()));
    entries_->SetItemData(row, i);
    long state = 0;
    if (std::find(selected.begin(), selected.end(), i) != selected.end()) state |= wxLIST_STATE_SELECTED;
    if (i == focused) state |= wxLIST_STATE_FOCUSED;
    if (state) entries_->SetItemState(row, state, state);
  }
  // Must be set before SortEntries, which returns at once unless bookShown_ equals currentBook_.
  bookShown_ = currentBook_;
  SortEntries();
  entries_->Thaw();
  UpdateCaption();
}

void PhoneBookView::UpdateCaption() {
  if (!created_) return;
  if (IsSimBookRead() && books_->GetItemCount() > 0)
    if (const CPhoneBookSim* sim = doc_.SimPhoneBook())
      SetIconLabel(*books_, 0, SimBookRowText(sim->GetCount(), sim->GetCapacity(), StringListItem(kBookNames, 0)), 0);
  if (host_->IsActiveView(this)) host_->UpdateTitle();
}

void PhoneBookView::LayoutControls() {
  if (!books_ || !entries_) return;
  // The lists are fitted first because FitColumns divides the entry list's client width, which
  // this step can change.
  FitChildHeight(this, books_);
  FitChildToParent(this, entries_);
  FitColumns();
}

void PhoneBookView::FitColumns() {
  if (!entries_ || entries_->GetColumnCount() < 2) return;
  const auto [w0, w1] = FitColumnWidths(entries_->GetColumnWidth(0), entries_->GetColumnWidth(1),
                                        entries_->GetClientSize().x);
  entries_->SetColumnWidth(0, w0);
  entries_->SetColumnWidth(1, w1);
}

void PhoneBookView::OnBookChanged(wxListEvent& event) {
  const int row = static_cast<int>(event.GetIndex());
  // Ends the event that FillList's own selecting of the book row can cause; without it the fill
  // would start again.
  if (row == currentBook_ || (row != 0 && row != 1)) return;
  currentBook_ = row;
  // The document is told at once, so RestoreViewState in a later view can open the same book.
  doc_.SetPhoneBookShown(row);
  FillList();
}

void PhoneBookView::SelectBook(int book) {
  if (!created_ || (book != 0 && book != 1)) return;
  books_->SetItemState(book, kSelectedFocused, kSelectedFocused);
  // If selecting the row has raised its event, OnBookChanged has already switched and filled the
  // list, and this return avoids a second fill. Otherwise the lines below do the same work.
  if (book == currentBook_) return;
  currentBook_ = book;
  doc_.SetPhoneBookShown(book);
  FillList();
}

// ---- sorting

namespace {

struct SortContext {
  const CPhoneBook* book;
  int column;
  bool ascending;
};

// SortItems passes the item data of two rows, here book indices, and not their row numbers. An
// index without an entry compares as equal.
int wxCALLBACK CompareRows(wxIntPtr item1, wxIntPtr item2, wxIntPtr data) {
  const auto* c = reinterpret_cast<const SortContext*>(data);
  const CPhoneBookEntry* a = c->book->GetAt(static_cast<int>(item1));
  const CPhoneBookEntry* b = c->book->GetAt(static_cast<int>(item2));
  if (a == nullptr || b == nullptr) return 0;
  return CompareBookEntries(*a, *b, c->column, c->ascending);
}

}  // namespace

void PhoneBookView::SortEntries() {
  const CPhoneBook* book = Book(currentBook_);
  // Indices in the list belong to bookShown_; looking them up in another book would compare the
  // wrong entries.
  if (book == nullptr || bookShown_ != currentBook_) return;
  // The list's sort drops the selection and the focus: they go back to the same entries.
  std::vector<long> selected;
  long focused = -1;
  for (long row = 0; row < entries_->GetItemCount(); ++row) {
    if (entries_->GetItemState(row, wxLIST_STATE_SELECTED)) selected.push_back(static_cast<long>(entries_->GetItemData(row)));
    if (entries_->GetItemState(row, wxLIST_STATE_FOCUSED)) focused = static_cast<long>(entries_->GetItemData(row));
  }
  // The context can live on the stack because SortItems finishes before it returns.
  SortContext context{book, sortColumn_, ascending_};
  entries_->SortItems(CompareRows, reinterpret_cast<wxIntPtr>(&context));
  for (long row = 0; row < entries_->GetItemCount(); ++row) {
    const long index = static_cast<long>(entries_->GetItemData(row));
    long state = 0;
    if (std::find(selected.begin(), selected.end(), index) != selected.end()) state |= wxLIST_STATE_SELECTED;
    if (index == focused) state |= wxLIST_STATE_FOCUSED;
    if (state) entries_->SetItemState(row, state, state);
  }
}

// A first click on column 1 sorts it ascending, a second click descending; going back to column 0
// starts ascending again.
void PhoneBookView::OnColumnClick(int column) {
  if (column == sortColumn_) {
    ascending_ = !ascending_;
  } else {
    sortColumn_ = column;
    ascending_ = true;
  }
  SortEntries();
}

void PhoneBookView::OnHeaderClick(wxListEvent& event) { OnColumnClick(event.GetColumn()); }

// ---- rows and selection

int PhoneBookView::GetSelectedCount() const { return initialised_ ? entries_->GetSelectedItemCount() : 0; }

// Gives row numbers from top to bottom, not book indices; GetRowEntry translates them.
std::vector<int> PhoneBookView::SelectedRows() const {
  std::vector<int> rows;
  if (!entries_) return rows;
  for (long row = entries_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
       row = entries_->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    rows.push_back(static_cast<int>(row));
  return rows;
}

bool PhoneBookView::IsPhoneBookViewActive() { return host_->IsActiveView(this); }

int PhoneBookView::GetRowCount() { return entries_ ? entries_->GetItemCount() : 0; }

int PhoneBookView::GetRowEntry(int row) {
  if (!entries_ || row < 0 || row >= entries_->GetItemCount()) return -1;
  return static_cast<int>(entries_->GetItemData(row));
}

bool PhoneBookView::IsRowSelected(int row) {
  return entries_ && row >= 0 && row < entries_->GetItemCount() && entries_->GetItemState(row, wxLIST_STATE_SELECTED);
}

void PhoneBookView::DeselectAllRows() {
  // The selected rows are collected before the first one changes, so clearing them does not
  // disturb the search.
  for (int row : SelectedRows()) entries_->SetItemState(row, 0, wxLIST_STATE_SELECTED);
}

void PhoneBookView::SelectRow(int row) {
  if (!entries_ || row < 0 || row >= entries_->GetItemCount()) return;
  entries_->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  entries_->EnsureVisible(row);
}

void PhoneBookView::SelectAll() {
  for (long row = 0; row < entries_->GetItemCount(); ++row)
    entries_->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

std::string PhoneBookView::RowText(int row, int column) const {
  if (!entries_ || row < 0 || row >= entries_->GetItemCount()) return {};
  return FromWx(entries_->GetItemText(row, column));
}

void PhoneBookView::UpdateAllViews() {
  if (!host_->UpdateAllViews()) FillList();
}

// ---- commands

bool PhoneBookView::EntryListHasFocus() const { return entries_ && wxWindow::FindFocus() == entries_; }

bool PhoneBookView::HandlesCommand(int commandId) const {
  switch (commandId) {
    case ID_EDIT_DELETE:
    case ID_PB_MODIFY:
    case ID_PB_COPY_TO:
    case ID_PB_MOVE_TO:
      return true;
    default:
      // The whole range is claimed, even commands IsCommandEnabled refuses, so that
      // ShowContextMenu does not pass them on to the host.
      return commandId >= kFirstEditCommand && commandId <= kLastEditCommand;
  }
}

// Modify, copy and move depend on the selection alone, wherever the focus is; the remaining
// commands also need the focus in the entry list.
bool PhoneBookView::IsCommandEnabled(int commandId) const {
  if (!initialised_) return false;
  switch (commandId) {
    case ID_PB_MODIFY:
      return !SimShownAndNotRead() && GetSelectedCount() == 1;
    case ID_PB_COPY_TO:
    case ID_PB_MOVE_TO:
      return !SimShownAndNotRead() && GetSelectedCount() > 0;
    default:
      break;
  }
  // The Edit range, Delete with it: only while the entry list has the focus.
  if (!EntryListHasFocus() || SimShownAndNotRead()) return false;
  if (commandId == ID_EDIT_DELETE) return GetSelectedCount() > 0;
  if (commandId == ID_EDIT_SELECT_ALL) return entries_->GetItemCount() > 0;
  return false;
}

void PhoneBookView::OnCommand(int commandId) {
  // The key handler comes here without asking first, so this check is what stops Delete on an
  // empty selection.
  if (!IsCommandEnabled(commandId)) return;
  switch (commandId) {
    case ID_EDIT_DELETE: OnDelete(); break;
    case ID_EDIT_SELECT_ALL: SelectAll(); break;
    case ID_PB_MODIFY: OnModify(); break;
    case ID_PB_COPY_TO: OnCopyTo(); break;
    case ID_PB_MOVE_TO: OnMoveTo(); break;
    default: break;
  }
}

// The Delete key and Ctrl+A in the entry list.
void PhoneBookView::OnEntryKey(wxKeyEvent& key) {
  // Delete with Shift, Ctrl or Alt does not match and goes on to the list through Skip. A matching
  // key is consumed even when its command is disabled.
  if (key.GetKeyCode() == WXK_DELETE && key.GetModifiers() == wxMOD_NONE) {
    OnCommand(ID_EDIT_DELETE);
    return;
  }
  if (key.GetKeyCode() == 'A' && key.GetModifiers() == wxMOD_CONTROL) {
    OnCommand(ID_EDIT_SELECT_ALL);
    return;
  }
  key.Skip();
}

void PhoneBookView::OnModify() {
  // Activating a row calls this directly, bypassing IsCommandEnabled, so the conditions are tested
  // again.
  if (GetSelectedCount() != 1 || SimShownAndNotRead()) return;
  // While the list shows no book, bookShown_ is -1 and this gives null, which ends the command
  // below.
  CPhoneBook* book = Book(bookShown_);
  const std::vector<int> rows = SelectedRows();
  if (book == nullptr || rows.empty()) return;
  const int index = GetRowEntry(rows.front());
  const CPhoneBookEntry* entry = book->GetAt(index);
  if (entry == nullptr) return;
  // The editor works on copies, so Cancel leaves the entry untouched.
  std::string name = entry->GetName();
  std::string number = entry->GetNumber();
  const std::string caption = LoadResString(kIdsEditEntry);
  const bool ok = editor_ ? editor_(this, caption, &name, &number) : EditPhoneBookEntry(this, caption, &name, &number);
  if (!ok) return;
  // The book may have changed while the dialog was open.
  entry = book->GetAt(index);
  if (entry == nullptr) return;
  const int found = book->FindByNameAndNumber(name, number);
  // Finding the edited entry itself is no duplicate: OK without a change passes, while a match at
  // another index is refused.
  if (found >= 0 && found != index) {
    doc_.Ui().MessageBoxText(LoadResString(kIdsDuplicate), "", MB_OKCANCEL);
    return;
  }
  // Starting from a copy keeps whatever the entry holds besides its name and number.
  CPhoneBookEntry changed(*entry);
  changed.SetName(name);
  changed.SetNumber(number);
  book->SetAt(index, changed);
  UpdateAllViews();
}

void PhoneBookView::OnDelete() {
  if (ConfirmDelete()) DeleteSelected();
}

bool PhoneBookView::ConfirmDelete() {
  const int n = GetSelectedCount();
  const std::string text =
      n == 1 ? LoadResString(kIdsDeleteOne) : FillPlaceholders(LoadResString(kIdsDeleteMany), {std::to_string(n)});
  return doc_.Ui().MessageBoxText(text, "", MB_ICONEXCLAMATION | MB_OKCANCEL) == IDOK;
}

// Asks nothing itself, so OnMoveTo can use it after a copy; the question belongs to OnDelete.
void PhoneBookView::DeleteSelected() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || SimShownAndNotRead()) return;
  CPhoneBook* book = Book(currentBook_);
  if (book == nullptr || bookShown_ != currentBook_) return;
  std::vector<int> indices;
  for (int row : rows) {
    const int index = GetRowEntry(row);
    if (index >= 0) indices.push_back(index);
    // FillList restores the selection by book index. Left selected, index 2 would after the
    // removal mark whichever entry has taken that place.
    entries_->SetItemState(row, 0, wxLIST_STATE_SELECTED);
  }
  // The indices were all read before the first removal, so their order matters: if removing entry
  // 2 moves the later ones down, index 5 then means the former entry 6.
  const std::vector<int> order = RemovalOrder(indices);
  if (currentBook_ == 0) {
    auto batch = std::make_unique<Batch>();
    host_->CreateProgress(static_cast<int>(order.size()));
    for (int index : order) {
      // The slot must be read while the entry still exists, as the card's answer names just the
      // slot.
      if (const CPhoneBookEntry* entry = book->GetAt(index)) batch->writes.Expect(entry->GetSimIndex());
      book->RemoveAt(index);
    }
    WaitFor(std::move(batch));
  } else {
    for (int index : order) book->RemoveAt(index);
  }
  UpdateAllViews();
}

int PhoneBookView::CopyOrMove(bool move) {
  const std::vector<int> rows = SelectedRows();
  CPhoneBook* source = Book(currentBook_);
  // The books are numbered 0 and 1, so 1 minus the current one is the other.
  CPhoneBook* target = Book(1 - currentBook_);
  if (rows.empty() || source == nullptr || target == nullptr || bookShown_ != currentBook_) return 0;
  std::vector<int> entries;
  for (int row : rows) entries.push_back(GetRowEntry(row));
  const bool toSim = currentBook_ == 1;
  if (toSim) host_->CreateProgress(static_cast<int>(rows.size()));
  // Fewer processed than selected means the run ended early: with 10 rows and 7 processed,
  // ReportFull steps the progress for the other 3.
  const CopyRun run = CopyEntries(*source, *target, entries, toSim, [this] { host_->StepProgress(); });
  const int selected = static_cast<int>(rows.size());
  if (run.processed < selected) ReportFull(selected - run.processed);
  if (toSim) {
    auto batch = std::make_unique<Batch>();
    batch->adds = true;
    for (int slot : run.slotsWritten) batch->writes.Expect(slot);
    // A move takes the entries out of the saved book only when every row was done, and
    // then only those the card has taken (FinishBatch).
    if (move && run.processed == selected)
      for (int index : run.done)
        if (const CPhoneBookEntry* entry = source->GetAt(index)) batch->moved.push_back(*entry);
    // This is needed even when no slot was written: the empty batch completes at once, and
    // FinishBatch then closes the progress window opened above unless another batch still waits.
    WaitFor(std::move(batch));
  }
  return run.processed;
}

void PhoneBookView::ReportFull(int notProcessed) {
  doc_.Ui().MessageBoxText(LoadResString(kIdsSimFull), "", MB_OK);
  // The progress window was opened with one step per selected row, so rows given up still have to
  // be counted.
  for (int i = 0; i < notProcessed; ++i) host_->StepProgress();
}

void PhoneBookView::OnCopyTo() {
  CopyOrMove(false);
  UpdateAllViews();
}

void PhoneBookView::OnMoveTo() {
  const int selected = GetSelectedCount();
  const int processed = CopyOrMove(true);
  // Out of the SIM book: the saved book holds the copies already, the SIM entries go.
  if (currentBook_ == 0 && selected > 0 && processed == selected) DeleteSelected();
  UpdateAllViews();
}

// ---- the SIM writes of multi-step operations

void PhoneBookView::WaitFor(std::unique_ptr<Batch> batch) {
  // The reference outlives the move because the Batch itself stays on the heap; just its owner
  // changes.
  Batch& b = *batch;
  batches_.push_back(std::move(batch));
  // The batch has to be in batches_ by now, since FinishBatch removes and destroys it there.
  if (b.writes.IsComplete()) {
    FinishBatch(b);
    return;
  }
  CPhoneBookSim* sim = doc_.SimPhoneBook();
  // One registration serves all waiting batches and is repeated when the document has a different
  // SIM book object.
  if (sim && listenedBook_ != sim) {
    sim->SetWriteListener(this);
    listenedBook_ = sim;
  }
}

// One answer settles one batch. If two batches wait for the same slot, the older takes the first
// answer, because batches_ is in order of creation.
void PhoneBookView::OnSimWriteDone(int simIndex, bool written) {
  for (auto& batch : batches_) {
    if (!batch->writes.Done(simIndex, written)) continue;
    // FinishBatch erases from batches_, which invalidates this loop's iterators, so the return
    // below must follow directly.
    if (batch->writes.IsComplete()) FinishBatch(*batch);
    return;
  }
}

void PhoneBookView::FinishBatch(Batch& batch) {
  CPhoneBookSim* sim = doc_.SimPhoneBook();
  // Refused slots are forgotten before the moved entries are looked up; otherwise FindEntry could
  // still find a refused entry and it would be removed from the saved book as well.
  if (sim && batch.adds)
    for (int slot : batch.writes.Refused()) sim->ForgetSlot(slot);
  CPhoneBook* saved = doc_.FilePhoneBook();
  if (sim && saved) {
    for (const CPhoneBookEntry& entry : batch.moved) {
      if (sim->FindEntry(entry) < 0) continue;  // the card did not take it: it stays saved
      // The position is searched afresh, as other edits or earlier rounds of this loop may have
      // shifted it.
      const int index = saved->FindEntry(entry);
      if (index >= 0) saved->RemoveAt(index);
    }
  }
  // This destroys the batch, so the parameter must not be used below this line.
  std::erase_if(batches_, [&batch](const std::unique_ptr<Batch>& b) { return b.get() == &batch; });
  // Overlapping operations share one progress window, which stays open until the last of them is
  // finished.
  if (batches_.empty()) {
    StopListening();
    host_->CloseProgress();
  }
  UpdateAllViews();
}

void PhoneBookView::StopListening() {
  // The stored pointer is compared with the document's present book before it is followed, since
  // the earlier book may be gone. The listener test leaves another view's registration in place.
  if (listenedBook_ && listenedBook_ == doc_.SimPhoneBook() && listenedBook_->WriteListener() == this)
    listenedBook_->SetWriteListener(nullptr);
  listenedBook_ = nullptr;
}

// ---- context menu

wxMenu* PhoneBookView::MakeContextMenu(wxWindow* window) const {
  if (window == nullptr) return nullptr;
  if (window == entries_) return SimShownAndNotRead() ? nullptr : LoadPopupMenu(kContextMenu, kEntriesSubmenu);
  if (window == books_) return LoadPopupMenu(kContextMenu, kBooksSubmenu);
  return nullptr;
}

void PhoneBookView::OnContextMenu(wxContextMenuEvent& event) {
  ShowContextMenu(dynamic_cast<wxWindow*>(event.GetEventObject()), event.GetPosition());
}

void PhoneBookView::ShowContextMenu(wxWindow* window, const wxPoint& screenPoint) {
  host_->ActivateFrame();
  std::unique_ptr<wxMenu> menu(MakeContextMenu(window));
  if (!menu) return;
  // Delete and Select All are enabled just while the entry list has the focus, so without this
  // they would do nothing when chosen from the menu.
  if (window == entries_) entries_->SetFocus();
  // The default position means the event carried no point, as with the keyboard; it is passed on
  // unconverted so that wxWidgets picks the place.
  const wxPoint at = screenPoint == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(screenPoint);
  int chosen = wxID_NONE;
  {
    // The scope ends with the menu, before the chosen command runs and perhaps opens a dialog of
    // its own.
    ModalLoopScope scope;
    chosen = GetPopupMenuSelectionFromUser(*menu, at);
  }
  if (chosen == wxID_NONE) return;
  const int command = FromWxCommandId(chosen);
  // OnCommand checks again whether the command is enabled, so a menu item chosen while its command
  // is disabled has no effect.
  if (HandlesCommand(command)) OnCommand(command);
  else host_->RunCommand(command);
}

}  // namespace ui
