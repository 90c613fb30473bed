// The views that the main frame hosts (the settings panes through the settings host), made by one table
// (main_frame_views.cpp): wiring a real view in is one line there. A view is a panel on the
// frame's view area, made once and then shown and hidden (never destroyed while the frame
// lives). Until a view's own class exists, a plain placeholder panel stands in for it.
#pragma once

#include <wx/window.h>

#include <functional>
#include <string>

#include "document/gui_doc_ui.h"
#include "ui/help_map.h"
#include "ui/main_frame_layout.h"

class CGuiDoc;

namespace ui {

// A view as the frame holds it: its window, its first-show call, the UI-port interface it
// serves (null where it serves none), and its text for the title.
struct HostedView {
  wxWindow* window = nullptr;
  // OnInitialUpdate: run each time the view is switched to.
  std::function<void()> initialUpdate;
  // The view's refresh on WM_UPDATE_ALL_VIEWS (UpdateAllViews); null: none.
  std::function<void()> update;
  // The status view's blink step (timer 9); null: none.
  std::function<void()> blink;
  // The text the title shows after the view's name (the selected book or folder, the SIM
  // toolkit menu's title); null: none.
  std::function<std::string()> titleDetail;
  CStatusViewUi* statusUi = nullptr;
  CMessagesViewUi* messagesUi = nullptr;
  CPhoneBookViewUi* phoneBookUi = nullptr;
  // The frame keeps the window the size of the view (status, settings, SIM toolkit).
  bool fixedSize = false;
  // The window that the frame's commands and update rules go to first (null: `window`);
  // the settings host's current pane.
  std::function<wxWindow*()> commandTarget;
};

// The view of a kind (not kNone) on `parent`; kSettings is the settings host, which shows
// the pane of the current category itself.
HostedView CreateMainView(MainView kind, wxWindow* parent, CGuiDoc& doc);

}  // namespace ui

