// The main frame's own minimal code prompts (a card code, and a code change), which the UI
// port's DlgPassword and DlgChangePin call until the PIN dialogs come. The edits are masked
// and take digits only (at most 8, 16 for a PUK); what is typed is never traced.
#pragma once

#include <string>

#include "document/gui_doc_ui.h"

class wxWindow;

namespace ui {

// Caption, label, and the attempts left (below 1: no count shown).
CPasswordAnswer PromptCardCode(wxWindow* parent, const std::string& caption, const std::string& label, int attempts);
// The old code (the PUK in PUK mode) and the new code twice; a new code that differs from
// its confirmation is asked again.
CChangePinAnswer PromptChangeCardCode(wxWindow* parent, const std::string& caption, const std::string& label,
                                      bool pukMode, int attempts);

}  // namespace ui
