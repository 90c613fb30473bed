#include "platform/timers.h"

#include <algorithm>

namespace platform {

bool ClockTimers::SetTimer(uint32_t id, uint32_t intervalMs, Callback callback) {
  if (!callback) return false;
  const Milliseconds interval(std::max(intervalMs, kMinimumIntervalMs));
  const SteadyTime now = GetClock().SteadyNow();
  std::lock_guard<std::mutex> lock(mutex_);
  timers_[id] = Timer{interval, now + interval, std::move(callback)};
  return true;
}

bool ClockTimers::KillTimer(uint32_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  return timers_.erase(id) > 0;
}

int ClockTimers::RunDue() {
  // One reading of the clock for the whole pass: a timer that fired is due again only an
  // interval later, so each timer runs at most once.
  const SteadyTime now = GetClock().SteadyNow();
  int ran = 0;
  for (;;) {
    uint32_t id = 0;
    Callback callback;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto next = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.due <= now && (next == timers_.end() || it->second.due < next->second.due)) next = it;
      }
      if (next == timers_.end()) break;
      id = next->first;
      next->second.due = now + next->second.interval;
      callback = next->second.callback;  // a copy: the callback may kill or reset its own timer
    }
    callback(id);
    ++ran;
  }
  return ran;
}

bool ClockTimers::NextDue(SteadyTime* when) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (timers_.empty()) return false;
  SteadyTime earliest = SteadyTime::max();
  for (const auto& [id, timer] : timers_) earliest = std::min(earliest, timer.due);
  if (when) *when = earliest;
  return true;
}

}  // namespace platform
