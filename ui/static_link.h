// CStaticLink: a static text of a dialog made into a hyperlink. It shows its address
// underlined in the link colour (blue, purple once opened), shows the hand cursor, and opens
// the address with the desktop when clicked. Only web and mail addresses ("http:",
// "https:", "mailto:") are opened; anything else (a local file, a program, a desktop entry)
// only beeps, as a link that cannot be opened does.
#pragma once

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/window.h>

#include <string>

namespace ui {

class CStaticLink : public wxEvtHandler {
 public:
  static const wxColour kUnvisited;  // RGB(0, 0, 255)
  static const wxColour kVisited;    // RGB(128, 0, 128)

  // `link` empty: the control's own text is the address. With `deleteOnDestroy` the object
  // deletes itself when its control is destroyed; otherwise its owner keeps it (and may
  // let it go first: the control then stays a plain text).
  explicit CStaticLink(const std::string& link = std::string(), bool deleteOnDestroy = false);
  ~CStaticLink() override;
  CStaticLink(const CStaticLink&) = delete;
  CStaticLink& operator=(const CStaticLink&) = delete;

  // Takes over the static text `id` of `dialog`: a static text of the toolkit receives no
  // mouse input, so the control is replaced by one that does, at the same place, with the
  // same id, text and tab position. False when there is no such control.
  bool SubclassDlgItem(int id, wxWindow* dialog);

  wxWindow* GetControl() const { return control_; }
  const std::string& LinkText() const { return link_; }
  const wxColour& Colour() const { return colour_; }

  // The click: the address (the control's text when none was given) is opened; an opened
  // link turns purple, a refused or failed one beeps. True when it was opened.
  bool Open();

 private:
  void OnLeftDown(wxMouseEvent& event);
  void OnDestroy(wxWindowDestroyEvent& event);

  std::string link_;
  bool deleteOnDestroy_;
  wxColour colour_;
  wxWindow* control_ = nullptr;
};

}  // namespace ui
