// bench_dal: round trips through the DAL against the simulated card (no answer delay), and
// the same exchanges by a bare write-then-read loop on the same kind of socket pair (the
// floor). For DAL_CMD_NOP ("AT") and the status macro it prints round trips per second, the
// latency per command (median, 99th percentile), the DAL's figures as a ratio to the floor,
// the CPU time per command (the whole process: client, DAL threads and the card thread),
// and the resident memory before and after 100,000 commands through the DAL. A third run
// hands the bare exchange over between a writer and a reader thread as the DAL does, to
// show how much of the DAL's figure its two hand-offs alone cost. Last, the DAL is left open
// and idle, and the wake-ups of every other thread of the process (the DAL's two threads and
// the card's) are counted: the context switches they made, per second (goal: at most 1).
//
// usage: bench_dal [COMMANDS_PER_RUN [IDLE_SECONDS]]   (default 50000 and 10; the DAL runs
// NOP and the status macro that many times each, so the memory figure is taken after twice
// that many)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dal/dal.h"
#include "sim/card.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCtrl = "qorww_CTRL0";
constexpr const char* kMacroLine = "AT+CFUN?;+CSQ;+CREG?;+CGREG?;+COPS?\r\n";

// ---- the client's side: the notification procedure only wakes the client's thread ----

std::mutex g_m;
std::condition_variable g_cv;
uint64_t g_posted = 0;

void Notify(DalRspEvtRecord*) {
  {
    std::lock_guard<std::mutex> g(g_m);
    ++g_posted;
  }
  g_cv.notify_one();
}

bool IsFinal(const DalRspEvtRecord* r) {
  return r->kind == DAL_KIND_RESPONSE && r->id >= DAL_RSP_AT_PARSER_ERROR && r->id <= DAL_RSP_CMD_TIMEOUT;
}

// Takes records as they are signalled until the command's final one; false when it is not
// DAL_RSP_CMD_COMPLETE or does not come within 10 s.
bool AwaitFinal() {
  uint64_t seen = 0;
  {
    std::lock_guard<std::mutex> g(g_m);
    seen = g_posted;
  }
  for (;;) {
    while (DalRspEvtRecord* r = dalGetRspEvt()) {
      bool final = IsFinal(r);
      bool ok = r->id == DAL_RSP_CMD_COMPLETE;
      dalFreeRspEvt(r);
      if (final) return ok;
    }
    std::unique_lock<std::mutex> g(g_m);
    if (!g_cv.wait_for(g, std::chrono::seconds(10), [&] { return g_posted != seen; })) return false;
    seen = g_posted;
  }
}

// ---- figures ----

struct Run {
  explicit Run(const char* n) : name(n) {}
  const char* name;
  std::vector<double> latencyUs;
  double seconds = 0;
  double cpuUs = 0;  // per command
  double RoundTripsPerSecond() const { return latencyUs.size() / seconds; }
  double Percentile(double p) const {
    std::vector<double> v = latencyUs;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
  }
};

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long RssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Times `n` exchanges of `one`; every 1000 the card's logs of what it was sent are emptied
// (outside the timed exchanges) so that they do not grow through the run.
template <class F>
bool Measure(Run* run, int n, sim::Card& card, F one) {
  run->latencyUs.assign(n, 0.0);  // touched before the run, so that RSS does not count it
  double cpu0 = CpuSeconds();
  Clock::time_point start = Clock::now();
  for (int i = 0; i < n; ++i) {
    Clock::time_point t0 = Clock::now();
    if (!one()) {
      std::fprintf(stderr, "bench_dal: %s: exchange %d failed\n", run->name, i);
      return false;
    }
    run->latencyUs[i] = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    if (i % 1000 == 999) {
      card.ClearReceived();
      card.ClearIoctlLog();
    }
  }
  run->seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run->cpuUs = (CpuSeconds() - cpu0) * 1e6 / n;
  return true;
}

// The floor: writes the line and reads until the card's final "OK" line has come.
bool BareExchange(platform::Device& dev, const char* line, std::string& buf) {
  size_t len = std::strlen(line);
  if (dev.Write(line, len) != static_cast<long>(len)) return false;
  buf.clear();
  char chunk[1024];
  for (;;) {
    if (!dev.WaitReadable(10000)) return false;
    long n = dev.Read(chunk, sizeof chunk);
    if (n < 0) return false;
    buf.append(chunk, static_cast<size_t>(n));
    if (buf.size() >= 4 && buf.compare(buf.size() - 4, 4, "OK\r\n") == 0) return true;
    if (buf.find("ERROR") != std::string::npos) return false;
  }
}

// The same exchange handed over as the DAL's two threads hand it: the client gives the line
// to a writer thread and waits; a reader thread reads until the final "OK" and wakes the
// client. Nothing is parsed and nothing allocated: this is what the two hand-offs cost.
class Relay {
 public:
  explicit Relay(platform::Device& dev) : dev_(dev), writer_([this] { Write(); }), reader_([this] { Read(); }) {}
  ~Relay() {
    {
      std::lock_guard<std::mutex> g(m_);
      stop_ = true;
    }
    cv_.notify_all();
    writer_.join();
    reader_.join();
  }
  bool Exchange(const char* line) {
    std::unique_lock<std::mutex> g(m_);
    line_ = line;
    done_ = false;
    cv_.notify_all();
    return cv_.wait_for(g, std::chrono::seconds(10), [&] { return done_; }) && ok_;
  }

 private:
  void Write() {
    std::unique_lock<std::mutex> g(m_);
    for (;;) {
      cv_.wait(g, [&] { return stop_ || line_; });
      if (stop_) return;
      const char* line = line_;
      line_ = nullptr;
      g.unlock();
      size_t len = std::strlen(line);
      bool wrote = dev_.Write(line, len) == static_cast<long>(len);
      g.lock();
      if (!wrote) Finish(false);
    }
  }
  void Read() {
    std::string buf;
    char chunk[1024];
    while (!stop_) {
      if (!dev_.WaitReadable(100)) continue;
      long n = dev_.Read(chunk, sizeof chunk);
      if (n < 0) return;
      buf.append(chunk, static_cast<size_t>(n));
      if (buf.size() >= 4 && buf.compare(buf.size() - 4, 4, "OK\r\n") == 0) {
        buf.clear();
        std::lock_guard<std::mutex> g(m_);
        Finish(true);
      }
    }
  }
  void Finish(bool ok) {  // with m_ held
    ok_ = ok;
    done_ = true;
    cv_.notify_all();
  }

  platform::Device& dev_;
  std::mutex m_;
  std::condition_variable cv_;
  const char* line_ = nullptr;
  bool done_ = false;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::thread writer_;
  std::thread reader_;
};

bool DalExchange(const DalCmdRecord& cmd) { return dalSendCmd(&cmd) == DAL_OK && AwaitFinal(); }

void PrintRun(const Run& r) {
  std::printf("  %-12s %12.0f %12.1f %12.1f %12.1f\n", r.name, r.RoundTripsPerSecond(), r.Percentile(0.5),
              r.Percentile(0.99), r.cpuUs);
}

void PrintRatio(const char* what, const Run& dal, const Run& floor, const char* note) {
  std::printf("  %-12s %11.2fx %11.2fx %11.2fx %11.2fx   %s\n", what,
              floor.RoundTripsPerSecond() / dal.RoundTripsPerSecond(), dal.Percentile(0.5) / floor.Percentile(0.5),
              dal.Percentile(0.99) / floor.Percentile(0.99), dal.cpuUs / floor.cpuUs, note);
}

// What one response record costs the allocator as the DAL treats it: a zero-filled block of
// the record's full size, freed without a wipe (only command copies are wiped); microseconds
// per record.
double RecordCostUs() {
  constexpr int kRounds = 20000;
  Clock::time_point start = Clock::now();
  for (int i = 0; i < kRounds; ++i) {
    void* block = std::calloc(1, sizeof(DalRspEvtRecord) + 16);
    if (!block) return 0;
    static_cast<volatile char*>(block)[0] = 1;
    std::free(block);
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kRounds;
}

// The context switches (voluntary and not) of every thread of the process but the caller's,
// from /proc/self/task/*/status: how often the other threads woke.
long long OtherThreadsSwitches() {
  const std::string self = std::to_string(static_cast<long>(syscall(SYS_gettid)));
  long long total = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    if (task.path().filename() == self) continue;
    std::ifstream in(task.path() / "status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        total += std::strtoll(line.c_str() + line.find(':') + 1, nullptr, 10);
    }
  }
  return total;
}

// Wake-ups per second of the other threads while the caller sleeps `seconds`.
double IdleWakeupsPerSecond(int seconds) {
  long long before = OtherThreadsSwitches();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  return static_cast<double>(OtherThreadsSwitches() - before) / seconds;
}

// A private installation root whose device map sends the control interface to the card.
std::filesystem::path MakeRoot() {
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("bench_dal-" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  std::ofstream(root / "devices.ini") << "[Devices]\r\nqorww_CTRL0=sim\r\n";
  setenv("QORWW_ROOT", root.c_str(), 1);
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  int n = argc > 1 ? std::atoi(argv[1]) : 50000;
  if (n < 100) n = 100;
  int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 10;
  if (idleSeconds < 1) idleSeconds = 1;
  std::filesystem::path root = MakeRoot();
  sim::ScopedCard card;
  int rc = 0;

  Run floorNop("NOP"), floorMacro("status macro"), dalNop("NOP"), dalMacro("status macro");
  Run relayNop("NOP"), relayMacro("status macro");
  {
    // The floor, on the card's control interface opened directly.
    int error = 0;
    std::unique_ptr<platform::Device> dev = card->Open(kCtrl, &error);
    if (!dev) {
      std::fprintf(stderr, "bench_dal: cannot open the card: %s\n", std::strerror(error));
      return 1;
    }
    std::string buf;
    for (int i = 0; i < 1000; ++i) BareExchange(*dev, "AT\r\n", buf);
    if (!Measure(&floorNop, n, card.get(), [&] { return BareExchange(*dev, "AT\r\n", buf); }) ||
        !Measure(&floorMacro, n, card.get(), [&] { return BareExchange(*dev, kMacroLine, buf); }))
      rc = 1;
    if (rc == 0) {
      Relay relay(*dev);
      for (int i = 0; i < 1000; ++i) relay.Exchange("AT\r\n");
      if (!Measure(&relayNop, n, card.get(), [&] { return relay.Exchange("AT\r\n"); }) ||
          !Measure(&relayMacro, n, card.get(), [&] { return relay.Exchange(kMacroLine); }))
        rc = 1;
    }
    dev->Close();
  }

  long rssBefore = 0, rssAfter = 0;
  double idleWakeups = 0;
  if (rc == 0) {
    if (dalOpen(Notify, kCtrl) != DAL_OK) {
      std::fprintf(stderr, "bench_dal: dalOpen failed\n");
      return 1;
    }
    DalCmdRecord nop{};
    nop.cmdId = DAL_CMD_NOP;
    DalCmdRecord macro{};
    macro.cmdId = DAL_CMD_GET_STATUS_MACRO;
    for (int i = 0; i < 1000; ++i) {
      DalExchange(nop);
      DalExchange(macro);
    }
    dalNop.latencyUs.assign(n, 0.0);
    dalMacro.latencyUs.assign(n, 0.0);
    rssBefore = RssKb();
    if (!Measure(&dalNop, n, card.get(), [&] { return DalExchange(nop); }) ||
        !Measure(&dalMacro, n, card.get(), [&] { return DalExchange(macro); }))
      rc = 1;
    rssAfter = RssKb();
    // Settle first: the last answer's records and hand-offs are done well within this.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    idleWakeups = IdleWakeupsPerSecond(idleSeconds);
    dalClose();
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  if (rc != 0) return rc;

  std::printf("bench_dal: the simulated card over a socket pair, no answer delay; %u cores\n",
              std::thread::hardware_concurrency());
  std::printf("  %-12s %12s %12s %12s %12s\n", "", "round trip/s", "median us", "p99 us", "CPU us/cmd");
  std::printf(" floor (bare write, then read until OK), %d each:\n", n);
  PrintRun(floorNop);
  PrintRun(floorMacro);
  std::printf(" the floor handed over by a writer and a reader thread (the DAL's two hand-offs), %d each:\n", n);
  PrintRun(relayNop);
  PrintRun(relayMacro);
  std::printf(" DAL (dalSendCmd, notification, dalGetRspEvt until the final record), %d each:\n", n);
  PrintRun(dalNop);
  PrintRun(dalMacro);
  std::printf(" ratio:       %12s %12s %12s %12s\n", "time/trip", "median", "p99", "CPU");
  PrintRatio("NOP", dalNop, floorNop, "(DAL / floor; goal within 2x)");
  PrintRatio("status macro", dalMacro, floorMacro, "(DAL / floor; goal within 2x)");
  PrintRatio("NOP", dalNop, relayNop, "(DAL / handed-over floor)");
  PrintRatio("status macro", dalMacro, relayMacro, "(DAL / handed-over floor)");
  std::printf(" one record (%zu bytes) zero-filled and freed: %.1f us; the DAL builds 1 for NOP, 2 for the macro\n",
              sizeof(DalRspEvtRecord), RecordCostUs());
  std::printf(" memory: RSS %ld KB before, %ld KB after %d commands through the DAL (%+ld KB)\n", rssBefore,
              rssAfter, 2 * n, rssAfter - rssBefore);
  std::printf(" idle: %.1f wake-ups/s of the DAL's and the card's threads over %d s with the DAL open and idle"
              " (goal at most 1)\n",
              idleWakeups, idleSeconds);
  return 0;
}
