// The card document's start and idle cost against the simulated card (no answer delay):
// from the document's creation to READY, the AT round trips, the wall time and the CPU
// time; then the process's wake-ups and CPU per minute of READY with nothing happening
// (the frame's periodic timers are not running here: what remains is what the DAL, the
// dial-up layer and the card wake for by themselves, which should be nothing).
//
// Usage: bench_startup [runs] [idle seconds]   (defaults 20 and 10)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/modem_config.h"
#include "common/options.h"
#include "dal/dal.h"
#include "document/gui_doc.h"
#include "document/gui_doc_maker.h"
#include "document/gui_doc_messages.h"
#include "document/main_window.h"
#include "dun/dun_status.h"
#include "platform/folders.h"
#include "platform/message_target.h"
#include "platform/resources.h"
#include "sim/card.h"
#include "sim/card_devices.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/platform/registry_test_util.h"
#include "tests/platform/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Context switches of every thread of the process (how often they woke).
long long Switches(bool othersOnly) {
  const std::string self = std::to_string(static_cast<long>(syscall(SYS_gettid)));
  long long total = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    if (othersOnly && task.path().filename() == self) continue;
    std::ifstream in(task.path() / "status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        total += std::strtoll(line.c_str() + line.find(':') + 1, nullptr, 10);
    }
  }
  return total;
}

size_t CommandLines(const std::string& received) {
  size_t lines = 0;
  for (size_t at = received.find("AT"); at != std::string::npos; at = received.find("AT", at + 2))
    if (at == 0 || received[at - 1] == '\r' || received[at - 1] == '\n') ++lines;
  return lines;
}

std::filesystem::path ProgramDir() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

// The frame's part: the link's notifications and the document's events, handed on as the
// main frame does; `Wait` sleeps until something is posted.
class Frame {
 public:
  Frame()
      : target_([this](const platform::Message& m) {
          if (!doc) return;
          if (m.message == WM_DAL_NOTIFY) doc->PumpDalEvents();
          if (m.message == WM_GUIDOC_EVENT) doc->QueueEvent(static_cast<int32_t>(m.wParam));
          if (m.message == WM_DUN_NOTIFY) doc->OnDunStatus(static_cast<int>(m.lParam));
        }) {
    target_.SetWake([this] {
      std::lock_guard<std::mutex> g(m_);
      ++posts_;
      cv_.notify_all();
    });
    SetMainWindow(target_.Handle());
  }
  ~Frame() { SetMainWindow(platform::kNullTarget); }
  void Turn(std::chrono::milliseconds wait) {
    target_.Pump();
    if (doc) doc->ProcessEvents();
    std::unique_lock<std::mutex> g(m_);
    cv_.wait_for(g, wait, [&] { return posts_ != 0; });
    posts_ = 0;
  }
  CGuiDoc* doc = nullptr;

 private:
  platform::MessageTarget target_;
  std::mutex m_;
  std::condition_variable cv_;
  int posts_ = 0;
};

struct StartFigures {
  bool ready = false;
  size_t roundTrips = 0;
  double wallMs = 0;
  double cpuMs = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  if (runs < 1) runs = 1;
  int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 10;
  if (idleSeconds < 1) idleSeconds = 1;

  regtest::TempRegistryHome home;
  testutil::TempFolder prog;
  std::ofstream(home.Root() / "devices.ini") << "[Devices]\r\nqorww_CTRL0=sim\r\nqorww_LOG0=sim\r\n";
  std::ofstream(prog.Path() / "modems.ini")
      << "[Default]\r\nTitle=Kallivo\r\nDriverInterface=qorww_CTRL0\r\nDriverLegacyInterface=qorww_CTRL0\r\n"
         "[RV40 GPRS Card]\r\nTitle=Kallivo RV40\r\nAdapter=Quillon Wireless WAN Adapter\r\n";
  platform::SetProgramFolder(ProgramDir());
  platform::ResModuleHandle texts = platform::LoadResourceLibrary("qorww_RC.DLL");
  platform::SetCurrentResourceModule(texts);
  platform::SetProgramFolder(prog.Path());

  sim::ScopedCard card;
  sim::CardDevices devices(*card);
  card->SetRegistration(1, 1);
  CModemConfig config;
  config.Load("");
  COptions options;
  options.RadioAutoOn = 1;
  options.RadioAskMe = 0;
  options.RadioAutoOff = 1;
  options.SuppressFwPrompt = 1;
  doctest::FakeGuiDocUi ui;
  CGuiDocPartsMaker maker(config, options);
  Frame frame;

  std::vector<StartFigures> figures;
  double idleWakeupsPerMinute = -1, idleCpuMsPerMinute = -1;
  for (int run = 0; run < runs; ++run) {
    card->ClearReceived();
    StartFigures f;
    const auto wall0 = Clock::now();
    const double cpu0 = CpuSeconds();
    auto doc = std::make_unique<CGuiDoc>(ui, maker, config, false);
    frame.doc = doc.get();
    if (doc->BeginInitialize(false)) {
      const auto end = Clock::now() + std::chrono::seconds(30);
      while (!doc->IsTerminated() && doc->GetState() != GUIDOC_READY && Clock::now() < end)
        frame.Turn(std::chrono::milliseconds(50));
    }
    f.ready = doc->GetState() == GUIDOC_READY;
    f.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wall0).count();
    f.cpuMs = (CpuSeconds() - cpu0) * 1000;
    f.roundTrips = CommandLines(card->Received("qorww_CTRL0"));
    figures.push_back(f);

    if (run == runs - 1 && f.ready) {
      // Let what READY queued (the radio, the SIM's details) finish, then sit still.
      for (int i = 0; i < 40; ++i) frame.Turn(std::chrono::milliseconds(50));
      const long long before = Switches(false);
      const double cpuBefore = CpuSeconds();
      const auto idleEnd = Clock::now() + std::chrono::seconds(idleSeconds);
      while (Clock::now() < idleEnd) frame.Turn(std::chrono::milliseconds(1000));
      // The main thread's own turns (one a second) are not the program's.
      const double minutes = idleSeconds / 60.0;
      idleWakeupsPerMinute = (static_cast<double>(Switches(false) - before) - idleSeconds) / minutes;
      idleCpuMsPerMinute = (CpuSeconds() - cpuBefore) * 1000 / minutes;
    }
    frame.doc = nullptr;
    doc.reset();  // closes the DAL
  }

  size_t ready = 0;
  double wall = 0, cpu = 0, best = 1e9;
  size_t trips = 0;
  for (const StartFigures& f : figures) {
    if (!f.ready) continue;
    ++ready;
    wall += f.wallMs;
    cpu += f.cpuMs;
    trips = f.roundTrips;
    if (f.wallMs < best) best = f.wallMs;
  }
  std::printf("bench_startup: %d starts of the card document on the simulated card\n", runs);
  if (ready == 0) {
    std::printf("  no start reached READY\n");
    return 1;
  }
  std::printf("  to READY: %zu of %d; %zu AT round trips; wall %.1f ms mean, %.1f ms best; CPU %.1f ms mean\n",
              ready, runs, trips, wall / ready, best, cpu / ready);
  if (idleWakeupsPerMinute >= 0)
    std::printf("  idle in READY over %d s: %.1f wake-ups/min of all threads, %.2f ms CPU/min\n", idleSeconds,
                idleWakeupsPerMinute, idleCpuMsPerMinute);
  platform::SetCurrentResourceModule(nullptr);
  platform::FreeResourceLibrary(texts);
  platform::SetProgramFolder({});
  return 0;
}
