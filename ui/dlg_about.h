// DlgAbout: the About box (template 118): the program's version, the card's identity
// while the card is ready, the logo and the support address as a link.
#pragma once

#include <wx/bitmap.h>

#include "ui/static_link.h"
#include "ui/template_dialog.h"

class CGuiDoc;

namespace ui {

class DlgAbout : public TemplateDialog {
 public:
  enum : int {
    kTemplateId = 118,
    IDC_PROGRAM_VERSION = 101,
    IDC_DRIVER_VERSION = 1236,
    IDC_MODEM_MODEL = 1239,
    IDC_MODEM_VERSION = 1235,
    IDC_SERIAL_NUMBER = 1237,
    IDC_SUBSCRIBER_ID = 1238,
    IDC_ICCID = 1240,
    IDC_LOGO = 1252,
    IDC_LINK = 1260,
  };

  // Creates the window from the template on `parent`; IsOk() is false when it does not load.
  DlgAbout(wxWindow* parent, const CGuiDoc& doc);
  bool IsOk() const { return created_; }

  // The custom logo shown, not Ok when the template's picture stayed.
  const wxBitmap& CustomLogo() const { return logo_; }
  const CStaticLink& Link() const { return link_; }

 protected:
  // Caption "About %1" (Title), the version line, the device lines (emptied, labels
  // included, while the card is not ready), the custom logo, the support link.
  void OnInitDialog() override;

 private:
  const CGuiDoc& doc_;
  CStaticLink link_;
  wxBitmap logo_;
  bool created_ = false;
};

// Command 57664: the About box, modal on `parent`.
void ShowAboutBox(wxWindow* parent, const CGuiDoc& doc);

}  // namespace ui
