// Drawing and fitting helpers of the windows: a page title painted to fit its control, a
// window centred where it is seen, and child windows fitted into their parent's client area.
#pragma once

#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <utility>
#include <vector>

namespace ui {

// Paints the title control's text at its top-left corner in bold (doubled in height when
// `large`), shrunk until it fits the control's width: first scaled by width / text width,
// then one pixel at a time, never below the dialog font's height (reached, the dialog
// font's height in normal weight is used, even when the text still does not fit).
// Returns the pixel height used.
int DrawFittedTitle(wxDC& dc, wxWindow* title, wxWindow* dialog, bool large);

// Centres a top-level window over its parent while the parent shows, else on the screen:
// a parent not shown (the frame while the card starts, or hidden in the background) has no
// place worth centring on.
void CentreOverShownParent(wxTopLevelWindow* window);

// Moves collected to be made at once (the deferred-position handle of the helpers below).
class WindowMoveBatch {
 public:
  void Add(wxWindow* window, const wxRect& rect) { moves_.emplace_back(window, rect); }
  // Makes every move and repaints the windows.
  void Apply();
  size_t Size() const { return moves_.size(); }

 private:
  std::vector<std::pair<wxWindow*, wxRect>> moves_;
};

// Keeps the child's position and width and sets its height so that its bottom margin in
// the parent's client area equals its top margin. With a batch the move is added to it;
// without one it is made and the child repainted at once.
void FitChildHeight(wxWindow* parent, wxWindow* child, WindowMoveBatch* batch = nullptr);
// The same, and the width too so that the right margin equals the top margin.
void FitChildToParent(wxWindow* parent, wxWindow* child, WindowMoveBatch* batch = nullptr);

}  // namespace ui
