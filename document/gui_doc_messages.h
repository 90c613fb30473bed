// The window messages that the document posts to the main window.
#pragma once

#include <cstdint>

#include "platform/message_target.h"

inline constexpr uint32_t WM_GUIDOC_EVENT = platform::kWmUser + 5;      // wParam: the GUIDOC_EV_* event
inline constexpr uint32_t WM_UPDATE_ALL_VIEWS = platform::kWmUser + 2;  // every view refreshes
