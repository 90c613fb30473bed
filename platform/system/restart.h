// Restarting the computer (ExitWindowsEx with a restart): the system's service manager is
// asked for a reboot ("systemctl reboot"), which closes every program. Tests install a
// handler in its place and record the request.
#pragma once

#include <functional>

namespace platform {

// True when the restart was accepted.
bool RestartSystem();

using RestartHandler = std::function<bool()>;
// Replaces what RestartSystem does (empty: the service manager again); returns the
// previous handler.
RestartHandler SetRestartHandler(RestartHandler handler);

}  // namespace platform
