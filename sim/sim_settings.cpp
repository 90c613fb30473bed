// The card's settings services: character set, call divert, facility locks and passwords,
// call waiting, preferred networks, GPRS context and QoS profiles, data-call bearer and
// HSCSD parameters, frequency band, cell-broadcast selection, voice mail, service-provider
// name, own numbers, ICCID, GPRS attach and the operator-name list.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/card.h"
#include "sim/sim_call_services.h"
#include "sim/sim_charset.h"

using sim::Command;
using sim::Form;
using sim::Result;

namespace sim {

// For UCS2, writes each UTF-16 unit as four upper-case hex digits; any other character set gets
// the UTF-8 bytes unchanged. For example "é" (C3 A9) decodes to 0xE9 and becomes "00E9".
std::string ToCardText(const std::string& charset, const std::string& utf8) {
  if (charset != "UCS2") return utf8;
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  auto put16 = [&](uint32_t u) {
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(u >> shift) & 0xF]);
  };
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = c;
    size_t len = 1;
    // The lead byte gives the sequence length, and the bounds tests keep the reads of the
    // following bytes inside the string. A lead byte at the very end keeps cp = c and len = 1, so
    // the loop still moves on.
    if (c >= 0xF0 && i + 3 < utf8.size() + 0) {
      cp = ((c & 0x07u) << 18) | ((utf8[i + 1] & 0x3Fu) << 12) | ((utf8[i + 2] & 0x3Fu) << 6) | (utf8[i + 3] & 0x3Fu);
      len = 4;
    } else if (c >= 0xE0 && i + 2 < utf8.size()) {
      cp = ((c & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
      len = 3;
    } else if (c >= 0xC0 && i + 1 < utf8.size()) {
      cp = ((c & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
      len = 2;
    }
    i += len;
    // Code points above 0xFFFF need a surrogate pair. U+1F600 less 0x10000 is 0xF600; its upper
    // bits give D83D and its low ten bits DE00, so the output is "D83DDE00".
    if (cp >= 0x10000) {
      cp -= 0x10000;
      put16(0xD800 + (cp >> 10));
      put16(0xDC00 + (cp & 0x3FF));
    } else {
      put16(cp);
    }
  }
  return out;
}

// The reverse of ToCardText, with no error result: text that is not in groups of four hex digits
// comes back as it was given. Hex digits may be in either case here.
std::string FromCardText(const std::string& charset, const std::string& text) {
  if (charset != "UCS2" || text.size() % 4 != 0) return text;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<uint32_t> units;
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t u = 0;
    for (size_t k = 0; k < 4; ++k) {
      int d = hex(text[i + k]);
      // One bad digit abandons the whole conversion, so the caller never gets a half-decoded
      // string.
      if (d < 0) return text;
      u = (u << 4) | static_cast<uint32_t>(d);
    }
    units.push_back(u);
  }
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t cp = units[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size()) cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
    // The limits 0x80, 0x800 and 0x10000 choose one to four UTF-8 bytes. For example unit 20AC
    // takes the three-byte branch and gives E2 82 AC.
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace sim

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
std::string Num(int v) { return std::to_string(v); }

// The number outlives deactivation: a divert that was switched off can be switched on again
// without naming the number. Only an erase (mode 4 of +CCFC) or a new number replaces it.
struct Divert {
  bool active = false;
  std::string number;
  int type = 129;
};

// All the settings of one card, fetched through card.Service, so two cards do not share them. The
// initialisers are the values a card starts with. The type is local to this file; other code
// reaches the diverts, barrings and passwords through the functions at its end.
struct Settings {
  // Call divert: reason (0..5) -> class (1, 2, 4) -> divert.
  std::map<int, std::map<int, Divert>> divert;
  // Call barring facilities and their network password.
  std::map<std::string, std::map<int, bool>> barring;
  std::string barringPassword = "0000";
  // With CallServiceOptions::passwordPerFacility: each programme's own, starting as the
  // shared one.
  std::map<std::string, std::string> facilityPasswords;
  // The card's own phone lock ("PS"): 0 off, 1 automatic (locked at every SIM change),
  // 2 on; set with the modes 0, 1 and 10 and its code.
  int phoneLock = 0;
  std::string phoneCode = "0000";
  bool callWaiting = false;
  // Slot number to numeric operator code. Keys run from 1 to preferredSlots, and an unused slot
  // has no entry.
  std::map<int, std::string> preferred = {{1, "26201"}, {2, "23203"}};
  int preferredSlots = 32;
  struct Context {
    std::string type = "IP", apn = "internet", address = "0.0.0.0";
    int d = 0, h = 0;
  };
  // Keyed by context number, 1 to 10. The map's order makes the read form list them in ascending
  // number.
  std::map<int, Context> contexts = {{1, Context{}}};
  std::map<int, std::array<int, 5>> qosMin = {{1, {0, 0, 0, 0, 0}}};
  std::map<int, std::array<int, 5>> qosReq = {{1, {0, 0, 0, 0, 0}}};
  std::array<int, 3> bearer = {7, 0, 1};
  std::array<int, 6> rlp = {61, 61, 48, 6, 0, 3};
  std::array<int, 2> hscsdTransparent = {0, 0};
  std::array<int, 4> hscsdNonTransparent = {0, 0, 0, 0};
  int band = 2;
  int cbmMode = 0;
  // Kept as the text the host sent; nothing here parses the lists.
  std::string cbmIds = "", cbmCodings = "";
  std::array<int, 5> voiceMail = {1, 0, 0, 0, 0};
  std::string voiceMailNumber = "+491710000";
  std::string spn = "SimNet Mobile";
  int spnCondition = 1;
  struct OwnNumber {
    std::string number;
    int type;
  };
  std::map<int, OwnNumber> ownNumbers = {{1, {"+4917012345", 145}}};
  std::string iccid = "89490200001234567890";
  int gprsAttached = 1;
  // Empty until the first +COPN, which fills it.
  std::vector<std::pair<std::string, std::string>> operatorNames;
};

// Returns a reference, so a handler that assigns through it changes the card's own state.
Settings& S(Command& cmd) { return cmd.card.Service<Settings>(); }

// The password that guards a barring programme.
std::string& BarringSecret(sim::Card& card, const std::string& facility) {
  Settings& s = card.Service<Settings>();
  if (!card.Service<sim::CallServiceOptions>().passwordPerFacility) return s.barringPassword;
  auto it = s.facilityPasswords.find(facility);
  // The entry is copied from the shared password at first use, so a later change of the shared one
  // no longer reaches this facility. A std::map reference stays valid when other entries are
  // added, which lets +CPWD write the new password through the returned one.
  if (it == s.facilityPasswords.end()) it = s.facilityPasswords.emplace(facility, s.barringPassword).first;
  return it->second;
}
std::string Charset(Command& cmd) { return cmd.card.Service<sim::CharsetState>().name; }

const char* const kCharsets[] = {"GSM", "IRA", "8859-1", "8859-2", "8859-3", "8859-4",
                                 "8859-5", "8859-6", "PCCP437", "UCS2"};
// The one list behind both +CLCK and +CPWD. "SC" and "PS" are not in it because they have their
// own branches and their own secrets.
const char* const kBarring[] = {"AO", "OI", "OX", "AI", "IR", "AB", "AG", "AC"};

bool IsBarring(const std::string& fac) {
  for (const char* b : kBarring)
    if (fac == b) return true;
  return false;
}

// A setting answered by "?" with one line and set with "=" and the same values.
template <size_t N>
sim::CommandHandler IntSetting(const char* name, std::array<int, N> Settings::*field) {
  // The handler keeps a pointer to the member, not to the array itself, because the Settings
  // object is looked up anew for the card of each command. It also keeps only the name pointer, so
  // the name must outlive the handler; the string literals passed in below do.
  return [name, field](Command& cmd) {
    std::array<int, N>& v = S(cmd).*field;
    if (cmd.form == Form::kTest) return Result::Ok();
    if (cmd.form == Form::kRead) {
      std::string line = std::string(name) + ": ";
      for (size_t i = 0; i < N; ++i) line += (i ? "," : "") + Num(v[i]);
      cmd.Reply(line);
      return Result::Ok();
    }
    if (cmd.form != Form::kSet) return Result::Error();
    // Works on a copy, so a bad value further along leaves the setting as it was. Values not given
    // keep their old ones and surplus ones are ignored: with 7,0,1 stored, +CBST=71 gives 71,0,1.
    std::array<int, N> nv = v;
    const size_t given = cmd.Args().size();
    for (size_t i = 0; i < N && i < given; ++i)
      if (!cmd.IntArg(i, &nv[i])) return Result::Error();
    v = nv;
    return Result::Ok();
  };
}

// Like IntSetting, but for a map of profiles: the first argument picks the profile, and the next
// five are its values.
sim::CommandHandler QosSetting(const char* name, std::map<int, std::array<int, 5>> Settings::*field) {
  return [name, field](Command& cmd) {
    auto& profiles = S(cmd).*field;
    if (cmd.form == Form::kTest) return Result::Ok();
    if (cmd.form == Form::kRead) {
      for (auto& [cid, v] : profiles)
        cmd.Reply(std::string(name) + ": " + Num(cid) + "," + Num(v[0]) + "," + Num(v[1]) + "," + Num(v[2]) + "," +
                  Num(v[3]) + "," + Num(v[4]));
      return Result::Ok();
    }
    if (cmd.form != Form::kSet) return Result::Error();
    int cid = 0;
    if (!cmd.IntArg(0, &cid) || cid < 1 || cid > 10) return Result::Error();
    // Starts from zeros and not from the stored profile, so omitted values are reset: +CGQREQ=2,3
    // stores 3,0,0,0,0 for profile 2.
    std::array<int, 5> v = {};
    for (size_t i = 0; i < 5 && i + 1 < cmd.Args().size(); ++i)
      if (!cmd.IntArg(i + 1, &v[i])) return Result::Error();
    // Also creates the profile if that number had none.
    profiles[cid] = v;
    return Result::Ok();
  };
}

}  // namespace

// Registers the handlers of this service. They find the card through cmd, so the only things
// captured are the name and member pointer in the two handler factories.
SIM_SERVICE(settings) {
  card.AddCommand("+CSCS", [](Command& cmd) {
    // A reference to the same state that Charset() reads, so a new set applies from the next reply
    // that converts text, such as *MQSPN or +COPN.
    std::string& set = cmd.card.Service<sim::CharsetState>().name;
    switch (cmd.form) {
      case Form::kRead:
        cmd.Reply("+CSCS: " + Quoted(set));
        return Result::Ok();
      case Form::kTest:
        cmd.Reply("+CSCS: (\"GSM\",\"IRA\",\"8859-1\",\"PCCP437\",\"UCS2\")");
        return Result::Ok();
      case Form::kSet: {
        std::vector<std::string> a = cmd.Args();
        if (a.empty()) return Result::Error();
        // Names are compared exactly, case included, and an unknown one leaves the current set in
        // place.
        for (const char* name : kCharsets)
          if (a[0] == name) {
            set = a[0];
            return Result::Ok();
          }
        return Result::Cme(4);  // operation not supported
      }
      default:
        return Result::Error();
    }
  });

  card.AddCommand("+CCFC", [](Command& cmd) {
    if (cmd.form == Form::kTest) {
      cmd.Reply("+CCFC: (0-5)");
      return Result::Ok();
    }
    if (cmd.form != Form::kSet) return Result::Error();
    // Comes after the test form, which therefore answers even without a usable SIM.
    if (auto err = sim::SimNotReady(cmd.card.State())) return *err;
    int reason = 0, mode = 0;
    if (!cmd.IntArg(0, &reason) || !cmd.IntArg(1, &mode) || reason < 0 || reason > 5 || mode < 0 || mode > 4)
      return Result::Error();
    std::vector<std::string> a = cmd.Args();
    auto& byClass = S(cmd).divert[reason];
    // Options of the card that refuse queries and changes separately for each reason, so a divert
    // can be readable but not changeable, or the reverse.
    const auto& knobs = cmd.card.Service<sim::CallServiceOptions>();
    if (mode == 2) {
      if (knobs.forwardQueriesNotAllowed.count(reason)) return Result::Cme(3);
      // A query gives three lines, one for each class, even if nothing was ever set: an untouched
      // class answers "0,1", "0,2" or "0,4" with no number.
      for (int cls : {1, 2, 4}) {
        const Divert& d = byClass[cls];
        std::string line = "+CCFC: " + Num(d.active ? 1 : 0) + "," + Num(cls);
        if (!d.number.empty()) line += "," + Quoted(d.number) + "," + Num(d.type);
        cmd.Reply(line);
      }
      return Result::Ok();
    }
    if (knobs.forwardSetsNotAllowed.count(reason)) return Result::Cme(3);
    // The class argument is a sum of bits, and 7 (1 + 2 + 4) stands for all three when it is left
    // out. With 5, classes 1 and 4 are changed and class 2 keeps its divert.
    int cls = 7;
    if (a.size() > 4 && !cmd.IntArg(4, &cls)) return Result::Error();
    for (int c : {1, 2, 4}) {
      if (!(cls & c)) continue;
      Divert& d = byClass[c];
      // Modes 1 and 3 take the same path: a number in the command replaces the stored one, and
      // without one the stored number is used again. If there is neither, there is nowhere to
      // divert to and the command fails.
      if (mode == 3 || mode == 1) {
        if (a.size() > 2 && !a[2].empty()) d.number = a[2];
        if (a.size() > 3) cmd.IntArg(3, &d.type);
        if (d.number.empty()) return Result::Cme(3);
        d.active = true;
      } else {
        // Mode 0 ends here with the number kept; mode 4 forgets it too.
        d.active = false;
        if (mode == 4) d.number.clear();
      }
    }
    return Result::Ok();
  });

  card.AddCommand("+CLCK", [](Command& cmd) {
    if (cmd.form == Form::kTest) {
      cmd.Reply("+CLCK: (\"SC\",\"AO\",\"OI\",\"OX\",\"AI\",\"IR\",\"AB\",\"AG\",\"AC\",\"FD\")");
      return Result::Ok();
    }
    if (cmd.form != Form::kSet) return Result::Error();
    sim::CardState& st = cmd.card.State();
    std::vector<std::string> a = cmd.Args();
    int mode = 0;
    // Handled before the common checks for two reasons: this lock accepts mode 10, which the 0 to
    // 2 range test below would refuse, and it belongs to the phone, so it must work without a
    // ready SIM.
    if (!a.empty() && a[0] == "PS") {
      if (a.size() < 2 || !cmd.IntArg(1, &mode)) return Result::Error();
      if (mode == 2) {
        cmd.Reply("+CLCK: " + Num(S(cmd).phoneLock));
        return Result::Ok();
      }
      if (mode != 0 && mode != 1 && mode != 10) return Result::Error();
      if (a.size() < 3 || a[2] != S(cmd).phoneCode) return Result::Cme(16);
      // The mode sent and the value stored differ: 10 is stored as 2, so a query after
      // +CLCK="PS",10 answers 2.
      S(cmd).phoneLock = mode == 0 ? 0 : mode == 10 ? 2 : 1;
      return Result::Ok();
    }
    if (a.size() < 2 || !cmd.IntArg(1, &mode) || mode < 0 || mode > 2) return Result::Error();
    const std::string fac = a[0];
    if (fac == "SC") {
      // The query is answered ahead of SimNotReady, so a host can learn whether the PIN is enabled
      // while the SIM still waits for it. Only an absent SIM stops it.
      if (mode == 2) {
        if (!st.sim.inserted) return Result::Cme(10);
        cmd.Reply(std::string("+CLCK: ") + (st.sim.pinEnabled ? "1" : "0"));
        return Result::Ok();
      }
      if (auto err = sim::SimNotReady(st)) return *err;
      if (a.size() < 3 || a[2] != st.sim.pin) {
        // Shares its counter with +CPIN, and a missing password counts as a wrong one. When the
        // tries run out the verification is dropped, so an enabled PIN leads to the PUK state.
        if (--st.sim.pinRetries <= 0) st.sim.pinVerified = false;
        return Result::Cme(16);  // incorrect password
      }
      st.sim.pinRetries = 3;
      st.sim.pinEnabled = mode == 1;
      return Result::Ok();
    }
    if (!IsBarring(fac)) return Result::Cme(4);
    if (auto err = sim::SimNotReady(st)) return *err;
    // The lock flags of this facility by class; operator[] creates them as off, so a facility
    // never set reads as unlocked.
    auto& locks = S(cmd).barring[fac];
    if (mode == 2) {
      for (int cls : {1, 2, 4}) cmd.Reply("+CLCK: " + Num(locks[cls] ? 1 : 0) + "," + Num(cls));
      return Result::Ok();
    }
    // Placed after the query, so a facility whose changes are refused can still be read, and
    // before the password, so the refusal does not depend on it.
    if (cmd.card.Service<sim::CallServiceOptions>().barringSetsNotAllowed.count(fac)) return Result::Cme(3);
    if (a.size() < 3 || a[2] != BarringSecret(cmd.card, fac)) return Result::Cme(16);
    int cls = 7;
    if (a.size() > 3 && !cmd.IntArg(3, &cls)) return Result::Error();
    // The class sum works as in +CCFC: classes whose bit is not set keep their lock. Mode 2 has
    // already returned, so only on and off are left here.
    for (int c : {1, 2, 4})
      if (cls & c) locks[c] = mode == 1;
    return Result::Ok();
  });

  card.AddCommand("+CPWD", [](Command& cmd) {
    if (cmd.form == Form::kTest) {
      cmd.Reply("+CPWD: (\"SC\",8),(\"P2\",8),(\"AB\",4)");
      return Result::Ok();
    }
    if (cmd.form != Form::kSet) return Result::Error();
    sim::CardState& st = cmd.card.State();
    if (auto err = sim::SimNotReady(st)) return *err;
    std::vector<std::string> a = cmd.Args();
    if (a.size() < 3) return Result::Error();
    // Points at whichever store holds the old password, so one comparison and one assignment serve
    // all the facilities. It stays null for an unknown facility.
    std::string* secret = nullptr;
    if (a[0] == "PS") secret = &S(cmd).phoneCode;
    else if (a[0] == "SC") secret = &st.sim.pin;
    else if (a[0] == "P2") secret = &st.sim.pin2;
    else if (IsBarring(a[0])) secret = &BarringSecret(cmd.card, a[0]);
    if (!secret) return Result::Cme(4);
    if (a[1] != *secret) return Result::Cme(16);
    // A new password has 1 to 8 characters. This is tested only after the old one matched, so a
    // wrong old password answers 16 whatever the new one looks like.
    if (a[2].empty() || a[2].size() > 8) return Result::Cme(3);
    *secret = a[2];
    return Result::Ok();
  });

  card.AddCommand("+CCWA", [](Command& cmd) {
    if (cmd.form == Form::kRead) {
      cmd.Reply("+CCWA: 0");
      return Result::Ok();
    }
    if (cmd.form != Form::kSet) return Result::Ok();
    int mode = 0;
    std::vector<std::string> a = cmd.Args();
    // The mode is the second argument; the first is not read here. Mode 2 asks for the state, 1
    // turns call waiting on and any other number turns it off.
    if (a.size() > 1 && cmd.IntArg(1, &mode)) {
      if (mode == 2) {
        cmd.Reply(std::string("+CCWA: ") + (S(cmd).callWaiting ? "1" : "0") + ",1");
      } else {
        S(cmd).callWaiting = mode == 1;
      }
    }
    return Result::Ok();
  });

  card.AddCommand("*EPNR", [](Command& cmd) {
    if (cmd.form != Form::kSet) return Result::Error();
    if (auto err = sim::SimNotReady(cmd.card.State())) return *err;
    // The arguments are not used: the reply lists the whole table in slot order, and empty slots
    // give no line.
    for (auto& [index, oper] : S(cmd).preferred) cmd.Reply("*EPNR: " + Num(index) + "," + Quoted(oper));
    return Result::Ok();
  });
  card.AddCommand("*EPNW", [](Command& cmd) {
    if (auto err = sim::SimNotReady(cmd.card.State())) return *err;
    if (cmd.form == Form::kTest) {
      cmd.Reply("*EPNW: (1-" + Num(S(cmd).preferredSlots) + ")");
      return Result::Ok();
    }
    if (cmd.form != Form::kSet) return Result::Error();
    int index = 0;
    // The upper limit is the same preferredSlots that the test form reports, so both change
    // together.
    if (!cmd.IntArg(0, &index) || index < 1 || index > S(cmd).preferredSlots) return Result::Cme(21);
    std::vector<std::string> a = cmd.Args();
    // The operator is the third argument. If it is missing or empty the slot is cleared, so
    // *EPNW=2 removes entry 2.
    if (a.size() < 3 || a[2].empty())
      S(cmd).preferred.erase(index);
    else
      S(cmd).preferred[index] = a[2];
    return Result::Ok();
  });

  card.AddCommand("+CGDCONT", [](Command& cmd) {
    auto& contexts = S(cmd).contexts;
    if (cmd.form == Form::kTest) {
      cmd.Reply("+CGDCONT: (1-10),\"IP\",,,(0-1),(0-1)");
      return Result::Ok();
    }
    if (cmd.form == Form::kRead) {
      for (auto& [cid, c] : contexts)
        cmd.Reply("+CGDCONT: " + Num(cid) + "," + Quoted(c.type) + "," + Quoted(c.apn) + "," + Quoted(c.address) +
                  "," + Num(c.d) + "," + Num(c.h));
      return Result::Ok();
    }
    if (cmd.form != Form::kSet) return Result::Error();
    int cid = 0;
    if (!cmd.IntArg(0, &cid) || cid < 1 || cid > 10) return Result::Error();
    std::vector<std::string> a = cmd.Args();
    // A context number alone deletes the definition.
    if (a.size() == 1) {
      contexts.erase(cid);
      return Result::Ok();
    }
    Settings::Context c;
    c.type = a[1];
    if (a.size() > 2) c.apn = a[2];
    if (a.size() > 3) c.address = a[3];
    if (a.size() > 4) cmd.IntArg(4, &c.d);
    if (a.size() > 5) cmd.IntArg(5, &c.h);
    contexts[cid] = c;
    return Result::Ok();
  });
  card.AddCommand("+CGQMIN", QosSetting("+CGQMIN", &Settings::qosMin));
  card.AddCommand("+CGQREQ", QosSetting("+CGQREQ", &Settings::qosReq));
  card.AddCommand("+CBST", IntSetting<3>("+CBST", &Settings::bearer));
  card.AddCommand("+CRLP", IntSetting<6>("+CRLP", &Settings::rlp));
  card.AddCommand("+CHST", IntSetting<2>("+CHST", &Settings::hscsdTransparent));
  card.AddCommand("+CHSN", IntSetting<4>("+CHSN", &Settings::hscsdNonTransparent));
  card.AddCommand("+CHSC", [](Command& cmd) {
    if (cmd.form != Form::kExecute) return Result::Ok();
    cmd.Reply("+CHSC: 0,0,0,0");
    return Result::Ok();
  });
  card.AddCommand("*EBSE", [](Command& cmd) {
    if (cmd.form == Form::kRead) {
      cmd.Reply("*EBSE: " + Num(S(cmd).band));
      return Result::Ok();
    }
    if (cmd.form == Form::kTest) {
      cmd.Reply("*EBSE: (0-4)");
      return Result::Ok();
    }
    int band = 0;
    // IntArg must run before the range tests, since it is what fills band.
    if (cmd.form != Form::kSet || !cmd.IntArg(0, &band) || band < 0 || band > 4) return Result::Error();
    S(cmd).band = band;
    return Result::Ok();
  });
  card.AddCommand("+CSCB", [](Command& cmd) {
    Settings& s = S(cmd);
    if (cmd.form == Form::kRead) {
      cmd.Reply("+CSCB: " + Num(s.cbmMode) + "," + Quoted(s.cbmIds) + "," + Quoted(s.cbmCodings));
      return Result::Ok();
    }
    if (cmd.form != Form::kSet) return Result::Ok();
    int mode = 0;
    if (!cmd.IntArg(0, &mode) || mode < 0 || mode > 1) return Result::Error();
    std::vector<std::string> a = cmd.Args();
    s.cbmMode = mode;
    // Only mode 0 replaces the two lists, and a list left out is emptied. Mode 1 changes the mode
    // and keeps the lists as they were.
    if (mode == 0) {
      s.cbmIds = a.size() > 1 ? a[1] : "";
      s.cbmCodings = a.size() > 2 ? a[2] : "";
    }
    return Result::Ok();
  });
  card.AddCommand("*MVMIND", [](Command& cmd) {
    const auto& v = S(cmd).voiceMail;
    cmd.Reply("*MVMIND: " + Num(v[0]) + "," + Num(v[1]) + "," + Num(v[2]) + "," + Num(v[3]) + "," + Num(v[4]));
    return Result::Ok();
  });
  card.AddCommand("*MVMSC", [](Command& cmd) {
    int line = 1;
    // The line number is only echoed in the reply; the same voice-mail number is given for each
    // line.
    if (cmd.form == Form::kSet) cmd.IntArg(0, &line);
    cmd.Reply("*MVMSC: " + Num(line) + "," + Quoted(S(cmd).voiceMailNumber) + ",145");
    return Result::Ok();
  });
  card.AddCommand("*MQSPN", [](Command& cmd) {
    if (auto err = sim::SimNotReady(cmd.card.State())) return *err;
    // The name is converted at reply time to the set chosen with +CSCS. Under UCS2 its first
    // letter, S, goes out as 0053.
    cmd.Reply("*MQSPN: " + Quoted(sim::ToCardText(Charset(cmd), S(cmd).spn)) + "," + Num(S(cmd).spnCondition));
    return Result::Ok();
  });
  card.AddCommand("*ESNU", [](Command& cmd) {
    if (auto err = sim::SimNotReady(cmd.card.State())) return *err;
    auto& numbers = S(cmd).ownNumbers;
    switch (cmd.form) {
      case Form::kTest:
        cmd.Reply("*ESNU: (0,1,2,3)");
        return Result::Ok();
      case Form::kRead:
        for (auto& [index, n] : numbers) cmd.Reply("*ESNU: " + Num(index) + "," + Quoted(n.number) + "," + Num(n.type));
        return Result::Ok();
      case Form::kSet: {
        // 129 is the number type when the command names none.
        int index = 0, type = 129;
        if (!cmd.IntArg(0, &index) || index < 0 || index > 3) return Result::Cme(21);
        std::vector<std::string> a = cmd.Args();
        if (a.size() > 2) cmd.IntArg(2, &type);
        // A missing or empty number deletes the entry, so *ESNU=2 clears index 2; otherwise number
        // and type are replaced together.
        if (a.size() < 2 || a[1].empty())
          numbers.erase(index);
        else
          numbers[index] = {a[1], type};
        return Result::Ok();
      }
      default:
        return Result::Error();
    }
  });
  card.AddCommand("*MICID", [](Command& cmd) {
    // Tests only that a SIM is present, so its ICCID can be read before the PIN is entered.
    if (!cmd.card.State().sim.inserted) return Result::Cme(10);
    cmd.Reply("*MICID: " + Quoted(S(cmd).iccid));
    return Result::Ok();
  });
  card.AddCommand("+CGATT", [](Command& cmd) {
    if (cmd.form == Form::kRead) {
      cmd.Reply("+CGATT: " + Num(S(cmd).gprsAttached));
      return Result::Ok();
    }
    if (cmd.form == Form::kTest) {
      cmd.Reply("+CGATT: (0,1)");
      return Result::Ok();
    }
    int v = 0;
    if (cmd.form != Form::kSet || !cmd.IntArg(0, &v) || v < 0 || v > 1) return Result::Error();
    // Only the flag that the read form reports is changed here; the registration state is left
    // alone.
    S(cmd).gprsAttached = v;
    return Result::Ok();
  });
  card.AddCommand("+COPN", [](Command& cmd) {
    if (cmd.form == Form::kTest) return Result::Ok();
    if (cmd.form != Form::kExecute) return Result::Error();
    Settings& s = S(cmd);
    // Built once and then kept, so later calls send the same list.
    if (s.operatorNames.empty()) {
      // The card's built-in list: the home network first, then numbered neighbours.
      s.operatorNames.push_back({"26201", "SimNet"});
      // Adds 47 neighbours, from 26202 "Operator 2" to 26248 "Operator 48", which makes 48 entries
      // with the home network.
      for (int i = 2; i <= 48; ++i)
        s.operatorNames.push_back({std::to_string(26200 + i), "Operator " + std::to_string(i)});
    }
    const std::string set = Charset(cmd);
    // Only the name is converted to the current character set; the numeric code goes out as plain
    // digits.
    for (auto& [numeric, name] : s.operatorNames)
      cmd.Reply("+COPN: " + Quoted(numeric) + "," + Quoted(sim::ToCardText(set, name)));
    return Result::Ok();
  });
}

namespace sim {

// Takes the card's lock itself, unlike the command handlers above. serviceClass must be a single
// bit (1, 2 or 4) and not a sum: 3 would address an entry of its own that +CCFC never lists. A
// divert never set reads as inactive with an empty number.
ForwardState GetForward(Card& card, int reason, int serviceClass) {
  auto lock = card.Lock();
  const Divert& d = card.Service<Settings>().divert[reason][serviceClass];
  return {d.active, d.number, d.type};
}

// Replaces the whole divert and passes none of the checks of +CCFC: no SIM state, no refused
// reasons and no demand for a number.
void SetForward(Card& card, int reason, int serviceClass, const ForwardState& state) {
  auto lock = card.Lock();
  card.Service<Settings>().divert[reason][serviceClass] = {state.active, state.number, state.type};
}

// Takes one class bit, as GetForward does. An unknown facility or class reads as not barred.
bool IsBarred(Card& card, const std::string& facility, int serviceClass) {
  auto lock = card.Lock();
  return card.Service<Settings>().barring[facility][serviceClass];
}

// Sets the lock directly, without the password and the refusal options that +CLCK applies.
void SetBarred(Card& card, const std::string& facility, int serviceClass, bool barred) {
  auto lock = card.Lock();
  card.Service<Settings>().barring[facility][serviceClass] = barred;
}

// An empty facility means the shared password. Otherwise BarringSecret decides, and may create the
// facility's own entry on the way. The result is a copy, so it stays valid after the lock is
// released.
std::string BarringPassword(Card& card, const std::string& facility) {
  auto lock = card.Lock();
  return facility.empty() ? card.Service<Settings>().barringPassword : BarringSecret(card, facility);
}

// Changes the shared password only. With separate passwords, facilities that already have their
// own entry keep it, and the others start from the new one.
void SetBarringPassword(Card& card, const std::string& password) {
  auto lock = card.Lock();
  card.Service<Settings>().barringPassword = password;
}

}  // namespace sim
