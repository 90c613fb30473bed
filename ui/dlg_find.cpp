#include "ui/dlg_find.h"

#include <wx/textctrl.h>

#include "common/debug_trace.h"
#include "common/res_util.h"
#include "document/gui_doc.h"
#include "ui/beep.h"
#include "ui/phone_book_ops.h"
#include "ui/phone_book_view_access.h"
#include "ui/wx_text.h"

namespace ui {

DlgFind::DlgFind(wxWindow* parent, CGuiDoc& doc, PhoneBookViewAccess& view)
    : DlgBase(kTemplateId), doc_(doc), view_(view) {
  if (view_.IsPhoneBookViewActive()) {
    book_ = view_.GetCurrentBook();
  } else if (doc_.GetPhonebookEntriesState() != SMS_REQ_DONE) {
    book_ = 1;
    doc_.RequestPhonebookEntries();
  } else {
    book_ = 0;
  }
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) {
    DebugTrace("DlgFind: %s", error.c_str());
    return;
  }
  Bind(wxEVT_TEXT, &DlgFind::OnChangeText, this, IDC_TEXT);
  Bind(wxEVT_BUTTON, &DlgFind::OnFind, this, IDC_FIND);
}

bool DlgFind::TransferDataToWindow() {
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_TEXT))) edit->ChangeValue(ToWx(m_text));
  return true;
}

bool DlgFind::TransferDataFromWindow() {
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_TEXT))) m_text = FromWx(edit->GetValue());
  return true;
}

void DlgFind::OnInitDialog() {
  LoadStringList(kLabelsId, &labels_);
  wxCommandEvent none;
  OnChangeText(none);
}

void DlgFind::SetButtonLabel(size_t item) {
  if (item < labels_.size())
    if (wxWindow* button = FindWindow(IDC_FIND)) button->SetLabel(ToWx(labels_[item]));
}

void DlgFind::OnChangeText(wxCommandEvent&) {
  TransferDataFromWindow();
  if (wxWindow* button = FindWindow(IDC_FIND)) button->Enable(!m_text.empty());
  SetButtonLabel(0);  // the search position stays
}

void DlgFind::OnFind(wxCommandEvent&) {
  TransferDataFromWindow();
  FindNext(book_, true);
}

void DlgFind::FindNext(int book, bool wrap) {
  if (!view_.IsPhoneBookViewActive()) {
    doc_.SetPhoneBookShown(book);
    view_.ShowPhoneBookView();
  }
  // Also after the switch: a view that opens on another book then shows this one.
  view_.SelectBook(book);
  view_.DeselectAllRows();

  const CPhoneBook* entries = DocPhoneBook(doc_, book);
  // The SIM book's rows show no entries until it is read.
  const bool readable = entries && (book != 0 || doc_.GetPhonebookEntriesState() == SMS_REQ_DONE);
  const int rows = view_.GetRowCount();
  for (int row = nextRow_; readable && row < rows; ++row) {
    const CPhoneBookEntry* entry = entries->GetAt(view_.GetRowEntry(row));
    if (!entry || !FindRowMatches(entry->GetName(), entry->GetNumber(), m_text)) continue;
    view_.SelectRow(row);
    SetButtonLabel(1);
    book_ = book;
    nextRow_ = row + 1;
    return;
  }
  if (!wrap) {
    Beep(880, 50);
    return;
  }
  nextRow_ = 0;
  FindNext(book == 0 ? 1 : 0, false);
}

int FindInPhoneBook(wxWindow* parent, CGuiDoc& doc, PhoneBookViewAccess& view) {
  DlgFind dialog(parent, doc, view);
  return dialog.IsOk() ? dialog.DoModal() : IDCANCEL;
}

}  // namespace ui
