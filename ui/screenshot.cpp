#include "ui/screenshot.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <system_error>

namespace ui {

namespace {

// Lets the display map and paint the window: a few rounds of pending events and a
// synchronous repaint.
void LetDraw(wxWindow* window) {
  for (int i = 0; i < 5; ++i) {
    window->Refresh();
    window->Update();
    if (wxTheApp) wxTheApp->Yield(true);
    wxMilliSleep(20);
  }
}

}  // namespace

bool SaveWindowScreenshot(wxWindow* window, const std::filesystem::path& file) {
  if (!window) return false;
  wxWindow* top = wxGetTopLevelParent(window);
  if (top && !top->IsShown()) top->Show();
  if (top) top->Raise();
  LetDraw(window);
  const wxRect area = window->GetScreenRect();
  if (area.IsEmpty()) return false;
  wxBitmap bitmap(area.GetWidth(), area.GetHeight(), 24);
  {
    wxScreenDC screen;
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, area.GetWidth(), area.GetHeight(), &screen, area.GetX(), area.GetY());
  }
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxLogNull quiet;
  return bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG);
}

}  // namespace ui
