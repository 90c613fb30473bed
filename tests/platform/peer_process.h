// The second program of the two-process tests (peer/platform_peer.cpp) and a message
// target that a test waits on. Waits end at the first line or message; their limits only
// stop a broken test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/message_target.h"
#include "platform/process.h"

namespace testutil {

inline constexpr int kFailSafeMs = 20000;

inline std::string PeerProgram() { return std::string(QORWW_BIN_DIR) + "/platform_peer"; }

// platform_peer started with a report pipe; its lines are read one at a time.
class Peer {
 public:
  explicit Peer(std::vector<std::string> args) {
    int fds[2];
    if (::pipe2(fds, 0) != 0) return;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    read_ = fds[0];
    std::vector<std::string> argv{PeerProgram(), args.at(0), std::to_string(fds[1])};
    argv.insert(argv.end(), args.begin() + 1, args.end());
    pid_ = platform::SpawnProcess(argv);
    ::close(fds[1]);
  }
  ~Peer() {
    if (pid_ && !waited_) {
      ::kill(*pid_, SIGKILL);
      platform::WaitProcess(*pid_);
    }
    if (read_ >= 0) ::close(read_);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool Started() const { return pid_.has_value(); }

  // The next line it reported; empty when it ended or said nothing in time.
  std::string ReadLine() {
    for (;;) {
      size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      pollfd p{read_, POLLIN, 0};
      if (::poll(&p, 1, kFailSafeMs) <= 0) return {};
      char chunk[256];
      ssize_t n = ::read(read_, chunk, sizeof(chunk));
      if (n <= 0) return {};
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  std::optional<int> Wait() {
    waited_ = true;
    return pid_ ? platform::WaitProcess(*pid_) : std::nullopt;
  }
  pid_t Pid() const { return pid_.value_or(0); }

 private:
  std::optional<pid_t> pid_;
  int read_ = -1;
  std::string buffer_;
  bool waited_ = false;
};

// A message target whose messages a test takes one at a time, waiting for them.
class Inbox {
 public:
  Inbox() : target_([this](const platform::Message& m) { got_.push_back(m); }) {
    target_.SetWake([this] {
      std::lock_guard<std::mutex> lock(mutex_);
      wake_.notify_all();
    });
  }
  platform::TargetHandle Handle() const { return target_.Handle(); }

  std::optional<platform::Message> Next() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFailSafeMs);
    while (got_.empty()) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!wake_.wait_until(lock, deadline, [this] { return target_.Pending() > 0; })) break;
      }
      target_.Pump();
    }
    if (got_.empty()) return std::nullopt;
    platform::Message m = got_.front();
    got_.pop_front();
    return m;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<platform::Message> got_;
  platform::MessageTarget target_;
};

}  // namespace testutil
