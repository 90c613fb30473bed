// DlgBase: the base of most of the manager's dialogs. Its modal run makes it the
// application's current modal dialog, so that the application's accelerator table (Ctrl+A
// for Select All) works inside it, and hands the focus back to the window that had it.
#pragma once

#include <wx/accel.h>

#include <cstdint>

#include "ui/template_dialog.h"

namespace ui {

class DlgBase : public TemplateDialog {
 public:
  explicit DlgBase(uint32_t templateId);

  // Runs the dialog through RunModal as the current modal dialog; returns its result.
  int DoModal();

 protected:
  // Select All (57642) on the focused edit control.
  void OnEditSelectAll(wxCommandEvent& event);
  void OnUpdateSelectAll(wxUpdateUIEvent& event);
};

// The modal DlgBase running now (innermost), null when none.
wxDialog* CurrentModalDialog();

// The application's accelerator table that every DlgBase uses while it is the current
// modal dialog (an empty table: none).
void SetDialogAccelerators(const wxAcceleratorTable& table);

}  // namespace ui
