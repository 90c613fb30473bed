// The data manager's side of the modem link for its unit tests: a link that records every
// command sent (with its argument block) and answers with a result the test chooses, and
// DAL records the test builds and delivers as the link does (the response hook first; a
// record the hook leaves is freed here and kept as unclaimed). A sink that records its
// calls and answers as told, and a helper that runs out the 513 pause on the manual clock.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "dal/dal.h"
#include "dal/dal_core_internal.h"
#include "document/dal_data_mgr.h"
#include "document/dal_link.h"
#include "document/dal_result_sink.h"
#include "platform/clock.h"

namespace doctest {

struct Sent {
  int32_t cmd;
  std::vector<uint8_t> params;
};

struct Unclaimed {
  int32_t kind;
  int32_t id;
};

class FakeLink final : public CDalLink {
 public:
  int SendCommand(int32_t cmdId, const void* params, uint32_t size) override {
    const auto* p = static_cast<const uint8_t*>(params);
    sent.push_back({cmdId, std::vector<uint8_t>(p, p + size)});
    return result;
  }
  void SetResponseHook(ResponseHook h) override { hook = h; }

  // The command ids sent so far.
  std::vector<int32_t> Cmds() const {
    std::vector<int32_t> out;
    for (const Sent& s : sent) out.push_back(s.cmd);
    return out;
  }

  // Delivers one record as the link's dispatch does; true when the hook consumed it.
  bool Deliver(DalRspEvtRecord* r) {
    if (hook && hook(r)) return true;
    unclaimed.push_back({r->kind, r->id});
    dalFreeRspEvt(r);
    return false;
  }
  // A final result (52 to 56) for `cmd`, with the error code for 53 and 54.
  bool Final(int32_t id, int32_t cmd, int32_t code = 0) { return Deliver(Record(DAL_KIND_RESPONSE, id, {cmd, code})); }
  bool Complete(int32_t cmd) { return Final(DAL_RSP_CMD_COMPLETE, cmd); }
  // A data response whose payload starts with these words.
  bool Data(int32_t id, std::initializer_list<int32_t> words) { return Deliver(Record(DAL_KIND_RESPONSE, id, words)); }
  bool Event(int32_t id, std::initializer_list<int32_t> words) { return Deliver(Record(DAL_KIND_EVENT, id, words)); }

  static DalRspEvtRecord* Record(int32_t kind, int32_t id, std::initializer_list<int32_t> words) {
    DalRspEvtRecord* r = dalAllocRspEvt(kind, id);
    size_t i = 0;
    for (int32_t w : words) std::memcpy(r->payload + 4 * i++, &w, 4);
    return r;
  }

  std::vector<Sent> sent;
  std::vector<Unclaimed> unclaimed;
  int result = DAL_OK;
  ResponseHook hook = nullptr;
};

struct Call {
  int32_t cmd;
  int32_t rsp;
  DalContext ctx;
  int32_t status;
  bool operator==(const Call&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << "(" << c.cmd << ", " << c.rsp << ", " << c.ctx << ", " << c.status << ")";
}

class RecordingSink final : public CDalResultSink {
 public:
  bool OnResult(int32_t cmdId, int32_t rspId, DalContext context, int32_t status) override {
    calls.push_back({cmdId, rspId, context, status});
    return answer ? answer(calls.back()) : true;
  }
  std::vector<Call> calls;
  std::function<bool(const Call&)> answer;  // empty: true
};

// Runs out every wait on the manual clock as soon as it starts, recording how long each
// one was (the 513 pause blocks the calling thread on the clock).
class PauseRunner {
 public:
  explicit PauseRunner(platform::ManualClock& clock) : clock_(clock), thread_([this] { Run(); }) {}
  ~PauseRunner() {
    stop_ = true;
    thread_.join();
  }
  std::vector<int64_t> Pauses() {
    std::lock_guard<std::mutex> g(m_);
    return pauses_;
  }

 private:
  void Run() {
    while (!stop_) {
      platform::SteadyTime next;
      const auto ahead = clock_.NextDeadline(&next)
                             ? std::chrono::duration_cast<platform::Milliseconds>(next - clock_.SteadyNow())
                             : platform::Milliseconds(0);
      if (ahead.count() > 0) {
        {
          std::lock_guard<std::mutex> g(m_);
          pauses_.push_back(ahead.count());
        }
        clock_.Advance(ahead);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  platform::ManualClock& clock_;
  std::mutex m_;
  std::vector<int64_t> pauses_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace doctest
