// The card's side of a circuit-switched data call (see sim_data_call.h).
#include "sim/sim_data_call.h"

#include "sim/card_core.h"

namespace sim {
namespace {

// Keeps one call record per card and moves it from idle to dialing to connected and back. The D
// command starts a dial and schedules Answer, which after the delay either connects or sends the
// scripted failure. A host that hung up is noticed only at the next look: code that depends on the
// phase goes through Current, which first ends a call the host has left. The public functions take
// the card's lock, while Current and Answer take none themselves.
struct DataCall {
  enum class Phase { kIdle, kDialing, kConnected };
  Phase phase = Phase::kIdle;
  uint64_t generation = 0;  // tells a stale timed answer from the current dial's
  std::string port;         // the data channel that dialled
  std::string number;
  int dials = 0;
  DataCallCounters bytes;
  platform::Milliseconds delay{3000};
  int rate = 9600;
  std::string scriptedFailure;
};

// A call is over once the host dropped DTR (which also clears DCD) or closed the channel.
DataCall& Current(Card& card) {
  DataCall& call = card.Service<DataCall>();
  if (call.phase == DataCall::Phase::kIdle) return call;
  const DriverState& d = card.State().driver;
  // DCD counts only once connected, because it is raised by the connect and would otherwise end a
  // dial at once. It also catches a host that dropped DTR and raised it again between two looks.
  bool lost = !d.dtr || !card.IsOpen(call.port) || (call.phase == DataCall::Phase::kConnected && !d.dcd);
  if (lost) {
    call.phase = DataCall::Phase::kIdle;
    card.State().driver.dcd = false;
  }
  return call;
}

// Little-endian, and capped at 0xFFFFFFFF instead of wrapping: 9600 (0x2580) becomes the bytes 80
// 25 00 00.
std::string Word(uint64_t v) {
  std::string s(4, '\0');
  uint32_t w = v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((w >> (8 * i)) & 0xFF);
  return s;
}

void Answer(Card& card, uint64_t generation) {
  DataCall& call = Current(card);
  // With the 3 s delay, a host that dials, hangs up and redials after 1 s leaves the first timer
  // running. It fires at 3 s, finds generation 2 instead of its own 1 and does nothing; the second
  // dial is answered at 4 s.
  if (call.generation != generation || call.phase != DataCall::Phase::kDialing) return;
  if (!call.scriptedFailure.empty()) {
    std::string result = std::move(call.scriptedFailure);
    // A moved-from string has no certain content, so this clear is what limits the failure to one
    // dial.
    call.scriptedFailure.clear();
    call.phase = DataCall::Phase::kIdle;
    card.SendRaw("\r\n" + result + "\r\n", call.port);
    return;
  }
  call.phase = DataCall::Phase::kConnected;
  card.State().driver.dcd = true;
  card.SendRaw("\r\nCONNECT " + std::to_string(call.rate) + "\r\n", call.port);
}

}  // namespace

void SetDataCallDelay(Card& card, platform::Milliseconds delay) {
  auto lock = card.Lock();
  // Read when a dial starts, so a dial already waiting keeps its time. The rate and the scripted
  // failure are read when the answer is sent.
  card.Service<DataCall>().delay = delay;
}

void SetDataCallRate(Card& card, int bitsPerSecond) {
  auto lock = card.Lock();
  card.Service<DataCall>().rate = bitsPerSecond;
}

void ScriptDataCallFailure(Card& card, std::string result) {
  auto lock = card.Lock();
  card.Service<DataCall>().scriptedFailure = std::move(result);
}

void DropCarrier(Card& card) {
  auto lock = card.Lock();
  DataCall& call = Current(card);
  if (call.phase != DataCall::Phase::kConnected) return;
  call.phase = DataCall::Phase::kIdle;
  card.State().driver.dcd = false;
  card.SendRaw("\r\nNO CARRIER\r\n", call.port);
}

bool SendCallData(Card& card, std::string_view bytes) {
  auto lock = card.Lock();
  DataCall& call = Current(card);
  if (call.phase != DataCall::Phase::kConnected) return false;
  call.bytes.toHost += bytes.size();
  card.SendRaw(bytes, call.port);
  return true;
}

bool DataCallUp(Card& card) {
  auto lock = card.Lock();
  return Current(card).phase == DataCall::Phase::kConnected;
}

bool DataCallDialing(Card& card) {
  auto lock = card.Lock();
  return Current(card).phase == DataCall::Phase::kDialing;
}

std::string DataCallNumber(Card& card) {
  auto lock = card.Lock();
  return card.Service<DataCall>().number;
}

int DataCallDials(Card& card) {
  auto lock = card.Lock();
  return card.Service<DataCall>().dials;
}

DataCallCounters DataCallBytes(Card& card) {
  auto lock = card.Lock();
  return card.Service<DataCall>().bytes;
}

}  // namespace sim

SIM_SERVICE(data_call) {
  card.AddCommand("D", [](sim::Command& cmd) {
    if (sim::KindOfInterface(cmd.interfaceName) != sim::InterfaceKind::kData) return sim::Result::Error();
    std::string number = cmd.args;
    while (!number.empty() && (number.back() == ' ' || number.back() == '\t')) number.pop_back();
    // The trailing blanks went first so that "123; " is still seen as a voice call.
    if (number.empty() || number.back() == ';') return sim::Result::Error();  // no voice calls here
    sim::DataCall& call = sim::Current(cmd.card);
    if (call.phase != sim::DataCall::Phase::kIdle) return sim::Result::Error();
    // Without this, the next call of Current could find DTR low and end the dial.
    cmd.card.State().driver.dtr = true;  // the host holds DTR up while it dials
    call.phase = sim::DataCall::Phase::kDialing;
    call.generation++;
    call.port = cmd.interfaceName;
    call.number = number;
    call.dials++;
    // The counts of the last call stay readable after it ends, until the next dial clears them
    // here.
    call.bytes = {};
    uint64_t generation = call.generation;
    cmd.card.At(platform::GetClock().SteadyNow() + call.delay,
                [generation](sim::Card& c) { sim::Answer(c, generation); });
    return sim::Result::None();  // CONNECT or the failure comes later
  });
  card.SetDataCallHandler([](sim::Card& c, const std::string& interfaceName, std::string_view bytes) {
    sim::DataCall& call = sim::Current(c);
    if (call.phase != sim::DataCall::Phase::kConnected || sim::LowerName(interfaceName) != sim::LowerName(call.port))
      return false;
    call.bytes.fromHost += bytes.size();
    return true;
  });
  card.AddIoctl(sim::kIoctlSerialGetStats, [](sim::Card& c, const sim::IoctlRequest& req, std::string* a) {
    if (req.kind != sim::InterfaceKind::kData) return false;
    sim::DataCall& call = sim::Current(c);
    *a = sim::Word(call.bytes.toHost) + sim::Word(call.bytes.fromHost) + std::string(16, '\0');
    return true;
  });
}
