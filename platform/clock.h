// Every sleep, timed wait and time read below the UI goes through platform::Clock,
// so tests can run them on a ManualClock that they advance by hand.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

using Milliseconds = std::chrono::milliseconds;
using SteadyTime = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;

// A wait time-out in milliseconds; kInfinite waits for ever.
inline constexpr int64_t kInfinite = -1;

class Clock {
 public:
  virtual ~Clock() = default;

  virtual SteadyTime SteadyNow() = 0;
  virtual WallTime WallNow() = 0;

  // With `lock` held on the mutex that guards the state `pred` reads: blocks on `cv` until
  // pred() is true or the deadline has passed on this clock. Returns pred().
  // Whoever changes the state notifies `cv` with the same mutex, as with any condition variable.
  virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                         SteadyTime deadline, const std::function<bool()>& pred) = 0;

  // The same with a time-out in milliseconds (kInfinite: no deadline).
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, int64_t timeoutMs,
               const std::function<bool()>& pred);

  void SleepFor(Milliseconds d);
  void SleepUntil(SteadyTime t);

  // Seconds since an arbitrary start, on the steady clock (for the Parts' run-time clock reads).
  int64_t SteadySeconds();
  int64_t SteadyMillis();
};

// The clock in use: the real clock unless a test installed another.
Clock& GetClock();
// Installs a clock (nullptr restores the real one). Not thread-safe against waits in progress:
// install before starting the threads that wait.
void SetClock(Clock* clock);

class RealClock final : public Clock {
 public:
  SteadyTime SteadyNow() override;
  WallTime WallNow() override;
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, SteadyTime deadline,
                 const std::function<bool()>& pred) override;
};

// Time stands still until Advance. Advancing wakes every waiter so that each one whose
// deadline has passed returns; waits whose deadline is still ahead go on waiting.
class ManualClock final : public Clock {
 public:
  ManualClock();
  ~ManualClock() override;

  SteadyTime SteadyNow() override;
  WallTime WallNow() override;
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, SteadyTime deadline,
                 const std::function<bool()>& pred) override;

  void Advance(Milliseconds d);
  // Advances to the earliest deadline among current waiters (if any is ahead). Returns false when none.
  bool AdvanceToNextDeadline();
  void SetWallTime(WallTime t);

  // Number of threads blocked in a timed or untimed wait on this clock right now.
  int Waiters();
  // Real-time wait (bounded by `realTimeoutMs`) until at least n threads wait on this clock.
  bool WaitForWaiters(int n, int64_t realTimeoutMs = 10000);
  // The earliest deadline among the current timed waiters, if any.
  bool NextDeadline(SteadyTime* out);

 private:
  struct Waiter;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Installs a ManualClock for the life of the object (test helper).
class ScopedManualClock {
 public:
  ScopedManualClock() { SetClock(&clock_); }
  ~ScopedManualClock() { SetClock(nullptr); }
  ManualClock* operator->() { return &clock_; }
  ManualClock& get() { return clock_; }

 private:
  ManualClock clock_;
};

}  // namespace platform
