#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <thread>

namespace platform {
namespace {

RealClock& TheRealClock() {
  static RealClock clock;
  return clock;
}

std::atomic<Clock*> g_clock{nullptr};

}  // namespace

Clock& GetClock() {
  Clock* c = g_clock.load(std::memory_order_acquire);
  return c ? *c : TheRealClock();
}

void SetClock(Clock* clock) { g_clock.store(clock, std::memory_order_release); }

bool Clock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, int64_t timeoutMs,
                    const std::function<bool()>& pred) {
  SteadyTime deadline = timeoutMs < 0 ? SteadyTime::max() : SteadyNow() + Milliseconds(timeoutMs);
  return WaitUntil(lock, cv, deadline, pred);
}

void Clock::SleepFor(Milliseconds d) {
  if (d.count() <= 0) return;
  SleepUntil(SteadyNow() + d);
}

void Clock::SleepUntil(SteadyTime t) {
  std::mutex m;
  std::condition_variable cv;
  std::unique_lock<std::mutex> lock(m);
  WaitUntil(lock, cv, t, [] { return false; });
}

int64_t Clock::SteadySeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(SteadyNow().time_since_epoch()).count();
}

int64_t Clock::SteadyMillis() {
  return std::chrono::duration_cast<Milliseconds>(SteadyNow().time_since_epoch()).count();
}

SteadyTime RealClock::SteadyNow() { return std::chrono::steady_clock::now(); }
WallTime RealClock::WallNow() { return std::chrono::system_clock::now(); }

bool RealClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                          SteadyTime deadline, const std::function<bool()>& pred) {
  if (deadline == SteadyTime::max()) {
    cv.wait(lock, pred);
    return true;
  }
  return cv.wait_until(lock, deadline, pred);
}

// A waiter registers itself while it holds its own mutex; Advance locks the waiter's
// mutex before notifying, so a wake-up can never fall between the waiter's deadline
// check and its wait. `gate` keeps the waiter's mutex and condition variable alive
// while Advance uses them: the waiter clears `alive` under `gate` before it returns.
struct ManualClock::Waiter {
  std::mutex gate;
  bool alive = true;
  std::mutex* mutex;
  std::condition_variable* cv;
  SteadyTime deadline;
};

struct ManualClock::Impl {
  std::mutex m;
  std::condition_variable changed;  // waiter count changes (for WaitForWaiters)
  SteadyTime now{std::chrono::hours(24 * 365)};
  WallTime wall{std::chrono::seconds(1767225600)};  // 2026-01-01 00:00:00 UTC
  std::list<std::shared_ptr<Waiter>> waiters;
};

ManualClock::ManualClock() : impl_(new Impl) {}
ManualClock::~ManualClock() = default;

SteadyTime ManualClock::SteadyNow() {
  std::lock_guard<std::mutex> g(impl_->m);
  return impl_->now;
}

WallTime ManualClock::WallNow() {
  std::lock_guard<std::mutex> g(impl_->m);
  return impl_->wall;
}

void ManualClock::SetWallTime(WallTime t) {
  std::lock_guard<std::mutex> g(impl_->m);
  impl_->wall = t;
}

bool ManualClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                            SteadyTime deadline, const std::function<bool()>& pred) {
  for (;;) {
    if (pred()) return true;
    auto w = std::make_shared<Waiter>();
    w->mutex = lock.mutex();
    w->cv = &cv;
    w->deadline = deadline;
    std::list<std::shared_ptr<Waiter>>::iterator it;
    {
      std::lock_guard<std::mutex> g(impl_->m);
      if (impl_->now >= deadline) return false;
      impl_->waiters.push_back(w);
      it = std::prev(impl_->waiters.end());
    }
    impl_->changed.notify_all();
    while (!pred() && SteadyNow() < deadline) cv.wait(lock);
    // Leave the registration without holding the caller's mutex (Advance takes gate, then it).
    lock.unlock();
    {
      std::lock_guard<std::mutex> g(w->gate);
      w->alive = false;
    }
    {
      std::lock_guard<std::mutex> g(impl_->m);
      impl_->waiters.erase(it);
    }
    impl_->changed.notify_all();
    lock.lock();
    // The state may have changed while the lock was let go: decide on what holds now, and
    // wait again when the predicate has become false before the deadline.
    if (pred()) return true;
    if (SteadyNow() >= deadline) return false;
  }
}

void ManualClock::Advance(Milliseconds d) {
  std::vector<std::shared_ptr<Waiter>> wake;
  {
    std::lock_guard<std::mutex> g(impl_->m);
    impl_->now += d;
    impl_->wall += d;
    wake.assign(impl_->waiters.begin(), impl_->waiters.end());
  }
  for (auto& w : wake) {
    std::lock_guard<std::mutex> g(w->gate);
    if (!w->alive) continue;
    std::lock_guard<std::mutex> wl(*w->mutex);
    w->cv->notify_all();
  }
}

bool ManualClock::NextDeadline(SteadyTime* out) {
  std::lock_guard<std::mutex> g(impl_->m);
  bool found = false;
  SteadyTime best = SteadyTime::max();
  for (auto& w : impl_->waiters) {
    if (w->deadline != SteadyTime::max() && w->deadline < best) {
      best = w->deadline;
      found = true;
    }
  }
  if (found && out) *out = best;
  return found;
}

bool ManualClock::AdvanceToNextDeadline() {
  SteadyTime next;
  if (!NextDeadline(&next)) return false;
  SteadyTime now = SteadyNow();
  Advance(next > now ? std::chrono::duration_cast<Milliseconds>(next - now) + Milliseconds(0)
                     : Milliseconds(0));
  // Round up so a deadline with sub-millisecond part is reached.
  if (SteadyNow() < next) Advance(Milliseconds(1));
  return true;
}

int ManualClock::Waiters() {
  std::lock_guard<std::mutex> g(impl_->m);
  return static_cast<int>(impl_->waiters.size());
}

bool ManualClock::WaitForWaiters(int n, int64_t realTimeoutMs) {
  std::unique_lock<std::mutex> g(impl_->m);
  return impl_->changed.wait_for(g, Milliseconds(realTimeoutMs),
                                 [&] { return static_cast<int>(impl_->waiters.size()) >= n; });
}

}  // namespace platform
