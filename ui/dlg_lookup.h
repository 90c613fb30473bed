// DlgLookup: entries of both phone books picked for another dialog (template 163): the
// call-divert pane takes one, the message composer several. While it exists it is the
// document's open Lookup dialog, refilled when the SIM book has been read.
#pragma once

#include <wx/listctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/gui_doc_ui.h"
#include "ui/dlg_base.h"
#include "ui/phone_book_ops.h"

class CGuiDoc;

namespace ui {

class DlgLookup : public DlgBase, public CLookupDialogUi {
 public:
  enum : int { kTemplateId = 163, IDC_LIST = 1086, kColumnsId = 32879 };

  // Registers the dialog with the document; the destructor removes the registration.
  DlgLookup(wxWindow* parent, CGuiDoc& doc);
  ~DlgLookup() override;
  bool IsOk() const { return created_; }

  // Several rows may be chosen (set before DoModal).
  bool m_multipleSelection = false;

  // Refills the list from both books; the rows chosen stay chosen by their names.
  void FillList() override;
  // The chosen names and numbers, each ";"-joined when several rows were chosen; both
  // empty when none was.
  void GetResult(std::string* names, std::string* numbers) const;

  // The rows in list order (for the caller's checks).
  std::vector<LookupRow> ListedRows() const;

  // OK and a double click: the chosen rows become the result.
  bool TransferDataFromWindow() override;

 protected:
  void OnInitDialog() override;

 private:
  void OnColumnClick(wxListEvent& event);
  void OnDblClk(wxListEvent& event);
  void Sort();
  wxListCtrl* List() const;

  CGuiDoc& doc_;
  std::vector<LookupRow> rows_;  // the item data of a list row indexes this
  std::string names_;
  std::string numbers_;
  int sortColumn_ = 0;
  bool ascending_ = true;
  bool created_ = false;
};

// The caller's one line: the dialog over the document's books; true on OK, with the chosen
// names and numbers.
bool LookupPhoneBook(wxWindow* parent, CGuiDoc& doc, bool multipleSelection, std::string* names,
                     std::string* numbers);

// The composer's Lookup: the numbers of the entries chosen (several allowed), joined by
// ";"; nothing when the dialog was cancelled.
std::function<std::optional<std::string>(wxWindow*)> LookupRecipients(CGuiDoc& doc);

}  // namespace ui
