/*
 * Runs the two modal prompts for card codes and hands what was typed to the caller after OK.
 * PromptPassword moves the code out of the dialog's m_code, while DlgChangePin writes through
 * pointers into the answer PromptChangePin owns, once the new code and its confirmation agree. An
 * attempts value below 1 selects the template without the attempts line. Both destructors empty
 * the code edits.
 */
#include "ui/dlg_password.h"

#include <wx/artprov.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <string.h>

#include <vector>

#include "common/debug_trace.h"
#include "common/res_util.h"
#include "ui/code_edit.h"
#include "ui/message_box.h"
#include "ui/modal_loop.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kIdsLastAttempt = 32939;
constexpr uint32_t kIdsAttemptsLeft = 32949;  // "... %d attempts ..."
constexpr uint32_t kIdsPukCode = 2528;        // "SIM PUK code"
constexpr uint32_t kIdsNewPinLabels = 32895;  // "New PIN code:;Confirm PIN code:"
constexpr uint32_t kIdsCodesDiffer = 32918;   // text;caption

wxTextCtrl* Edit(wxWindow* dialog, int id) { return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id)); }

void SetText(wxWindow* dialog, int id, const std::string& text) {
  if (wxWindow* w = dialog->FindWindow(id)) w->SetLabel(ToWx(text));
}

std::string ListItem(uint32_t id, size_t index) {
  std::vector<std::string> items;
  LoadStringList(id, &items);
  // An index past the end of the list gives an empty text instead of a read out of range.
  return index < items.size() ? items[index] : std::string();
}

// The template's icon place shows the question mark, unless the library gave a picture.
void ShowQuestionIcon(wxWindow* dialog) {
  for (wxWindow* child : dialog->GetChildren()) {
    auto* icon = dynamic_cast<wxStaticBitmap*>(child);
    if (!icon) continue;
    if (!icon->GetBitmap().IsOk()) icon->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_QUESTION, wxART_MESSAGE_BOX));
    // Only the first static bitmap found counts as the icon, whether or not it had a picture.
    return;
  }
}

void ClearEdit(wxWindow* dialog, int id) {
  if (wxTextCtrl* edit = Edit(dialog, id)) edit->ChangeValue(wxString());
}

// The prompt may open while the program is in the background (during start-up).
void BringToFront(wxDialog* dialog) {
  dialog->Raise();
  dialog->SetFocus();
}

}  // namespace

std::string AttemptsText(int attempts) {
  // Called with 0 this gives nothing, with 1 the last-attempt sentence, with 3 the other sentence
  // with "3" in place of %d.
  if (attempts < 1) return {};
  if (attempts < 2) return LoadResString(kIdsLastAttempt);
  std::string text = LoadResString(kIdsAttemptsLeft);
  const size_t at = text.find("%d");
  // The count is put in by text replacement, so the string never serves as a printf format;
  // without %d it is shown unchanged.
  if (at != std::string::npos) text.replace(at, 2, std::to_string(attempts));
  return text;
}

// ---- DlgPassword

DlgPassword::DlgPassword(const std::string& title, const std::string& label, int attempts, wxWindow* parent)
    : DlgBase(attempts < 1 ? kTemplateId : kTemplateWithAttemptsId), title_(title), label_(label), attempts_(attempts) {
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) {
    DebugTrace("DlgPassword: %s", error.c_str());
    return;
  }
  MakeCodeEdit(Edit(this, IDC_CODE), kMaxCode);
  ShowQuestionIcon(this);
}

DlgPassword::~DlgPassword() {
  // The child controls still exist here, as the base class destroys them later; when the edit was
  // not built, ClearEdit finds none and does nothing.
  ClearEdit(this, IDC_CODE);
  m_code.Wipe();
}

bool DlgPassword::TransferDataToWindow() {
  ClearEdit(this, IDC_CODE);  // a code is never shown again
  return true;
}

bool DlgPassword::TransferDataFromWindow() {
  m_code = TakeCode(Edit(this, IDC_CODE));
  return true;
}

void DlgPassword::OnInitDialog() {
  SetTitle(ToWx(title_));
  // The same test as in the constructor, so the line is set exactly when template 286 was chosen.
  if (attempts_ >= 1) SetText(this, IDC_ATTEMPTS, AttemptsText(attempts_));
  SetText(this, IDC_LABEL, label_);
  BringToFront(this);
  if (wxTextCtrl* edit = Edit(this, IDC_CODE)) edit->SetFocus();
}

// ---- DlgChangePin

DlgChangePin::DlgChangePin(uint32_t titleId, CSecretText* oldCode, CSecretText* newCode, bool pukMode, int attempts,
                           wxWindow* parent, const std::string& pukLabel)
    : DlgBase(attempts < 1 ? kTemplateId : kTemplateWithAttemptsId),
      title_(LoadResString(titleId)),
      oldCode_(oldCode),
      newCode_(newCode),
      pukMode_(pukMode),
      attempts_(attempts),
      pukLabel_(pukLabel.empty() ? LoadResString(kIdsPukCode) + ":" : pukLabel) {
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) {
    DebugTrace("DlgChangePin: %s", error.c_str());
    return;
  }
  // In PUK mode this field takes up to 16 digits, otherwise 8; the two fields for the new code
  // stay at 8 in both modes.
  MakeCodeEdit(Edit(this, IDC_OLD_CODE), pukMode_ ? kMaxPuk : kMaxCode);
  MakeCodeEdit(Edit(this, IDC_NEW_CODE), kMaxCode);
  MakeCodeEdit(Edit(this, IDC_CONFIRM_CODE), kMaxCode);
  ShowQuestionIcon(this);
}

DlgChangePin::~DlgChangePin() { ClearEdits(); }

void DlgChangePin::ClearEdits() {
  for (int id : {IDC_OLD_CODE, IDC_NEW_CODE, IDC_CONFIRM_CODE}) ClearEdit(this, id);
}

void DlgChangePin::OnInitDialog() {
  SetTitle(ToWx(title_));
  // Outside PUK mode the template's own labels stay.
  if (pukMode_) {
    SetText(this, IDC_OLD_LABEL, pukLabel_);
    SetText(this, IDC_NEW_LABEL, ListItem(kIdsNewPinLabels, 0));
    SetText(this, IDC_CONFIRM_LABEL, ListItem(kIdsNewPinLabels, 1));
  }
  if (attempts_ >= 1) SetText(this, IDC_ATTEMPTS, AttemptsText(attempts_));
  BringToFront(this);
  if (wxTextCtrl* edit = Edit(this, IDC_OLD_CODE)) edit->SetFocus();
}

bool DlgChangePin::TransferDataFromWindow() {
  CSecretText oldCode = TakeCode(Edit(this, IDC_OLD_CODE));
  CSecretText newCode = TakeCode(Edit(this, IDC_NEW_CODE));
  const CSecretText confirm = TakeCode(Edit(this, IDC_CONFIRM_CODE));
  // The codes are held in locals until this test passes, so a mismatch leaves the caller's objects
  // untouched.
  if (newCode.Text() != confirm.Text()) {
    ShowMessageBox(this, ListItem(kIdsCodesDiffer, 0), ListItem(kIdsCodesDiffer, 1), MB_OK | MB_ICONSTOP);
    return false;
  }
  // Either pointer may be null; that code is then dropped.
  if (oldCode_) *oldCode_ = std::move(oldCode);
  if (newCode_) *newCode_ = std::move(newCode);
  return true;
}

// ---- the prompts

CPasswordAnswer PromptPassword(wxWindow* parent, const std::string& title, const std::string& label, int attempts) {
  CPasswordAnswer answer;
  DlgPassword dialog(title, label, attempts, parent);
  if (!dialog.IsOk() || dialog.DoModal() != IDOK) return answer;
  answer.ok = true;
  // Moved out before the dialog goes, because its destructor wipes m_code.
  answer.code = std::move(dialog.m_code);
  return answer;
}

CChangePinAnswer PromptChangePin(wxWindow* parent, uint32_t titleId, const std::string& pukLabel, bool pukMode,
                                 int attempts) {
  CChangePinAnswer answer;
  // answer is declared before the dialog and so outlives it, which the two pointers need.
  DlgChangePin dialog(titleId, &answer.oldCode, &answer.newCode, pukMode, attempts, parent, pukLabel);
  if (!dialog.IsOk() || dialog.DoModal() != IDOK) {
    // Wiped so that an answer without ok carries no code.
    answer.oldCode.Wipe();
    answer.newCode.Wipe();
    return answer;
  }
  answer.ok = true;
  return answer;
}

}  // namespace ui
