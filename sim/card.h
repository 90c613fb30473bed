// The simulated RV40 card and its driver.
//
// The card serves its interfaces through real file descriptors: Open() gives the host a
// platform::Device over one end of a socket pair (InstallCard()/ScopedCard make
// platform::OpenDevice reach it for names mapped to "sim"), and Attach() serves any other
// descriptor, such as a pty master (rv40sim). One card thread reads every interface and
// answers; output without a configured delay is written at once. Delayed output (Fault's
// delay and split gap) is timed on platform::Clock, so a test on a ManualClock releases it by
// advancing the clock. The card's timer thread waits in the clock for the earliest such
// time, so ManualClock::NextDeadline and AdvanceToNextDeadline see it; an idle card waits
// without a deadline and never wakes. A test removes its ManualClock only after the card has
// nothing timed left (closing the last handle with delayed output pending clears it), or
// after the card is gone.
//
// Interfaces: a name containing "PASSTHRU" is the passthrough interface, one containing
// "_LOG" the data channel, any other name a control interface. Control interfaces and the
// data channel speak AT commands; the passthrough interface hands its bytes to the raw
// handler set for it (the firmware download protocol), else they are only logged.
//
// Extending the card (one file per service, sim/<service>.cpp):
//
//   #include "sim/card.h"
//   namespace {
//   struct SmsStore { std::vector<std::string> pdus; };     // the service's own state
//   }
//   SIM_SERVICE(sms) {                                      // runs in every Card's constructor
//     card.AddCommand("+CMGL", [](sim::Command& cmd) {
//       auto& store = cmd.card.Service<SmsStore>();
//       for (size_t i = 0; i < store.pdus.size(); ++i) {
//         cmd.Reply("+CMGL: " + std::to_string(i + 1) + ",1,,23");
//         cmd.Reply(store.pdus[i]);
//       }
//       return sim::Result::Ok();
//     });
//     card.AddCommand("+CMGS", [](sim::Command& cmd) {      // "> " prompt, text up to Ctrl-Z
//       return cmd.ReadText([](sim::Command& c, const std::string& pdu) {
//         c.Reply("+CMGS: 7");
//         return sim::Result::Ok();
//       });
//     });
//   }
//
// A handler gets the command cut out of the line: its upper-case name ("+CPIN", "*MQPIN";
// basic commands by letter: "E", "D", "&F"), its form (AT+X, AT+X?, AT+X=?, AT+X=args) and
// the argument text. It answers with Reply() lines and returns the final result:
// Result::Ok(), Error(), Cme(n) (shown as "ERROR" while +CMEE is 0), Cms(n), or None() (no
// final result at all). An unknown command answers "ERROR". Commands of one line run in
// order until one fails. Handlers run on the card thread with the card's lock held; code
// outside a handler (tests, rv40sim) takes Lock() before it reads or changes State() or a
// Service<T>(). AddIoctl() adds a driver I/O control the same way; SetRawHandler() takes
// the bytes of an interface kind (the passthrough) before the AT line discipline.
//
// Tests: InjectFault() makes a command (or the next command lines) misbehave; SendUnsolicited()
// sends an unsolicited code at once; ScriptIoctl() scripts a driver control's answer;
// Received() and IoctlLog() show what the host sent; Pull() and Plug() take the card out and
// put it back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/clock.h"
#include "platform/device.h"

namespace sim {

// The name under which the simulated card appears as a modem device.
inline constexpr const char* kFriendlyName = "RV40 GPRS Card (simulated)";

// The card driver's I/O control codes.
inline constexpr uint32_t kIoctlRadioOnInsertOff = 0x1B2004;
inline constexpr uint32_t kIoctlRadioOnInsertOn = 0x1B2008;
inline constexpr uint32_t kIoctlGetCardStatus = 0x1B2014;
inline constexpr uint32_t kIoctlResetCard = 0x1B2018;
inline constexpr uint32_t kIoctlSetDownloadMode = 0x1B201C;
inline constexpr uint32_t kIoctlGetDriverVersion = 0x1B2024;
inline constexpr uint32_t kIoctlGprsConnect = 0x1B202C;
inline constexpr uint32_t kIoctlGprsDisconnect = 0x1B2030;
inline constexpr uint32_t kIoctlGetGprsState = 0x1B2034;
inline constexpr uint32_t kIoctlGetStatistics = 0x1B2038;
inline constexpr uint32_t kIoctlGetIpAddress = 0x1B203C;
inline constexpr uint32_t kIoctlGetRadioOnInsert = 0x1B2040;
inline constexpr uint32_t kIoctlSerialClrDtr = 0x1B0028;
inline constexpr uint32_t kIoctlSerialGetModemStatus = 0x1B0068;
inline constexpr uint32_t kModemStatusDcd = 0x80;
inline constexpr uint32_t kGprsConnectRequestSize = 228;
// Past this many GPRS connects the older half of DriverState::connectRequests is dropped.
inline constexpr size_t kConnectLogCap = 1024;

enum class InterfaceKind { kControl, kData, kPassthrough };
InterfaceKind KindOfInterface(std::string_view name);

// ---- the card's state (read and change it with Lock() held) ----

// After changing what the SIM or the network allows, call Card::UpdateRegistration (or
// Card::Reset for a power-up) so that the registration follows.
struct SimState {
  bool inserted = true;
  bool pinEnabled = false;  // the SIM asks for its PIN after power-up or reset
  bool pinVerified = false;
  bool busy = false;        // every SIM command answers +CME ERROR: 14
  std::string pin = "1234";
  std::string puk = "12345678";
  std::string pin2 = "5678";
  std::string puk2 = "87654321";
  int pinRetries = 3;
  int pukRetries = 10;
  int pin2Retries = 3;
  int puk2Retries = 10;
  std::string imsi = "262019876543210";
};

struct NetworkState {
  bool available = true;       // a network is in reach
  int homeStatus = 1;          // the status reached when registering: 1 home, 5 roaming, 3 denied
  bool gprsAvailable = true;   // GPRS registration follows GSM registration
  int creg = 0;                // current GSM registration status (0 not registered, 2 searching, ...)
  int cgreg = 0;               // current GPRS registration status
  int cregMode = 0;            // +CREG=n
  int cgregMode = 0;           // +CGREG=n
  std::string lac = "1A2B";
  std::string cellId = "00C3";
  int copsMode = 0;
  int copsFormat = 0;
  std::string operatorLong = "SimNet";
  std::string operatorShort = "SIMNET";
  std::string operatorNumeric = "26201";
  // The other networks in reach, as the operator scan (+COPS=?) lists them after the
  // current one: status 1 available, 3 forbidden. A manual selection of an available one
  // makes it the current operator.
  struct Operator {
    int status = 1;
    std::string longName, shortName, numeric;
  };
  std::vector<Operator> otherOperators = {{1, "Other Net", "OTHER", "26202"}, {3, "Barred Net", "BARRED", "26203"}};
  // The scan's form: one operator a line, the ranges after the last one (the card's own
  // form), or every operator on one +COPS: line and then the ranges (3GPP TS 27.007).
  bool scanOneOperatorALine = true;
  int rssi = 20;
  int ber = 99;
};

struct IdentityState {
  std::string manufacturer = "Qorww";
  std::string model = "RV40";
  std::string revision = "R1A02";
  std::string imei = "351234567890123";
};

struct DriverState {
  uint32_t cardStatus = 1;          // bit 0 card powered; the driver's bit 1 (a data connection) is set while gprsState is 1
  bool radioOnInsert = true;
  std::string version = "RV40 simulated driver 1.0";
  uint32_t gprsState = 0;           // 0 idle, 1 connected, 2-5 connecting, 6 disconnecting, 7 ended
  uint32_t gprsError = 0;
  std::array<uint8_t, 4> ipAddress = {10, 64, 12, 7};
  std::array<uint32_t, 6> statistics = {};  // bytes sent, received, frames sent, received, errors, time
  bool downloadMode = false;
  int resets = 0;
  bool dtr = true;
  bool dcd = false;                 // carrier on the data channel
  std::vector<std::string> connectRequests;  // the 228-byte inputs of the GPRS connects (newest kConnectLogCap)
  int disconnects = 0;
  int connects = 0;                 // GPRS connects accepted (a new connection each)
  // Knob: how many state queries a new connect answers with state 2 (a connect step) before
  // it ends in its result; 0 ends it at once.
  int connectSteps = 0;
  int connectStepsLeft = 0;          // of the connect in progress
  uint32_t connectResultState = 0;  // what the connect in progress ends in
  uint32_t connectResultError = 0;
};

// The command interpreter's V.250 settings and the call reporting of 3GPP TS 27.007 (card
// wide). ATZ, AT&F and a card reset bring back CardState::factory.
struct ModemSettings {
  bool verbose = true;  // ATV1 result codes as words, ATV0 as numbers
  bool quiet = false;   // ATQ1: no result codes
  // S0 to S12 (S1, the ring counter, is read-only).
  std::array<int, 13> sRegisters = {0, 0, 43, 13, 10, 8, 2, 50, 2, 6, 14, 95, 50};
  bool clip = true;  // +CLIP: a ring is followed by the caller's number
  bool crc = true;   // +CRC: a voice call rings "+CRING: VOICE" instead of "RING"
};

struct CardState {
  int cfun = 1;     // +CFUN: 0 minimum, 1 full, 4 radio off
  int cmee = 1;     // +CMEE: 0 plain ERROR, 1 and 2 numeric codes
  SimState sim;
  NetworkState network;
  IdentityState identity;
  DriverState driver;
  ModemSettings modem;
  ModemSettings factory;
};

// ---- commands ----

enum class Form { kExecute, kRead, kTest, kSet };  // AT+X, AT+X?, AT+X=?, AT+X=args

struct Result {
  enum class Kind { kOk, kError, kCmeError, kCmsError, kNone, kPending };
  Kind kind = Kind::kOk;
  int code = 0;
  static Result Ok() { return {Kind::kOk, 0}; }
  static Result Error() { return {Kind::kError, 0}; }
  static Result Cme(int n) { return {Kind::kCmeError, n}; }
  static Result Cms(int n) { return {Kind::kCmsError, n}; }
  static Result None() { return {Kind::kNone, 0}; }
};

class Card;
namespace detail {
struct LineRun;
}

class Command {
 public:
  Card& card;
  std::string interfaceName;
  std::string name;  // upper case
  Form form = Form::kExecute;
  std::string args;  // after "=" (kSet), or what follows a basic command's letter

  // The arguments split at commas outside double quotes, blanks trimmed, quotes removed.
  std::vector<std::string> Args() const;
  // Argument i as a decimal number; false when missing or not a number.
  bool IntArg(size_t i, int* out) const;
  // Sends one information line (framed with CR LF).
  void Reply(std::string_view line);
  // Sends the "> " prompt and collects the host's text up to Ctrl-Z (ESC cancels with "OK";
  // CR and LF before the text's first character are dropped);
  // then `done` answers as a handler does. Return its result from the handler.
  Result ReadText(std::function<Result(Command&, const std::string& text)> done);

  Command(Card& c, detail::LineRun* run) : card(c), run_(run) {}

 private:
  friend struct detail::LineRun;
  detail::LineRun* run_;
};

using CommandHandler = std::function<Result(Command&)>;

// The error a command that needs the SIM gets while the SIM cannot serve it: +CME ERROR 10
// (no SIM), 14 (SIM busy), 11 (PIN required), 12 (PUK required) or 13 (blocked); nullopt
// when the SIM is ready.
std::optional<Result> SimNotReady(const CardState& state);
// The +CPIN state text ("READY", "SIM PIN", "SIM PUK"); empty when there is no usable SIM.
std::string PinStateText(const CardState& state);

// ---- faults ----

// How a command (or a whole command line) misbehaves. Fields combine: for example a delay
// and split lines, or garbage before an error.
struct Fault {
  enum class Answer { kNormal, kNone, kError, kCmeError, kCmsError, kLines };
  Answer answer = Answer::kNormal;
  int code = 0;                        // the +CME / +CMS error number
  std::vector<std::string> lines;      // kLines: these answer lines, then "OK" (the handler is not run)
  platform::Milliseconds delay{0};     // the answer comes this much later (platform::Clock)
  size_t splitSize = 0;                // the answer goes out in writes of this many bytes
  platform::Milliseconds splitGap{0};  // ... this far apart
  std::string garbage;                 // bytes sent before the answer
  bool echo = false;                   // the command line is echoed once
  std::string unsolicited;             // an unsolicited code sent in the middle of the answer,
  int unsolicitedAfter = 0;            // ... after this many answer lines
  int times = 1;                       // how many command lines it hits (-1: every one)

  static Fault NoAnswer() { return With([](Fault& f) { f.answer = Answer::kNone; }); }
  static Fault Error() { return With([](Fault& f) { f.answer = Answer::kError; }); }
  static Fault Cme(int n) {
    return With([n](Fault& f) {
      f.answer = Answer::kCmeError;
      f.code = n;
    });
  }
  static Fault Cms(int n) {
    return With([n](Fault& f) {
      f.answer = Answer::kCmsError;
      f.code = n;
    });
  }
  static Fault Lines(std::vector<std::string> l) {
    return With([&l](Fault& f) {
      f.answer = Answer::kLines;
      f.lines = std::move(l);
    });
  }
  static Fault Delay(platform::Milliseconds d) { return With([d](Fault& f) { f.delay = d; }); }
  static Fault Split(size_t n, platform::Milliseconds gap = platform::Milliseconds(0)) {
    return With([n, gap](Fault& f) {
      f.splitSize = n;
      f.splitGap = gap;
    });
  }
  static Fault Garbage(std::string bytes) { return With([&bytes](Fault& f) { f.garbage = std::move(bytes); }); }
  static Fault Echo() { return With([](Fault& f) { f.echo = true; }); }
  static Fault Unsolicited(std::string code, int afterLines) {
    return With([&code, afterLines](Fault& f) {
      f.unsolicited = std::move(code);
      f.unsolicitedAfter = afterLines;
    });
  }
  template <class F>
  static Fault With(F set) {
    Fault f;
    set(f);
    return f;
  }
  Fault& Times(int n) {
    times = n;
    return *this;
  }
};

// InjectFault's target for faults that hit whole command lines.
inline constexpr std::string_view kAnyLine = "";

// ---- driver I/O controls ----

struct IoctlRequest {
  std::string interfaceName;
  InterfaceKind kind;
  uint32_t code;
  std::string input;
  uint32_t outSize;
};

// Fills `answer` (at most outSize bytes are returned) and says whether the driver accepts.
using IoctlHandler = std::function<bool(Card&, const IoctlRequest&, std::string* answer)>;

// A scripted answer to a driver control: refused, or accepted with exactly these bytes.
struct IoctlScript {
  bool refuse = false;
  std::optional<std::string> bytes;  // accepted with these bytes (else the card's own answer)
  int times = -1;                    // -1: until ClearIoctlScripts
  static IoctlScript Refuse() {
    IoctlScript s;
    s.refuse = true;
    return s;
  }
  static IoctlScript Answer(std::string b) {
    IoctlScript s;
    s.bytes = std::move(b);
    return s;
  }
  IoctlScript& Times(int n) {
    times = n;
    return *this;
  }
};

struct IoctlCall {
  std::string interfaceName;
  uint32_t code;
  std::string input;
  bool accepted;
  std::string output;
};

// Bytes on an interface whose kind has a raw handler (see SetRawHandler).
using RawHandler = std::function<void(Card&, const std::string& interfaceName, std::string_view bytes)>;

// ---- the card ----

class Card {
 public:
  Card();
  ~Card();
  Card(const Card&) = delete;
  Card& operator=(const Card&) = delete;

  // The card's lock (recursive). Handlers already hold it.
  std::unique_lock<std::recursive_mutex> Lock();
  CardState& State();
  // The state of a service, created (default-constructed) on first use.
  template <class T>
  T& Service() {
    auto lock = Lock();
    std::shared_ptr<void>& slot = ServiceSlot(std::type_index(typeid(T)));
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // Extension: a command handler by name (replaces an earlier one), a driver control,
  // the raw byte handler of an interface kind, and a hook run at every card reset.
  void AddCommand(std::string name, CommandHandler handler);
  void AddIoctl(uint32_t code, IoctlHandler handler);
  void SetRawHandler(InterfaceKind kind, RawHandler handler);
  void AddResetHook(std::function<void(Card&)> hook);
  // Runs `action` on the card thread, with the card's lock held, once platform::Clock has
  // reached `due` (the timer thread waits for it on the clock, as for delayed output).
  void At(platform::SteadyTime due, std::function<void(Card&)> action);
  // Bytes on the data channel go to `handler` first; when it answers true (a data call
  // is up) they are taken as data, else they reach the AT line discipline.
  void SetDataCallHandler(std::function<bool(Card&, const std::string& interfaceName, std::string_view bytes)> handler);

  // Host side. Open: exclusive per interface name; null with *error = ENOENT when the card
  // is pulled, EBUSY when the interface is open. Attach: the card serves `fd` (and closes it).
  std::unique_ptr<platform::Device> Open(const std::string& interfaceName, int* error = nullptr);
  bool Attach(const std::string& interfaceName, int fd);
  bool IsOpen(std::string_view interfaceName);

  // Sends "\r\n" code "\r\n" at once to the named interface, or (empty name) to every
  // open control interface; an answer waiting for its delay is overtaken.
  void SendUnsolicited(std::string_view code, std::string_view interfaceName = {});
  // Sends raw bytes at once (for the passthrough protocol and tests).
  void SendRaw(std::string_view bytes, std::string_view interfaceName);

  // Faults: `command` is a command name ("+CSQ") or kAnyLine (the next command lines).
  void InjectFault(std::string_view command, Fault fault);
  void ClearFaults();
  void ScriptIoctl(uint32_t code, IoctlScript script);
  void ClearIoctlScripts();

  // Plug and pull. Pull closes the card's side of every open interface (the host's next
  // read fails) and clears "present"; both tell the presence listeners.
  void Plug();
  void Pull();
  bool Present();
  void AddPresenceListener(std::function<void(bool present)> listener);

  // The card's reset (the driver's reset control): power-up state, then "*MRDY: 1".
  void Reset();
  // Re-evaluates GSM and GPRS registration from radio, SIM and network, sending the
  // +CREG / +CGREG unsolicited codes that their modes ask for.
  void UpdateRegistration();
  // Sets the registration outright (with the unsolicited codes).
  void SetRegistration(int creg, int cgreg);

  // What the host sent, per interface name (all opens since the start or ClearReceived;
  // past 1 MiB an interface's log keeps only its newest 512 KiB).
  std::string Received(std::string_view interfaceName);
  void ClearReceived();
  // Waits (real time, bounded) until `needle` has been received on the interface.
  bool WaitReceived(std::string_view interfaceName, std::string_view needle, int timeoutMs = 5000);
  // The driver controls called (past 4096 only the newest 2048 are kept).
  std::vector<IoctlCall> IoctlLog();
  void ClearIoctlLog();

  struct Core;  // internal
  Core* core() { return core_.get(); }

 private:
  std::shared_ptr<void>& ServiceSlot(std::type_index type);
  std::shared_ptr<Core> core_;
};

// A process-wide card, created on first call, that platform::OpenDevice reaches for every
// interface mapped to "sim".
Card& InstallCard();

// A card for the life of the object, installed as the simulated device factory.
class ScopedCard {
 public:
  ScopedCard();
  ~ScopedCard();
  Card& operator*() { return *card_; }
  Card* operator->() { return card_.get(); }
  Card& get() { return *card_; }

 private:
  std::unique_ptr<Card> card_;
};

// Static registration of a service's commands (see the header comment).
using ServiceInstaller = void (*)(Card&);
struct ServiceRegistration {
  ServiceRegistration(const char* name, ServiceInstaller installer);
};

}  // namespace sim

#define SIM_SERVICE(id)                                                                   \
  static void SimServiceInstall_##id(::sim::Card& card);                                  \
  static ::sim::ServiceRegistration SimServiceRegistration_##id(#id, &SimServiceInstall_##id); \
  static void SimServiceInstall_##id([[maybe_unused]] ::sim::Card& card)
