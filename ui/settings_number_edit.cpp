/*
 * Restricts a number edit while the user types. The wxEVT_TEXT handler first filters the
 * characters, then cuts the length, and each step writes the text back only if it changed. Both
 * write with ChangeValue, which raises no wxEVT_TEXT, so the handler doesn't call itself.
 */
#include "ui/settings_number_edit.h"

#include <wx/textctrl.h>

#include <algorithm>

#include "common/input_filter.h"
#include "common/str_util.h"
#include "ui/wx_text.h"

namespace ui {

bool FilterNumberEdit(wxTextCtrl* edit) {
  if (!edit) return false;
  std::string text = FromWx(edit->GetValue());
  if (!FilterInputText(kIdNumberChars, '+', &text)) return false;
  long from = 0;
  long to = 0;
  edit->GetSelection(&from, &to);
  const wxString filtered = ToWx(text);
  edit->ChangeValue(filtered);
  // The filter only shortens the text, so positions are capped at its new end: "12a" with the
  // caret at 3 becomes "12" with the caret at 2.
  const long end = static_cast<long>(filtered.length());
  edit->SetSelection(std::min(from, end), std::min(to, end));
  edit->ShowPosition(edit->GetInsertionPoint());
  return true;
}

void BindNumberEdit(wxTextCtrl* edit, size_t maxChars) {
  if (!edit) return;
  edit->Bind(wxEVT_TEXT, [edit, maxChars](wxCommandEvent&) {
    FilterNumberEdit(edit);
    const std::string text = FromWx(edit->GetValue());
    const std::string cut = CutToChars(text, maxChars);
    if (cut.size() == text.size()) return;
    const long caret = std::min(edit->GetInsertionPoint(), static_cast<long>(maxChars));
    edit->ChangeValue(ToWx(cut));
    edit->SetInsertionPoint(caret);
  });
}

std::string CutToChars(const std::string& text, size_t maxChars) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and aren't counted, so a cut falls
    // before a lead byte and never splits a character.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == maxChars) return text.substr(0, i);
    ++chars;
  }
  return text;
}

void CopyNumberField(char* field, size_t size, const std::string& text) {
  const std::string cut = CutToChars(text, 199);
  BoundedStrCopy(field, cut.c_str(), size);
}

}  // namespace ui
