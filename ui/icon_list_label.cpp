#include "ui/icon_list_label.h"

#include <wx/listctrl.h>

#include <algorithm>

#include "ui/wx_text.h"

namespace ui {

namespace {

// What the list draws around a label's text: the label's frame and the item's edges.
constexpr int kLabelMargin = 8;

std::string FittedLabel(wxListCtrl& list, const std::string& text) {
  const int width = std::max(list.GetClientSize().GetWidth() - kLabelMargin, 1);
  return WrapLabel(text, width, [&list](const std::string& line) { return list.GetTextExtent(ToWx(line)).GetWidth(); });
}

// The list measures its labels again when its item spacing is set (the same spacing
// keeps the items where they are).
void Remeasure(wxListCtrl& list) { list.SetItemSpacing(list.GetItemSpacing().GetWidth()); }

}  // namespace

std::string WrapLabel(const std::string& text, int width, const std::function<int(const std::string&)>& measure) {
  std::string wrapped;
  std::string line;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (line.empty()) {
      line = word;
    } else if (measure(line + " " + word) <= width) {
      line += " " + word;
    } else {
      wrapped += line + "\n";
      line = word;
    }
    at = end + 1;
  }
  return wrapped + line;
}

void InsertIconLabel(wxListCtrl& list, long row, const std::string& text, int image) {
  list.InsertItem(row, ToWx(FittedLabel(list, text)), image);
  Remeasure(list);
}

void SetIconLabel(wxListCtrl& list, long row, const std::string& text, int image) {
  list.SetItem(row, 0, ToWx(FittedLabel(list, text)), image);
  Remeasure(list);
}

std::string IconLabelText(const wxListCtrl& list, long row) {
  if (row < 0 || row >= list.GetItemCount()) return {};
  std::string text = FromWx(list.GetItemText(row));
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

}  // namespace ui
