// A bare card end for the DAL's tests: each interface the DAL opens is one end of a socket
// pair whose other end the test reads and writes byte for byte. Driver I/O controls go to a
// handler the test sets. It stands in for the hardware only (the DAL itself is the real one);
// it is installed as the simulated-device factory, so the DAL reaches it through
// platform::OpenDevice.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <ostream>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dal/dal.h"
#include "platform/clock.h"
#include "platform/device.h"

namespace dal_test {

// Points QORWW_ROOT at a private folder whose device map sends the test names to "sim".
inline void UseTestDeviceMap() {
  static const bool done = [] {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("qorww-dal-test-" + std::to_string(getpid()));
    fs::create_directories(root);
    std::ofstream(root / "devices.ini") << "[Devices]\r\nqorww_CTRL0=sim\r\nqorww_LOG0=sim\r\n"
                                           "qorww_PASSTHRU0=sim\r\nqorww_CTRL1=sim\r\nTESTCARD=sim\r\n";
    setenv("QORWW_ROOT", root.c_str(), 1);
    return true;
  }();
  (void)done;
}

struct IoctlCall {
  std::string name;
  uint32_t code;
  std::string input;
};

class PairCard {
 public:
  // Answers a driver control: true to accept; *out gets the answer bytes.
  using IoctlHandler = std::function<bool(const std::string& name, uint32_t code, const std::string& in, std::string* out)>;

  PairCard() {
    UseTestDeviceMap();
    ioctl_ = [](const std::string&, uint32_t, const std::string&, std::string*) { return true; };
    platform::SetSimDeviceFactory([this](const std::string& name, int* error) { return Open(name, error); });
    pump_ = std::thread([this] { Pump(); });
  }
  ~PairCard() {
    platform::SetSimDeviceFactory(nullptr);
    stop_ = true;
    pump_.join();
    std::lock_guard<std::mutex> g(m_);
    for (auto& [name, fd] : peers_) close(fd);
  }

  void SetIoctlHandler(IoctlHandler h) {
    std::lock_guard<std::mutex> g(m_);
    ioctl_ = std::move(h);
  }
  // Each complete line the host writes (ending in LF or Ctrl-Z) goes to `r`; what it returns
  // is sent back at once.
  void SetResponder(std::function<std::string(const std::string& name, const std::string& line)> r) {
    std::lock_guard<std::mutex> g(m_);
    responder_ = std::move(r);
  }
  void Refuse(const std::string& name) {
    std::lock_guard<std::mutex> g(m_);
    refused_.insert(name);
  }
  void Allow(const std::string& name) {
    std::lock_guard<std::mutex> g(m_);
    refused_.erase(name);
  }
  // Writes from the host accept only half of the bytes.
  void SetShortWrites(bool on) { shortWrites_ = on; }
  // Writes from the host are not taken: each one blocks until the interface is closed (or
  // the stall ends), as on a card whose input buffer stays full.
  void SetStalledWrites(bool on) { stalledWrites_ = on; }

  bool IsOpen(const std::string& name) {
    std::lock_guard<std::mutex> g(m_);
    return open_.count(name) != 0;
  }
  int Opens(const std::string& name) {
    std::lock_guard<std::mutex> g(m_);
    return opens_[name];
  }
  // Sends bytes to the host on the named interface.
  void Send(const std::string& name, const std::string& bytes) {
    int fd;
    {
      std::lock_guard<std::mutex> g(m_);
      auto it = peers_.find(name);
      if (it == peers_.end()) return;
      fd = it->second;
    }
    ssize_t ignored = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    (void)ignored;
  }
  // Closes the card's end of an interface: the host's next read fails.
  void Hangup(const std::string& name) {
    std::lock_guard<std::mutex> g(m_);
    auto it = peers_.find(name);
    if (it == peers_.end()) return;
    close(it->second);
    peers_.erase(it);
  }
  std::string Received(const std::string& name) {
    std::lock_guard<std::mutex> g(m_);
    return received_[name];
  }
  void ClearReceived() {
    std::lock_guard<std::mutex> g(m_);
    received_.clear();
  }
  // Real-time wait, bounded, until `needle` has arrived on the interface.
  bool WaitReceived(const std::string& name, const std::string& needle, int timeoutMs = 5000) {
    std::unique_lock<std::mutex> g(m_);
    return cv_.wait_for(g, std::chrono::milliseconds(timeoutMs),
                        [&] { return received_[name].find(needle) != std::string::npos; });
  }
  // Write calls the host made on the interface (also failed ones).
  int Writes(const std::string& name) {
    std::lock_guard<std::mutex> g(m_);
    return writes_[name];
  }
  std::vector<IoctlCall> Ioctls() {
    std::lock_guard<std::mutex> g(m_);
    return ioctls_;
  }

 private:
  class Device : public platform::Device {
   public:
    Device(PairCard* card, std::string name, int fd) : card_(card), name_(std::move(name)), fd_(fd) {}
    ~Device() override {
      Close();
      close(fd_);
    }
    long Read(void* buffer, size_t size) override {
      if (closed_) return -1;
      ssize_t n = recv(fd_, buffer, size, MSG_DONTWAIT);
      if (n > 0) return n;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
      return -1;
    }
    bool WaitReadable(int timeoutMs) override {
      auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
      for (;;) {
        if (closed_) return true;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 5) > 0) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
      }
    }
    long Write(const void* data, size_t size) override {
      card_->CountWrite(name_);
      while (card_->stalledWrites_ && !closed_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (closed_) return -1;
      if (card_->shortWrites_ && size > 1) size /= 2;
      ssize_t n = send(fd_, data, size, MSG_NOSIGNAL);
      return n < 0 ? -1 : n;
    }
    bool IoControl(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                   uint32_t* bytesReturned) override {
      if (bytesReturned) *bytesReturned = 0;
      if (closed_) return false;
      std::string answer;
      bool ok = card_->Ioctl(name_, code, std::string(static_cast<const char*>(in), in ? inSize : 0), &answer);
      if (!ok) return false;
      size_t n = std::min<size_t>(answer.size(), outSize);
      if (n) std::memcpy(out, answer.data(), n);
      if (bytesReturned) *bytesReturned = static_cast<uint32_t>(n);
      return true;
    }
    bool GetCommTimeouts(platform::CommTimeouts* out) override {
      *out = timeouts_;
      return true;
    }
    bool SetCommTimeouts(const platform::CommTimeouts& in) override {
      timeouts_ = in;
      return true;
    }
    void Close() override {
      if (closed_.exchange(true)) return;
      shutdown(fd_, SHUT_RDWR);
      card_->Closed(name_);
    }

   private:
    PairCard* card_;
    std::string name_;
    int fd_;
    std::atomic<bool> closed_{false};
    platform::CommTimeouts timeouts_;
  };

  std::unique_ptr<platform::Device> Open(const std::string& name, int* error) {
    std::lock_guard<std::mutex> g(m_);
    if (refused_.count(name)) {
      *error = ENOENT;
      return nullptr;
    }
    if (open_.count(name)) {
      *error = EBUSY;
      return nullptr;
    }
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) {
      *error = errno;
      return nullptr;
    }
    auto it = peers_.find(name);
    if (it != peers_.end()) close(it->second);
    peers_[name] = sv[1];
    open_.insert(name);
    ++opens_[name];
    return std::make_unique<Device>(this, name, sv[0]);
  }
  void CountWrite(const std::string& name) {
    std::lock_guard<std::mutex> g(m_);
    ++writes_[name];
  }
  void Closed(const std::string& name) {
    std::lock_guard<std::mutex> g(m_);
    open_.erase(name);
  }
  bool Ioctl(const std::string& name, uint32_t code, const std::string& in, std::string* out) {
    IoctlHandler h;
    {
      std::lock_guard<std::mutex> g(m_);
      ioctls_.push_back({name, code, in});
      h = ioctl_;
    }
    return h(name, code, in, out);
  }
  void Pump() {
    while (!stop_) {
      std::vector<std::pair<std::string, int>> fds;
      {
        std::lock_guard<std::mutex> g(m_);
        for (auto& p : peers_) fds.push_back(p);
      }
      std::vector<pollfd> p;
      for (auto& [name, fd] : fds) p.push_back({fd, POLLIN, 0});
      if (p.empty() || poll(p.data(), p.size(), 5) <= 0) {
        if (p.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      for (size_t i = 0; i < p.size(); ++i) {
        if (!(p[i].revents & POLLIN)) continue;
        char buf[4096];
        std::unique_lock<std::mutex> g(m_);
        auto it = peers_.find(fds[i].first);
        if (it == peers_.end() || it->second != fds[i].second) continue;
        ssize_t n = recv(fds[i].second, buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0) continue;
        const std::string& name = fds[i].first;
        received_[name].append(buf, n);
        std::string& part = partial_[name];
        part.append(buf, n);
        auto responder = responder_;
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t k = 0; k < part.size(); ++k) {
          if (part[k] == '\n' || part[k] == 0x1A) {
            lines.push_back(part.substr(start, k + 1 - start));
            start = k + 1;
          }
        }
        part.erase(0, start);
        cv_.notify_all();
        g.unlock();
        if (responder)
          for (auto& line : lines) {
            std::string reply = responder(name, line);
            if (!reply.empty()) Send(name, reply);
          }
      }
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::map<std::string, int> peers_;
  std::map<std::string, std::string> received_;
  std::map<std::string, std::string> partial_;
  std::map<std::string, int> opens_;
  std::map<std::string, int> writes_;
  std::set<std::string> open_;
  std::set<std::string> refused_;
  std::vector<IoctlCall> ioctls_;
  IoctlHandler ioctl_;
  std::function<std::string(const std::string&, const std::string&)> responder_;
  std::atomic<bool> shortWrites_{false};
  std::atomic<bool> stalledWrites_{false};
  std::atomic<bool> stop_{false};
  std::thread pump_;
};

// The DAL's client side for tests: the notification procedure counts, the test takes the
// records (copied out and freed at once).
struct Rec {
  int32_t kind;
  int32_t id;
  int32_t w0;
  int32_t w1;
  bool operator==(const Rec&) const = default;
};

inline std::atomic<int>& Notified() {
  static std::atomic<int> n{0};
  return n;
}
inline void CountingNotify(DalRspEvtRecord*) { Notified().fetch_add(1); }

inline Rec Copy(const DalRspEvtRecord* r) {
  Rec c{r->kind, r->id, 0, 0};
  std::memcpy(&c.w0, r->payload, 4);
  std::memcpy(&c.w1, r->payload + 4, 4);
  return c;
}

// Takes records until `n` have come (real-time bound), or every record there is (n < 0)
// after waiting `settleMs` for more.
inline std::vector<Rec> Take(int n, int timeoutMs = 5000) {
  std::vector<Rec> out;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (static_cast<int>(out.size()) < n && std::chrono::steady_clock::now() < end) {
    if (DalRspEvtRecord* r = dalGetRspEvt()) {
      out.push_back(Copy(r));
      dalFreeRspEvt(r);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return out;
}
// What is queued now, without waiting.
inline std::vector<Rec> TakeAll() {
  std::vector<Rec> out;
  while (DalRspEvtRecord* r = dalGetRspEvt()) {
    out.push_back(Copy(r));
    dalFreeRspEvt(r);
  }
  return out;
}

inline DalCmdRecord Cmd(int32_t id, int32_t classWord = 0) {
  DalCmdRecord r{};
  r.classWord = classWord;
  r.cmdId = id;
  return r;
}
inline DalCmdRecord IntCmd(int32_t id, int32_t value) {
  DalCmdRecord r = Cmd(id);
  std::memcpy(r.args, &value, sizeof value);
  return r;
}

inline Rec Rsp(int32_t id, int32_t w0 = 0, int32_t w1 = 0) { return Rec{DAL_KIND_RESPONSE, id, w0, w1}; }
inline Rec Evt(int32_t id, int32_t w0 = 0, int32_t w1 = 0) { return Rec{DAL_KIND_EVENT, id, w0, w1}; }

inline void PrintTo(const Rec& r, std::ostream* os) {
  *os << (r.kind ? "evt " : "rsp ") << r.id << "(" << r.w0 << "," << r.w1 << ")";
}

// The clock time left to the earliest waiter on `clock`, once it is `expected` (a bounded
// real-time poll: the waiting thread may still be on its way into its wait); else what it
// was last (-1 when nothing waited).
inline int64_t ClockTimeLeft(platform::ManualClock& clock, int64_t expected) {
  int64_t left = -1;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    platform::SteadyTime next;
    if (clock.NextDeadline(&next)) {
      left = std::chrono::duration_cast<platform::Milliseconds>(next - clock.SteadyNow()).count();
      if (left == expected) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return left;
}

}  // namespace dal_test
