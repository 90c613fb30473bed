/*
 * Asks for card codes in small modal dialogs built in code. A prompt creates the dialog on the
 * stack, adds its edits and note, calls Finish, runs it, and reads the edits by the order they
 * were added. The answer's ok is set only after OK was pressed and, for a code change, both new
 * codes agree.
 */
#include "ui/code_prompt.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <vector>

#include "common/res_util.h"
#include "ui/modal_loop.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr size_t kCodeLength = 8;
constexpr size_t kPukLength = 16;
constexpr uint32_t kNewCodeLabels = 32895;  // New PIN code:;Confirm PIN code:

// The edits are child windows that wx deletes with the dialog; edits_ only points at them.
class CodeDialog final : public wxDialog {
 public:
  CodeDialog(wxWindow* parent, const std::string& caption) : wxDialog(parent, wxID_ANY, ToWx(caption)) {
    sizer_ = new wxBoxSizer(wxVERTICAL);
  }
  ~CodeDialog() override {
    // Runs before the base class destroys the children, so the pointers are still valid;
    // ChangeValue sends no text event.
    for (wxTextCtrl* edit : edits_) edit->ChangeValue(wxEmptyString);
  }

  wxTextCtrl* AddEdit(const std::string& label, size_t maxLength) {
    sizer_->Add(new wxStaticText(this, wxID_ANY, ToWx(label)), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    wxTextValidator digits(wxFILTER_DIGITS);
    auto* edit = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(220, -1), wxTE_PASSWORD,
                                digits);
    edit->SetMaxLength(maxLength);
    sizer_->Add(edit, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    edits_.push_back(edit);
    return edit;
  }
  void AddNote(const std::string& text) { sizer_->Add(new wxStaticText(this, wxID_ANY, ToWx(text)), 0, wxALL, 10); }
  // Call it after the last edit and note: the window is fitted to what the sizer holds at this
  // moment, and the buttons go below it.
  void Finish() {
    sizer_->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer_);
    if (!edits_.empty()) edits_.front()->SetFocus();
    CentreOnScreen();
  }
  std::string Typed(size_t i) const { return FromWx(edits_[i]->GetValue()); }

 private:
  wxBoxSizer* sizer_;
  std::vector<wxTextCtrl*> edits_;
};

std::string AttemptsNote(int attempts) {
  return attempts < 1 ? std::string() : "Attempts remaining: " + std::to_string(attempts);
}

}  // namespace

CPasswordAnswer PromptCardCode(wxWindow* parent, const std::string& caption, const std::string& label, int attempts) {
  CodeDialog dialog(parent, caption);
  dialog.AddEdit(label, kCodeLength);
  if (attempts >= 1) dialog.AddNote(AttemptsNote(attempts));
  dialog.Finish();
  CPasswordAnswer answer;
  if (RunModal(dialog) != IDOK) return answer;
  answer.ok = true;
  answer.code = CSecretText(dialog.Typed(0));
  return answer;
}

CChangePinAnswer PromptChangeCardCode(wxWindow* parent, const std::string& caption, const std::string& label,
                                      bool pukMode, int attempts) {
  // Each round makes a new dialog, so after a mismatch all three fields start empty and the old
  // code must be typed again.
  for (;;) {
    CodeDialog dialog(parent, caption);
    dialog.AddEdit(label, pukMode ? kPukLength : kCodeLength);
    std::vector<std::string> labels;
    LoadStringList(kNewCodeLabels, &labels);
    // Guarantees that both indexes below exist; a missing string leaves an empty label.
    labels.resize(2);
    dialog.AddEdit(labels[0], kCodeLength);
    dialog.AddEdit(labels[1], kCodeLength);
    if (attempts >= 1) dialog.AddNote(AttemptsNote(attempts));
    dialog.Finish();
    CChangePinAnswer answer;
    if (RunModal(dialog) != IDOK) return answer;
    // Index 0 is the old code or PUK, 1 the new code, 2 its confirmation.
    CSecretText confirm(dialog.Typed(2));
    answer.newCode = CSecretText(dialog.Typed(1));
    if (answer.newCode.Text() != confirm.Text()) continue;
    answer.ok = true;
    answer.oldCode = CSecretText(dialog.Typed(0));
    return answer;
  }
}

}  // namespace ui
