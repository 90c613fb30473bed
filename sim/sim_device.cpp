// The host's side of the simulated card: a platform::Device over one end of a socket
// pair whose other end the card thread serves. I/O controls go to the card directly.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/device_fd.h"
#include "sim/card_core.h"
#include "sim/net_adapter.h"

namespace sim {
namespace {

// Opens ports of the card and carries their traffic. Card::Open registers one socket with the core
// as a port and wraps the other in a SimDevice, which keeps the port's id. Reads, writes and
// controls check that port in the core first, so they fail once the card is pulled. The device
// shares ownership of the core, which therefore lives at least as long as the device. InstallCard
// and ScopedCard point the platform's device factory at a card.
class SimDevice final : public platform::FdDevice {
 public:
  SimDevice(int fd, std::shared_ptr<Card::Core> core, uint64_t portId)
      : FdDevice(fd, true), core_(std::move(core)), portId_(portId) {}
  // The base destructor could not reach this class's Close, so the port is released here, while
  // core_ still exists.
  ~SimDevice() override { Close(); }

  long Read(void* buffer, size_t size) override {
    // A pulled card fails the next read even when bytes are still buffered.
    if (!core_->PortAlive(portId_)) return -1;
    return FdDevice::Read(buffer, size);
  }

  long Write(const void* data, size_t size) override {
    if (!core_->PortAlive(portId_)) return -1;
    return FdDevice::Write(data, size);
  }

  bool IoControl(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                 uint32_t* bytesReturned) override {
    if (bytesReturned) *bytesReturned = 0;
    // Each successful Enter needs its Leave, so nothing between the two may return early.
    if (Enter() < 0) return false;
    bool ok = core_->Ioctl(portId_, code, in, inSize, out, outSize, bytesReturned);
    Leave();
    return ok;
  }

  void Close() override {
    FdDevice::Close();
    // Close can run twice, once by the caller and again from the destructor; the exchange releases
    // the port only the first time.
    if (!released_.exchange(true)) core_->Release(portId_);
  }

 private:
  std::shared_ptr<Card::Core> core_;
  uint64_t portId_;
  std::atomic<bool> released_{false};
};

std::mutex g_installMutex;

}  // namespace

std::unique_ptr<platform::Device> Card::Open(const std::string& interfaceName, int* error) {
  int ignored = 0;
  if (!error) error = &ignored;
  auto lock = Lock();
  if (!core_->present) {
    *error = ENOENT;
    return nullptr;
  }
  // A name can be open once at a time. The lock is held from this check to AddPort, so two opens
  // cannot both pass it.
  if (core_->FindPortByName(interfaceName)) {
    *error = EBUSY;
    return nullptr;
  }
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sv) != 0) {
    *error = errno;
    return nullptr;
  }
  uint64_t id = core_->AddPort(interfaceName, sv[1], true);
  *error = 0;
  return std::make_unique<SimDevice>(sv[0], core_, id);
}

bool Card::Core::Ioctl(uint64_t portId, uint32_t code, const void* in, uint32_t inSize, void* out,
                       uint32_t outSize, uint32_t* bytesReturned) {
  std::lock_guard<std::recursive_mutex> g(m);
  if (bytesReturned) *bytesReturned = 0;
  Port* p = FindPort(portId);
  if (!present || !p || !card) return false;
  IoctlRequest req{p->name, p->kind, code, std::string(), outSize};
  if (in && inSize) req.input.assign(static_cast<const char*>(in), inSize);

  std::string answer;
  bool ok = false;
  // A script for this code goes before the handler: it refuses, answers fixed bytes, or lets the
  // handler answer.
  auto script = ioctlScripts.find(code);
  if (script != ioctlScripts.end()) {
    ok = !script->second.refuse;
    if (ok && script->second.bytes) {
      answer = *script->second.bytes;
    } else if (ok) {
      auto h = ioctls.find(code);
      ok = h != ioctls.end() && h->second(*card, req, &answer);
    }
    // A count of 2 covers two calls and then the script goes; a count of 0 keeps it in force. The
    // erase ends the iterator, so it comes after its last use.
    if (script->second.times > 0 && --script->second.times == 0) ioctlScripts.erase(script);
  } else {
    auto h = ioctls.find(code);
    ok = h != ioctls.end() && h->second(*card, req, &answer);
  }
  // An answer is not cut short: 24 bytes for a buffer of 16 fail the call, with nothing copied and
  // 0 bytes returned.
  if (ok && answer.size() > outSize) ok = false;  // the caller's buffer is too small
  if (!ok) answer.clear();
  if (ok && !answer.empty() && out) std::memcpy(out, answer.data(), answer.size());
  if (ok && bytesReturned) *bytesReturned = static_cast<uint32_t>(answer.size());
  LogIoctl(IoctlCall{req.interfaceName, code, req.input, ok, answer});
  changed.notify_all();
  return ok;
}

Card& InstallCard() {
  static Card* card = [] {
    auto* c = new Card();  // lives for the whole process
    platform::SetSimDeviceFactory(
        [c](const std::string& name, int* error) { return c->Open(name, error); });
    InstallNetAdapter(c);
    return c;
  }();
  return *card;
}

ScopedCard::ScopedCard() : card_(std::make_unique<Card>()) {
  std::lock_guard<std::mutex> g(g_installMutex);
  Card* c = card_.get();
  platform::SetSimDeviceFactory([c](const std::string& name, int* error) { return c->Open(name, error); });
  InstallNetAdapter(c);
}

ScopedCard::~ScopedCard() {
  {
    // The factory holds a plain pointer to the card, so it must be gone before the card is
    // destroyed.
    std::lock_guard<std::mutex> g(g_installMutex);
    platform::SetSimDeviceFactory(nullptr);
    InstallNetAdapter(nullptr);
  }
  card_.reset();
}

}  // namespace sim
