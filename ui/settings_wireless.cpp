/*
 * Claims the launch command and keeps its button enabled whatever the document holds; a click
 * without a document or its wireless part does nothing. Queries about other ids go to the base
 * view.
 */
#include "ui/settings_wireless.h"

#include <wx/window.h>

#include "document/gui_doc.h"

namespace ui {

bool SettingsWireless::HandlesCommand(int controlId) const {
  return controlId == IDC_LAUNCH || SettingsView::HandlesCommand(controlId);
}

bool SettingsWireless::UpdateCommand(int controlId, wxWindow* control) {
  if (controlId != IDC_LAUNCH) return SettingsView::UpdateCommand(controlId, control);
  control->Enable();
  return true;
}

void SettingsWireless::OnCommand(int controlId) {
  if (controlId != IDC_LAUNCH || !Document()) return;
  if (CGuiDocWireless* wireless = Document()->Wireless()) wireless->LaunchConfigApplet();
}

}  // namespace ui
