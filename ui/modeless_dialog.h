// Modeless template dialogs that delete themselves: their own buttons act here (not through
// the modal answers of TemplateDialog), and the close box and Escape close them for good.
#pragma once

#include <wx/dialog.h>

#include <functional>

namespace ui {

// The close box destroys the window; Escape presses `escapeId`.
void MakeSelfDeleting(wxDialog* dialog, int escapeId);

// The button `id` of the window runs `action` (and nothing else sees its press).
void BindOwnButton(wxWindow* window, int id, std::function<void()> action);

}  // namespace ui
