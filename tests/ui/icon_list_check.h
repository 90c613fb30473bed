// What a user sees of an icon list's labels: the label area the list draws each label in
// (found where the list answers a hit on the row's label) holds every line of the label,
// and lies inside the list.
#pragma once

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/tokenzr.h>

namespace uitest {

inline wxRect IconLabelArea(wxListCtrl& list, long row) {
  const wxSize client = list.GetClientSize();
  wxRect area;
  for (int y = 0; y < client.y; ++y) {
    for (int x = 0; x < client.x; ++x) {
      int flags = 0;
      if (list.HitTest(wxPoint(x, y), flags) != row || !(flags & wxLIST_HITTEST_ONITEMLABEL)) continue;
      area = area.IsEmpty() ? wxRect(x, y, 1, 1) : area.Union(wxRect(x, y, 1, 1));
    }
  }
  return area;
}

inline void ExpectIconLabelsWhole(wxListCtrl& list) {
  const wxSize client = list.GetClientSize();
  for (long row = 0; row < list.GetItemCount(); ++row) {
    const wxString label = list.GetItemText(row);
    SCOPED_TRACE(label.utf8_string());
    const wxRect area = IconLabelArea(list, row);
    ASSERT_FALSE(area.IsEmpty());
    EXPECT_GE(area.x, 0);
    EXPECT_LE(area.GetRight(), client.x - 1) << "the label runs past the list's edge";
    int height = 0;
    for (const wxString& line : wxStringTokenize(label, "\n", wxTOKEN_RET_EMPTY_ALL)) {
      const wxSize extent = list.GetTextExtent(line);
      EXPECT_LE(extent.x, area.width) << "cut: " << line.utf8_string();
      height += extent.y;
    }
    EXPECT_LE(height, area.height);
  }
}

}  // namespace uitest
