// PhoneBookView: the form view (form 102) over the document's two phone books. The book
// list on the left chooses the SIM book (0) or the saved book (1); the report list on the
// right shows the chosen book's entries, name and number, sorted by either column, with
// multiple selection. From here the user modifies, deletes, copies and moves entries; the
// frame's Add New, Find, Import, Export and New Message read the current book and the
// selection through PhoneBookViewAccess. SIM writes run in the background: a multi-step
// one keeps the frame's progress window open until the card has answered every write of
// it, and a move into the SIM book takes the entries out of the saved book only once the
// card has taken them.
#pragma once

#include <wx/panel.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/gui_doc_ui.h"
#include "document/phone_book_sim.h"
#include "ui/phone_book_view_access.h"
#include "ui/phone_book_view_logic.h"

class CGuiDoc;
class CPhoneBook;
class wxImageList;
class wxListCtrl;
class wxListEvent;
class wxMenu;

namespace ui {

// What the view asks of the frame that hosts it. The defaults suit a plain parent: the
// view counts as active and refreshes only itself.
class PhoneBookViewHost {
 public:
  virtual ~PhoneBookViewHost() = default;
  virtual bool IsActiveView(const wxWindow* view) {
    (void)view;
    return true;
  }
  // CMainFrame::SetFixedSize.
  virtual void SetFixedSize(bool fixed) { (void)fixed; }
  virtual void UpdateTitle() {}
  virtual void ActivateFrame() {}
  // The frame's progress window of SIM writes: opened (disabling the frame), stepped, and
  // closed with the frame enabled again.
  virtual void CreateProgress(int steps) { (void)steps; }
  virtual void StepProgress() {}
  virtual void CloseProgress() {}
  // Every view of the document is refreshed; false: the host has none but this view.
  virtual bool UpdateAllViews() { return false; }
  virtual void ShowPhoneBookView() {}
  // Where the context menu's commands that are not the view's own go (New Message, Add
  // New); null: nowhere.
  virtual void RunCommand(int commandId) { (void)commandId; }
};

// Commands of the view.
enum : int {
  ID_PB_ADD_NEW = 32781,
  ID_PB_NEW_MESSAGE = 32793,
  ID_PB_MODIFY = 32851,
  ID_PB_COPY_TO = 32915,
  ID_PB_MOVE_TO = 32916,
};

class PhoneBookView : public wxPanel,
                      public CPhoneBookViewUi,
                      public PhoneBookViewAccess,
                      public CSimWriteListener {
 public:
  enum : int {
    kFormId = 102,
    IDC_BOOK_LIST = 1003,
    IDC_ENTRY_LIST = 1004,
    kBooksBitmap = 156,
  };

  // Makes the panel from form 102, hidden; IsCreated() tells whether the form loaded. The
  // host (null: the defaults) outlives the view.
  PhoneBookView(wxWindow* parent, CGuiDoc& doc, PhoneBookViewHost* host = nullptr);
  ~PhoneBookView() override;
  bool IsCreated() const { return created_; }
  // The view owns this host from now on and uses it.
  void AdoptHost(std::unique_ptr<PhoneBookViewHost> host);

  // Modify's editor: the caption, the name and the number to change; true on OK. By
  // default DlgNewEntry (EditPhoneBookEntry).
  using EntryEditor = std::function<bool(wxWindow* parent, const std::string& caption, std::string* name,
                                         std::string* number)>;
  void SetEntryEditor(EntryEditor editor) { editor_ = std::move(editor); }

  void OnInitialUpdate();
  // The document's refresh: refills the list.
  void OnUpdate() { FillList(); }
  // The view is hidden by the frame (false) or shown again (true): on hiding, the document
  // keeps the book and the column widths.
  void OnActivateView(bool activate);

  void FillList();
  void LayoutControls();
  void FitColumns();
  int GetSelectedCount() const;
  bool IsSimBookRead() const;
  // The title's text for the current book: its row's text in the book list ("Saved
  // Phonebook", "(4/250) SIM Phonebook" once the SIM book is read).
  std::string BookText() const;

  // ---- commands (the frame's menu and the view's context menu)
  // True when the view answers the command; it runs it only when it is enabled.
  bool HandlesCommand(int commandId) const;
  bool IsCommandEnabled(int commandId) const;
  void OnCommand(int commandId);
  void OnModify();
  // Delete: asks, then deletes the selected entries.
  void OnDelete();
  bool ConfirmDelete();
  void DeleteSelected();
  void SelectAll();
  void OnCopyTo();
  void OnMoveTo();
  // A click on the header of column `column`.
  void OnColumnClick(int column);
  // The context menu at a screen point over `window` (the entry or the book list).
  void ShowContextMenu(wxWindow* window, const wxPoint& screenPoint);
  // The context menu for a window: the entries' (none while the SIM book is shown unread),
  // the books', else none. The caller owns it.
  wxMenu* MakeContextMenu(wxWindow* window) const;

  // ---- CPhoneBookViewUi
  void UpdateCaption() override;

  // ---- PhoneBookViewAccess
  bool IsPhoneBookViewActive() override;
  int GetCurrentBook() override { return currentBook_; }
  int GetRowCount() override;
  int GetRowEntry(int row) override;
  bool IsRowSelected(int row) override;
  void DeselectAllRows() override;
  void SelectRow(int row) override;
  void ShowPhoneBookView() override { host_->ShowPhoneBookView(); }
  void SelectBook(int book) override;
  void CreateProgress(int steps) override { host_->CreateProgress(steps); }
  void StepProgress() override { host_->StepProgress(); }
  void UpdateAllViews() override;

  // ---- CSimWriteListener
  void OnSimWriteDone(int simIndex, bool written) override;

  // ---- what the view shows (tests)
  wxListCtrl* EntryList() const { return entries_; }
  wxListCtrl* BookList() const { return books_; }
  int SortColumn() const { return sortColumn_; }
  bool SortAscending() const { return ascending_; }
  int BookShown() const { return bookShown_; }
  // A multi-step SIM operation waits for the card's answers.
  bool IsWaitingForSim() const { return !batches_.empty(); }
  std::string RowText(int row, int column) const;

 private:
  struct Batch;
  void RestoreViewState();
  void SortEntries();
  // The copy or move into the other book; the number of rows done.
  int CopyOrMove(bool move);
  // Rows not processed by a copy that ran into a full SIM book.
  void ReportFull(int notProcessed);
  // Starts waiting for the batch's SIM writes (done at once when it waits for none).
  void WaitFor(std::unique_ptr<Batch> batch);
  void FinishBatch(Batch& batch);
  void StopListening();
  bool EntryListHasFocus() const;
  bool SimShownAndNotRead() const;
  CPhoneBook* Book(int book) const;
  std::vector<int> SelectedRows() const;
  void OnBookChanged(wxListEvent& event);
  void OnHeaderClick(wxListEvent& event);
  void OnEntryKey(wxKeyEvent& key);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnShow(wxShowEvent& event);

  CGuiDoc& doc_;
  PhoneBookViewHost ownHost_;
  PhoneBookViewHost* host_;
  bool created_ = false;

  wxListCtrl* entries_ = nullptr;
  wxListCtrl* books_ = nullptr;
  int initialised_ = 0;
  int currentBook_ = 0;
  int bookShown_ = -1;
  int sortColumn_ = 0;
  bool ascending_ = true;
  std::unique_ptr<PhoneBookViewHost> adoptedHost_;
  EntryEditor editor_;
  // The multi-step SIM operations waiting for the card, oldest first.
  std::vector<std::unique_ptr<Batch>> batches_;
  CPhoneBookSim* listenedBook_ = nullptr;
};

// The view on the frame's view area, wired to the frame that holds `parent` (the frame's
// view table makes it with this).
struct HostedView;
HostedView CreatePhoneBookView(wxWindow* parent, CGuiDoc& doc);

}  // namespace ui
