// The SIM's PIN and PUK: +CPIN? and +CPIN= with their retry counts, *MQPIN for the attempts left.
#include "sim/card_core.h"

namespace sim {

// Derives the state from the flags and counters on each call; nothing stores it. READY comes
// before the counters, so a PUK is asked for only when a PIN is needed and its tries are used up.
// The empty string covers both an absent SIM and one with no tries left at all, so callers that
// must tell them apart test inserted first.
std::string PinStateText(const CardState& s) {
  if (!s.sim.inserted) return "";
  if (!s.sim.pinEnabled || s.sim.pinVerified) return "READY";
  if (s.sim.pinRetries > 0) return "SIM PIN";
  if (s.sim.pukRetries > 0) return "SIM PUK";
  return "";
}

// Returns nullopt when the SIM can be used, otherwise the error to send back. Other commands put
// this guard first; the message service turns the same codes into its own.
std::optional<Result> SimNotReady(const CardState& s) {
  if (!s.sim.inserted) return Result::Cme(10);
  if (s.sim.busy) return Result::Cme(14);
  std::string state = PinStateText(s);
  if (state == "READY") return std::nullopt;
  if (state == "SIM PIN") return Result::Cme(11);
  if (state == "SIM PUK") return Result::Cme(12);
  return Result::Cme(13);
}

namespace {

// One command does three jobs, chosen by the state: unlock with the PIN, unblock with the PUK and
// a new PIN, or change the PIN when ready.
Result EnterCode(Command& cmd) {
  CardState& s = cmd.card.State();
  SimState& sim = s.sim;
  if (!sim.inserted) return Result::Cme(10);
  if (sim.busy) return Result::Cme(14);
  std::vector<std::string> a = cmd.Args();
  if (a.empty() || a[0].empty() || a.size() > 2) return Result::Error();
  std::string state = PinStateText(s);
  if (state == "SIM PIN") {
    if (a[0] != sim.pin) {
      // The try that brings the counter from 1 to 0 still answers 16; only the next state query
      // shows SIM PUK.
      --sim.pinRetries;
      return Result::Cme(16);
    }
    sim.pinRetries = 3;
    sim.pinVerified = true;
    cmd.card.UpdateRegistration();
    return Result::Ok();
  }
  if (state == "SIM PUK") {
    // A missing new PIN is refused before the PUK is compared, so it costs no try.
    if (a.size() != 2 || a[1].empty()) return Result::Cme(16);
    if (a[0] != sim.puk) {
      --sim.pukRetries;
      return Result::Cme(16);
    }
    sim.pin = a[1];
    sim.pukRetries = 10;
    sim.pinRetries = 3;
    sim.pinVerified = true;
    cmd.card.UpdateRegistration();
    return Result::Ok();
  }
  if (state == "READY") {
    // A PIN with a new one while ready changes the PIN.
    if (a.size() != 2 || a[1].empty()) return Result::Cme(3);
    if (a[0] != sim.pin) {
      // Using up the tries while ready also drops the verification; with the PIN enabled the state
      // then moves from READY to SIM PUK.
      if (--sim.pinRetries <= 0) sim.pinVerified = false;
      return Result::Cme(16);
    }
    sim.pin = a[1];
    sim.pinRetries = 3;
    return Result::Ok();
  }
  return Result::Cme(13);  // blocked for good
}

}  // namespace
}  // namespace sim

SIM_SERVICE(sim_pin) {
  card.AddCommand("+CPIN", [](sim::Command& cmd) {
    const sim::CardState& s = cmd.card.State();
    switch (cmd.form) {
      case sim::Form::kRead: {
        if (!s.sim.inserted) return sim::Result::Cme(10);
        if (s.sim.busy) return sim::Result::Cme(14);
        std::string state = sim::PinStateText(s);
        if (state.empty()) return sim::Result::Cme(13);
        cmd.Reply("+CPIN: " + state);
        return sim::Result::Ok();
      }
      case sim::Form::kTest:
        return sim::Result::Ok();
      case sim::Form::kSet:
        return sim::EnterCode(cmd);
      case sim::Form::kExecute:
        return sim::Result::Error();
    }
    return sim::Result::Error();
  });
  // SimNotReady is not used here, so the counters can be read while a PIN or PUK is still awaited.
  card.AddCommand("*MQPIN", [](sim::Command& cmd) {
    const sim::SimState& sim = cmd.card.State().sim;
    if (cmd.form == sim::Form::kTest) return sim::Result::Ok();
    if (cmd.form == sim::Form::kSet) return sim::Result::Error();
    if (!sim.inserted) return sim::Result::Cme(10);
    if (sim.busy) return sim::Result::Cme(14);
    cmd.Reply("*MQPIN: " + std::to_string(sim.pinRetries) + "," + std::to_string(sim.pukRetries) + "," +
              std::to_string(sim.pin2Retries) + "," + std::to_string(sim.puk2Retries));
    return sim::Result::Ok();
  });
}
