// The settings panes' category list: one column of rows drawn by the pane: headers in
// bold, pane rows after a round bullet, separators empty; the selected row in the
// highlight colours while the list has the focus, else on the button face.
#pragma once

#include <wx/vlbox.h>

#include <string>
#include <vector>

#include "ui/settings_categories.h"

namespace ui {

class SettingsCategoryList : public wxVListBox {
 public:
  SettingsCategoryList(wxWindow* parent, wxWindowID id, const wxRect& rect);

  // The rows: the text and the kind of each, by row.
  void SetRows(const std::vector<std::string>& texts, const CategoryRows& rows);
  std::string RowText(int row) const;
  // Scrolls as little as needed for `row` to show whole: a row above the shown ones
  // becomes the first, one below them the last; a row already shown moves nothing.
  void ScrollRowIntoView(size_t row);

  // The bold font of header rows: the list's font, 8 point, weight 700.
  wxFont HeaderFont() const;

 protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;

 private:
  // The colours of row `n`: background and text.
  void RowColours(size_t n, wxColour* back, wxColour* text) const;

  std::vector<std::string> texts_;
  std::vector<CategoryKind> kinds_;
};

}  // namespace ui
