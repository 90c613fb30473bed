// DlgFind: a text searched in the rows of the phone-book view, name and number as one text
// (template 165), for the frame's Find command. Find Next goes on after the last hit;
// at the end of the book it goes on in the other book, and a miss there beeps.
#pragma once

#include <string>
#include <vector>

#include "ui/dlg_base.h"

class CGuiDoc;

namespace ui {

class PhoneBookViewAccess;

class DlgFind : public DlgBase {
 public:
  enum : int {
    kTemplateId = 165,
    IDC_FIND = 1104,
    IDC_TEXT = 1106,
    kLabelsId = 32863,  // "&Find;&Find Next;"
  };
  // The book searched: the view's current book while the view is active; otherwise the
  // saved book while the SIM book is not read (the document is asked to read it), else the
  // SIM book.
  DlgFind(wxWindow* parent, CGuiDoc& doc, PhoneBookViewAccess& view);
  bool IsOk() const { return created_; }

  std::string m_text;
  int BookSearched() const { return book_; }
  int NextRow() const { return nextRow_; }

  // Searches `book` from the next-row position; without a hit and with `wrap`, the other
  // book from its first row, without wrapping; a miss without wrapping beeps.
  void FindNext(int book, bool wrap);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

 protected:
  void OnInitDialog() override;

 private:
  void OnChangeText(wxCommandEvent& event);
  void OnFind(wxCommandEvent& event);
  void SetButtonLabel(size_t item);

  CGuiDoc& doc_;
  PhoneBookViewAccess& view_;
  std::vector<std::string> labels_;
  int book_ = 0;
  int nextRow_ = 0;
  bool created_ = false;
};

// The frame's Find command; the dialog's result.
int FindInPhoneBook(wxWindow* parent, CGuiDoc& doc, PhoneBookViewAccess& view);

}  // namespace ui
