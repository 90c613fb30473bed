// The WLAN configuration's worker threads and their stoppable waits.
#include "dun/wlan/wlan_workers.h"

#include <utility>

// Runs each body on its own thread and joins it once it has ended or when everything is stopped,
// with one shared event cutting short the waits of all workers.
WlanWorkers::~WlanWorkers() { StopAll(); }

void WlanWorkers::Start(std::function<void(WlanWorkerStop&)> body) {
  Reap(false);
  auto worker = std::make_unique<Worker>();
  Worker* w = worker.get();
  workers_.push_back(std::move(worker));
  w->thread = std::thread([this, w, body = std::move(body)] {
    body(*this);
    w->done.store(true);
  });
}

bool WlanWorkers::Idle() {
  Reap(false);
  return workers_.empty();
}

void WlanWorkers::StopAll() {
  stop_.Set();
  Reap(true);
  // Reset only after the joins; earlier, a worker could miss the stop and wait out its full time.
  stop_.Reset();
}

bool WlanWorkers::Sleep(int64_t ms) { return stop_.Wait(ms) != platform::WaitResult::Signaled; }

void WlanWorkers::Reap(bool all) {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (all || (*it)->done.load()) {
      if ((*it)->thread.joinable()) (*it)->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}
