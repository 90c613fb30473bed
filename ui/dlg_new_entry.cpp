/*
 * Asks for a name and a number in a modal dialog and hands them back only after OK. Each change of
 * either field copies both controls into the members and enables OK while neither is empty, so the
 * members follow the typing during the run. EditPhoneBookEntry fills the members first and reads
 * them after the run.
 */
#include "ui/dlg_new_entry.h"

#include <wx/textctrl.h>

#include "common/debug_trace.h"
#include "common/input_filter.h"
#include "document/gui_doc_ui.h"
#include "ui/filtered_edit.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

wxTextCtrl* Edit(wxWindow* dialog, int id) { return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id)); }

}  // namespace

DlgNewEntry::DlgNewEntry(wxWindow* parent) : DlgBase(kTemplateId) {
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) {
    DebugTrace("DlgNewEntry: %s", error.c_str());
    return;
  }
  Bind(wxEVT_TEXT, &DlgNewEntry::OnChangeName, this, IDC_NAME);
  Bind(wxEVT_TEXT, &DlgNewEntry::OnChangeNumber, this, IDC_NUMBER);
}

bool DlgNewEntry::TransferDataToWindow() {
  // ChangeValue sends no wxEVT_TEXT. With an event, setting the name would run UpdateOkButton,
  // which would read the still unfilled number field back over m_number.
  if (wxTextCtrl* name = Edit(this, IDC_NAME)) name->ChangeValue(ToWx(m_name));
  if (wxTextCtrl* number = Edit(this, IDC_NUMBER)) number->ChangeValue(ToWx(m_number));
  return true;
}

bool DlgNewEntry::TransferDataFromWindow() {
  if (wxTextCtrl* name = Edit(this, IDC_NAME)) m_name = FromWx(name->GetValue());
  if (wxTextCtrl* number = Edit(this, IDC_NUMBER)) m_number = FromWx(number->GetValue());
  return true;
}

void DlgNewEntry::OnInitDialog() {
  if (!m_caption.empty()) SetTitle(ToWx(m_caption));
  // The limits count characters (a name may hold letters of several bytes).
  if (wxTextCtrl* name = Edit(this, IDC_NAME)) name->SetMaxLength(kNameMaxChars);
  if (wxTextCtrl* number = Edit(this, IDC_NUMBER)) number->SetMaxLength(kNumberMaxChars);
  // Copies the controls over the members, so the controls must already show the starting texts.
  UpdateOkButton();
}

void DlgNewEntry::OnChangeName(wxCommandEvent&) { UpdateOkButton(); }

void DlgNewEntry::OnChangeNumber(wxCommandEvent&) {
  wxTextCtrl* edit = Edit(this, IDC_NUMBER);
  if (!edit) return;
  std::string number = FromWx(edit->GetValue());
  if (FilterInputText(kNumberCharsId, '+', &number)) ReplaceFilteredText(edit, ToWx(number));
  UpdateOkButton();
}

void DlgNewEntry::UpdateOkButton() {
  TransferDataFromWindow();
  if (wxWindow* ok = FindWindow(IDOK)) ok->Enable(!m_name.empty() && !m_number.empty());
}

bool EditPhoneBookEntry(wxWindow* parent, const std::string& caption, std::string* name, std::string* number) {
  DlgNewEntry dialog(parent);
  if (!dialog.IsOk()) return false;
  dialog.SetCaption(caption);
  dialog.SetName(*name);
  dialog.SetNumber(*number);
  // The members changed with the typing, but the caller's strings are written only past this
  // check, so Cancel leaves them as they were.
  if (dialog.DoModal() != IDOK) return false;
  *name = dialog.m_name;
  *number = dialog.m_number;
  return true;
}

}  // namespace ui
