// Radio and network: +CFUN, +CSQ, +CREG, +CGREG, +COPS, and the registration that follows
// radio, SIM and network (with the +CREG / +CGREG unsolicited codes).
#include <utility>
#include <vector>

#include "sim/card_core.h"
#include "sim/sim_charset.h"

namespace sim {
namespace {

// 1 is registered in the home network, 5 is registered while roaming.
bool Registered(int status) { return status == 1 || status == 5; }

// Shared by the read answers and the unsolicited codes. Status 1 in mode 2 gives the status
// followed by the quoted lac and cellId; in mode 1, or with status 2, it gives the bare number.
std::string RegLine(int status, int mode, const NetworkState& n) {
  std::string line = std::to_string(status);
  if (mode == 2 && Registered(status)) line += ",\"" + n.lac + "\",\"" + n.cellId + "\"";
  return line;
}

// The member pointers choose the status and mode fields, so +CREG and +CGREG share this code and
// differ only in prefix and fields.
Result RegCommand(Command& cmd, const char* prefix, int NetworkState::*status, int NetworkState::*mode) {
  NetworkState& n = cmd.card.State().network;
  std::string p = prefix;
  switch (cmd.form) {
    case Form::kRead: {
      // A read puts the mode before the status: mode 1 and status 5 answer "+CREG: 1,5". The
      // unsolicited code leaves the mode out and would be "+CREG: 5".
      std::string line = p + ": " + std::to_string(n.*mode) + "," + RegLine(n.*status, n.*mode, n);
      cmd.Reply(line);
      return Result::Ok();
    }
    case Form::kTest:
      cmd.Reply(p + ": (0-2)");
      return Result::Ok();
    case Form::kSet: {
      int v = 0;
      // An empty argument list passes and leaves v at 0, which turns the unsolicited codes off.
      if (!cmd.args.empty() && (!cmd.IntArg(0, &v) || v < 0 || v > 2)) return Result::Error();
      // Setting the mode sends no code by itself; the next change of status does.
      n.*mode = v;
      return Result::Ok();
    }
    case Form::kExecute:
      return Result::Error();
  }
  return Result::Error();
}

// The host's character set (+CSCS): operator names go out in it and come back in it.
std::string Charset(Command& cmd) { return cmd.card.Service<CharsetState>().name; }

// Any format other than 1 or 2 gives the long name; +COPS lets only 0 to 2 be stored.
std::string OperatorName(const NetworkState& n, int format) {
  if (format == 1) return n.operatorShort;
  if (format == 2) return n.operatorNumeric;
  return n.operatorLong;
}

}  // namespace

void Card::SetRegistration(int creg, int cgreg) {
  auto lock = Lock();
  NetworkState& n = State().network;
  // Compared before the fields are overwritten, so setting the same status again sends nothing.
  // Both fields are stored before either code goes out.
  bool gsmChanged = n.creg != creg;
  bool gprsChanged = n.cgreg != cgreg;
  n.creg = creg;
  n.cgreg = cgreg;
  if (gsmChanged && n.cregMode > 0) SendUnsolicited("+CREG: " + RegLine(creg, n.cregMode, n));
  if (gprsChanged && n.cgregMode > 0) SendUnsolicited("+CGREG: " + RegLine(cgreg, n.cgregMode, n));
}

// Works out the registration from scratch, so it must be called after a change to any of its
// inputs: cfun, copsMode, the SIM's state or the network's settings.
void Card::UpdateRegistration() {
  // SetRegistration takes the lock again on this thread, so the lock must allow nesting.
  auto lock = Lock();
  const CardState& s = State();
  const NetworkState& n = s.network;
  int gsm = 0;
  // 0 when the radio is not fully on, the host has deregistered (mode 2) or the SIM is not ready;
  // 2, searching, when all that is fine but no network is in reach.
  if (s.cfun == 1 && n.copsMode != 2 && !SimNotReady(s)) gsm = n.available ? n.homeStatus : 2;
  // GPRS never reports searching. With homeStatus 5 the pair is 5 and 5, or 5 and 0 without GPRS
  // service; with no network in reach it is 2 and 0.
  int gprs = Registered(gsm) && n.gprsAvailable ? gsm : 0;
  SetRegistration(gsm, gprs);
}

}  // namespace sim

SIM_SERVICE(network) {
  using sim::Command;
  using sim::Form;
  using sim::Result;
  card.AddCommand("+CFUN", [](Command& cmd) {
    sim::CardState& s = cmd.card.State();
    switch (cmd.form) {
      case Form::kRead:
        cmd.Reply("+CFUN: " + std::to_string(s.cfun));
        return Result::Ok();
      case Form::kTest:
        cmd.Reply("+CFUN: (0,1,4)");
        return Result::Ok();
      case Form::kSet: {
        int v = 0;
        if (!cmd.IntArg(0, &v) || (v != 0 && v != 1 && v != 4)) return Result::Error();
        s.cfun = v;
        // Must follow the assignment, since it reads s.cfun: going from 1 to 4 drops both
        // registrations to 0 and sends the codes that are turned on.
        cmd.card.UpdateRegistration();
        return Result::Ok();
      }
      case Form::kExecute:
        return Result::Error();
    }
    return Result::Error();
  });
  card.AddCommand("+CSQ", [](Command& cmd) {
    const sim::CardState& s = cmd.card.State();
    if (cmd.form == Form::kTest) {
      cmd.Reply("+CSQ: (0-31,99),(0-7,99)");
      return Result::Ok();
    }
    if (cmd.form != Form::kExecute) return Result::Error();
    // The signal does not depend on registration: a card waiting for its PIN still reports it. 99
    // stands for not known.
    bool radio = s.cfun == 1 && s.network.available;
    cmd.Reply("+CSQ: " + std::to_string(radio ? s.network.rssi : 99) + "," +
              std::to_string(radio ? s.network.ber : 99));
    return Result::Ok();
  });
  card.AddCommand("+CREG", [](Command& cmd) {
    return sim::RegCommand(cmd, "+CREG", &sim::NetworkState::creg, &sim::NetworkState::cregMode);
  });
  card.AddCommand("+CGREG", [](Command& cmd) {
    return sim::RegCommand(cmd, "+CGREG", &sim::NetworkState::cgreg, &sim::NetworkState::cgregMode);
  });
  card.AddCommand("+COPS", [](Command& cmd) {
    sim::NetworkState& n = cmd.card.State().network;
    switch (cmd.form) {
      case Form::kRead:
        // Without registration only the mode is given, because there is no current operator to
        // name.
        if (sim::Registered(n.creg)) {
          cmd.Reply("+COPS: " + std::to_string(n.copsMode) + "," + std::to_string(n.copsFormat) + ",\"" +
                    sim::ToCardText(sim::Charset(cmd), sim::OperatorName(n, n.copsFormat)) + "\"");
        } else {
          cmd.Reply("+COPS: " + std::to_string(n.copsMode));
        }
        return Result::Ok();
      case Form::kTest: {
        // The current operator first; the supported modes and formats follow the last one,
        // on its line (one operator a line) or on the one line of them all.
        std::vector<sim::NetworkState::Operator> ops = {
            {n.available ? (sim::Registered(n.creg) ? 2 : 1) : 3, n.operatorLong, n.operatorShort,
             n.operatorNumeric}};
        // With no network in reach the others are left out, and the configured operator is listed
        // alone with status 3.
        if (n.available) ops.insert(ops.end(), n.otherOperators.begin(), n.otherOperators.end());
        std::string line;
        for (size_t i = 0; i < ops.size(); ++i) {
          // In the one-a-line form the line was cleared after the last entry, so no comma is
          // added.
          if (!line.empty()) line += ",";
          const std::string set = sim::Charset(cmd);
          line += "(" + std::to_string(ops[i].status) + ",\"" + sim::ToCardText(set, ops[i].longName) + "\",\"" +
                  sim::ToCardText(set, ops[i].shortName) + "\",\"" + ops[i].numeric + "\")";
          if (i + 1 == ops.size()) line += ",,(0-4),(0-2)";
          if (n.scanOneOperatorALine || i + 1 == ops.size()) {
            cmd.Reply("+COPS: " + line);
            line.clear();
          }
        }
        return Result::Ok();
      }
      case Form::kSet: {
        int mode = 0;
        if (!cmd.IntArg(0, &mode) || mode < 0 || mode > 4) return Result::Error();
        // Starts from the stored format, so "+COPS=0" keeps the format set earlier.
        int format = n.copsFormat;
        if (cmd.Args().size() > 1 && (!cmd.IntArg(1, &format) || format < 0 || format > 2)) return Result::Error();
        // Mode 3 changes the format only; the mode and the registration stay as they are.
        if (mode == 3) {
          n.copsFormat = format;
          return Result::Ok();
        }
        if (mode == 1 || mode == 4) {
          std::vector<std::string> a = cmd.Args();
          std::string oper = a.size() > 2 ? a[2] : "";
          // A numeric name is compared as received; a text name is first converted from the host's
          // character set, the reverse of what the read and test answers do.
          if (format != 2) oper = sim::FromCardText(sim::Charset(cmd), oper);
          bool known = oper == n.operatorLong || oper == n.operatorShort || oper == n.operatorNumeric;
          // Only an operator with status 1 can be chosen, and known stops the search at the first
          // match, so at most one swap is made. The entry keeps its status of 1, which lets the
          // host switch back later.
          for (auto& other : n.otherOperators) {
            if (known || other.status != 1 ||
                (oper != other.longName && oper != other.shortName && oper != other.numeric))
              continue;
            std::swap(n.operatorLong, other.longName);  // the old current network stays in reach
            std::swap(n.operatorShort, other.shortName);
            std::swap(n.operatorNumeric, other.numeric);
            known = true;
          }
          // Returned before mode and format are stored and without any swap, so a refused
          // selection changes nothing.
          if (!known && mode == 1) return Result::Cme(30);  // no network service
          // An accepted mode 4 is stored as 1, so a later read shows 1.
          mode = 1;
        }
        n.copsMode = mode;
        n.copsFormat = format;
        // Comes after the mode is stored, because the registration depends on it: mode 2 drops it
        // to 0. Changing operators while registered keeps the same status, so no code is sent.
        cmd.card.UpdateRegistration();
        return Result::Ok();
      }
      case Form::kExecute:
        return Result::Error();
    }
    return Result::Error();
  });
}
