/*
 * Reboots through the service manager, or calls the installed handler instead, which is shared by
 * all threads under handlerMutex.
 */
#include "platform/system/restart.h"

#include <mutex>
#include <string>
#include <utility>

#include "platform/process.h"
#include "platform/trace.h"

namespace platform {
namespace {

std::mutex handlerMutex;
RestartHandler& Handler() {
  static RestartHandler handler;
  return handler;
}

}  // namespace

bool RestartSystem() {
  RestartHandler handler;
  {
    std::lock_guard<std::mutex> lock(handlerMutex);
    // Copied so that it runs without the lock and may itself call SetRestartHandler.
    handler = Handler();
  }
  if (handler) return handler();
  std::string error;
  auto rc = RunProcess({"systemctl", "reboot"}, &error);
  // An empty rc also differs from 0, and error then gives the reason.
  if (rc != 0) {
    TraceWrite("restart: refused: " + (rc ? "systemctl reboot ended with " + std::to_string(*rc) : error) + "\n");
    return false;
  }
  return true;
}

RestartHandler SetRestartHandler(RestartHandler handler) {
  std::lock_guard<std::mutex> lock(handlerMutex);
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace platform
