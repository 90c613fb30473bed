/*
 * Runs the simulated card: host bytes come in through descriptors, are logged and handed to the
 * command interpreter, and answers go out through a queue on each port. One card thread does the
 * reading and sits in poll; calls from other threads change shared state under one recursive
 * mutex, then write to a wake-up descriptor so that the thread looks again. A port dies in two
 * steps: it is first marked dead, which hides it from lookups, and the card thread later closes
 * and erases it. Output that must wait for its time stays queued until the timer thread finds it
 * due.
 */
#include "sim/card.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "sim/card_core.h"
#include "sim/v250.h"

namespace sim {
namespace {

// A function-local static, because ServiceRegistration objects in other source files add to it
// during static initialization, whose order between files is not defined. The first call builds
// the vector, whichever file comes first.
std::vector<std::pair<const char*, ServiceInstaller>>& Registry() {
  static std::vector<std::pair<const char*, ServiceInstaller>> registry;
  return registry;
}

}  // namespace

ServiceRegistration::ServiceRegistration(const char* name, ServiceInstaller installer) {
  Registry().emplace_back(name, installer);
}

std::string LowerName(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Echo is kept on the open port: the call does nothing for a closed interface, and the setting
// lasts until the port closes or Reset turns it off.
void SetEcho(Card& card, std::string_view interfaceName, bool on) {
  auto lock = card.Lock();
  if (Port* p = card.core()->FindPortByName(interfaceName)) p->echo = on;
}

InterfaceKind KindOfInterface(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Tested before "_LOG", so a name that holds both is a passthrough interface.
  if (upper.find("PASSTHRU") != std::string::npos) return InterfaceKind::kPassthrough;
  if (upper.find("_LOG") != std::string::npos) return InterfaceKind::kData;
  return InterfaceKind::kControl;
}

// ---- Card ----

Card::Card() : core_(std::make_shared<Core>()) {
  core_->card = this;
  // Non-blocking, so neither Wake nor the read in IoLoop can hang on the descriptor while holding
  // the lock.
  core_->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  {
    // Services install before either thread starts, so the handlers are in place before the first
    // input is read. AddCommand replaces an equal name, so the service registered later wins.
    auto lock = Lock();
    for (auto& [name, install] : Registry()) install(*this);
    UpdateRegistration();  // powered up with the radio on: registered
  }
  // The threads get a plain pointer, not a share of the ownership; the destructor therefore has to
  // end both before it lets go of the core.
  Core* core = core_.get();
  core_->ioThread = std::thread([core] { core->IoLoop(); });
  core_->timerThread = std::thread([core] { core->TimerLoop(); });
}

Card::~Card() {
  {
    // Set under the lock and followed by a wake-up, as IoLoop may be blocked in poll. The lock
    // must be free again before the join: IoLoop takes it to see the flag, and holding it here
    // would deadlock.
    auto lock = Lock();
    core_->stop = true;
    core_->Wake();
  }
  core_->ioThread.join();
  core_->StopTimer();
  auto lock = Lock();
  // The ids are collected first because ClosePort erases from the map that the loop walks.
  std::vector<uint64_t> ids;
  for (auto& [id, p] : core_->ports) ids.push_back(id);
  for (uint64_t id : ids) core_->ClosePort(id);
  core_->card = nullptr;
  if (core_->wakeFd >= 0) close(core_->wakeFd);
  // Wake returns early on a negative descriptor, so a core that is still referenced elsewhere
  // cannot write to a number the system has since given to another file.
  core_->wakeFd = -1;
}

std::unique_lock<std::recursive_mutex> Card::Lock() { return std::unique_lock<std::recursive_mutex>(core_->m); }

CardState& Card::State() { return core_->state; }

std::shared_ptr<void>& Card::ServiceSlot(std::type_index type) { return core_->services[type]; }

void Card::AddCommand(std::string name, CommandHandler handler) {
  auto lock = Lock();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  core_->commands[name] = std::move(handler);
}

void Card::AddIoctl(uint32_t code, IoctlHandler handler) {
  auto lock = Lock();
  core_->ioctls[code] = std::move(handler);
}

void Card::SetRawHandler(InterfaceKind kind, RawHandler handler) {
  auto lock = Lock();
  core_->rawHandlers[kind] = std::move(handler);
}

void Card::AddResetHook(std::function<void(Card&)> hook) {
  auto lock = Lock();
  core_->resetHooks.push_back(std::move(hook));
}

// On false the descriptor still belongs to the caller; on true the port owns it and ClosePort
// closes it. Non-blocking mode is needed because IoLoop reads until EAGAIN with the lock held: a
// blocking descriptor would stop the card thread, and everyone waiting for the lock, after the
// first bytes.
bool Card::Attach(const std::string& interfaceName, int fd) {
  auto lock = Lock();
  if (!core_->present || core_->FindPortByName(interfaceName)) return false;
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  core_->AddPort(interfaceName, fd, false);
  return true;
}

bool Card::IsOpen(std::string_view interfaceName) {
  auto lock = Lock();
  return core_->FindPortByName(interfaceName) != nullptr;
}

void Card::SendUnsolicited(std::string_view code, std::string_view interfaceName) {
  auto lock = Lock();
  std::string framed = UnsolicitedFrame(core_->state.modem, code);
  if (framed.empty()) return;
  for (auto& [id, p] : core_->ports) {
    if (p->dead) continue;
    // Without a name only control interfaces are reached; with one, an interface of any kind is.
    bool match = interfaceName.empty() ? p->kind == InterfaceKind::kControl : p->key == LowerName(interfaceName);
    if (match) {
      core_->QueueOvertaking(*p, framed);
      core_->Flush(*p);
    }
  }
}

void Card::SendRaw(std::string_view bytes, std::string_view interfaceName) {
  auto lock = Lock();
  Port* p = core_->FindPortByName(interfaceName);
  if (!p) return;
  // Appended at the end, so unlike an unsolicited code these bytes wait behind output that is not
  // due yet.
  core_->QueueNow(*p, std::string(bytes));
  core_->Flush(*p);
}

void Card::InjectFault(std::string_view command, Fault fault) {
  auto lock = Lock();
  std::string name(command);
  // TakeFault compares names exactly, and AddCommand stores them in upper case. The empty kAnyLine
  // passes through unchanged.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  core_->faults.emplace_back(name, std::move(fault));
}

void Card::ClearFaults() {
  auto lock = Lock();
  core_->faults.clear();
}

void Card::ScriptIoctl(uint32_t code, IoctlScript script) {
  auto lock = Lock();
  core_->ioctlScripts[code] = std::move(script);
}

void Card::ClearIoctlScripts() {
  auto lock = Lock();
  core_->ioctlScripts.clear();
}

void Card::Plug() {
  std::vector<std::function<void(bool)>> listeners;
  {
    auto lock = Lock();
    if (core_->present) return;
    core_->present = true;
    // The listeners are copied and called after this block's lock is released, so a slow one does
    // not stall the card thread. Reset comes first, so they find the card in its power-up state.
    listeners = core_->presenceListeners;
  }
  Reset();
  for (auto& l : listeners) l(true);
}

void Card::Pull() {
  std::vector<std::function<void(bool)>> listeners;
  {
    auto lock = Lock();
    if (!core_->present) return;
    core_->present = false;
    // Ports are only marked here. The card thread may be polling their descriptors, so closing
    // them is left to its next turn, which Wake brings on.
    for (auto& [id, p] : core_->ports) core_->MarkDead(*p);
    core_->Wake();
    listeners = core_->presenceListeners;
  }
  for (auto& l : listeners) l(false);
}

bool Card::Present() {
  auto lock = Lock();
  return core_->present;
}

void Card::AddPresenceListener(std::function<void(bool present)> listener) {
  auto lock = Lock();
  core_->presenceListeners.push_back(std::move(listener));
}

void Card::Reset() {
  auto lock = Lock();
  CardState& s = core_->state;
  s.cmee = 1;
  // With radioOnInsert off the card comes up with +CFUN 4, radio off, instead of 1.
  s.cfun = s.driver.radioOnInsert ? 1 : 4;
  s.sim.pinVerified = false;
  s.network.cregMode = 0;
  s.network.cgregMode = 0;
  s.network.copsMode = 0;
  s.network.copsFormat = 0;
  s.network.creg = 0;
  s.network.cgreg = 0;
  s.driver.gprsState = 0;
  s.driver.gprsError = 0;
  s.driver.connectStepsLeft = 0;
  s.driver.dcd = false;
  s.driver.dtr = true;
  s.driver.downloadMode = false;
  s.driver.resets++;
  // Drops a half-received command line and a pending text prompt, but not p->out: answers already
  // queued still go out.
  for (auto& [id, p] : core_->ports) {
    p->echo = false;
    p->line.clear();
    p->waiting.reset();
  }
  // Hooks run after the fields above are reset and before the registration is worked out, so what
  // a hook changes in the SIM or network state still counts.
  for (auto& hook : core_->resetHooks) hook(*this);
  UpdateRegistration();
  SendUnsolicited("*MRDY: 1");
}

std::string Card::Received(std::string_view interfaceName) {
  auto lock = Lock();
  auto it = core_->received.find(LowerName(interfaceName));
  return it == core_->received.end() ? std::string() : it->second;
}

void Card::ClearReceived() {
  auto lock = Lock();
  core_->received.clear();
}

bool Card::WaitReceived(std::string_view interfaceName, std::string_view needle, int timeoutMs) {
  auto lock = Lock();
  std::string key = LowerName(interfaceName);
  // The wait releases the mutex once only, so a caller that already holds Lock() would keep the
  // card thread out and run into the time-out. IoLoop holds the lock for its whole turn, so when
  // this returns true the bytes found have also been through HandleInput.
  return core_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    auto it = core_->received.find(key);
    return it != core_->received.end() && it->second.find(needle) != std::string::npos;
  });
}

std::vector<IoctlCall> Card::IoctlLog() {
  auto lock = Lock();
  return core_->ioctlLog;
}

void Card::ClearIoctlLog() {
  auto lock = Lock();
  std::vector<IoctlCall>().swap(core_->ioctlLog);  // releases the memory, too
}

// ---- Core: logs ----

void Card::Core::LogReceived(const std::string& key, const char* bytes, size_t n) {
  std::string& log = received[key];
  log.append(bytes, n);
  if (log.size() > kReceivedCap) {
    // Cuts to half the cap rather than to the cap, so that a full log is not moved again on every
    // read.
    log.erase(0, log.size() - kReceivedCap / 2);
    log.shrink_to_fit();
  }
}

void Card::Core::LogIoctl(IoctlCall call) {
  // Trims before adding: with a cap of 4096, the call that finds 4096 entries drops the oldest
  // 2048 and leaves 2049.
  if (ioctlLog.size() >= kIoctlLogCap) ioctlLog.erase(ioctlLog.begin(), ioctlLog.begin() + kIoctlLogCap / 2);
  ioctlLog.push_back(std::move(call));
}

// ---- Core: ports and output ----

Port* Card::Core::FindPort(uint64_t id) {
  auto it = ports.find(id);
  return it == ports.end() || it->second->dead ? nullptr : it->second.get();
}

Port* Card::Core::FindPortByName(std::string_view name) {
  std::string key = LowerName(name);
  for (auto& [id, p] : ports) {
    // Dead ports are skipped, so a name can be opened again before the card thread has closed the
    // old port; the map may then hold two ports with the same key.
    if (!p->dead && p->key == key) return p.get();
  }
  return nullptr;
}

uint64_t Card::Core::AddPort(const std::string& name, int fd, bool socket) {
  auto p = std::make_unique<Port>();
  p->id = nextId++;
  p->name = name;
  p->key = LowerName(name);
  p->kind = KindOfInterface(name);
  p->fd = fd;
  p->socket = socket;
  uint64_t id = p->id;
  ports[id] = std::move(p);
  // The poll in progress does not know the new descriptor; the wake-up makes IoLoop rebuild its
  // list.
  Wake();
  return id;
}

// Destroys the Port, so pointers and iterators to it are invalid afterwards. Code on other threads
// should use MarkDead, which leaves the descriptor open while poll may still be watching it.
void Card::Core::ClosePort(uint64_t id) {
  auto it = ports.find(id);
  if (it == ports.end()) return;
  if (it->second->fd >= 0) {
    if (it->second->socket) shutdown(it->second->fd, SHUT_RDWR);
    close(it->second->fd);
  }
  ports.erase(it);
  changed.notify_all();
}

void Card::Core::CloseDeadPorts() {
  std::vector<uint64_t> dead;
  for (auto& [id, p] : ports) {
    if (p->dead) dead.push_back(id);
  }
  for (uint64_t id : dead) ClosePort(id);
}

void Card::Core::Queue(Port& p, Chunk c) {
  if (c.bytes.empty()) return;
  p.out.push_back(std::move(c));
}

void Card::Core::QueueNow(Port& p, std::string bytes) { Queue(p, Chunk{std::move(bytes)}); }

void Card::Core::QueueOvertaking(Port& p, std::string bytes) {
  if (bytes.empty()) return;
  platform::SteadyTime now = platform::GetClock().SteadyNow();
  auto it = p.out.begin();
  // Never in front of a chunk that is partly written.
  if (it != p.out.end() && it->sent > 0) ++it;
  while (it != p.out.end() && !(it->timed && it->due > now)) ++it;
  // Lands before the first chunk that is not yet due. With A written 3 of 10 bytes and B due in 50
  // ms, the queue A, B becomes A, new, B.
  p.out.insert(it, Chunk{std::move(bytes)});
}

void Card::Core::Flush(Port& p) {
  if (p.dead || p.fd < 0) return;
  p.wantWrite = false;
  platform::SteadyTime now{};
  bool haveNow = false;
  while (!p.out.empty()) {
    Chunk& c = p.out.front();
    if (c.timed) {
      if (!haveNow) {
        now = platform::GetClock().SteadyNow();
        haveNow = true;
      }
      // A chunk that is not due holds back everything behind it, which keeps answers in order.
      if (c.due > now) {
        Schedule(c.due);
        return;
      }
    }
    const char* data = c.bytes.data() + c.sent;
    size_t left = c.bytes.size() - c.sent;
    ssize_t n = p.socket ? send(p.fd, data, left, MSG_NOSIGNAL | MSG_DONTWAIT) : write(p.fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        p.wantWrite = true;
        return;
      }
      // Only marked, not erased: FlushAll and SendUnsolicited call this while walking the port
      // map.
      p.dead = true;  // the host side is gone
      Wake();
      return;
    }
    c.sent += static_cast<size_t>(n);
    if (c.sent < c.bytes.size()) {
      p.wantWrite = true;
      return;
    }
    p.out.pop_front();
  }
}

void Card::Core::FlushAll() {
  for (auto& [id, p] : ports) Flush(*p);
}

// The card thread sets the timer for the earliest due at each turn; output queued by
// another thread makes it take a turn.
void Card::Core::Schedule(platform::SteadyTime) {
  if (std::this_thread::get_id() != ioThreadId) Wake();
}

void Card::Core::Wake() {
  if (wakeFd < 0) return;
  uint64_t one = 1;
  // Wake-ups add up in the eventfd counter, so several before the next turn cost a single read.
  ssize_t ignored = write(wakeFd, &one, sizeof one);
  (void)ignored;
}

bool Card::Core::TakeFault(std::string_view command, Fault* out) {
  for (auto it = faults.begin(); it != faults.end(); ++it) {
    if (it->first != command) continue;
    *out = it->second;
    // The first match in injection order is used. A fault with times 2 hits twice and is then
    // removed; -1 is never counted down and stays until ClearFaults.
    if (it->second.times > 0 && --it->second.times == 0) faults.erase(it);
    return true;
  }
  return false;
}

bool Card::Core::PortAlive(uint64_t id) {
  std::lock_guard<std::recursive_mutex> g(m);
  return present && FindPort(id) != nullptr;
}

void Card::Core::Release(uint64_t id) {
  std::lock_guard<std::recursive_mutex> g(m);
  auto it = ports.find(id);
  if (it != ports.end()) MarkDead(*it->second);
  // The host closed its handle: its delayed output is gone, and when nothing else is timed
  // the timer has left the clock before the close returns (a test may remove its clock next).
  platform::SteadyTime due = NextDue();
  SetTimer(due, due == platform::SteadyTime::max());
  Wake();
}

// The card thread closes a dead port's descriptor at its next turn; a socket is shut down
// at once so that the host's side sees the end of the connection now.
void Card::Core::MarkDead(Port& p) {
  if (p.dead) return;
  p.dead = true;
  p.waiting.reset();
  p.out.clear();  // never written now
  if (p.socket && p.fd >= 0) shutdown(p.fd, SHUT_RDWR);
  changed.notify_all();
}

// ---- Core: the card thread ----

// The card thread blocks in poll without a time-out: bytes from the host, the wake-up
// descriptor (another thread queued output or closed a port, or the timer thread found
// something due) or room to write end its wait. Output that waits for its time is left to
// the timer thread, which waits on platform::Clock for the earliest due.

void Card::Core::IoLoop() {
  std::vector<pollfd> fds;
  std::vector<uint64_t> ids;
  {
    std::lock_guard<std::recursive_mutex> g(m);
    ioThreadId = std::this_thread::get_id();
  }
  for (;;) {
    {
      std::lock_guard<std::recursive_mutex> g(m);
      if (stop) return;
      CloseDeadPorts();
      SetTimer(NextDue(), false);
      // Slot 0 is the wake-up descriptor, and ids gets a filler there so that both vectors share
      // their indexes.
      fds.assign(1, pollfd{wakeFd, POLLIN, 0});
      ids.assign(1, 0);
      for (auto& [id, p] : ports) {
        short events = POLLIN;
        // Asked for only after a short or refused write; a socket is nearly always writable, so
        // asking each time would make poll return at once, over and over.
        if (p->wantWrite) events |= POLLOUT;
        fds.push_back(pollfd{p->fd, events, 0});
        ids.push_back(id);
      }
    }
    // Polls without the lock, so other threads can work on the card meanwhile. The list is a
    // snapshot by then, which is why each port is looked up again by id below.
    int n = poll(fds.data(), fds.size(), -1);
    if (n < 0 && errno != EINTR) continue;
    std::lock_guard<std::recursive_mutex> g(m);
    if (stop) return;
    if (fds[0].revents & POLLIN) {
      uint64_t v;
      // Reading sets the counter back to zero; otherwise poll would never block again.
      ssize_t ignored = read(wakeFd, &v, sizeof v);
      (void)ignored;
    }
    for (size_t i = 1; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      Port* p = FindPort(ids[i]);
      if (!p || p->fd != fds[i].fd) continue;
      // A hang-up is also answered by reading, so bytes the host sent just before closing are
      // still handled; the read that returns 0 then marks the port dead.
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
        char buf[4096];
        for (;;) {
          ssize_t r = read(p->fd, buf, sizeof buf);
          if (r > 0) {
            LogReceived(p->key, buf, static_cast<size_t>(r));
            changed.notify_all();
            uint64_t id = p->id;
            HandleInput(*p, std::string_view(buf, static_cast<size_t>(r)));
            p = FindPort(id);  // a handler may have pulled the card
            if (!p) break;
            continue;
          }
          if (r < 0 && errno == EINTR) continue;
          if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
          MarkDead(*p);  // end of file: the host closed its side
          break;
        }
      }
    }
    RunTimedActions();
    // Comes after the handlers and timed actions so that their output leaves in the same turn, and
    // before the clean-up, which also takes ports whose write just failed.
    FlushAll();
    CloseDeadPorts();
  }
}

}  // namespace sim
