#include "ui/dlg_splash.h"

#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "common/debug_trace.h"
#include "common/res_util.h"
#include "platform/path.h"
#include "ui/modal_loop.h"
#include "ui/res_bitmap.h"
#include "ui/wx_text.h"

namespace ui {

std::string FileVersionText() {
  const FileVersionFixed* v = GetFileVersionFixed();
  return std::to_string(v->fileVersionMS >> 16) + "." + std::to_string(v->fileVersionMS & 0xFFFF) + "." +
         std::to_string(v->fileVersionLS >> 16) + "." + std::to_string(v->fileVersionLS & 0xFFFF);
}

DlgSplash::DlgSplash(wxWindow* parent, const std::filesystem::path& logoFolder, const std::string& title)
    : TemplateDialog(kTemplateId) {
  std::string error;
  created_ = CreateFromTemplate(parent, &error);
  if (!created_) {
    DebugTrace("DlgSplash: %s", error.c_str());
    return;
  }
  if (auto* line = dynamic_cast<wxStaticText*>(FindWindow(IDC_STATUS)))
    line->SetLabel(line->GetLabel() + " " + ToWx(FileVersionText()));
  for (const char* name : {"Logos\\SplashLogo.bmp", "Logos\\Splash.bmp"}) {
    auto file = platform::JoinRelative(logoFolder, name);
    wxBitmap logo = file ? LoadBitmapFile(*file) : wxBitmap();
    if (!logo.IsOk()) continue;
    DebugTrace("Loaded custom SplashLogo");
    if (auto* picture = dynamic_cast<wxStaticBitmap*>(FindWindow(IDC_LOGO))) picture->SetBitmap(logo);
    customLogo_ = true;
    break;
  }
  // Without a picture the logo's area names the program.
  auto* picture = dynamic_cast<wxStaticBitmap*>(FindWindow(IDC_LOGO));
  if (picture && !picture->GetBitmap().IsOk()) {
    auto* name = new wxStaticText(this, wxID_ANY, ToWx(title),
                                  picture->GetPosition(), picture->GetSize(), wxALIGN_CENTRE_HORIZONTAL);
    wxFont font = name->GetFont();
    font.SetPointSize(font.GetPointSize() * 2);
    font.MakeBold();
    name->SetFont(font);
    // The area above the status line (an empty picture control may have shrunk).
    wxRect area = picture->GetRect();
    if (wxWindow* status = FindWindow(IDC_STATUS)) area.height = status->GetPosition().y - area.y;
    const int height = name->GetBestSize().y;
    name->SetSize(wxRect(area.x, area.y + (area.height - height) / 2, area.width, height));
  }
  CentreOnScreen();
  Show();
  // Opened while a prompt runs (the card asks for its PIN during the start), the splash
  // must not cover it: the open modal dialogs go back above it, the innermost on top.
  for (wxDialog* modal : OpenModalDialogs()) modal->Raise();
  Update();
}

void DlgSplash::SetStatusText(uint32_t stringId, int dots) {
  auto* line = dynamic_cast<wxStaticText*>(FindWindow(IDC_STATUS));
  if (line == nullptr) return;
  line->SetLabel(ToWx(LoadResString(stringId) + std::string(static_cast<size_t>(dots > 0 ? dots : 0), '.')));
  line->Refresh();
  line->Update();
}

std::string DlgSplash::StatusText() const {
  auto* line = dynamic_cast<wxStaticText*>(FindWindow(IDC_STATUS));
  return line ? FromWx(line->GetLabel()) : std::string();
}

}  // namespace ui
