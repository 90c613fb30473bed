/*
 * Keeps text controls down to digits and takes their content out as a secret. The change handler
 * filters after the fact, so pasted text is cleaned just like typed text, and the temporary
 * strings are overwritten on the way out.
 */
#include "ui/code_edit.h"

#include <string.h>

#include <string>


namespace ui {

namespace {

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

// The position `at` counted in the characters that stay.
long KeptBefore(const wxString& text, long at) {
  // With the text "1a2b" and position 3, the characters before it are 1, a and 2, so the result is
  // 2.
  long kept = 0;
  long i = 0;
  for (auto it = text.begin(); it != text.end() && i < at; ++it, ++i)
    if (IsDigit(*it)) ++kept;
  return kept;
}

void OnCodeChanged(wxCommandEvent& event) {
  // Lets other handlers of the same event run too.
  event.Skip();
  auto* edit = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
  if (!edit) return;
  wxString text = edit->GetValue();
  bool allDigits = true;
  for (wxUniChar c : text) allDigits = allDigits && IsDigit(c);
  if (allDigits) {
    WipeWxString(&text);
    return;
  }
  long from = 0;
  long to = 0;
  edit->GetSelection(&from, &to);
  from = KeptBefore(text, from);
  to = KeptBefore(text, to);
  wxString digits;
  for (wxUniChar c : text)
    if (IsDigit(c)) digits += c;
  edit->ChangeValue(digits);  // no second change event
  edit->SetSelection(from, to);
  edit->ShowPosition(to);
  WipeWxString(&text);
  WipeWxString(&digits);
}

}  // namespace

void WipeWxString(wxString* text) {
  for (auto it = text->begin(); it != text->end(); ++it) *it = ' ';
  text->clear();
}

void MakeCodeEdit(wxTextCtrl* edit, unsigned long maxLength) {
  if (!edit) return;
  edit->SetMaxLength(maxLength);
  edit->Bind(wxEVT_TEXT, &OnCodeChanged);
}

// Only reads the control, whose text stays in place; a null edit gives a default secret.
CSecretText TakeCode(wxTextCtrl* edit) {
  if (!edit) return CSecretText();
  wxString typed = edit->GetValue();
  const wxScopedCharBuffer bytes = typed.utf8_str();
  // On the heap from the start, so the moves below hand the one buffer on, never copies.
  std::string utf8;
  utf8.reserve(64);
  utf8.assign(bytes.data(), bytes.length());
  // Unlike a plain memset, this clearing is not optimised away.
  if (bytes.length() > 0) explicit_bzero(const_cast<char*>(bytes.data()), bytes.length());
  WipeWxString(&typed);
  return CSecretText(std::move(utf8));
}

}  // namespace ui
