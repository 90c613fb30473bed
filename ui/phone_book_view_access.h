// What the phone-book dialogs (Export, Import, Find) need of the phone-book view and the
// main frame: the view's current book, its rows with their entries, its selection, the
// switch to the view, the progress window of SIM writes and the refresh of the views. The
// phone-book view implements it (the frame's parts forward to the frame).
#pragma once

#include <vector>

class CGuiDoc;
class CPhoneBook;

namespace ui {

class PhoneBookViewAccess {
 public:
  virtual ~PhoneBookViewAccess() = default;

  virtual bool IsPhoneBookViewActive() = 0;
  // The view's current book: 0 the SIM book, 1 the saved book.
  virtual int GetCurrentBook() = 0;

  // The rows of the entry list in list order, each with its item data: the entry's index in
  // the shown book, or -1 for a row that shows no entry (the SIM book's placeholder).
  virtual int GetRowCount() = 0;
  virtual int GetRowEntry(int row) = 0;
  virtual bool IsRowSelected(int row) = 0;
  virtual void DeselectAllRows() = 0;
  // Selects the row and scrolls it into view.
  virtual void SelectRow(int row) = 0;

  // CMainFrame::OnPhoneBook: the frame shows the phone-book view.
  virtual void ShowPhoneBookView() = 0;
  // Selects the book's row in the view's book list, which makes the view show that book.
  virtual void SelectBook(int book) = 0;

  // CMainFrame::CreateProgress and CMainFrame::StepProgress.
  virtual void CreateProgress(int steps) = 0;
  virtual void StepProgress() = 0;
  // Every view of the document is refreshed.
  virtual void UpdateAllViews() = 0;
};

// The document's book by index (0 the SIM book, 1 the saved book); null for another index.
CPhoneBook* DocPhoneBook(CGuiDoc& doc, int book);

// The item data of the selected rows, in list order.
std::vector<int> SelectedEntries(PhoneBookViewAccess& view);

}  // namespace ui
