// The client's side of the end-to-end DAL tests: a notification procedure that only counts
// and wakes the client's thread, a client that takes and frees every record (and counts
// both), the process's thread count, and a driver that moves a ManualClock on while the
// DAL waits for something that will not come by itself.
#pragma once

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "dal/dal.h"
#include "platform/clock.h"

namespace e2e {

// Entries of /proc/self/task: the threads of this process.
inline int ThreadCount() {
  DIR* d = opendir("/proc/self/task");
  if (!d) return -1;
  int n = 0;
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n;
}

// The thread count once it has settled at `expected` (bounded real-time wait): a joined
// thread may still be listed for a moment after the join returned, while the kernel
// finishes removing it. Returns the last count seen.
inline int ThreadCountSettled(int expected, int timeoutMs = 2000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int n = ThreadCount();
  while (n != expected && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    n = ThreadCount();
  }
  return n;
}

struct Got {
  int32_t kind;
  int32_t id;
  int32_t w0;
  int32_t w1;
};

inline std::ostream& operator<<(std::ostream& os, const Got& g) {
  return os << (g.kind == DAL_KIND_EVENT ? "evt " : "rsp ") << g.id << "(" << g.w0 << "," << g.w1 << ")";
}

// The records that end a command: ERROR, CME, CMS, COMPLETE, TIMEOUT.
inline bool IsFinal(const Got& g) {
  return g.kind == DAL_KIND_RESPONSE && g.id >= DAL_RSP_AT_PARSER_ERROR && g.id <= DAL_RSP_CMD_TIMEOUT;
}

// Counters shared by the notification procedure and the client.
struct Counters {
  std::atomic<uint64_t> posted{0};  // notification procedure calls
  std::atomic<uint64_t> taken{0};   // records returned by dalGetRspEvt
  std::atomic<uint64_t> freed{0};   // records handed to dalFreeRspEvt
  std::mutex m;
  std::condition_variable cv;
};

inline Counters& Count() {
  static Counters c;
  return c;
}

// The notification procedure: it runs on a DAL thread, so it only counts and wakes.
inline void Notify(DalRspEvtRecord* record) {
  if (!record) return;
  Counters& c = Count();
  {
    std::lock_guard<std::mutex> g(c.m);
    c.posted.fetch_add(1);
  }
  c.cv.notify_all();
}

// Takes every record queued now, copying the first two payload words; frees each at once.
inline void TakeQueued(std::vector<Got>* out) {
  Counters& c = Count();
  while (DalRspEvtRecord* r = dalGetRspEvt()) {
    c.taken.fetch_add(1);
    Got g{r->kind, r->id, 0, 0};
    std::memcpy(&g.w0, r->payload, 4);
    std::memcpy(&g.w1, r->payload + 4, 4);
    out->push_back(g);
    dalFreeRspEvt(r);
    c.freed.fetch_add(1);
  }
}

// Waits (real time, bounded) until `finals` final records have come, taking records as the
// notification procedure signals them. Returns everything taken, in order.
inline std::vector<Got> TakeFinals(int finals, int timeoutMs = 30000) {
  Counters& c = Count();
  std::vector<Got> out;
  int seen = 0;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  uint64_t lastPosted = c.posted.load();
  for (;;) {
    size_t before = out.size();
    TakeQueued(&out);
    for (size_t i = before; i < out.size(); ++i)
      if (IsFinal(out[i])) ++seen;
    if (seen >= finals || std::chrono::steady_clock::now() >= end) return out;
    std::unique_lock<std::mutex> g(c.m);
    c.cv.wait_until(g, std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)),
                    [&] { return c.posted.load() != lastPosted; });
    lastPosted = c.posted.load();
  }
}

// Moves a ManualClock on for the DAL (real time is not touched):
// - a wait whose deadline is at most 500 ms ahead is a pause (the writer's queue poll, the
//   reader's pauses after a busy card or an error, its wait while the card is gone): the
//   clock is moved on by exactly that much at once, so the DAL never stalls on one; so is
//   one between 2 and 3 s ahead (the writer's 3-s pause before an SMS PDU);
// - a longer deadline (a command's time-out) is run out only while the test allows it, that
//   is while it waits for a command that the card will not answer, and only when it is at
//   least 5 s ahead (every command's time-out is 10 s or more). The queue mutexes' 1-s waits
//   are run out by neither rule, so the driver never makes the DAL drop a record.
// Each step is decided and taken under the driver's lock, and AllowTimeouts takes it too:
// once AllowTimeouts(false) has returned, no time-out is run out any more.
class ClockDriver {
 public:
  explicit ClockDriver(platform::ManualClock& clock) : clock_(clock), thread_([this] { Run(); }) {}
  ~ClockDriver() {
    stop_ = true;
    thread_.join();
  }
  ClockDriver(const ClockDriver&) = delete;
  ClockDriver& operator=(const ClockDriver&) = delete;

  void AllowTimeouts(bool on) {
    std::lock_guard<std::mutex> g(m_);
    allowLong_ = on;
  }
  // Also runs out a time-out once no record has been queued for `idleMs` of real time (0: never).
  void AllowTimeoutsWhenIdle(int idleMs) {
    std::lock_guard<std::mutex> g(m_);
    idleMs_ = idleMs;
  }
  uint64_t TimeoutsRunOut() const { return longAdvances_.load(); }

 private:
  void Run() {
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      std::lock_guard<std::mutex> g(m_);
      platform::SteadyTime next;
      if (!clock_.NextDeadline(&next)) continue;
      const auto ahead = std::chrono::ceil<platform::Milliseconds>(next - clock_.SteadyNow());
      if (ahead.count() <= 0) continue;
      if (ahead <= std::chrono::milliseconds(500) ||
          (ahead > std::chrono::seconds(2) && ahead <= std::chrono::seconds(3))) {
        clock_.Advance(ahead);
      } else if (ahead >= std::chrono::seconds(5) && (allowLong_ || Idle())) {
        clock_.Advance(ahead);
        longAdvances_.fetch_add(1);
        lastChange_ = std::chrono::steady_clock::now();
      }
    }
  }

  // With m_ held: no record has been queued for idleMs_ of real time.
  bool Idle() {
    if (idleMs_ <= 0) return false;
    const uint64_t posted = Count().posted.load();
    const auto now = std::chrono::steady_clock::now();
    if (posted != lastPosted_) {
      lastPosted_ = posted;
      lastChange_ = now;
      return false;
    }
    return now - lastChange_ >= std::chrono::milliseconds(idleMs_);
  }

  platform::ManualClock& clock_;
  std::mutex m_;
  int idleMs_ = 0;
  uint64_t lastPosted_ = 0;
  std::chrono::steady_clock::time_point lastChange_ = std::chrono::steady_clock::now();
  std::atomic<bool> stop_{false};
  bool allowLong_ = false;
  std::atomic<uint64_t> longAdvances_{0};
  std::thread thread_;
};

inline DalCmdRecord Command(int32_t id) {
  DalCmdRecord r{};
  r.classWord = 0;
  r.cmdId = id;
  return r;
}

inline DalCmdRecord IntCommand(int32_t id, int32_t value) {
  DalCmdRecord r = Command(id);
  std::memcpy(r.args, &value, sizeof value);
  return r;
}

}  // namespace e2e
