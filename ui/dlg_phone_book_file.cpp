/*
 * Exports the view's current phone book to a file or imports a file into it. The base class keeps
 * the choice, the file name and the action button's state; a press of that button re-reads the
 * controls and then calls the derived OnAction, which does the work and ends the dialog with IDOK,
 * or returns early and leaves it open. An import is read and checked in full before the book is
 * touched.
 */
#include "ui/dlg_phone_book_file.h"

#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/res_util.h"
#include "document/gui_doc.h"
#include "document/phone_book_file.h"
#include "ui/browse_file.h"
#include "ui/message_box.h"
#include "ui/phone_book_ops.h"
#include "ui/phone_book_view_access.h"
#include "ui/res_format.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

wxTextCtrl* Edit(wxWindow* dialog, int id) { return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id)); }

int Box(wxWindow* parent, CGuiDoc& doc, const std::string& text) {
  return ShowMessageBox(parent, text, doc.Config().Title, MB_OK);
}

}  // namespace

// ---- the common part

PhoneBookFileDialog::PhoneBookFileDialog(uint32_t templateId, int firstChoiceId, int actionId, uint32_t browseTitleId,
                                         bool open, wxWindow* parent, CGuiDoc& doc, PhoneBookViewAccess& view)
    : DlgBase(templateId),
      doc_(doc),
      view_(view),
      firstChoiceId_(firstChoiceId),
      actionId_(actionId),
      browseTitleId_(browseTitleId),
      open_(open) {
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) {
    DebugTrace("phone-book file dialog %u: %s", templateId, error.c_str());
    return;
  }
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateButton(); }, IDC_FILE_NAME);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    BrowseForFile(this, LoadResString(browseTitleId_), &m_fileName, open_, 0);
    UpdateButton();
  }, IDC_BROWSE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The action button has its own id rather than IDOK, so the controls are read here, before
    // OnAction uses the members.
    TransferDataFromWindow();
    OnAction();
  }, actionId_);
}

bool PhoneBookFileDialog::TransferDataToWindow() {
  // The two button ids must be consecutive: in the export dialog choice 1 gives 1118 + 1 = 1119,
  // Selected Items. Any value other than 1 checks the first button.
  if (auto* r = dynamic_cast<wxRadioButton*>(FindWindow(firstChoiceId_ + (m_choice == 1 ? 1 : 0)))) r->SetValue(true);
  if (wxTextCtrl* edit = Edit(this, IDC_FILE_NAME)) edit->ChangeValue(ToWx(m_fileName));
  return true;
}

bool PhoneBookFileDialog::TransferDataFromWindow() {
  // With neither button set, m_choice keeps its value.
  for (int i = 0; i < 2; ++i)
    if (auto* r = dynamic_cast<wxRadioButton*>(FindWindow(firstChoiceId_ + i)); r && r->GetValue()) m_choice = i;
  if (wxTextCtrl* edit = Edit(this, IDC_FILE_NAME)) m_fileName = FromWx(edit->GetValue());
  return true;
}

void PhoneBookFileDialog::OnInitDialog() {
  if (m_choice < 0) m_choice = 0;
  // Must come before UpdateButton, which copies the controls into the members and would otherwise
  // replace a preset file name with the edit's old text.
  TransferDataToWindow();
  UpdateButton();
}

void PhoneBookFileDialog::UpdateButton() {
  TransferDataFromWindow();
  if (wxWindow* button = FindWindow(actionId_)) button->Enable(!m_fileName.empty());
}

// ---- Export

DlgExport::DlgExport(wxWindow* parent, CGuiDoc& doc, PhoneBookViewAccess& view)
    : PhoneBookFileDialog(kTemplateId, IDC_ALL, IDC_EXPORT, kBrowseTitleId, false, parent, doc, view) {}

void DlgExport::OnAction() {
  CPhoneBook* book = DocPhoneBook(doc_, view_.GetCurrentBook());
  // Without a book nothing is written and the dialog stays open.
  if (!book || m_fileName.empty()) return;
  const ExportResult result = ExportPhoneBook(*book, m_items == 0, SelectedEntries(view_), m_fileName);
  if (result == ExportResult::kFailed) {
    Box(this, doc_, FillPlaceholders(LoadResString(kWriteFailedId), {m_fileName}));
    return;
  }
  End(IDOK);
}

// ---- Import

DlgImport::DlgImport(wxWindow* parent, CGuiDoc& doc, PhoneBookViewAccess& view)
    : PhoneBookFileDialog(kTemplateId, IDC_REPLACE, IDC_IMPORT, kBrowseTitleId, true, parent, doc, view) {}

void DlgImport::OnAction() {
  DebugTrace("DlgImport::OnImport file = '%s'\n", m_fileName.c_str());
  CPhoneBookFile read;
  // A file that yields no entry is refused too: a letter, an empty file or a header alone
  // would otherwise empty the book under Replace.
  if (m_fileName.empty() || !read.Import(m_fileName) || read.GetCount() == 0) {
    Box(this, doc_, FillPlaceholders(LoadResString(kNotPhoneBookId), {m_fileName}));
    return;
  }
  const int bookIndex = view_.GetCurrentBook();
  CPhoneBook* target = DocPhoneBook(doc_, bookIndex);
  if (!target) return;
  const bool replace = m_choice == 0;
  // The step count is taken before the import, which changes the number of entries in target. Only
  // book 0 gets a progress display.
  if (bookIndex == 0) view_.CreateProgress(ImportProgressSteps(read.GetCount(), target->GetCount(), replace));
  const ImportOutcome outcome = ImportIntoBook(*target, read, replace, [this] { view_.StepProgress(); });
  // A full book is only reported: the views are still refreshed and the dialog still ends with
  // IDOK.
  if (outcome.full) Box(this, doc_, LoadResString(kSimFullId));
  view_.UpdateAllViews();
  End(IDOK);
}

int ExportPhoneBookDialog(wxWindow* parent, CGuiDoc& doc, PhoneBookViewAccess& view) {
  DlgExport dialog(parent, doc, view);
  // DoModal runs only on a dialog that was built.
  return dialog.IsOk() ? dialog.DoModal() : IDCANCEL;
}

int ImportPhoneBookDialog(wxWindow* parent, CGuiDoc& doc, PhoneBookViewAccess& view) {
  DlgImport dialog(parent, doc, view);
  return dialog.IsOk() ? dialog.DoModal() : IDCANCEL;
}

}  // namespace ui
