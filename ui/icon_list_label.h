// The labels of an icon list (a list control in icon view). The toolkit's list measures a
// label only when items are added or the whole list is laid out anew, and draws it clipped
// to what it measured: a label changed in place keeps the old text's width, and a label
// wider than the list is cut at the list's edge. These set a label broken into lines that
// fit the list (under the icon, as such lists wrap them) and have the list measure it.
#pragma once

#include <functional>
#include <string>

class wxListCtrl;

namespace ui {

// `text` broken at blanks into lines no wider than `width` as `measure` gives it; a word
// wider than that stands on a line of its own.
std::string WrapLabel(const std::string& text, int width, const std::function<int(const std::string&)>& measure);

// Adds a row, or changes a row's label and picture, with the label fitted to the list.
void InsertIconLabel(wxListCtrl& list, long row, const std::string& text, int image);
void SetIconLabel(wxListCtrl& list, long row, const std::string& text, int image);

// A row's label as one line (its line breaks read as the blanks they stand for).
std::string IconLabelText(const wxListCtrl& list, long row);

}  // namespace ui
