// A platform::Device over one file descriptor (a tty, or one end of a socket pair):
// reads that follow the comm time-outs, writes, and a Close that is safe while another
// thread is blocked in Read, Write or WaitReadable. Every wait polls the descriptor
// together with a wake-up descriptor that Close signals; the descriptor itself is closed
// only after every call in progress has left it, so its number is never reused under a
// running call.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/device.h"

namespace platform {

class FdDevice : public Device {
 public:
  // Takes ownership of `fd` (made non-blocking). `isSocket`: writes use send() without SIGPIPE.
  FdDevice(int fd, bool isSocket);
  ~FdDevice() override;
  FdDevice(const FdDevice&) = delete;
  FdDevice& operator=(const FdDevice&) = delete;

  long Read(void* buffer, size_t size) override;
  bool WaitReadable(int timeoutMs) override;
  long Write(const void* data, size_t size) override;
  bool GetCommTimeouts(CommTimeouts* out) override;
  bool SetCommTimeouts(const CommTimeouts& in) override;
  void Close() override;

  // Unless overridden: every control is not supported.
  bool IoControl(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                 uint32_t* bytesReturned) override;

 protected:
  // Marks a call in progress on the descriptor; returns -1 (and marks nothing) once closed.
  // Every Enter that returned a descriptor is paired with Leave.
  int Enter();
  void Leave();
  // Called by Close with the descriptor just before it is closed (no call in progress).
  virtual void OnClose(int /*fd*/) {}

  // Waits up to timeoutMs (-1: for ever) for `events` on the descriptor or for Close.
  // Returns the revents of the descriptor, 0 on time-out, -1 when closed or poll failed.
  int PollFd(int fd, short events, int timeoutMs);

 private:
  // Drains what is there without waiting: byte count, 0 nothing there, -1 end of file or error.
  long ReadNow(int fd, void* buffer, size_t size);

  std::mutex m_;
  std::condition_variable idle_;
  int fd_;
  int wakeFd_;
  bool isSocket_;
  bool closed_ = false;
  int active_ = 0;
  CommTimeouts timeouts_;
};

}  // namespace platform
