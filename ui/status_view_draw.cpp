// The status view's painting: one off-screen picture of the whole client area (so the
// five-second refresh does not flicker), the hidden texts drawn centred and wrapped in
// their controls' places, the signal picture with its coverage overlay, the etched group
// frames; and the tool tips of the painted areas.
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "document/gui_doc.h"
#include "platform/resources.h"
#include "ui/status_view.h"
#include "ui/status_view_pictures.h"
#include "ui/wx_text.h"

namespace ui {

namespace {

constexpr uint32_t kTextFaceId = 32817;  // "Arial"
constexpr int kEdge = 2;                 // the width and height of an etched edge
const wxColour kNetworkColour(0, 0, 192);

// The text's lines as they fit `width`: broken at blanks (a word wider than the width
// stands alone on its line) and at line ends.
std::vector<wxString> WrapLines(wxDC& dc, const wxString& text, int width) {
  std::vector<wxString> lines;
  wxStringTokenizer paragraphs(text, "\n", wxTOKEN_RET_EMPTY_ALL);
  while (paragraphs.HasMoreTokens()) {
    const wxString paragraph = paragraphs.GetNextToken();
    wxString line;
    wxStringTokenizer words(paragraph, " ", wxTOKEN_STRTOK);
    if (!words.HasMoreTokens()) lines.push_back(wxString());
    while (words.HasMoreTokens()) {
      const wxString word = words.GetNextToken();
      const wxString longer = line.empty() ? word : line + " " + word;
      if (!line.empty() && dc.GetTextExtent(longer).x > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = longer;
      }
    }
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// An etched line or rectangle: the shadow, and the highlight one pixel inside.
void DrawEtched(wxDC& dc, const wxRect& r, bool lineOnly) {
  const wxPen shadow(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW));
  const wxPen light(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT));
  if (lineOnly) {
    dc.SetPen(shadow);
    dc.DrawLine(r.x, r.y, r.x + r.width, r.y);
    dc.SetPen(light);
    dc.DrawLine(r.x, r.y + 1, r.x + r.width, r.y + 1);
    return;
  }
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetPen(shadow);
  dc.DrawRectangle(r.x, r.y, r.width - 1, r.height - 1);
  dc.SetPen(light);
  dc.DrawRectangle(r.x + 1, r.y + 1, r.width - 1, r.height - 1);
}

}  // namespace

void StatusView::LoadImageLists() {
  LoadPictureStrip(signalImages_, 270, 48, 39);
  LoadPictureStrip(coverageImages_, 271, 48, 39);
}

void StatusView::OnPaint(wxPaintEvent&) {
  wxBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  if (!created_) return;

  if (!IsLogoShown()) {
    const wxColour previous = dc.GetTextForeground();
    dc.SetTextForeground(kNetworkColour);
    DrawControlText(IDC_STATUS_NETWORK, dc, 700, 85);
    dc.SetTextForeground(previous);
    DrawControlText(IDC_STATUS_PROVIDER, dc, 700, 70);
  }
  DrawControlText(IDC_STATUS_CONNECTION, dc, 700, 70);

  UpdateSignalLevel();
  UpdateCoverageImage();
  const wxRect signal = ControlRect(IDC_STATUS_SIGNAL);
  if (signalIndex_ < signalImages_.GetImageCount())
    signalImages_.Draw(signalIndex_, dc, signal.x, signal.y, wxIMAGELIST_DRAW_TRANSPARENT);
  doc_.UpdateTrayIcon();
  if (coverageIndex_ < coverageImages_.GetImageCount())
    coverageImages_.Draw(coverageIndex_, dc, signal.x, signal.y, wxIMAGELIST_DRAW_TRANSPARENT);

  if (IsWlanLayout()) {
    DrawWirelessPanel(dc);
    DrawGroupFrame(dc, IDC_STATUS_LINE);
    DrawGroupFrame(dc, IDC_STATUS_WLAN_LINE);
  }
  DrawGroupFrame(dc, IDC_STATUS_FRAME);
  DrawGroupFrame(dc, IDC_STATUS_WLAN_FRAME);
}

void StatusView::DrawControlText(int id, wxDC& dc, int weight, int size) {
  wxWindow* control = Control(id);
  if (!control) return;
  const wxRect rect = control->GetRect();
  const wxString text = control->GetLabel();  // shown as it stands: no "&" is a mnemonic
  wxFont font = GetFont();
  std::string face;
  platform::FindResString(kTextFaceId, &face);
  wxFont named = font;
  if (!face.empty() && named.SetFaceName(ToWx(face)) && named.IsOk()) font = named;
  font.SetNumericWeight(weight);
  // The point size in tenths: size scaled from 72 to 96 dots an inch, rounded.
  const int tenths = (size * 96 + 36) / 72;
  font.SetFractionalPointSize(tenths / 10.0);
  const wxFont old = dc.GetFont();
  dc.SetFont(font);
  wxDCClipper clip(dc, rect);
  int y = rect.y;
  for (const wxString& line : WrapLines(dc, text, rect.width)) {
    const wxSize extent = dc.GetTextExtent(line.empty() ? wxString("0") : line);
    if (!line.empty()) dc.DrawText(line, rect.x + (rect.width - extent.x) / 2, y);
    y += extent.y;
    if (y >= rect.GetBottom()) break;
  }
  dc.SetFont(old);
}

void StatusView::DrawGroupFrame(wxDC& dc, int id) {
  wxWindow* control = Control(id);
  if (!control) return;
  const wxFont old = dc.GetFont();
  dc.SetFont(GetFont());
  wxRect frame = control->GetRect();
  const wxString text = control->GetLabel();
  wxRect strip;
  if (!text.empty()) {
    const wxSize zero = dc.GetTextExtent("0");
    const wxSize extent = dc.GetTextExtent(text);
    frame.y += zero.y / 2;
    frame.height -= zero.y / 2;
    strip = wxRect(frame.x + zero.x + kEdge, control->GetRect().y, extent.x + zero.x / 2, extent.y);
  }
  DrawEtched(dc, frame, control->GetRect().height <= kEdge);
  if (!text.empty()) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(strip);
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, strip.x + (strip.width - extent.x) / 2, strip.y);
  }
  dc.SetFont(old);
}

int StatusView::OnToolHitTest(const wxPoint& point, std::string* tip) const {
  return HitToolArea(areas_, point.x, point.y, tip);
}

void StatusView::OnMotion(wxMouseEvent& event) {
  std::string tip;
  const int hit = OnToolHitTest(event.GetPosition(), &tip);
  if (hit < 0) {
    if (shownTip_ >= 0) UnsetToolTip();
  } else if (hit != shownTip_ || FromWx(GetToolTipText()) != tip) {
    SetToolTip(ToWx(tip));
  }
  shownTip_ = hit;
  event.Skip();
}

}  // namespace ui
