// Every modal run of the manager goes through here: the nesting of its modal loops is
// counted (the application's pump runs the document's events only at the outermost level,
// since wx idle events also run inside nested loops), and the open modal dialogs are
// registered, so that a forced close (CloseThreadPopups) can end them.
#pragma once

#include <wx/dialog.h>

#include <vector>

namespace ui {

// Runs the dialog modally and returns its result in the Windows numbers: IDOK, IDCANCEL,
// IDYES, IDNO as the dialog ended with them (wx's own wxID_OK, wxID_CANCEL, wxID_YES and
// wxID_NO are mapped to them; any other code is returned as it is).
int RunModal(wxDialog& dialog);

// The number of modal loops running now (0 in the application's own loop).
int ModalLoopDepth();

// Counts a modal loop that does not go through RunModal (a wizard, a popup menu's track).
class ModalLoopScope {
 public:
  ModalLoopScope();
  ~ModalLoopScope();
  ModalLoopScope(const ModalLoopScope&) = delete;
  ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};

// The dialogs running modally now, outermost first.
const std::vector<wxDialog*>& OpenModalDialogs();

// The Windows answer that a wx result code stands for.
int ToWindowsResult(int wxResult);

// Asks the dialog to close as its close box would, with a close that cannot be refused,
// from the event loop after the caller has returned. A modal dialog is closed only while
// it is the innermost one (ending an outer loop first would leave the inner one running
// on): a dialog with others open above it closes once they have ended. A dialog that is
// gone by then is left alone.
void RequestForcedClose(wxDialog* dialog);

}  // namespace ui
