// The base of the dialogs built from a template of the resource library: it makes the
// window from the template and ends the modal run with the Windows answer of the button
// pressed (OK 1, Cancel 2, Yes 6, No 7). OK and Yes first read the controls into the
// members (TransferDataFromWindow); Escape and the close box answer Cancel.
//
// A subclass binds its members in TransferDataToWindow / TransferDataFromWindow and sets
// itself up in OnInitDialog, which runs when the window is first shown, after the controls
// have been filled.
#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <string>

#include "ui/dialog_template.h"

namespace ui {

class TemplateDialog : public wxDialog {
 public:
  explicit TemplateDialog(uint32_t templateId);

  // Creates the window from the template (loaded from the current resource module).
  // False, with the reason in `error`, when the template is missing or broken.
  bool CreateFromTemplate(wxWindow* parent, std::string* error = nullptr);
  // The same from a template already read.
  bool CreateFromTemplate(wxWindow* parent, const DlgTemplate& t);

  uint32_t TemplateId() const { return templateId_; }

 protected:
  virtual void OnInitDialog() {}
  // Ends the modal run with `result` (a dialog shown modeless is hidden with it).
  void End(int result);

 private:
  void OnButton(wxCommandEvent& event);
  void OnInit(wxInitDialogEvent& event);

  uint32_t templateId_;
};

}  // namespace ui
