/*
 * Draws a virtual list whose rows exist only as two parallel vectors, texts and kinds, filled
 * together by SetRows. wxVListBox calls back for the row height, the background and the content as
 * it paints, and the callbacks look up the row number in those vectors. Background and content
 * take their colours from the same helper, so they agree on selection and focus.
 */
#include "ui/settings_category_list.h"

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

#include "ui/wx_text.h"

namespace ui {

namespace {
constexpr int kTextIndent = 4;   // from the left edge, or from the bullet's square
constexpr int kBulletInset = 4;  // the bullet's square shrunk on each side
}  // namespace

SettingsCategoryList::SettingsCategoryList(wxWindow* parent, wxWindowID id, const wxRect& rect)
    : wxVListBox(parent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_SUNKEN) {}

void SettingsCategoryList::SetRows(const std::vector<std::string>& texts, const CategoryRows& rows) {
  texts_.clear();
  kinds_.clear();
  for (int row = 0; row < rows.Count(); ++row) {
    // The texts are ordered by category, not by row: with category 10 hidden and 11 shown, row 10
    // takes texts[11]. A category past the end of the texts gets an empty string.
    const size_t index = static_cast<size_t>(rows.CategoryOf(row));
    texts_.push_back(index < texts.size() ? texts[index] : std::string());
    kinds_.push_back(KindOfCategory(rows.CategoryOf(row)));
  }
  // Set after both vectors are filled, so the control never asks for a row they lack.
  SetItemCount(texts_.size());
  Refresh();
}

std::string SettingsCategoryList::RowText(int row) const {
  return row >= 0 && static_cast<size_t>(row) < texts_.size() ? texts_[static_cast<size_t>(row)] : std::string();
}

void SettingsCategoryList::ScrollRowIntoView(size_t row) {
  if (row >= GetItemCount()) return;
  const size_t first = GetVisibleRowsBegin();
  // The rows are of one height: this many show whole.
  const size_t whole = static_cast<size_t>(std::max(1, GetClientSize().GetHeight() / std::max(1, OnMeasureItem(0))));
  if (row < first) {
    ScrollToRow(row);
  } else if (row >= first + whole) {
    // With first = 2 and whole = 5, row 9 scrolls to row 5, and rows 5 to 9 show. The branch
    // condition keeps the unsigned subtraction from wrapping.
    ScrollToRow(row + 1 - whole);
  }
}

wxFont SettingsCategoryList::HeaderFont() const {
  wxFont font = GetFont();
  font.SetPointSize(8);
  font.SetWeight(wxFONTWEIGHT_BOLD);
  return font;
}

void SettingsCategoryList::RowColours(size_t n, wxColour* back, wxColour* text) const {
  if (!IsSelected(n)) {
    *back = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    *text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  } else if (HasFocus()) {
    *back = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    *text = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
  } else {
    *back = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    *text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  }
}

void SettingsCategoryList::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const {
  wxColour back;
  wxColour text;
  RowColours(n, &back, &text);
  dc.SetBrush(wxBrush(back));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(rect);
  if (IsSelected(n) && HasFocus()) {
    // The renderer wants a non-const window, but this callback is const.
    wxRendererNative::Get().DrawFocusRect(const_cast<SettingsCategoryList*>(this), dc, rect, 0);
  }
}

void SettingsCategoryList::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  if (n >= texts_.size()) return;
  wxColour back;
  wxColour text;
  RowColours(n, &back, &text);
  int x = rect.x + kTextIndent;
  if (kinds_[n] == CategoryKind::kPane) {
    // The bullet sits in a square as wide as the row is high. At height 20 the circle is 12 across
    // and the text starts 24 from the left edge.
    const wxRect square(rect.x, rect.y, rect.height, rect.height);
    wxRect bullet = square;
    bullet.Deflate(kBulletInset);
    dc.SetBrush(wxBrush(text));
    dc.SetPen(wxPen(text));
    dc.DrawEllipse(bullet);
    x = square.GetRight() + 1 + kTextIndent;
  }
  dc.SetFont(kinds_[n] == CategoryKind::kHeader ? HeaderFont() : GetFont());
  dc.SetTextForeground(text);
  const wxString label = ToWx(texts_[n]);
  const wxSize extent = dc.GetTextExtent(label);
  dc.DrawText(label, x, rect.y + (rect.height - extent.y) / 2);
}

// The taller of the normal and bold fonts decides, plus 2 pixels. The row number is ignored, and
// ScrollRowIntoView depends on that: it measures row 0 for the whole list.
wxCoord SettingsCategoryList::OnMeasureItem(size_t) const {
  const wxFont bold = HeaderFont();
  int h = 0;
  int hb = 0;
  GetTextExtent("Mg", nullptr, &h);
  GetTextExtent("Mg", nullptr, &hb, nullptr, nullptr, &bold);
  return std::max(h, hb) + 2;
}

}  // namespace ui
