// One manager per user. The first instance holds the lock "<WinClass>-mutex" in the user's
// message folder for the rest of its life and opens its message receiver (its top-level
// window of class WinClass); a later start finds that window and asks it to show itself
// (WM_COMMAND with ID_SHOW_MAIN_WINDOW), then ends. The lock is released by the kernel
// when its holder ends, so a dead instance never blocks a start, and the search removes
// the sockets of processes that are gone.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

inline constexpr uint32_t ID_SHOW_MAIN_WINDOW = 32857;

class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // Takes the lock of `winClass`, or notes that another process holds it. False when the
  // lock file cannot be made at all (with the reason in `error`).
  bool Acquire(const std::string& winClass, std::string* error = nullptr);
  // Another process held the lock when Acquire ran.
  bool Existed() const { return existed_; }

 private:
  int fd_ = -1;
  bool existed_ = false;
};

// True when this process is the one instance: it holds the lock and no window of the class
// is found. A window found gets ID_SHOW_MAIN_WINDOW and the answer is false; no window but
// a lock held elsewhere (an instance still starting or closing) is false as well. `lock`
// must live as long as the process runs as the instance.
bool CheckSingleInstance(const std::string& winClass, SingleInstanceLock& lock);

}  // namespace ui
