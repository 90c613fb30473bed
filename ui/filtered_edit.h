// An edit whose text is filtered as it is typed: the cleaned text replaces the typed one
// without a new change notice (so the filter does not run on its own result), and the
// selection keeps its place among the characters that stayed.
#pragma once

#include <wx/string.h>

class wxTextCtrl;

namespace ui {

// The number of characters of `typed` before `position` that are kept in `clean` (which
// is `typed` with some characters removed).
long KeptBefore(const wxString& typed, const wxString& clean, long position);

// Puts `clean` into the edit in place of what it holds, and the selection back once the
// toolkit has moved the caret past the typed text. Nothing when the texts are equal.
void ReplaceFilteredText(wxTextCtrl* edit, const wxString& clean);

}  // namespace ui
