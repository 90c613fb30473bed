// DlgSplash: the modeless window (template 261, no caption, no buttons) that the main frame
// shows while the card starts and, optionally, while the program closes: the logo and one
// line with the program's version or a status text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "ui/template_dialog.h"

namespace ui {

class DlgSplash : public TemplateDialog {
 public:
  enum : int { kTemplateId = 261, IDC_LOGO = 1251, IDC_STATUS = 1236 };

  // Creates and shows the window on `parent`: line 1236 = its text, a blank and the file
  // version; the logo from "Logos\SplashLogo.bmp", else "Logos\Splash.bmp" below `logoFolder`
  // (the template's picture stays when neither loads; with no picture at all the area shows
  // `title`). IsOk() is false when the template does not load.
  DlgSplash(wxWindow* parent, const std::filesystem::path& logoFolder, const std::string& title);

  bool IsOk() const { return created_; }
  // Line 1236 = string `stringId` followed by `dots` "." characters.
  void SetStatusText(uint32_t stringId, int dots);
  std::string StatusText() const;
  bool HasCustomLogo() const { return customLogo_; }

 private:
  bool created_ = false;
  bool customLogo_ = false;
};

// The file version as "%d.%d.%d.%d" (high and low word of the most significant half, then
// of the least significant half).
std::string FileVersionText();

}  // namespace ui
