// DlgCellBroadcast: the modeless window of one cell broadcast page (template 260): its
// channel and its text, closed with OK; it deletes itself when it closes. A flood of pages
// opens at most kMaxCellBroadcastWindows windows: beyond them the oldest open window shows
// the newest page.
#pragma once

#include <cstddef>
#include <string>

#include "ui/dlg_base.h"

namespace ui {

inline constexpr size_t kMaxCellBroadcastWindows = 8;

class DlgCellBroadcast : public DlgBase {
 public:
  enum : int { kTemplateId = 260, IDC_TEXT = 1126, IDC_CHANNEL = 1230 };

  // Creates the window (hidden) from template 260 on `parent`; IsOk() is false when the
  // template does not load.
  explicit DlgCellBroadcast(wxWindow* parent);
  ~DlgCellBroadcast() override;

  bool IsOk() const { return created_; }
  // Leaves the open windows at once (the window itself goes from the event loop).
  bool Destroy() override;
  void SetChannel(int channel);
  void SetText(const std::string& text);

 private:
  bool created_ = false;
};

// The document's DlgCellBroadcast: a window on `parent` with the page's channel (message
// identifier) and text, shown; null when the template does not load.
DlgCellBroadcast* ShowCellBroadcast(wxWindow* parent, int channel, const std::string& text);

// The cell broadcast windows open now.
size_t OpenCellBroadcastWindows();

}  // namespace ui
