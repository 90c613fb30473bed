// Process-local synchronisation objects with the Windows semantics the Parts rely on.
// Every timed wait goes through platform::Clock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/clock.h"

namespace platform {

enum class WaitResult { Signaled, Timeout };

// Auto-reset or manual-reset event. A Set with no waiter stays set; a satisfied wait
// resets an auto-reset event (one waiter released per Set). A Set releases the threads that
// wait at that moment (one for auto-reset, all for manual-reset) even when a Reset follows
// before they have run.
class Event {
 public:
  Event(bool manualReset, bool initialState);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // Waits up to timeoutMs (kInfinite: for ever). 0 polls.
  WaitResult Wait(int64_t timeoutMs);
  bool IsSet();

 private:
  const bool manual_;
  bool signaled_;
  int waiters_ = 0;          // threads inside Wait
  int releases_ = 0;         // auto-reset: waiters released by a Set and not yet gone
  uint64_t generation_ = 0;  // manual-reset: counts Sets, so a waiter sees one it slept through
  std::mutex m_;
  std::condition_variable cv_;
};

// A Windows mutex: owned by a thread, recursive, with timed acquisition.
class Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  WaitResult Lock(int64_t timeoutMs);
  // Returns false when the calling thread does not own the mutex.
  bool Unlock();

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::thread::id owner_{};
  int count_ = 0;
};

// Critical section: a recursive lock without time-out.
class CriticalSection {
 public:
  void Enter() { m_.lock(); }
  void Leave() { m_.unlock(); }
  bool TryEnter() { return m_.try_lock(); }

 private:
  std::recursive_mutex m_;
};

// Named objects: the same name in one process gives the same object while any holder
// keeps it. An empty name gives a new unnamed object.
std::shared_ptr<Mutex> CreateNamedMutex(const std::string& name);
std::shared_ptr<Event> CreateNamedEvent(const std::string& name, bool manualReset, bool initialState);

}  // namespace platform
