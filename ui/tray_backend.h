// The two backends of the tray icon: the desktop's notification area (wxTaskBarIcon) and,
// where the desktop has none (no tray host, as under a plain X server), a recording
// backend that keeps every call, so that the main window stays shown and the program
// works without one. Tests use the recording backend with scripted refusals.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ui/tray_icon.h"

namespace ui {

class RecordingTrayBackend : public TrayBackend {
 public:
  // One Shell_NotifyIcon call as the shell got it.
  struct Call {
    uint32_t operation = 0;
    TrayIconData data;
  };
  // One menu the tray showed: its items (command, text, checked) and the default.
  struct MenuItem {
    int command = 0;  // the command number (not the wx id); 0 for a separator
    std::string text;
    bool checked = false;
  };
  struct Popup {
    std::vector<MenuItem> items;
    int defaultCommand = 0;
  };

  bool NotifyIcon(uint32_t operation, const TrayIconData& data) override;
  void TrackPopupMenu(wxMenu& menu, int defaultId, wxFrame& owner) override;

  // A click on the icon as the shell reports it.
  void Click(uint32_t id, uint32_t message) { Deliver(id, message); }

  // Answers of the next calls, in order (true: accepted); an empty script accepts.
  std::deque<bool> answers;
  std::vector<Call> calls;
  std::vector<Popup> popups;
};

// True when the desktop has a notification area to show the icon in.
bool IsTrayAvailable();

// The desktop's tray where one is available, else a recording backend.
std::unique_ptr<TrayBackend> MakeTrayBackend();
// The desktop's tray in any case (it refuses an add while shown and a modify while not,
// as the shell does).
std::unique_ptr<TrayBackend> MakeDesktopTrayBackend();

}  // namespace ui
