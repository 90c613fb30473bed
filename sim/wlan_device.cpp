// A driver handle on the simulated WLAN adapter: opened with no access rights, it carries
// I/O controls only (reads and writes fail). A request the adapter leaves hanging waits
// until the handle's CancelIo or Close.
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/last_error.h"
#include "platform/registry.h"
#include "sim/wlan_core.h"

namespace sim {
namespace {

class WlanDevice final : public platform::Device {
 public:
  explicit WlanDevice(std::shared_ptr<WlanAdapter::Core> core) : core_(std::move(core)) {}
  ~WlanDevice() override { WlanDevice::Close(); }

  long Read(void*, size_t) override { return -1; }
  bool WaitReadable(int) override { return true; }  // the Read reports the failure
  long Write(const void*, size_t) override { return -1; }
  bool GetCommTimeouts(platform::CommTimeouts*) override { return false; }
  bool SetCommTimeouts(const platform::CommTimeouts&) override { return false; }

  bool IoControl(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                 uint32_t* bytesReturned) override {
    if (bytesReturned) *bytesReturned = 0;
    uint64_t generation = 0;
    Call call(this, &generation);
    if (!call.usable) return false;
    WlanAnswer a = Ask(code, in, inSize, out, outSize);
    if (!a.hang) return Finish(a, bytesReturned);
    {
      std::unique_lock<std::mutex> lock(m_);
      cv_.wait(lock, [&] { return closed_ || cancels_ != generation; });
    }
    Ended(1);
    platform::SetLastError(platform::ERROR_OPERATION_ABORTED);
    return false;
  }

  bool IoControlOverlapped(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                           platform::Overlapped* overlapped, uint32_t* bytesReturned) override {
    if (!overlapped) return IoControl(code, in, inSize, out, outSize, bytesReturned);
    if (bytesReturned) *bytesReturned = 0;
    Call call(this, nullptr);
    if (!call.usable) return false;
    WlanAnswer a = Ask(code, in, inSize, out, outSize);
    if (!a.hang) {
      overlapped->Complete(a.ok, a.bytes, a.error);
      return Finish(a, bytesReturned);
    }
    overlapped->Start();
    bool closed;
    {
      std::lock_guard<std::mutex> g(m_);
      closed = closed_;
      if (!closed) pending_.push_back(overlapped);
    }
    if (closed) {  // closed meanwhile: the request ends at once
      overlapped->Complete(false, 0, platform::ERROR_OPERATION_ABORTED);
      Ended(1);
    }
    platform::SetLastError(platform::ERROR_IO_PENDING);
    return false;
  }

  bool CancelIo() override {
    std::vector<platform::Overlapped*> pending;
    {
      std::lock_guard<std::mutex> g(m_);
      pending.swap(pending_);
      ++cancels_;
      cv_.notify_all();
    }
    for (platform::Overlapped* o : pending) o->Complete(false, 0, platform::ERROR_OPERATION_ABORTED);
    Ended(static_cast<int>(pending.size()));
    return true;
  }

  // Ends the pending requests and waits for the calls in progress to leave.
  void Close() override {
    {
      std::lock_guard<std::mutex> g(m_);
      closed_ = true;
    }
    CancelIo();
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return active_ == 0; });
  }

 private:
  // One call on the handle: not usable (ERROR_INVALID_HANDLE) once closed; else it counts
  // as in progress and notes the cancel generation.
  struct Call {
    Call(WlanDevice* d, uint64_t* generation) : device(d) {
      std::lock_guard<std::mutex> g(d->m_);
      usable = !d->closed_;
      if (!usable) {
        platform::SetLastError(static_cast<std::uint32_t>(platform::ERROR_INVALID_HANDLE));
        return;
      }
      ++d->active_;
      if (generation) *generation = d->cancels_;
    }
    ~Call() {
      if (!usable) return;
      std::lock_guard<std::mutex> g(device->m_);
      if (--device->active_ == 0) device->cv_.notify_all();
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    WlanDevice* device;
    bool usable = false;
  };

  WlanAnswer Ask(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize) {
    std::lock_guard<std::mutex> g(core_->m);
    return AnswerNdisRequest(core_->state, core_->present && core_->alive, code, in, inSize, out, outSize);
  }

  static bool Finish(const WlanAnswer& a, uint32_t* bytesReturned) {
    if (bytesReturned) *bytesReturned = a.bytes;
    platform::SetLastError(a.ok ? 0 : a.error);
    return a.ok;
  }

  // `n` hanging requests ended by a cancel or the close.
  void Ended(int n) {
    if (n == 0) return;
    std::lock_guard<std::mutex> g(core_->m);
    core_->state.pending -= n;
    core_->state.cancelled += n;
  }

  std::shared_ptr<WlanAdapter::Core> core_;
  std::mutex m_;
  std::condition_variable cv_;
  bool closed_ = false;
  int active_ = 0;
  uint64_t cancels_ = 0;
  std::vector<platform::Overlapped*> pending_;
};

}  // namespace

std::unique_ptr<platform::Device> OpenWlanDevice(std::shared_ptr<WlanAdapter::Core> core) {
  return std::make_unique<WlanDevice>(std::move(core));
}

}  // namespace sim
