/*
 * Runs the forms in which the SIM toolkit asks for a key or a text, or shows a message. CreateArea
 * comes first: it builds the hidden panel, stores the view and calls OnCreated, and only then do
 * the controls exist for SetInput and SetPrompt. OnButton leads to the area's OnOK or OnCancel,
 * which report to the view. An entry that is invalid or that the view refuses leaves the area open
 * for another try; otherwise the area closes and destroys itself.
 */
#include "ui/stk_io_area.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string.h>

#include "common/debug_trace.h"
#include "ui/dialog_builder.h"
#include "ui/dialog_template.h"
#include "ui/stk_view.h"
#include "ui/stk_view_logic.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

// Overwrites a wx copy of a typed text.
void Overwrite(wxString* text) {
  // Written over in place first, since clear alone would leave the characters in memory.
  for (auto it = text->begin(); it != text->end(); ++it) *it = ' ';
  text->clear();
}

void Wipe(std::string* text) {
  // Unlike a plain memset before clear, explicit_bzero is not optimised away.
  if (!text->empty()) explicit_bzero(text->data(), text->size());
  text->clear();
}

}  // namespace

// ---- StkIOArea

StkIOArea::StkIOArea() { DebugTrace("StkIOArea: default constructor called\n"); }

StkIOArea::StkIOArea(uint32_t formId) : formId_(formId) { DebugTrace("StkIOArea: normal constructor called\n"); }

StkIOArea::~StkIOArea() { DebugTrace("StkIOArea: destructor called\n"); }

bool StkIOArea::CreateArea(SimToolkitView* view) {
  DlgTemplate form;
  std::string error;
  if (!LoadDialogTemplate(formId_, &form, &error) || !CreatePanelFromTemplate(this, view, form)) {
    DebugTrace("StkIOArea: form %u: %s\n", formId_, error.c_str());
    return false;
  }
  Hide();
  view_ = view;
  Bind(wxEVT_BUTTON, &StkIOArea::OnButton, this);
  // Called last, so that an area's OnCreated finds its controls and the view in place.
  OnCreated();
  return true;
}

void StkIOArea::SetPrompt(const std::string& text) {
  if (auto* prompt = dynamic_cast<wxStaticText*>(FindWindow(IDC_PROMPT))) {
    prompt->SetLabel(ToWx(text));
    // The label keeps its rectangle: a long prompt wraps within it.
    prompt->Wrap(prompt->GetSize().GetWidth());
  }
}

wxTextCtrl* StkIOArea::Edit(int id) const { return dynamic_cast<wxTextCtrl*>(FindWindow(id)); }

// The buttons answer here and go no further: the view's own Select and Back carry the
// same ids.
void StkIOArea::OnButton(wxCommandEvent& event) {
  if (event.GetId() == IDC_OK) {
    OnOK();
  } else if (event.GetId() == IDC_CANCEL) {
    OnCancel();
  } else {
    event.Skip();
  }
}

void StkIOArea::CloseArea() {
  const bool focusView = view_ && view_->IsShown();
  Hide();
  // CloseArea runs inside this window's own button handler, so destruction waits until that event
  // has been handled.
  CallAfter([this] { Destroy(); });
  if (focusView) view_->SetFocus();
}

// ---- StkIOGetKeyArea

StkIOGetKeyArea::StkIOGetKeyArea() : StkIOArea(kFormId) {}

void StkIOGetKeyArea::OnCreated() {
  if (wxTextCtrl* key = Edit(IDC_KEY)) {
    key->SetMaxLength(2);
    key->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
      UpdateOk();
      e.Skip();
    });
  }
  // Sets the first state: OK is disabled while the field is empty.
  UpdateOk();
}

void StkIOGetKeyArea::SetInput(int32_t coding, int inputKind) {
  coding_ = coding;
  inputKind_ = inputKind;
}

void StkIOGetKeyArea::UpdateOk() {
  wxTextCtrl* key = Edit(IDC_KEY);
  if (wxWindow* ok = FindWindow(IDC_OK)) ok->Enable(key && !key->IsEmpty());
}

void StkIOGetKeyArea::OnOK() {
  wxTextCtrl* edit = Edit(IDC_KEY);
  if (!edit) return;
  const std::string key = FromWx(edit->GetValue());
  // The view sees only a key that passed StkKeyValid. If either refuses, the field is emptied and
  // the sound played.
  if (StkKeyValid(inputKind_, key) && View()->OnKeyDone(inputKind_, key, coding_)) {
    CloseArea();
    return;
  }
  edit->Clear();
  View()->PlaySound(kStkRefusedSound);
}

void StkIOGetKeyArea::OnCancel() {
  View()->OnKeyCancel();
  CloseArea();
}

// ---- StkIOGetStringArea

StkIOGetStringArea::StkIOGetStringArea() : StkIOArea(kFormId) {}

// Covers an area destroyed without OK or Cancel; the edit still exists here, as child windows go
// later, in the base destructor.
StkIOGetStringArea::~StkIOGetStringArea() { ClearText(); }

void StkIOGetStringArea::SetInput(int32_t coding, int inputKind, bool echo, int minLength, int maxLength,
                                  const std::string& defaultText) {
  coding_ = coding;
  inputKind_ = inputKind;
  echo_ = echo;
  minLength_ = minLength;
  maxLength_ = maxLength;
  wxTextCtrl* edit = Edit(IDC_TEXT);
  if (!edit) return;
  if (!echo && !edit->HasFlag(wxTE_PASSWORD)) {
    // The toolkit does not switch an existing edit to hidden characters: a new edit with
    // them takes the old one's place in the form and in the tab order.
    auto* hidden = new wxTextCtrl(this, IDC_TEXT, wxString(), edit->GetPosition(), edit->GetSize(),
                                  edit->GetWindowStyleFlag() | wxTE_PASSWORD);
    // Needs the old edit still in place as its reference, so Destroy comes after.
    hidden->MoveAfterInTabOrder(edit);
    edit->Destroy();
    edit = hidden;
  }
  // The edit takes no more than the answer line carries in the coding.
  edit->SetMaxLength(static_cast<unsigned long>(StkLimitsFor(0, maxLength, coding).maxLength));
  // ChangeValue sends no text event, unlike SetValue.
  edit->ChangeValue(ToWx(defaultText));
  edit->SetInsertionPointEnd();
}

// Overwrites its own wx copy of the text; the returned string is the caller's to wipe.
std::string StkIOGetStringArea::TakeText() {
  wxTextCtrl* edit = Edit(IDC_TEXT);
  if (!edit) return {};
  wxString typed = edit->GetValue();
  std::string text = FromWx(typed);
  Overwrite(&typed);
  return text;
}

void StkIOGetStringArea::ClearText() {
  if (wxTextCtrl* edit = Edit(IDC_TEXT)) edit->ChangeValue(wxString());
}

void StkIOGetStringArea::OnOK() {
  std::string text = TakeText();
  const StkInputLimits limits = StkLimitsFor(minLength_, maxLength_, coding_);
  // Uses the limits for the coding, not the raw ones, and the view is called only when the text
  // passes.
  const bool sent = StkStringValid(inputKind_, limits.minLength, limits.maxLength, text) &&
                    View()->OnStringDone(text, coding_);
  // Wiped before the result is looked at, so a refused text has to be typed again.
  Wipe(&text);
  ClearText();
  if (sent) {
    CloseArea();
    return;
  }
  View()->PlaySound(kStkRefusedSound);
}

void StkIOGetStringArea::OnCancel() {
  ClearText();
  View()->OnStringCancel();
  CloseArea();
}

// ---- StkIOInfoMsgArea

StkIOInfoMsgArea::StkIOInfoMsgArea() : StkIOArea(kFormId) {}

// The prompt is a text control in this form, so the base method, which looks for a static text,
// would not set it.
void StkIOInfoMsgArea::SetPrompt(const std::string& text) {
  if (wxTextCtrl* edit = Edit(IDC_PROMPT)) edit->ChangeValue(ToWx(StkUniformLineEnds(text)));
}

void StkIOInfoMsgArea::SetWait(bool wait) {
  wxWindow* ok = FindWindow(IDC_OK);
  if (!ok) return;
  // OK is offered, with the focus, only when the message waits for the user.
  if (wait) {
    ok->Show();
    ok->SetFocus();
  } else {
    ok->Hide();
  }
}

void StkIOInfoMsgArea::OnOK() {
  View()->OnInfoDone();
  CloseArea();
}

}  // namespace ui
