/*
 * Runs numbered timers, one wxTimer entry per id in a map. Setting an id again reuses its entry
 * with the new callback and interval.
 */
#include "ui/wx_timers.h"

#include <wx/timer.h>

#include <algorithm>

namespace ui {

struct WxTimers::Entry final : public wxTimer {
  explicit Entry(uint32_t timerId) : id(timerId) {}
  void Notify() override {
    // The callback may kill or restart this timer, so it runs on a copy.
    Callback run = callback;
    if (run) run(id);
  }
  uint32_t id;
  Callback callback;
};

WxTimers::WxTimers() = default;

WxTimers::~WxTimers() {
  for (auto& [id, entry] : timers_) entry->Stop();
}

bool WxTimers::SetTimer(uint32_t id, uint32_t intervalMs, Callback callback) {
  if (!callback) return false;
  auto& entry = timers_[id];
  if (!entry) entry = std::make_unique<Entry>(id);
  entry->callback = std::move(callback);
  return entry->Start(static_cast<int>(std::max(intervalMs, kMinimumIntervalMs)));
}

bool WxTimers::KillTimer(uint32_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end() || !it->second->IsRunning()) return false;
  // The entry stays in the map, because a callback may kill its own timer while that entry's
  // Notify is still running.
  it->second->Stop();
  return true;
}

}  // namespace ui
