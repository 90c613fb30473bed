/*
 * Turns one typed line into an action on the simulated card. RunCardCommand picks a branch by the
 * first word and reads the arguments from the same string stream, so free text has to be taken
 * last, with Rest. Arguments are checked before the card is touched, so a line answered with a
 * usage text leaves the card as it was. Some branches call a Card method; others write into
 * State() directly and hold Lock() while they do.
 */
#include "sim/card_commands.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <sstream>

#include "platform/power/power.h"
#include "sim/sim_unsolicited.h"

namespace sim {

// The extern declaration in the header gives this const array external linkage; without it the
// array would be local to this file. Nothing ties the text to the branches of RunCardCommand, so a
// new or changed command has to be entered here as well.
const char kCardCommandHelp[] =
    "  reset                     reset the card (it then sends *MRDY: 1)\n"
    "  urc TEXT                  send an unsolicited code, e.g.  urc +CMTI: \"SM\",3\n"
    "  reg CREG CGREG            set the GSM and GPRS registration status (with +CREG/+CGREG codes)\n"
    "  signal RSSI [BER]         set the signal quality answered by +CSQ\n"
    "  cops per-line|standard    the form of the operator scan's answer\n"
    "  sms NUMBER TEXT           a message from NUMBER (international, digits) arrives from the\n"
    "                            network: stored unread and announced with +CMTI; TEXT is ASCII,\n"
    "                            at most 160 characters\n"
    "  traffic SENT RECEIVED     data passed on the GPRS connection: the driver's byte counters\n"
    "                            grow by these many bytes sent and received\n"
    "  drop                      the network ends the GPRS connection: the driver reports it\n"
    "                            ended by the network\n"
    "  fault TARGET KIND [ARG]   make a command (TARGET +CSQ, *MQPIN, ...) or, with TARGET\n"
    "                            'line', the next command line misbehave once; KIND is one of\n"
    "                              none            no answer at all\n"
    "                              error           ERROR\n"
    "                              cme N | cms N   +CME ERROR: N | +CMS ERROR: N\n"
    "                              delay MS        the answer comes MS milliseconds later\n"
    "                              split N         the answer goes out in writes of N bytes\n"
    "                              garbage TEXT    TEXT is sent before the answer\n"
    "                              echo            the command line is echoed\n"
    "  fault-always TARGET KIND [ARG]   the same, for every command line until 'clear'\n"
    "  clear                     remove every fault\n"
    "  status                    print the card's state\n"
    "  suspend                   the simulated machine goes to sleep: every program watching\n"
    "                            the power state (the manager) gets the suspend broadcasts\n"
    "  resume                    it wakes again (the resume broadcasts)\n";

namespace {

// The rest of the line after one blank.
std::string Rest(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  // Only one blank goes, so further ones count as text: `garbage  AB` with two blanks yields "
  // AB". With nothing left on the line getline fails and the result is empty.
  if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  return rest;
}

// Reads KIND and its argument, and writes *out only on success. A kind without its number, such as
// `cme` alone, fails its own condition, matches no later one and ends in the last else. `delay 0`
// is accepted, `split 0` is not, since a write must carry at least one byte.
bool ParseFault(std::istringstream& in, Fault* out) {
  std::string kind;
  in >> kind;
  long n = 0;
  if (kind == "none") {
    *out = Fault::NoAnswer();
  } else if (kind == "error") {
    *out = Fault::Error();
  } else if (kind == "cme" && (in >> n)) {
    *out = Fault::Cme(static_cast<int>(n));
  } else if (kind == "cms" && (in >> n)) {
    *out = Fault::Cms(static_cast<int>(n));
  } else if (kind == "delay" && (in >> n) && n >= 0) {
    *out = Fault::Delay(platform::Milliseconds(n));
  } else if (kind == "split" && (in >> n) && n > 0) {
    *out = Fault::Split(static_cast<size_t>(n));
  } else if (kind == "garbage") {
    // Garbage without text is refused here, because Rest cannot fail by itself and just returns an
    // empty string.
    std::string rest = Rest(in);
    if (rest.empty()) return false;
    *out = Fault::Garbage(rest);
  } else if (kind == "echo") {
    *out = Fault::Echo();
  } else {
    return false;
  }
  return true;
}

std::string StatusLine(Card& card) {
  // State() hands out a reference, so the lock is held until the whole line is built; the values
  // then belong to one moment.
  auto lock = card.Lock();
  const CardState& s = card.State();
  std::ostringstream out;
  out << "present=" << (card.Present() ? 1 : 0) << " cfun=" << s.cfun << " pin=" << PinStateText(s)
      << " creg=" << s.network.creg << " cgreg=" << s.network.cgreg << " rssi=" << s.network.rssi
      << " gprs-state=" << s.driver.gprsState << " dcd=" << (s.driver.dcd ? 1 : 0) << " resets=" << s.driver.resets
      << "\n";
  return out.str();
}

// The network's time stamp of an arriving message: the local time now, yymmddhhmmss and
// the zone in quarter hours (the card's clock zone is not simulated: 00).
std::string TimeStampNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The twelve digits and the terminator take 13 of the 16 bytes; the appended zone brings the
  // result to 14 digits.
  char text[16] = {0};
  std::strftime(text, sizeof text, "%y%m%d%H%M%S", &local);
  return std::string(text) + "00";
}

// Accepts 1 to 20 digits after an optional '+', which does not count towards the 20; a lone '+' is
// refused. Only this local view loses the '+', so the caller must strip its own string.
bool ReadsAsOriginator(std::string_view number) {
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  if (number.empty() || number.size() > 20) return false;
  for (char c : number)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Allows printable ASCII only, 0x20 to 0x7E, so a tab is refused. Empty text passes, which makes
// `sms NUMBER` alone a valid empty message.
bool ReadsAsAsciiText(std::string_view text) {
  if (text.size() > 160) return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
  return true;
}

}  // namespace

bool RunCardCommand(Card& card, std::string_view line, std::string* reply) {
  std::string ignored;
  // A caller that passes null gets a throwaway string, so the branches below can write to *reply
  // without testing it.
  if (!reply) reply = &ignored;
  // Cleared first because several commands, such as `reset` or `reg`, write nothing on success and
  // would otherwise leave an old reply standing.
  reply->clear();
  std::istringstream in{std::string(line)};
  std::string word;
  // A line that is empty or all blanks has no first word and counts as success with an empty
  // reply.
  if (!(in >> word)) return true;
  if (word == "pull") {
    card.Pull();
    *reply = "pulled\n";
  } else if (word == "plug") {
    if (card.Present()) {
      *reply = "already plugged\n";
    } else {
      card.Plug();
      *reply = "plugged\n";
    }
  } else if (word == "reset") {
    card.Reset();
  } else if (word == "urc") {
    card.SendUnsolicited(Rest(in));
  } else if (word == "reg") {
    int creg = 0, cgreg = 0;
    if (!(in >> creg >> cgreg)) {
      *reply = "usage: reg CREG CGREG\n";
      return false;
    }
    card.SetRegistration(creg, cgreg);
  } else if (word == "signal") {
    // BER is optional: for `signal 20` the second read finds no input and leaves ber at 99. That
    // read's outcome is therefore not tested, unlike the one for rssi.
    int rssi = 0, ber = 99;
    if (!(in >> rssi)) {
      *reply = "usage: signal RSSI [BER]\n";
      return false;
    }
    in >> ber;
    // Taken after the arguments have been read and held to the end of the branch, so rssi and ber
    // change together for any thread that takes the same lock.
    auto lock = card.Lock();
    card.State().network.rssi = rssi;
    card.State().network.ber = ber;
  } else if (word == "cops") {
    std::string form;
    in >> form;
    // A missing word leaves form empty, which matches neither name and so also ends in the usage
    // text.
    if (form != "per-line" && form != "standard") {
      *reply = "usage: cops per-line|standard\n";
      return false;
    }
    auto lock = card.Lock();
    card.State().network.scanOneOperatorALine = form == "per-line";
  } else if (word == "sms") {
    std::string number;
    in >> number;
    const std::string text = Rest(in);
    if (!ReadsAsOriginator(number) || !ReadsAsAsciiText(text)) {
      *reply = "usage: sms NUMBER TEXT (digits, at most 160 ASCII characters)\n";
      return false;
    }
    // front() is valid here because ReadsAsOriginator has refused an empty number. `+49123` and
    // `49123` thus reach DeliverPdu as the same digits.
    if (number.front() == '+') number.erase(0, 1);
    // A negative index means that no room was found. That is reported in the reply only; the
    // command itself still returns true, as its arguments were readable.
    const int index = ReceiveMessage(card, DeliverPdu(number, text, TimeStampNow()));
    *reply = index < 0 ? std::string("message store full\n") : "stored at " + std::to_string(index) + "\n";
  } else if (word == "traffic") {
    // Read as signed 64-bit values so that a negative or too large count is still visible in the
    // check below, before the cast to 32 bits. A missing second number puts the stream in a failed
    // state, which that check covers too.
    long long sent = -1, received = -1;
    in >> sent >> received;
    if (!in || sent < 0 || received < 0 || sent > UINT32_MAX || received > UINT32_MAX) {
      *reply = "usage: traffic SENT RECEIVED\n";
      return false;
    }
    auto lock = card.Lock();
    std::array<uint32_t, 6>& counters = card.State().driver.statistics;
    // For example, a counter at 4294967290 that grows by 10 ends at 4.
    counters[0] += static_cast<uint32_t>(sent);  // the driver's counters wrap as a 32-bit count does
    counters[1] += static_cast<uint32_t>(received);
  } else if (word == "drop") {
    auto lock = card.Lock();
    DriverState& d = card.State().driver;
    // Only a connection in state 1 can be dropped. The branch then leaves state 7 behind, so a
    // second `drop` straight after is answered with "no GPRS connection" and false.
    if (d.gprsState != 1) {
      *reply = "no GPRS connection\n";
      return false;
    }
    d.gprsState = 7;  // ended
    d.gprsError = 2;  // by the network
    *reply = "dropped\n";
  } else if (word == "fault" || word == "fault-always") {
    std::string target;
    Fault f;
    if (!(in >> target) || !ParseFault(in, &f)) {
      *reply = "usage: fault TARGET KIND [ARG]\n";
      return false;
    }
    // The count of -1 stands for no limit: the fault stays until `clear`. Plain `fault` keeps the
    // count that ParseFault's Fault came with.
    if (word == "fault-always") f.Times(-1);
    // The word `line` is replaced by kAnyLine; every other target is passed on exactly as typed.
    card.InjectFault(target == "line" ? std::string(kAnyLine) : target, f);
  } else if (word == "clear") {
    card.ClearFaults();
  } else if (word == "status") {
    *reply = StatusLine(card);
  } else if (word == "suspend" || word == "resume") {
    // These act on the simulated machine's power state and not on `card`. A failure is described
    // in the reply, while the function still returns true.
    platform::LONG rc = word == "suspend" ? platform::InjectSuspend() : platform::InjectResume();
    if (rc == platform::ERROR_SUCCESS) {
      *reply = word == "suspend" ? "suspended\n" : "resumed\n";
    } else {
      *reply = "cannot " + word + " (registry error " + std::to_string(static_cast<int>(rc)) + ")\n";
    }
  } else {
    *reply = "unknown command '" + word + "'\n";
    return false;
  }
  return true;
}

}  // namespace sim
