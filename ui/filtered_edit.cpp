#include "ui/filtered_edit.h"

#include <wx/textctrl.h>

namespace ui {

long KeptBefore(const wxString& typed, const wxString& clean, long position) {
  long kept = 0;
  auto next = clean.begin();
  long at = 0;
  for (auto it = typed.begin(); it != typed.end() && at < position; ++it, ++at) {
    if (next != clean.end() && *next == *it) {
      ++next;
      ++kept;
    }
  }
  return kept;
}

void ReplaceFilteredText(wxTextCtrl* edit, const wxString& clean) {
  const wxString typed = edit->GetValue();
  if (typed == clean) return;
  long from = 0;
  long to = 0;
  edit->GetSelection(&from, &to);
  const long newFrom = KeptBefore(typed, clean, from);
  const long newTo = KeptBefore(typed, clean, to);
  edit->ChangeValue(clean);
  // The toolkit moves the caret past typed text after the change notice: the selection is
  // put back once it has.
  edit->CallAfter([edit, newFrom, newTo] {
    edit->SetSelection(newFrom, newTo);
    edit->ShowPosition(newTo);
  });
}

}  // namespace ui
