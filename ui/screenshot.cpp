#include "ui/screenshot.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <optional>
#include <system_error>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// What the display shows in `area`, read from the X server on a connection of its own: the
// toolkit's own screen reads keep a copy of the first picture they took.
std::optional<wxImage> GrabScreen(const wxRect& area) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  XSync(display, False);
  XImage* shot = XGetImage(display, DefaultRootWindow(display), area.GetX(), area.GetY(),
                           static_cast<unsigned>(area.GetWidth()), static_cast<unsigned>(area.GetHeight()),
                           AllPlanes, ZPixmap);
  std::optional<wxImage> image;
  if (shot) {
    image.emplace(area.GetWidth(), area.GetHeight(), false);
    auto channel = [](unsigned long pixel, unsigned long mask) {
      if (!mask) return static_cast<unsigned char>(0);
      int shift = 0;
      while (!((mask >> shift) & 1)) ++shift;
      const unsigned long max = mask >> shift;
      return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / max);
    };
    for (int y = 0; y < area.GetHeight(); ++y) {
      for (int x = 0; x < area.GetWidth(); ++x) {
        const unsigned long pixel = XGetPixel(shot, x, y);
        image->SetRGB(x, y, channel(pixel, shot->red_mask), channel(pixel, shot->green_mask),
                      channel(pixel, shot->blue_mask));
      }
    }
    XDestroyImage(shot);
  }
  XCloseDisplay(display);
  return image;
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
  std::optional<wxImage> image = GrabScreen(area);
  if (!image) return false;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxLogNull quiet;
  return image->SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG);
}

}  // namespace ui
