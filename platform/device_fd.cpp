/*
 * Gives a non-blocking descriptor blocking reads and writes with time-outs. Read, Write and
 * WaitReadable take the descriptor with Enter, wait in PollFd while nothing can move, and give it
 * back with Leave. Close sets closed_, signals the eventfd that PollFd also watches, and waits for
 * active_ to reach 0 before it closes anything. m_ guards the state but is not held during I/O, or
 * Close could not get in while another thread waits. A thread must not call Close between its own
 * Enter and Leave: it would wait for itself.
 */
#include "platform/device_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform {
namespace {

using std::chrono::steady_clock;

// Milliseconds left until `deadline` (-1 when there is none), never below 0.
int Remaining(bool hasDeadline, steady_clock::time_point deadline) {
  if (!hasDeadline) return -1;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now()).count();
  if (left <= 0) return 0;
  return left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
}

// Total time-out of a transfer of `size` bytes: multiplier * size + constant (0: none).
uint64_t TotalTimeout(uint32_t multiplier, uint32_t constant, size_t size) {
  // With this multiplier the size does not count. Otherwise multiplier 2, constant 100 and 50
  // bytes give 200 ms; the 64-bit product keeps large values from wrapping.
  if (multiplier == kMaxDword) return constant;
  return static_cast<uint64_t>(multiplier) * size + constant;
}

}  // namespace

FdDevice::FdDevice(int fd, bool isSocket) : fd_(fd), isSocket_(isSocket) {
  int flags = fcntl(fd_, F_GETFL);
  // Transfers must return EAGAIN instead of blocking in the kernel, where the eventfd could not
  // wake them.
  if (flags >= 0) fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  fcntl(fd_, F_SETFD, FD_CLOEXEC);
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Until the owner says otherwise a read returns at once with what has arrived.
  timeouts_.readIntervalTimeout = kMaxDword;
}

// In a base destructor the derived part is already gone, so a subclass whose OnClose matters has
// to call Close in its own destructor.
FdDevice::~FdDevice() { FdDevice::Close(); }

int FdDevice::Enter() {
  // The closed_ test and the count share one lock, so Close either sees this call in active_ or
  // the call sees closed_.
  std::lock_guard<std::mutex> g(m_);
  if (closed_ || fd_ < 0) return -1;
  ++active_;
  return fd_;
}

void FdDevice::Leave() {
  std::lock_guard<std::mutex> g(m_);
  if (--active_ == 0) idle_.notify_all();
}

int FdDevice::PollFd(int fd, short events, int timeoutMs) {
  bool hasDeadline = timeoutMs >= 0;
  // Fixed once, so that a poll restarted after a signal waits only for the time that is left.
  auto deadline = steady_clock::now() + std::chrono::milliseconds(hasDeadline ? timeoutMs : 0);
  for (;;) {
    pollfd p[2] = {{fd, events, 0}, {wakeFd_, POLLIN, 0}};
    int n = poll(p, wakeFd_ >= 0 ? 2 : 1, Remaining(hasDeadline, deadline));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // The eventfd is not read here, so it stays readable and wakes every waiting thread. Testing
    // it first lets Close win over arrived data and over a time-out.
    if (wakeFd_ >= 0 && (p[1].revents & POLLIN)) return -1;
    if (n == 0) return 0;
    if (p[0].revents & POLLNVAL) return -1;
    if (p[0].revents) return p[0].revents;
  }
}

long FdDevice::ReadNow(int fd, void* buffer, size_t size) {
  for (;;) {
    ssize_t n = isSocket_ ? recv(fd, buffer, size, 0) : read(fd, buffer, size);
    if (n > 0) return static_cast<long>(n);
    if (n == 0) return -1;  // end of file or hang-up: the device is gone
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

long FdDevice::Read(void* buffer, size_t size) {
  int fd = Enter();
  if (fd < 0) return -1;
  if (size == 0) {
    Leave();
    return 0;
  }
  CommTimeouts t;
  {
    std::lock_guard<std::mutex> g(m_);
    // A copy, so a SetCommTimeouts during this call takes effect from the next one.
    t = timeouts_;
  }
  long n = ReadNow(fd, buffer, size);
  bool atOnce = t.readIntervalTimeout == kMaxDword && t.readTotalTimeoutMultiplier == 0 &&
                t.readTotalTimeoutConstant == 0;
  if (n != 0 || atOnce) {
    Leave();
    return n;
  }
  // Wait for the first bytes up to the total time-out (none set: until bytes come), then
  // return with what has arrived.
  uint64_t total = TotalTimeout(t.readTotalTimeoutMultiplier, t.readTotalTimeoutConstant, size);
  bool hasDeadline = total != 0;
  auto deadline = steady_clock::now() + std::chrono::milliseconds(hasDeadline ? total : 0);
  for (;;) {
    int r = PollFd(fd, POLLIN, Remaining(hasDeadline, deadline));
    if (r < 0) {
      n = -1;
      break;
    }
    if (r == 0) {
      n = 0;
      break;
    }
    // Readiness does not promise bytes: a result of 0 goes back to waiting for the rest of the
    // time, while an error or hang-up comes out as -1.
    n = ReadNow(fd, buffer, size);
    if (n != 0) break;
  }
  Leave();
  return n;
}

bool FdDevice::WaitReadable(int timeoutMs) {
  int fd = Enter();
  if (fd < 0) return true;  // the Read reports the failure
  int r = PollFd(fd, POLLIN, timeoutMs < 0 ? -1 : timeoutMs);
  Leave();
  // Only a time-out (0) gives false; a closed device (-1) gives true, so that the caller goes on
  // to the Read that fails.
  return r != 0;
}

long FdDevice::Write(const void* data, size_t size) {
  int fd = Enter();
  if (fd < 0) return -1;
  CommTimeouts t;
  {
    std::lock_guard<std::mutex> g(m_);
    t = timeouts_;
  }
  uint64_t total = TotalTimeout(t.writeTotalTimeoutMultiplier, t.writeTotalTimeoutConstant, size);
  bool hasDeadline = total != 0;
  auto deadline = steady_clock::now() + std::chrono::milliseconds(hasDeadline ? total : 0);
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  bool failed = false;
  while (done < size) {
    ssize_t n = isSocket_ ? send(fd, p + done, size - done, MSG_NOSIGNAL) : write(fd, p + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int r = PollFd(fd, POLLOUT, Remaining(hasDeadline, deadline));
      if (r == 0) break;  // write time-out: report what went out
      if (r < 0 || (r & (POLLERR | POLLHUP | POLLNVAL))) {
        failed = true;
        break;
      }
      continue;
    }
    failed = true;
    break;
  }
  Leave();
  // Bytes already sent outweigh the failure: if 10 of 30 went out before the error, the result is
  // 10, not -1.
  if (failed && done == 0) return -1;
  return static_cast<long>(done);
}

bool FdDevice::IoControl(uint32_t, const void*, uint32_t, void*, uint32_t, uint32_t* bytesReturned) {
  if (bytesReturned) *bytesReturned = 0;
  return false;
}

bool FdDevice::GetCommTimeouts(CommTimeouts* out) {
  std::lock_guard<std::mutex> g(m_);
  if (closed_ || !out) return false;
  *out = timeouts_;
  return true;
}

bool FdDevice::SetCommTimeouts(const CommTimeouts& in) {
  std::lock_guard<std::mutex> g(m_);
  if (closed_) return false;
  timeouts_ = in;
  return true;
}

void FdDevice::Close() {
  std::unique_lock<std::mutex> lock(m_);
  // fd_ turns -1 only when closing is finished, so a second Close arriving earlier waits below
  // instead of returning too soon.
  if (fd_ < 0) return;
  if (!closed_) {
    closed_ = true;
    if (wakeFd_ >= 0) {
      uint64_t one = 1;
      ssize_t ignored = write(wakeFd_, &one, sizeof one);
      (void)ignored;
    }
  }
  idle_.wait(lock, [&] { return active_ == 0 || fd_ < 0; });
  if (fd_ < 0) return;  // another Close finished meanwhile
  int fd = fd_;
  // Runs with m_ held, so an override must not call Enter, Leave or the time-out methods, which
  // lock it again.
  OnClose(fd);
  close(fd);
  if (wakeFd_ >= 0) close(wakeFd_);
  wakeFd_ = -1;
  fd_ = -1;
  idle_.notify_all();
}

}  // namespace platform
