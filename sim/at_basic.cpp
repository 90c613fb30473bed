// Basic commands of the line discipline: the empty command line, echo (ATE) and the
// error reporting mode (+CMEE).
#include "sim/card_core.h"

SIM_SERVICE(at_basic) {
  card.AddCommand("E", [](sim::Command& cmd) {
    if (!cmd.args.empty() && cmd.args != "0" && cmd.args != "1") return sim::Result::Error();
    // The echo belongs to the interface the command came on.
    sim::SetEcho(cmd.card, cmd.interfaceName, cmd.args == "1");
    return sim::Result::Ok();
  });
  card.AddCommand("+CMEE", [](sim::Command& cmd) {
    sim::CardState& s = cmd.card.State();
    switch (cmd.form) {
      case sim::Form::kRead:
        cmd.Reply("+CMEE: " + std::to_string(s.cmee));
        return sim::Result::Ok();
      case sim::Form::kTest:
        cmd.Reply("+CMEE: (0-2)");
        return sim::Result::Ok();
      case sim::Form::kSet: {
        int n = 1;
        if (!cmd.args.empty() && (!cmd.IntArg(0, &n) || n < 0 || n > 2)) return sim::Result::Error();
        s.cmee = n;
        return sim::Result::Ok();
      }
      case sim::Form::kExecute:
        return sim::Result::Ok();
    }
    return sim::Result::Ok();
  });
}
