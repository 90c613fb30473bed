// How the card reports an incoming call: the caller's number after the ring (+CLIP) and the
// extended ring "+CRING: VOICE" (+CRC). sim::SendIncomingCall follows both settings.
#include "sim/card.h"

namespace {

sim::CommandHandler Switch(const char* prefix, bool sim::ModemSettings::*field, const char* readSuffix) {
  return [prefix, field, readSuffix](sim::Command& cmd) {
    bool& on = cmd.card.State().modem.*field;
    switch (cmd.form) {
      case sim::Form::kRead:
        cmd.Reply(std::string(prefix) + ": " + (on ? "1" : "0") + readSuffix);
        return sim::Result::Ok();
      case sim::Form::kTest:
        cmd.Reply(std::string(prefix) + ": (0,1)");
        return sim::Result::Ok();
      case sim::Form::kSet: {
        int v = 0;
        if (!cmd.args.empty() && (!cmd.IntArg(0, &v) || v < 0 || v > 1)) return sim::Result::Error();
        on = v == 1;
        return sim::Result::Ok();
      }
      case sim::Form::kExecute:
        return sim::Result::Error();
    }
    return sim::Result::Error();
  };
}

}  // namespace

SIM_SERVICE(call_reporting) {
  // +CLIP? also tells that the network provides the service (1: provisioned).
  card.AddCommand("+CLIP", Switch("+CLIP", &sim::ModemSettings::clip, ",1"));
  card.AddCommand("+CRC", Switch("+CRC", &sim::ModemSettings::crc, ""));
}
