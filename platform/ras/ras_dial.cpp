// Dialling, hang-up, status and enumeration of the calls. Each dial gets a record (Call) and
// a thread that opens the device's data channel, sends "ATD" and the number, reports the
// states to the notifier, and watches the connected line for its end. The notifier runs on
// that thread with no lock held, so it may call back into this layer (resume a paused dial,
// hang up). Threads are joined by later dials and by the test reset.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include "platform/device_tty.h"
#include "platform/ras/ras_call.h"
#include "platform/ras/ras_devices.h"
#include "platform/ras/ras_store.h"
#include "platform/ras/ras_test.h"
#include "platform/trace.h"

namespace platform {
namespace rascall {
namespace {

// How long the modem may take to answer ATD, and the real-time step of the line's polls.
constexpr Milliseconds kAnswerTimeout{60000};
constexpr int kPollMs = 10;
constexpr DWORD kHungUp = 0xFFFFFFFFu;  // WaitAnswer: the caller hung up meanwhile

struct Worker {
  std::shared_ptr<std::atomic<bool>> done;
  std::thread thread;
};

struct Registry {
  std::mutex m;
  std::map<std::uintptr_t, std::shared_ptr<Call>> calls;
  std::uintptr_t next = 0x100;
  std::vector<Worker> workers;
};

Registry& Reg() {
  static Registry* registry = new Registry();  // lives for the whole process
  return *registry;
}

std::mutex g_scriptsMutex;
Scripts g_scripts;

// Drops calls whose hang-up is complete and whose linger is over (registry lock held).
void SweepLocked(Registry& r) {
  SteadyTime now = GetClock().SteadyNow();
  for (auto it = r.calls.begin(); it != r.calls.end();) {
    Call& c = *it->second;
    bool over;
    {
      std::lock_guard<std::mutex> g(c.m);
      over = c.phase == Phase::kEnding && !c.running && now >= c.lingerUntil;
    }
    it = over ? r.calls.erase(it) : std::next(it);
  }
}

// Joins the threads that have finished (registry lock held; a finished thread takes no lock).
void ReapLocked(Registry& r) {
  auto self = std::this_thread::get_id();
  for (auto it = r.workers.begin(); it != r.workers.end();) {
    if (it->done->load() && it->thread.get_id() != self) {
      it->thread.join();
      it = r.workers.erase(it);
    } else {
      ++it;
    }
  }
}

bool HangUpAsked(Call& c) {
  std::lock_guard<std::mutex> g(c.m);
  return c.hangUp;
}

// Drops DTR and closes the data channel.
void DropLine(Call& c) {
  std::shared_ptr<Device> device;
  {
    std::lock_guard<std::mutex> g(c.m);
    device = std::move(c.device);
  }
  if (!device) return;
  uint32_t count = 0;
  device->IoControl(kIoctlSerialClrDtr, nullptr, 0, nullptr, 0, &count);
  device->Close();
}

void SetPhase(Call& c, Phase phase, RASCONNSTATE state, DWORD error) {
  std::lock_guard<std::mutex> g(c.m);
  c.phase = phase;
  c.state = state;
  c.error = error;
  c.cv.notify_all();
}

// The end of a hung-up call: the line drops, the handle stays valid while it lingers.
void EndCall(Call& c) {
  DropLine(c);
  Milliseconds linger = WithScripts([](Scripts& s) { return s.linger; });
  std::lock_guard<std::mutex> g(c.m);
  c.phase = Phase::kEnding;
  c.state = RASCS_Disconnected;
  c.lingerUntil = GetClock().SteadyNow() + linger;
  c.cv.notify_all();
}

void Fail(Call& c, RASCONNSTATE state, DWORD error) {
  DropLine(c);
  SetPhase(c, Phase::kFailed, state, error);
  if (c.notifier) c.notifier(WM_RASDIALEVENT, state, error);
}

// Reports one state; false when the dial is to stop (hung up, or a scripted error).
// RASCS_Connected also makes the call connected, in the same step as its state.
bool Step(Call& c, RASCONNSTATE state, DWORD scriptedError, RASCONNSTATE scriptedState) {
  if (HangUpAsked(c)) return false;
  if (scriptedError && scriptedState == state) {
    Fail(c, state, scriptedError);
    return false;
  }
  {
    std::lock_guard<std::mutex> g(c.m);
    c.state = state;
    if (state == RASCS_Connected) {
      c.phase = Phase::kConnected;
      c.connectedAt = GetClock().SteadyNow();
      c.cv.notify_all();
    }
  }
  if (c.notifier) c.notifier(WM_RASDIALEVENT, state, 0);
  return !HangUpAsked(c);
}

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

bool StartsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The error of a final answer line; 0 for CONNECT (with its rate); -1 for any other line.
long AnswerOf(const std::string& line, DWORD* bps) {
  if (StartsWith(line, "CONNECT")) {
    *bps = static_cast<DWORD>(std::strtoul(line.c_str() + 7, nullptr, 10));
    return 0;
  }
  struct Result {
    const char* text;
    DWORD error;
  };
  static constexpr Result kResults[] = {
      {"NO CARRIER", ERROR_NO_CARRIER}, {"BUSY", ERROR_LINE_BUSY},     {"NO DIALTONE", ERROR_NO_DIALTONE},
      {"NO DIAL TONE", ERROR_NO_DIALTONE}, {"NO ANSWER", ERROR_NO_ANSWER}, {"ERROR", ERROR_FROM_DEVICE},
      {"+CME ERROR", ERROR_FROM_DEVICE},
  };
  for (const Result& r : kResults) {
    if (StartsWith(line, r.text)) return static_cast<long>(r.error);
  }
  return -1;
}

// Reads the modem's answer to ATD until `deadline`: 0 (CONNECT), an error, or kHungUp.
DWORD WaitAnswer(Call& c, Device& device, SteadyTime deadline, DWORD* bps) {
  std::string pending;
  for (;;) {
    if (HangUpAsked(c)) return kHungUp;
    if (GetClock().SteadyNow() >= deadline) return ERROR_NO_ANSWER;
    if (!device.WaitReadable(kPollMs)) continue;
    char buf[256];
    long n = device.Read(buf, sizeof buf);
    if (n < 0) return ERROR_PORT_DISCONNECTED;
    pending.append(buf, static_cast<size_t>(n));
    size_t end;
    while ((end = pending.find_first_of("\r\n")) != std::string::npos) {
      std::string line = Trim(std::string_view(pending).substr(0, end));
      pending.erase(0, end + 1);
      if (line.empty()) continue;
      long answer = AnswerOf(line, bps);
      if (answer >= 0) return static_cast<DWORD>(answer);
    }
    if (pending.size() > 4096) pending.clear();  // a line that never ends is no answer
  }
}

// Watches the connected line until the caller hangs up or the call ends by itself.
void Watch(Call& c, Device& device) {
  static constexpr std::string_view kNoCarrier = "NO CARRIER";
  std::string tail;
  for (;;) {
    if (HangUpAsked(c)) return;
    if (!device.WaitReadable(kPollMs)) continue;
    char buf[512];
    long n = device.Read(buf, sizeof buf);
    if (n < 0) {
      DropLine(c);
      SetPhase(c, Phase::kDropped, RASCS_Disconnected, ERROR_PORT_DISCONNECTED);
      return;
    }
    {
      std::lock_guard<std::mutex> g(c.m);
      c.bytesRead += static_cast<uint64_t>(n);
    }
    tail.append(buf, static_cast<size_t>(n));
    if (tail.find(kNoCarrier) != std::string::npos) {
      TraceWrite("RasDial: carrier lost\n");
      DropLine(c);
      SetPhase(c, Phase::kDropped, RASCS_Disconnected, ERROR_REMOTE_DISCONNECTION);
      return;
    }
    if (tail.size() > kNoCarrier.size()) tail.erase(0, tail.size() - kNoCarrier.size());
  }
}

void Dial(Call& c, DWORD scriptedError, RASCONNSTATE scriptedState) {
  auto step = [&](RASCONNSTATE s) { return Step(c, s, scriptedError, scriptedState); };
  if (!step(RASCS_OpenPort)) return;
  int error = 0;
  std::unique_ptr<Device> opened = OpenDevice(c.port, &error);
  if (!opened) {
    Fail(c, RASCS_OpenPort, ERROR_PORT_NOT_AVAILABLE);
    return;
  }
  CommTimeouts t;
  t.readIntervalTimeout = kMaxDword;  // reads return at once with what has arrived
  opened->SetCommTimeouts(t);
  std::shared_ptr<Device> device(std::move(opened));
  {
    std::lock_guard<std::mutex> g(c.m);
    c.device = device;
  }
  if (!step(RASCS_PortOpened) || !step(RASCS_ConnectDevice)) return;
  TraceWrite("RasDial: ATD" + TraceEscape(c.number) + "\n");
  std::string command = "ATD" + c.number + "\r";
  // The answer's time runs from the moment the command goes out (taken before the write,
  // so a modem that has the command has its time running).
  const SteadyTime answerDeadline = GetClock().SteadyNow() + kAnswerTimeout;
  if (device->Write(command.data(), command.size()) != static_cast<long>(command.size())) {
    Fail(c, RASCS_ConnectDevice, ERROR_PORT_DISCONNECTED);
    return;
  }
  DWORD bps = 0;
  DWORD answer = WaitAnswer(c, *device, answerDeadline, &bps);
  if (answer == kHungUp) return;
  if (answer != 0) {
    Fail(c, RASCS_ConnectDevice, answer);
    return;
  }
  {
    std::lock_guard<std::mutex> g(c.m);
    c.bps = bps;
  }
  if (!step(RASCS_DeviceConnected)) return;
  if (c.options & RASEO_TerminalAfterDial) {
    if (!c.notifier) {
      Fail(c, RASCS_Interactive, ERROR_INTERACTIVE_MODE);
      return;
    }
    SetPhase(c, Phase::kPaused, RASCS_Interactive, 0);
    if (!step(RASCS_Interactive)) return;
    std::unique_lock<std::mutex> lock(c.m);
    c.cv.wait(lock, [&] { return c.resume || c.hangUp; });
    if (c.hangUp) return;
    c.resume = false;
    c.phase = Phase::kDialing;
  }
  if (!step(RASCS_AllDevicesConnected) || !step(RASCS_Authenticate) || !step(RASCS_Authenticated) ||
      !step(RASCS_Connected)) {
    return;
  }
  Watch(c, *device);
}

// The call's thread: the dial, then the end of the call when it was hung up meanwhile.
void Run(std::shared_ptr<Call> c, DWORD scriptedError, RASCONNSTATE scriptedState) {
  Dial(*c, scriptedError, scriptedState);
  for (;;) {
    std::unique_lock<std::mutex> lock(c->m);
    if (c->hangUp && c->phase != Phase::kEnding) {
      lock.unlock();
      EndCall(*c);
      continue;
    }
    c->running = false;
    c->cv.notify_all();
    return;
  }
}

}  // namespace

std::mutex& ScriptsMutex() { return g_scriptsMutex; }
Scripts& ScriptsUnlocked() { return g_scripts; }

std::shared_ptr<Call> Find(HRASCONN handle) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> g(r.m);
  SweepLocked(r);
  auto it = r.calls.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == r.calls.end() ? nullptr : it->second;
}

HRASCONN HandleOf(const Call& call) { return reinterpret_cast<HRASCONN>(call.id); }

}  // namespace rascall

using rascall::Call;
using rascall::Phase;

DWORD RasDialA(const RasDialExtensions* extensions, const char* phonebook, const RasDialParams* params,
               DWORD notifierType, RasDialFunc notifier, HRASCONN* conn) {
  if (!params || !conn || (notifier && notifierType != 0)) return RAS_ERROR_INVALID_PARAMETER;
  if (params->size != sizeof(RasDialParams)) return ERROR_INVALID_SIZE;
  if (extensions && extensions->size != sizeof(RasDialExtensions)) return ERROR_INVALID_SIZE;
  if (DWORD rc = rasstore::CheckPhonebook(phonebook)) return rc;

  if (*conn) {  // resume a paused dial
    std::shared_ptr<Call> c = rascall::Find(*conn);
    if (!c) return RAS_ERROR_INVALID_HANDLE;
    std::lock_guard<std::mutex> g(c->m);
    if (c->phase != Phase::kPaused) return RAS_ERROR_INVALID_HANDLE;
    c->resume = true;
    c->cv.notify_all();
    return RAS_SUCCESS;
  }

  std::string name = rasstore::Text(params->entryName);
  RasEntry entry;
  if (DWORD rc = rasstore::LoadEntry(name.c_str(), &entry)) return rc;
  std::string deviceName = rasstore::Text(entry.deviceName);
  std::vector<RasDevice> devices = ListRasDevices();
  auto device = std::find_if(devices.begin(), devices.end(), [&](const RasDevice& d) { return d.name == deviceName; });
  if (device == devices.end()) return ERROR_DEVICE_DOES_NOT_EXIST;
  std::string number;
  if (!rascall::DialNumber(entry, *params, &number)) {
    TraceWrite("RasDial: the number of entry " + TraceEscape(name) + " holds characters that cannot be dialled\n");
    return ERROR_WRONG_INFO_SPECIFIED;
  }

  auto c = std::make_shared<Call>();
  c->entryName = name;
  c->deviceType = device->type;
  c->deviceName = device->name;
  c->port = device->port;
  c->number = number;
  c->options = entry.options;
  c->notifier = notifier;
  c->running = true;
  auto [scriptedError, scriptedState] = rascall::WithScripts([](rascall::Scripts& s) {
    auto taken = std::make_pair(s.dialError, s.dialErrorState);
    s.dialError = 0;
    return taken;
  });

  rascall::Registry& r = rascall::Reg();
  {
    std::lock_guard<std::mutex> g(r.m);
    rascall::ReapLocked(r);
    c->id = r.next++;
    r.calls[c->id] = c;
    *conn = rascall::HandleOf(*c);
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread t([c, done, error = scriptedError, state = scriptedState]() mutable {
      rascall::Run(std::move(c), error, state);
      done->store(true);
    });
    r.workers.push_back(rascall::Worker{done, std::move(t)});
  }
  if (notifier) return RAS_SUCCESS;
  // No notifier: the dial runs to its end first.
  std::unique_lock<std::mutex> lock(c->m);
  c->cv.wait(lock, [&] { return c->phase != Phase::kDialing && c->phase != Phase::kPaused; });
  return c->phase == Phase::kConnected ? RAS_SUCCESS : c->error;
}

DWORD RasHangUpA(HRASCONN conn) {
  std::shared_ptr<Call> c = rascall::Find(conn);
  if (!c) return RAS_ERROR_INVALID_HANDLE;
  bool ignored = rascall::WithScripts([](rascall::Scripts& s) {
    if (s.hangUpsIgnored <= 0) return false;
    --s.hangUpsIgnored;
    return true;
  });
  if (ignored) return RAS_SUCCESS;
  {
    std::lock_guard<std::mutex> g(c->m);
    if (c->hangUp) return RAS_SUCCESS;
    c->hangUp = true;
    c->cv.notify_all();
    if (c->running) return RAS_SUCCESS;  // the call's thread ends the call
  }
  rascall::EndCall(*c);
  return RAS_SUCCESS;
}

DWORD RasGetConnectStatusA(HRASCONN conn, RasConnStatus* status) {
  if (!status) return RAS_ERROR_INVALID_PARAMETER;
  if (status->size != sizeof(RasConnStatus)) return ERROR_INVALID_SIZE;
  std::shared_ptr<Call> c = rascall::Find(conn);
  if (!c) return RAS_ERROR_INVALID_HANDLE;
  std::lock_guard<std::mutex> g(c->m);
  status->state = c->state;
  status->error = c->error;
  rasstore::Set(status->deviceType, c->deviceType);
  rasstore::Set(status->deviceName, c->deviceName);
  return RAS_SUCCESS;
}

DWORD RasEnumConnectionsA(RasConn* connections, DWORD* bufferSize, DWORD* count) {
  if (!bufferSize || !count) return RAS_ERROR_INVALID_PARAMETER;
  if (connections && connections[0].size != sizeof(RasConn)) return ERROR_INVALID_SIZE;
  std::vector<RasConn> listed;
  rascall::Registry& r = rascall::Reg();
  {
    std::lock_guard<std::mutex> g(r.m);
    rascall::SweepLocked(r);
    for (auto& [id, c] : r.calls) {
      std::lock_guard<std::mutex> cg(c->m);
      if (!c->Listed()) continue;
      RasConn rc;
      rc.handle = rascall::HandleOf(*c);
      rasstore::Set(rc.entryName, c->entryName);
      rasstore::Set(rc.deviceType, c->deviceType);
      rasstore::Set(rc.deviceName, c->deviceName);
      listed.push_back(rc);
    }
  }
  DWORD needed = static_cast<DWORD>(listed.size() * sizeof(RasConn));
  if (needed > 0 && (!connections || *bufferSize < needed)) {
    *bufferSize = needed;
    *count = 0;
    return ERROR_BUFFER_TOO_SMALL;
  }
  std::copy(listed.begin(), listed.end(), connections);
  *bufferSize = needed;
  *count = static_cast<DWORD>(listed.size());
  return RAS_SUCCESS;
}

DWORD RasEnumDevicesA(RasDevInfo* devices, DWORD* bufferSize, DWORD* count) {
  if (!bufferSize || !count) return RAS_ERROR_INVALID_PARAMETER;
  if (devices && devices[0].size != sizeof(RasDevInfo)) return ERROR_INVALID_SIZE;
  std::vector<RasDevice> list = ListRasDevices();
  DWORD needed = static_cast<DWORD>(list.size() * sizeof(RasDevInfo));
  if (needed > 0 && (!devices || *bufferSize < needed)) {
    *bufferSize = needed;
    *count = 0;
    return ERROR_BUFFER_TOO_SMALL;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    RasDevInfo info;
    rasstore::Set(info.deviceType, list[i].type);
    rasstore::Set(info.deviceName, list[i].name);
    devices[i] = info;
  }
  *bufferSize = needed;
  *count = static_cast<DWORD>(list.size());
  return RAS_SUCCESS;
}

// ---- test controls ----

namespace rastest {

void ScriptDialError(DWORD error, RASCONNSTATE atState) {
  rascall::WithScripts([&](rascall::Scripts& s) {
    s.dialError = error;
    s.dialErrorState = atState;
  });
}

void ScriptHangUpsIgnored(int times) {
  rascall::WithScripts([&](rascall::Scripts& s) { s.hangUpsIgnored = times; });
}

void ScriptLinger(Milliseconds linger) {
  rascall::WithScripts([&](rascall::Scripts& s) { s.linger = linger; });
}

void SetStatisticsMissing(bool missing) {
  rascall::WithScripts([&](rascall::Scripts& s) { s.statisticsMissing = missing; });
}

void Reset() {
  rascall::WithScripts([](rascall::Scripts& s) { s = rascall::Scripts(); });
  rascall::Registry& r = rascall::Reg();
  std::vector<std::shared_ptr<Call>> calls;
  {
    std::lock_guard<std::mutex> g(r.m);
    for (auto& [id, c] : r.calls) calls.push_back(c);
  }
  for (auto& c : calls) RasHangUpA(rascall::HandleOf(*c));
  std::vector<rascall::Worker> workers;
  {
    std::lock_guard<std::mutex> g(r.m);
    workers.swap(r.workers);
  }
  for (auto& w : workers) w.thread.join();
  std::lock_guard<std::mutex> g(r.m);
  r.calls.clear();
}

int Calls() {
  rascall::Registry& r = rascall::Reg();
  std::lock_guard<std::mutex> g(r.m);
  rascall::SweepLocked(r);
  return static_cast<int>(r.calls.size());
}

}  // namespace rastest
}  // namespace platform
