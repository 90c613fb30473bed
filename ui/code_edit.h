// The edit controls that take card codes (PIN, PUK, lock codes, passwords): digits only,
// at most a given length, and what they hold never kept beyond its use.
#pragma once

#include <wx/string.h>
#include <wx/textctrl.h>

#include "document/gui_doc_ui.h"

namespace ui {

// Makes `edit` a code edit: at most `maxLength` characters, and on every change every
// character other than "0123456789" is removed, the selection kept on the characters
// that stay and the caret scrolled into view.
void MakeCodeEdit(wxTextCtrl* edit, unsigned long maxLength);

// What the edit holds, as a secret; the copies made on the way are overwritten.
CSecretText TakeCode(wxTextCtrl* edit);

// Overwrites the characters of a wx string in place, then empties it.
void WipeWxString(wxString* text);

}  // namespace ui
