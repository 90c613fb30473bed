// The application's main window as the document reaches it: the manager's own window
// messages and the main frame's message target. The frame names its target here when it
// is created and clears it when it goes; until then (and afterwards) posts go to the null
// target and are dropped, as posts to a missing window are. Any thread may read it.
#pragma once

#include <cstdint>

#include "platform/message_target.h"

// The manager's window messages (the main frame handles them).
inline constexpr uint32_t WM_UPDATE_ALL_VIEWS = platform::kWmUser + 2;
inline constexpr uint32_t WM_GUIDOC_EVENT = platform::kWmUser + 5;  // wParam: the GUIDOC_EV_* event
inline constexpr uint32_t WM_DAL_NOTIFY = platform::kWmApp;         // DAL records are waiting
inline constexpr uint32_t WM_DUN_NOTIFY = platform::kWmApp + 1;     // lParam: the dial-up status

// The main frame's target, or kNullTarget while there is none.
platform::TargetHandle MainWindow();
void SetMainWindow(platform::TargetHandle target);
