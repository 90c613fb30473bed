/*
 * Paints titles shrunk to their control's width, centres windows and fits children into their
 * parent. The two fitting functions compute a rectangle and pass it to Place, which either applies
 * it at once or queues it in a WindowMoveBatch until the caller runs Apply.
 */
#include "ui/window_fit.h"

#include <algorithm>
#include <cstdlib>

namespace ui {

namespace {

// A font without a positive pixel height is measured through the text extent instead.
int PixelHeight(const wxFont& font, wxDC& dc) {
  int h = font.GetPixelSize().GetHeight();
  if (h > 0) return h;
  wxCoord w = 0;
  wxCoord th = 0;
  dc.GetTextExtent("Ag", &w, &th, nullptr, nullptr, &font);
  return th;
}

void Place(wxWindow* child, const wxRect& rect, WindowMoveBatch* batch) {
  if (batch) {
    batch->Add(child, rect);
    return;
  }
  child->SetSize(rect);
  child->Refresh();
}

}  // namespace

int DrawFittedTitle(wxDC& dc, wxWindow* title, wxWindow* dialog, bool large) {
  // Goes through screen coordinates, so the title need not be a direct child of the dialog.
  const wxRect area(dialog->ScreenToClient(title->GetScreenPosition()), title->GetSize());
  const wxString text = title->GetLabel();
  wxFont font = title->GetFont();
  font.SetWeight(wxFONTWEIGHT_BOLD);
  int height = PixelHeight(font, dc);
  if (large) height *= 2;
  font.SetPixelSize(wxSize(0, height));
  const int minimum = PixelHeight(dialog->GetFont(), dc);

  wxCoord w = 0;
  wxCoord h = 0;
  dc.GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
  bool first = true;
  bool atMinimum = false;
  while (w > area.GetWidth() && !atMinimum) {
    if (first) {
      // A 24 pixel font with text 300 wide in an area of 200 becomes 24 * 200 / 300 = 16; the
      // product is taken in long long so that it cannot overflow.
      height = static_cast<int>(static_cast<long long>(height) * area.GetWidth() / std::max(w, 1));
      first = false;
    } else {
      --height;
    }
    if (std::abs(height) < minimum) {
      height = minimum;
      font.SetWeight(wxFONTWEIGHT_NORMAL);
      // Ends the loop even when the text is still too wide.
      atMinimum = true;
    }
    font.SetPixelSize(wxSize(0, height));
    dc.GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
  }
  const wxFont previous = dc.GetFont();
  dc.SetFont(font);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.DrawText(text, area.GetTopLeft());
  dc.SetFont(previous);
  return height;
}

void CentreOverShownParent(wxTopLevelWindow* window) {
  wxWindow* parent = window->GetParent();
  if (parent && parent->IsShownOnScreen()) {
    window->CentreOnParent();
  } else {
    window->CentreOnScreen();
  }
}

void WindowMoveBatch::Apply() {
  // All windows are moved before the first is repainted. The batch holds plain pointers, so the
  // windows must live until here.
  for (auto& [window, rect] : moves_) window->SetSize(rect);
  for (auto& [window, rect] : moves_) window->Refresh();
  moves_.clear();
}

void FitChildHeight(wxWindow* parent, wxWindow* child, WindowMoveBatch* batch) {
  const wxPoint pos = child->GetPosition();
  const wxSize client = parent->GetClientSize();
  // With y = 10 and a client height of 200 the child gets 180, leaving 10 below; a client area
  // that is too small gives 0, not a negative size.
  Place(child, wxRect(pos.x, pos.y, child->GetSize().GetWidth(), std::max(0, client.GetHeight() - 2 * pos.y)), batch);
}

void FitChildToParent(wxWindow* parent, wxWindow* child, WindowMoveBatch* batch) {
  const wxPoint pos = child->GetPosition();
  const wxSize client = parent->GetClientSize();
  // With x = 20, y = 10 and a client width of 300 the width is 270, so the right margin is 10.
  Place(child,
        wxRect(pos.x, pos.y, std::max(0, client.GetWidth() - pos.x - pos.y), std::max(0, client.GetHeight() - 2 * pos.y)),
        batch);
}

}  // namespace ui
