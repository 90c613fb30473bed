// The V.250 basics of the command interpreter: reset to the stored settings (ATZ, AT&F),
// result-code form (ATV) and suppression (ATQ), the S registers (ATSn?, ATSn=v), and the
// answer framing those settings ask for.
#include "sim/v250.h"

#include <cstdio>
#include <cstdlib>

#include "sim/card_core.h"

namespace sim {
namespace {

// The number of a basic result code under ATV0; -1 for any other code.
int BasicCode(std::string_view code) {
  static constexpr std::string_view kCodes[] = {"OK",    "CONNECT",     "RING", "NO CARRIER", "ERROR",
                                                "",      "NO DIALTONE", "BUSY", "NO ANSWER"};
  for (size_t i = 0; i < std::size(kCodes); ++i)
    if (!kCodes[i].empty() && code == kCodes[i]) return static_cast<int>(i);
  return -1;
}

// A basic command's number argument: empty is 0 (V.250); false when not 0 or 1.
bool Flag(const Command& cmd, bool* out) {
  if (cmd.args.empty() || cmd.args == "0") {
    *out = false;
  } else if (cmd.args == "1") {
    *out = true;
  } else {
    return false;
  }
  return true;
}

// ATZ and AT&F: the stored settings, the echo off (the card's power-up state).
Result Restore(Command& cmd) {
  if (!cmd.args.empty() && cmd.args != "0") return Result::Error();
  CardState& s = cmd.card.State();
  s.modem = s.factory;
  SetEcho(cmd.card, cmd.interfaceName, false);
  return Result::Ok();
}

// ATSn? reads register n (three digits), ATSn=v sets it, ATSn selects it (nothing to do).
Result SRegister(Command& cmd) {
  std::array<int, 13>& regs = cmd.card.State().modem.sRegisters;
  const std::string& a = cmd.args;
  size_t digits = 0;
  while (digits < a.size() && a[digits] >= '0' && a[digits] <= '9') ++digits;
  if (digits == 0 || digits > 3) return Result::Error();
  const int n = std::atoi(a.substr(0, digits).c_str());
  if (n >= static_cast<int>(regs.size())) return Result::Error();
  const std::string rest = a.substr(digits);
  if (rest.empty()) return Result::Ok();
  if (rest == "?") {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", regs[static_cast<size_t>(n)]);
    cmd.Reply(text);
    return Result::Ok();
  }
  if (rest[0] != '=' || n == 1) return Result::Error();  // S1 counts rings: read-only
  const std::string value = rest.substr(1);
  if (value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos) return Result::Error();
  const int v = value.empty() ? 0 : std::atoi(value.c_str());
  if (v > 255) return Result::Error();
  regs[static_cast<size_t>(n)] = v;
  return Result::Ok();
}

}  // namespace

std::string InformationFrame(const ModemSettings& m, std::string_view text) {
  std::string body = std::string(text) + "\r\n";
  return m.verbose ? "\r\n" + body : body;
}

std::string ResultFrame(const ModemSettings& m, std::string_view code) {
  if (m.quiet) return "";
  if (m.verbose) return "\r\n" + std::string(code) + "\r\n";
  const int n = BasicCode(code);
  return (n >= 0 ? std::to_string(n) : std::string(code)) + "\r";
}

std::string UnsolicitedFrame(const ModemSettings& m, std::string_view code) {
  if (BasicCode(code) >= 0) return ResultFrame(m, code);
  return InformationFrame(m, code);
}

}  // namespace sim

SIM_SERVICE(v250) {
  card.AddCommand("Z", sim::Restore);
  card.AddCommand("&F", sim::Restore);
  card.AddCommand("V", [](sim::Command& cmd) {
    bool on = false;
    if (!sim::Flag(cmd, &on)) return sim::Result::Error();
    cmd.card.State().modem.verbose = on;
    return sim::Result::Ok();
  });
  card.AddCommand("Q", [](sim::Command& cmd) {
    bool on = false;
    if (!sim::Flag(cmd, &on)) return sim::Result::Error();
    cmd.card.State().modem.quiet = on;
    return sim::Result::Ok();
  });
  card.AddCommand("S", sim::SRegister);
  card.AddResetHook([](sim::Card& c) { c.State().modem = c.State().factory; });
}
