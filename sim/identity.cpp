// The card's identity: manufacturer, model, revision, serial number (IMEI) and the SIM's IMSI,
// each answered as a bare line (the 27.007 commands and their V.250 twins +GMI, +GMM, +GMR,
// +GSN); ATI (all three names) and +GCAP (the capabilities: GSM commands).
#include "sim/card_core.h"

namespace {

sim::CommandHandler Plain(std::string sim::IdentityState::*field) {
  return [field](sim::Command& cmd) {
    if (cmd.form == sim::Form::kTest) return sim::Result::Ok();
    if (cmd.form != sim::Form::kExecute) return sim::Result::Error();
    cmd.Reply(cmd.card.State().identity.*field);
    return sim::Result::Ok();
  };
}

}  // namespace

SIM_SERVICE(identity) {
  card.AddCommand("+CGMI", Plain(&sim::IdentityState::manufacturer));
  card.AddCommand("+CGMM", Plain(&sim::IdentityState::model));
  card.AddCommand("+CGMR", Plain(&sim::IdentityState::revision));
  card.AddCommand("+CGSN", Plain(&sim::IdentityState::imei));
  card.AddCommand("+GMI", Plain(&sim::IdentityState::manufacturer));
  card.AddCommand("+GMM", Plain(&sim::IdentityState::model));
  card.AddCommand("+GMR", Plain(&sim::IdentityState::revision));
  card.AddCommand("+GSN", Plain(&sim::IdentityState::imei));
  card.AddCommand("I", [](sim::Command& cmd) {
    if (!cmd.args.empty() && cmd.args != "0") return sim::Result::Error();
    const sim::IdentityState& id = cmd.card.State().identity;
    cmd.Reply(id.manufacturer);
    cmd.Reply(id.model);
    cmd.Reply(id.revision);
    return sim::Result::Ok();
  });
  card.AddCommand("+GCAP", [](sim::Command& cmd) {
    if (cmd.form == sim::Form::kTest) return sim::Result::Ok();
    if (cmd.form != sim::Form::kExecute) return sim::Result::Error();
    cmd.Reply("+GCAP: +CGSM");
    return sim::Result::Ok();
  });
  card.AddCommand("+CIMI", [](sim::Command& cmd) {
    if (cmd.form == sim::Form::kTest) return sim::Result::Ok();
    if (cmd.form != sim::Form::kExecute) return sim::Result::Error();
    if (auto err = sim::SimNotReady(cmd.card.State())) return *err;
    cmd.Reply(cmd.card.State().sim.imsi);
    return sim::Result::Ok();
  });
}
