// Numbered timers whose callbacks run on the GUI thread, with the Windows timer rules:
// setting a timer whose number is already set restarts it with the new interval and
// callback; an interval below 10 ms counts as 10 ms; a timer fires again and again until
// it is killed (a one-shot timer kills itself in its callback); ticks that fall due while
// the loop is busy are not queued up: a late timer fires once and counts its next tick
// from then.
//
// The program's GUI serves the interface with its toolkit's timers. ClockTimers serves it
// on platform::Clock for code without a GUI loop and for tests: the owner of the loop calls
// RunDue, so a test advances its ManualClock and runs exactly the timers that fell due.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "platform/clock.h"

namespace platform {

class Timers {
 public:
  using Callback = std::function<void(uint32_t id)>;
  static constexpr uint32_t kMinimumIntervalMs = 10;

  virtual ~Timers() = default;
  // Sets (or restarts) timer `id`; false for an empty callback.
  virtual bool SetTimer(uint32_t id, uint32_t intervalMs, Callback callback) = 0;
  // Stops timer `id`; false when it is not set.
  virtual bool KillTimer(uint32_t id) = 0;
};

class ClockTimers final : public Timers {
 public:
  bool SetTimer(uint32_t id, uint32_t intervalMs, Callback callback) override;
  bool KillTimer(uint32_t id) override;

  // On the calling thread (the GUI thread), runs each timer whose time has come on the
  // clock once, earliest first (the lower number first at equal times). A callback may set
  // and kill timers; a timer it kills or restarts before its turn does not run. Returns
  // the number of callbacks run.
  int RunDue();
  // The time the next timer falls due; false when none is set.
  bool NextDue(SteadyTime* when);

 private:
  struct Timer {
    Milliseconds interval;
    SteadyTime due;
    Callback callback;
  };
  std::mutex mutex_;
  std::map<uint32_t, Timer> timers_;
};

}  // namespace platform
