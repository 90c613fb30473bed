// What the number panes share: the filtering of a number edit as the user types (only
// "0123456789+*#", a "+" only in first place, the selection kept), and the copy of a typed
// number into a fixed argument field.
#pragma once

#include <cstddef>
#include <string>

class wxTextCtrl;

namespace ui {

// Filters the edit's text; when anything went, the text is put back with the selection
// where it was (cut to the new end) and the caret shown. True when it changed.
bool FilterNumberEdit(wxTextCtrl* edit);

// `text` cut to at most `maxChars` characters (UTF-8 aware).
std::string CutToChars(const std::string& text, size_t maxChars);

// Filters the edit as the user types and holds what is typed or pasted to `maxChars`
// characters (a longer number put in by the program is shown whole).
void BindNumberEdit(wxTextCtrl* edit, size_t maxChars);

// Copies at most 199 characters of `text`, terminated, into the field of `size` bytes.
void CopyNumberField(char* field, size_t size, const std::string& text);

}  // namespace ui
