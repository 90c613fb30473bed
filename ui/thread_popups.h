// Closing the manager's pop-up windows (its dialogs and message boxes) in a forced close.
#pragma once

namespace ui {

// Posts a close that cannot be refused to every open modal dialog (OpenModalDialogs) and
// to every other shown dialog of the program; each ends as its close box would end it
// (a dialog answers Cancel, a message box its close answer, a Yes/No box No). The closes
// run from the event loop, after the caller has returned, innermost modal dialog first
// (RequestForcedClose).
void CloseThreadPopups();

}  // namespace ui
