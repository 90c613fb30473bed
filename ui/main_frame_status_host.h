// The status view as the main frame hosts it: the view with the frame as its
// StatusViewHost (the frame's active view, its fixed-size mode, its connection wizard and
// its status bar's icon pane).
#pragma once

#include <wx/window.h>

#include "ui/main_frame_views.h"

class CGuiDoc;

namespace ui {

// The status view on `parent` (the frame's view area) with its first-show, refresh and
// blink calls and its UI-port interface.
HostedView HostStatusView(wxWindow* parent, CGuiDoc& doc);

}  // namespace ui
