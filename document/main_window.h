// The application's main window as the document reaches it: the manager's own window
// messages and the main frame's message target. The frame names its target here when it
// is created and clears it when it goes; until then (and afterwards) posts go to the null
// target and are dropped, as posts to a missing window are. Any thread may read it.
#pragma once

#include <cstdint>

#include "document/gui_doc_messages.h"
#include "dun/dun_status.h"
#include "platform/message_target.h"

// The manager's window messages (the main frame handles them): WM_UPDATE_ALL_VIEWS and
// WM_GUIDOC_EVENT (gui_doc_messages.h), WM_DUN_NOTIFY (dun_status.h), and:
inline constexpr uint32_t WM_DAL_NOTIFY = platform::kWmApp;  // DAL records are waiting

// The main frame's target, or kNullTarget while there is none.
platform::TargetHandle MainWindow();
void SetMainWindow(platform::TargetHandle target);
