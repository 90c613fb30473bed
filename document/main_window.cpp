/*
 * Holds one process-wide atomic target, built on first use, so calls during static initialisation
 * find it ready.
 */
#include "document/main_window.h"

#include <atomic>

namespace {

std::atomic<platform::TargetHandle>& Handle() {
  static std::atomic<platform::TargetHandle> handle{platform::kNullTarget};
  return handle;
}

}  // namespace

platform::TargetHandle MainWindow() { return Handle().load(); }

void SetMainWindow(platform::TargetHandle target) { Handle().store(target); }
