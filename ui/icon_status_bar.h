// CIconStatusBar: the main frame's status bar, without a size grip. Its panes, in order:
// the message pane, a 16 x 16 icon pane (the status view's blinking activity icon) and the
// CAP, OVR, NUM and SCRL indicators, which show their text while the key is toggled on.
#pragma once

#include <wx/icon.h>
#include <wx/statusbr.h>

#include <cstdint>

class wxFrame;
class wxStaticBitmap;

namespace ui {

class CIconStatusBar : public wxStatusBar {
 public:
  enum Pane : int { kMessagePane = 0, kIconPane = 1, kCapsPane = 2, kOverwritePane = 3, kNumPane = 4, kScrollPane = 5 };
  // Indicator texts (string ids).
  enum : uint32_t {
    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_SCRL = 59139,
    ID_INDICATOR_OVR = 59140,
  };

  explicit CIconStatusBar(wxWindow* parent);

  // Icon `resourceId` of the program's own table at 16 x 16 in the icon pane; 0 removes it.
  void SetPaneIcon(uint32_t resourceId);
  uint32_t PaneIconId() const { return iconId_; }
  // Shows the lock keys' states now (the bar also does it when the program is idle).
  void UpdateIndicators();
  // OVR shows while Insert is toggled on (the frame keeps that state).
  void SetOverwrite(bool on);

 private:
  void PlaceIcon();
  void SetIndicator(int pane, uint32_t textId, bool on);

  wxStaticBitmap* icon_ = nullptr;
  uint32_t iconId_ = 0;
  bool overwrite_ = false;
};

// Makes the frame's status bar (CMainFrame::OnCreate); the frame owns it.
CIconStatusBar* CreateIconStatusBar(wxFrame* frame);

}  // namespace ui
