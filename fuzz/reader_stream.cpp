// Fuzz target: random byte streams into the read thread. The DAL runs for real (both
// threads, on a manual clock) over a socket pair that stands in for the card. Each input:
// byte 0 picks a command to have in flight (or none), byte 1 the chunk size; the rest is
// written to the control interface chunk by chunk. Then the clock is run on until the
// command has its final record, and every record is taken and freed. A read side that
// stops reading, or a command that gets no final or two, aborts.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <linux/sockios.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "dal/dal.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/trace.h"

namespace {

std::atomic<int> g_peer{-1};

class PairDevice : public platform::Device {
 public:
  explicit PairDevice(int fd) : fd_(fd) {}
  ~PairDevice() override {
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
    if (closed_) return true;
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;
  }
  long Write(const void*, size_t size) override { return closed_ ? -1 : static_cast<long>(size); }
  bool IoControl(uint32_t, const void*, uint32_t, void* out, uint32_t outSize, uint32_t* returned) override {
    if (returned) *returned = 0;
    if (outSize >= 4) {
      std::memset(out, 3, 1);
      std::memset(static_cast<char*>(out) + 1, 0, 3);
      if (returned) *returned = 4;
    }
    return true;
  }
  bool GetCommTimeouts(platform::CommTimeouts* out) override {
    *out = {};
    return true;
  }
  bool SetCommTimeouts(const platform::CommTimeouts&) override { return true; }
  void Close() override {
    if (closed_.exchange(true)) return;
    shutdown(fd_, SHUT_RDWR);
  }

 private:
  int fd_;
  std::atomic<bool> closed_{false};
};

platform::ManualClock* g_clock = nullptr;
std::atomic<int> g_finals{0};

void Notify(DalRspEvtRecord*) {}

bool IsFinal(const DalRspEvtRecord* r) {
  return r->kind == DAL_KIND_RESPONSE && r->id >= DAL_RSP_AT_PARSER_ERROR && r->id <= DAL_RSP_CMD_TIMEOUT;
}

// Takes every queued record; returns the number of finals among them.
int Drain() {
  int finals = 0;
  while (DalRspEvtRecord* r = dalGetRspEvt()) {
    if (IsFinal(r)) ++finals;
    dalFreeRspEvt(r);
  }
  return finals;
}

void Setup() {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("qorww-reader-fuzz-" + std::to_string(getpid()));
  fs::create_directories(root);
  std::ofstream(root / "devices.ini") << "[Devices]\r\nqorww_CTRL0=sim\r\n";
  setenv("QORWW_ROOT", root.c_str(), 1);
  platform::SetTraceSink([](std::string_view) {});
  static platform::ManualClock clock;
  g_clock = &clock;
  platform::SetClock(&clock);
  platform::SetSimDeviceFactory([](const std::string&, int* error) -> std::unique_ptr<platform::Device> {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) {
      *error = errno;
      return nullptr;
    }
    g_peer = sv[1];
    return std::make_unique<PairDevice>(sv[0]);
  });
  if (dalOpen(Notify, "qorww_CTRL0") != DAL_OK) std::abort();
}

// Real-time bounded wait until the read side has taken every byte written, running the
// clock on meanwhile.
void WaitDrained() {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    int pending = 0;
    if (ioctl(g_peer, SIOCOUTQ, &pending) != 0 || pending == 0) return;
    if (std::chrono::steady_clock::now() > end) std::abort();  // the read side stopped reading
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    // The read side may be in one of its pauses (after an error, before a resend).
    g_clock->Advance(platform::Milliseconds(10));
  }
}

const int32_t kCommands[] = {-1,
                             DAL_CMD_NOP,
                             DAL_CMD_GET_GSM_REG_STATUS,
                             DAL_CMD_GET_STATUS_MACRO,
                             DAL_CMD_GET_DEV_SER_NUM,
                             DAL_CMD_LIST_SIM_SMS_MSG,
                             DAL_CMD_READ_SIM_SMS_MSG,
                             DAL_CMD_READ_SMS_STATUS_REPORT,
                             DAL_CMD_GET_STK_SETUP_MENU,
                             DAL_CMD_GET_NET_OP,
                             DAL_CMD_GET_PHBK_ENTRIES,
                             DAL_CMD_GET_OPERATOR_LIST,
                             DAL_CMD_GET_SIM_MSISDN_CONFIG,
                             DAL_CMD_GET_SMS_SRV_CTR_NUM};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size < 2) return 0;
  const int32_t cmd = kCommands[data[0] % (sizeof kCommands / sizeof kCommands[0])];
  const size_t chunk = 1 + data[1] % 64;
  if (cmd >= 0) {
    DalCmdRecord r{};
    r.cmdId = cmd;
    if (cmd == DAL_CMD_GET_PHBK_ENTRIES) {
      int32_t range[2] = {1, 10};
      std::memcpy(r.args, range, sizeof range);
    } else {
      int32_t one = 1;
      std::memcpy(r.args, &one, sizeof one);
    }
    if (dalSendCmd(&r) != DAL_OK) std::abort();
  }
  for (size_t at = 2; at < size; at += chunk) {
    const size_t n = size - at < chunk ? size - at : chunk;
    if (send(g_peer, data + at, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) std::abort();
    WaitDrained();
  }
  // Runs the clock on (pauses, then the longest time-out) until the command has ended.
  int finals = Drain();
  if (cmd >= 0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (finals == 0) {
      g_clock->Advance(platform::Milliseconds(50));
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      finals += Drain();
      if (finals == 0 && std::chrono::steady_clock::now() > end) std::abort();  // no final record
      if (finals == 0) g_clock->Advance(platform::Milliseconds(20000));
    }
    // Nothing more may end it.
    if (finals != 1) std::abort();
    // Leave no command behind: the next input starts clean.
    while (dalCmdQueueEmpty() == 0) {
      g_clock->Advance(platform::Milliseconds(100));
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      if (Drain() > 0) std::abort();
    }
  }
  // End any text block or partial line the input left behind.
  const char reset[] = "\"\r\n\r\n";
  send(g_peer, reset, sizeof reset - 1, MSG_NOSIGNAL);
  WaitDrained();
  g_clock->Advance(platform::Milliseconds(200));
  std::this_thread::sleep_for(std::chrono::microseconds(300));
  Drain();
  return 0;
}
