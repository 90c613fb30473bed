// Runs the manual clock forward whenever someone sleeps on it, so the removal's pauses
// cost no real time.
#pragma once

#include <atomic>
#include <thread>

#include "platform/clock.h"

namespace uninstalltest {

class ClockRunner {
 public:
  ClockRunner() {
    thread_ = std::thread([this] {
      while (!stop_) {
        if (clock_->Waiters() > 0) {
          clock_->AdvanceToNextDeadline();
        } else {
          std::this_thread::yield();
        }
      }
    });
  }
  ~ClockRunner() {
    stop_ = true;
    thread_.join();
  }
  ClockRunner(const ClockRunner&) = delete;
  ClockRunner& operator=(const ClockRunner&) = delete;

 private:
  platform::ScopedManualClock clock_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace uninstalltest
