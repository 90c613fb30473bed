// Inside the simulated card: its interfaces (ports), output queues, threads and the
// per-line run of the AT line discipline. Only sim/ includes this; services use card.h.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

#include "sim/card.h"

namespace sim {

// One write of the card's output; a timed chunk waits until `due` on platform::Clock.
struct Chunk {
  std::string bytes;
  size_t sent = 0;
  bool timed = false;
  platform::SteadyTime due{};
};

struct ParsedCommand {
  std::string name;
  Form form = Form::kExecute;
  std::string args;
};

namespace detail {

// One command line being answered: the commands still to run and the shape of the answer.
struct LineRun {
  Card::Core* core = nullptr;
  uint64_t portId = 0;
  std::string line;
  std::vector<ParsedCommand> commands;
  size_t next = 0;

  bool delayPending = false;
  platform::Milliseconds delay{0};
  size_t splitSize = 0;
  platform::Milliseconds splitGap{0};
  std::string unsolicited;
  int unsolicitedAfter = 0;
  int lines = 0;

  // A command waiting for its text (ReadText).
  std::unique_ptr<Command> waiting;
  std::function<Result(Command&, const std::string&)> textDone;
  std::string text;

  void Apply(const Fault& f);
  void Emit(const std::string& bytes);  // shaped by delay and split
  void Info(std::string_view line);
  void Final(const Result& r);
  // Runs the commands from `next` on; false when one waits for its text.
  bool Run();
  // Continues after the awaited text arrived (or ESC cancelled it).
  bool TextDone(bool cancelled);
};

}  // namespace detail

struct Port {
  uint64_t id = 0;
  std::string name;
  std::string key;  // lower case
  InterfaceKind kind = InterfaceKind::kControl;
  int fd = -1;
  bool socket = false;
  bool dead = false;
  bool echo = false;
  std::string line;                          // input not yet ended by CR or LF
  std::unique_ptr<detail::LineRun> waiting;  // a line whose command collects text
  std::deque<Chunk> out;
  bool wantWrite = false;
};

struct Card::Core {
  Card* card = nullptr;  // null once the card is destroyed
  std::recursive_mutex m;
  std::condition_variable_any changed;  // bytes received, ports closed
  CardState state;
  bool present = true;
  std::map<uint64_t, std::unique_ptr<Port>> ports;
  uint64_t nextId = 1;

  std::map<std::string, CommandHandler> commands;
  std::map<uint32_t, IoctlHandler> ioctls;
  std::map<InterfaceKind, RawHandler> rawHandlers;
  std::vector<std::function<void(Card&)>> resetHooks;
  std::vector<std::function<void(bool)>> presenceListeners;
  std::map<std::type_index, std::shared_ptr<void>> services;
  std::multimap<platform::SteadyTime, std::function<void(Card&)>> timedActions;  // Card::At
  std::function<bool(Card&, const std::string&, std::string_view)> dataCallHandler;
  void RunTimedActions();  // those whose time has come (card_timed.cpp)

  std::vector<std::pair<std::string, Fault>> faults;
  std::map<uint32_t, IoctlScript> ioctlScripts;
  std::map<std::string, std::string> received;
  std::vector<IoctlCall> ioctlLog;
  // The logs keep their newest part: past the cap, the older half is dropped.
  static constexpr size_t kReceivedCap = size_t{1} << 20;  // bytes per interface
  static constexpr size_t kIoctlLogCap = 4096;              // calls
  void LogReceived(const std::string& key, const char* bytes, size_t n);
  void LogIoctl(IoctlCall call);

  // The card thread polls the ports and this wake-up descriptor, with no time-out.
  int wakeFd = -1;
  bool stop = false;
  std::thread ioThread;
  std::thread::id ioThreadId;

  // The timer thread: waits on platform::Clock for the earliest delayed output or timed
  // action and then wakes the card thread. With nothing timed it waits without a deadline,
  // outside the clock. Its state is guarded by timerMutex alone (taken after m, never before).
  std::mutex timerMutex;
  std::condition_variable timerCv;      // the due changed, or stop
  std::condition_variable timerLeft;    // the timer thread has left its wait in the clock
  platform::SteadyTime timerDue = platform::SteadyTime::max();  // max: nothing timed
  bool timerInClock = false;
  bool timerStop = false;
  std::thread timerThread;
  // The earliest time still ahead among the ports' waiting output and the timed actions
  // (max when there is none); with m held.
  platform::SteadyTime NextDue();
  // Sets the timer's due. With `settle` (for the due max: nothing timed), returns only once
  // the timer thread is out of its wait in the clock, so that a clock removed next is no
  // longer in use.
  void SetTimer(platform::SteadyTime due, bool settle);
  void StopTimer();
  void TimerLoop();

  Port* FindPort(uint64_t id);
  Port* FindPortByName(std::string_view name);
  uint64_t AddPort(const std::string& name, int fd, bool socket);
  void ClosePort(uint64_t id);
  void MarkDead(Port& p);
  void CloseDeadPorts();
  void Queue(Port& p, Chunk c);
  void QueueNow(Port& p, std::string bytes);         // untimed, after what is queued
  void QueueOvertaking(Port& p, std::string bytes);  // before chunks still waiting for their time
  void Flush(Port& p);
  void FlushAll();
  void Schedule(platform::SteadyTime due);
  void Wake();
  bool TakeFault(std::string_view command, Fault* out);

  void HandleInput(Port& p, std::string_view bytes);  // the AT line discipline (at_parser.cpp)
  void HandleLine(Port& p, const std::string& line);
  bool Ioctl(uint64_t portId, uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
             uint32_t* bytesReturned);
  bool PortAlive(uint64_t id);
  void Release(uint64_t id);

  void IoLoop();
};

std::string LowerName(std::string_view s);
// Echo on or off for one interface (ATE).
void SetEcho(Card& card, std::string_view interfaceName, bool on);

}  // namespace sim
