// The windows and controls that automation requests name: the shown top-level windows in
// their stacking order, a window by its address and a control by its id.
#pragma once

#include <memory>
#include <string>
#include <vector>

class wxTopLevelWindow;
class wxWindow;

namespace ui::automation {

// Keeps, while it lives, the order in which the top-level windows were last shown (the
// toolkit does not tell the stacking order without a window manager).
class ShowOrder {
 public:
  ShowOrder();
  ~ShowOrder();
  ShowOrder(const ShowOrder&) = delete;
  ShowOrder& operator=(const ShowOrder&) = delete;

  struct Filter;

 private:
  std::unique_ptr<Filter> filter_;
};

// The shown top-level windows, topmost last: the windows that are not modal, then the modal
// dialogs, each group in the order they were last shown (windows shown while no ShowOrder
// lived come first, in the order they were made).
std::vector<wxTopLevelWindow*> ShownTopLevelWindows();

// The window of an address: `frame` (the main frame, shown or not), `top` (the topmost
// shown modal dialog, else the active top-level window, else the frame), `dlg:<n>` (the
// shown top-level dialog made from template n, the most recently shown when several),
// `title:<prefix>` (the shown top-level window whose title begins with prefix, the most
// recently shown when several). Null, with the reason, when there is none.
wxWindow* FindAutomationWindow(const std::string& address, wxWindow* frame, std::string* error);

// The control with that window id among the window's descendants (top-level windows
// below it are not descendants; the pages of a book are): one shown on the screen first,
// else the first in the tree. `-` is the window itself. Null, with the reason, when there
// is none.
wxWindow* FindAutomationControl(wxWindow* window, const std::string& id, std::string* error);

}  // namespace ui::automation
