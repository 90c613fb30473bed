/*
 * Builds events and recursive mutexes with time-outs from a std::mutex, a condition variable and a
 * few counters, and hands out named ones from tables of weak pointers. State changes under the
 * object's own m_, and waits test it again through a predicate given to the clock.
 */
#include "platform/sync.h"

#include <map>

namespace platform {

Event::Event(bool manualReset, bool initialState) : manual_(manualReset), signaled_(initialState) {}

void Event::Set() {
  std::lock_guard<std::mutex> g(m_);
  if (manual_) {
    signaled_ = true;
    ++generation_;
    cv_.notify_all();
  } else if (waiters_ > releases_) {
    ++releases_;  // hand the Set to one waiting thread; the event itself stays reset
    cv_.notify_all();
  } else {
    signaled_ = true;
  }
}

void Event::Reset() {
  std::lock_guard<std::mutex> g(m_);
  signaled_ = false;
}

bool Event::IsSet() {
  std::lock_guard<std::mutex> g(m_);
  return signaled_;
}

WaitResult Event::Wait(int64_t timeoutMs) {
  std::unique_lock<std::mutex> lock(m_);
  if (signaled_) {
    if (!manual_) signaled_ = false;
    return WaitResult::Signaled;
  }
  if (timeoutMs == 0) return WaitResult::Timeout;
  ++waiters_;
  // A Set followed at once by a Reset leaves signaled_ false, but the changed generation still
  // ends this wait.
  const uint64_t generation = generation_;
  bool ok = GetClock().WaitFor(lock, cv_, timeoutMs, [&] {
    return manual_ ? (signaled_ || generation_ != generation) : (releases_ > 0 || signaled_);
  });
  --waiters_;
  if (!ok) return WaitResult::Timeout;
  if (!manual_) {
    // A release is used up before signaled_, so a Set kept for a later wait is not lost.
    if (releases_ > 0)
      --releases_;
    else
      signaled_ = false;
  }
  return WaitResult::Signaled;
}

WaitResult Mutex::Lock(int64_t timeoutMs) {
  std::unique_lock<std::mutex> lock(m_);
  const auto self = std::this_thread::get_id();
  if (count_ > 0 && owner_ == self) {
    ++count_;
    return WaitResult::Signaled;
  }
  auto free = [this] { return count_ == 0; };
  bool ok = free();
  if (!ok && timeoutMs != 0) ok = GetClock().WaitFor(lock, cv_, timeoutMs, free);
  if (!ok) return WaitResult::Timeout;
  owner_ = self;
  count_ = 1;
  return WaitResult::Signaled;
}

bool Mutex::Unlock() {
  std::lock_guard<std::mutex> g(m_);
  if (count_ == 0 || owner_ != std::this_thread::get_id()) return false;
  // Each successful Lock needs its own Unlock; only the last one frees the mutex.
  if (--count_ == 0) {
    owner_ = std::thread::id{};
    cv_.notify_one();
  }
  return true;
}

namespace {

template <class T>
struct Registry {
  std::mutex m;
  std::map<std::string, std::weak_ptr<T>> objects;

  template <class Make>
  std::shared_ptr<T> Get(const std::string& name, Make make) {
    if (name.empty()) return make();
    // Held while the object is made, so two threads asking for a new name get the same one.
    std::lock_guard<std::mutex> g(m);
    auto& slot = objects[name];
    if (auto existing = slot.lock()) return existing;
    auto made = make();
    slot = made;
    return made;
  }
};

}  // namespace

std::shared_ptr<Mutex> CreateNamedMutex(const std::string& name) {
  static Registry<Mutex> registry;
  return registry.Get(name, [] { return std::make_shared<Mutex>(); });
}

std::shared_ptr<Event> CreateNamedEvent(const std::string& name, bool manualReset, bool initialState) {
  static Registry<Event> registry;
  // For a name still in use both flags are ignored: the first creator's choice stands.
  return registry.Get(name, [&] { return std::make_shared<Event>(manualReset, initialState); });
}

}  // namespace platform
