// The worker threads that the WLAN configuration starts beside the graphical thread (the
// connection properties and the wireless tab). Each worker gets copies of what it reads,
// never the radio control itself; its waits run on platform::Clock and end early once the
// owner stops. The owner's destructor stops and joins every worker, so none outlives it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <thread>

#include "platform/sync.h"

// What a worker's body is handed: its stoppable wait.
class WlanWorkerStop {
 public:
  // Waits `ms` on platform::Clock; false when the owner stopped meanwhile (or before).
  virtual bool Sleep(int64_t ms) = 0;

 protected:
  ~WlanWorkerStop() = default;
};

class WlanWorkers final : WlanWorkerStop {
 public:
  WlanWorkers() = default;
  ~WlanWorkers();
  WlanWorkers(const WlanWorkers&) = delete;
  WlanWorkers& operator=(const WlanWorkers&) = delete;

  // Starts `body` on a thread of its own; workers that have ended are joined first.
  void Start(std::function<void(WlanWorkerStop&)> body);
  // True when no worker runs now.
  bool Idle();
  // Ends every wait at once and joins the workers.
  void StopAll();

 private:
  bool Sleep(int64_t ms) override;
  void Reap(bool all);

  struct Worker {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  platform::Event stop_{true, false};
  std::list<std::unique_ptr<Worker>> workers_;
};
