// The card's SMS services in PDU mode: message format, storages, list, read, write,
// delete and send, the service-centre number and the new-message indications.
// Stored messages are PDUs built here by hand (hexadecimal, as the card keeps them).
// Text mode is not offered: +CMGF=? lists only 0 and +CMGF=1 is refused (+CMS ERROR: 303).
#include <chrono>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/card.h"
#include "sim/sim_unsolicited.h"

using sim::Command;
using sim::Form;
using sim::Result;

namespace {

// SMS-DELIVER from 27838890001 (type 0xC8), 7-bit "hellohello", 99-03-29 15:16:59.
constexpr const char* kDeliverHello =
    "07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37";
// SMS-DELIVER from +4917012345, UCS-2 "Grüße €", 24-01-27 18:59:00 +1 h.
constexpr const char* kDeliverUcs2 =
    "0791947101670000" "04" "0A919471103254" "00" "08" "42107281950040" "0E"
    "0047007200FC00DF0065002020AC";
// SMS-SUBMIT to +4917012345, 7-bit "hello", stored unsent (no service-centre number).
constexpr const char* kSubmitHello = "00" "11" "00" "0A919471103254" "00" "00" "AA" "05" "E8329BFD06";
// SMS-STATUS-REPORT (no service-centre part): reference 0x2A, recipient +4915223344,
// delivered (TP-Status 0).
constexpr const char* kStatusReport = "062A0A9194512233449930925161958099309251619580" "00";

// The status numbers are also the filter values of +CMGL, so changing one means changing the
// other.
struct Message {
  int status = 0;  // 0 received unread, 1 received read, 2 stored unsent, 3 stored sent
  std::string pdu;  // hexadecimal
  bool withSca = true;  // the PDU begins with its service-centre part
};

// total is the capacity. Keys start at 1, and the code that adds messages takes the lowest free
// one and refuses any above total.
struct Storage {
  int total = 0;
  std::map<int, Message> messages;
};

struct SmsState {
  int format = 0;  // +CMGF
  std::map<std::string, Storage> storages;
  // The chosen storages by position: for reading and deleting, for writing, and for receiving.
  std::string mem[3] = {"SM", "SM", "SM"};
  std::string sca = "+491710760000";
  int scaType = 145;
  // The second value decides whether ReceiveMessage announces a new message; 0 keeps it quiet.
  int cnmi[5] = {2, 1, 0, 2, 0};
  int nextReference = 1;
  // The network's loop: a message sent to this number (the card's own, international
  // digits) comes back as a received message half a second later.
  std::string loopNumber = "4917012345";
  // Fills the storages a card starts with. The status report has withSca false because its PDU
  // starts directly with the TPDU. "ME" gets no room, and +CPMS does not accept it.
  SmsState() {
    storages["SM"].total = 20;
    storages["SM"].messages = {{1, {0, kDeliverHello, true}},
                               {2, {2, kSubmitHello, true}},
                               {3, {1, kDeliverUcs2, true}}};
    storages["SR"].total = 10;
    storages["SR"].messages = {{1, {0, kStatusReport, false}}};
    storages["ME"].total = 0;
  }
};

// In the network registration status, 1 is the home network and 5 is roaming.
bool Registered(int creg) { return creg == 1 || creg == 5; }

SmsState& Sms(Command& cmd) { return cmd.card.Service<SmsState>(); }

// The SIM's readiness as the message service reports it.
std::optional<Result> NotReady(Command& cmd) {
  // Reuses the common SIM check and only translates its code, so both command families agree on
  // when the SIM is usable.
  auto err = sim::SimNotReady(cmd.card.State());
  if (!err) return std::nullopt;
  switch (err->code) {
    case 10: return Result::Cms(310);  // SIM not inserted
    case 11: return Result::Cms(311);  // SIM PIN required
    case 12: return Result::Cms(316);  // SIM PUK required
    case 14: return Result::Cms(314);  // SIM busy
    default: return Result::Cms(313);  // SIM failure
  }
}

bool IsHex(const std::string& s) {
  if (s.empty() || s.size() % 2) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Needs two hex digits at that position, as std::stoi throws on anything else. Code that takes a
// PDU from outside must call IsHex first, which also rules out an empty string.
int HexByte(const std::string& s, size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16); }

// The TPDU length in octets (without the service-centre part).
int TpduLength(const Message& m) {
  const int octets = static_cast<int>(m.pdu.size() / 2);
  if (!m.withSca) return octets;
  // The first octet holds the length of the service-centre part and does not count itself, hence
  // the extra 1. The stored "hello" has 19 octets and starts with 00, so its TPDU length is 19 - 1
  // - 0 = 18.
  return octets - 1 - HexByte(m.pdu, 0);
}

// A PDU from the host: its TPDU must have the announced length.
bool PduMatches(const std::string& pdu, int length) {
  if (!IsHex(pdu)) return false;
  const int sca = HexByte(pdu, 0);
  // The same sum as in TpduLength, as the length announced by the host leaves out the
  // service-centre part. A service-centre length larger than the PDU gives a negative result,
  // which no positive length can match.
  return static_cast<int>(pdu.size() / 2) - 1 - sca == length && length > 0;
}

// The storages +CPMS accepts for reading and deleting, writing and sending, and receiving.
const std::vector<std::string> kStorageChoices[3] = {{"SM", "SR"}, {"SM"}, {"SM"}};

// position indexes the three lists above, so it must be below 3; +CPMS limits its argument count
// before calling.
bool StorageAllowed(size_t position, const std::string& name) {
  for (const std::string& choice : kStorageChoices[position])
    if (choice == name) return true;
  return false;
}

// Builds the test reply from the same lists that StorageAllowed checks: ("SM","SR"),("SM"),("SM").
std::string StorageChoicesText() {
  std::string text;
  for (const auto& choices : kStorageChoices) {
    std::string list;
    for (const std::string& c : choices) list += (list.empty() ? "\"" : ",\"") + c + "\"";
    text += (text.empty() ? "(" : ",(") + list + ")";
  }
  return text;
}

// 27.005's delete flags: 1 every read message, 2 also the sent ones, 3 also the unsent ones,
// 4 every message.
bool DeletedByFlag(int flag, int status) {
  // Unread messages (status 0) survive flags 1 to 3. Flag 0 would fall into the default and match
  // everything, so the caller must handle it before.
  switch (flag) {
    case 1: return status == 1;
    case 2: return status == 1 || status == 3;
    case 3: return status != 0;
    default: return true;
  }
}

std::string StorageCounts(SmsState& s, const std::string& name) {
  // Gives used and total, for example "3,20" for the initial "SM".
  const Storage& st = s.storages[name];
  return std::to_string(st.messages.size()) + "," + std::to_string(st.total);
}

}  // namespace

// Stores an incoming message and returns its index, or -1 if it was malformed or found no room. It
// takes the card's lock itself; the timer set by +CMGS comes through here too.
int sim::ReceiveMessage(Card& card, std::string_view pduHex, std::string_view interfaceName) {
  auto lock = card.Lock();
  const std::string pdu(pduHex);
  // The service-centre part must fit into the PDU, or TpduLength would later report a negative
  // length for the stored message.
  if (!IsHex(pdu) || static_cast<size_t>(HexByte(pdu, 0)) + 1 > pdu.size() / 2) return -1;
  SmsState& s = card.Service<SmsState>();
  const std::string storage = s.mem[2];
  Storage& store = s.storages[storage];
  // Finds the lowest free index, so gaps are reused: with 1 and 3 taken, the next message becomes
  // 2.
  int index = 1;
  while (store.messages.count(index)) ++index;
  // A full storage drops the message and sends the full indication instead of the new-message one.
  if (index > store.total) {
    SendSimFull(card, interfaceName);
    return -1;
  }
  store.messages[index] = Message{0, pdu, true};
  // The message is already stored at this point, so a host that reacts to the indication finds it
  // under the index it was told.
  if (s.cnmi[1] != 0) SendNewMessage(card, storage, index, interfaceName);
  return index;
}

SIM_SERVICE(sms) {
  card.AddCommand("+CMGF", [](Command& cmd) {
    SmsState& s = Sms(cmd);
    if (cmd.form == Form::kRead) {
      cmd.Reply("+CMGF: " + std::to_string(s.format));
      return Result::Ok();
    }
    if (cmd.form == Form::kTest) {
      cmd.Reply("+CMGF: (0)");
      return Result::Ok();
    }
    int f = 0;
    // +CMGF= with nothing after it is accepted and means 0.
    if (cmd.form != Form::kSet || (!cmd.args.empty() && !cmd.IntArg(0, &f))) return Result::Error();
    if (f == 1) return Result::Cms(303);  // operation not supported: text mode
    if (f != 0) return Result::Error();
    s.format = f;
    return Result::Ok();
  });

  card.AddCommand("+CPMS", [](Command& cmd) {
    if (auto err = NotReady(cmd)) return *err;
    SmsState& s = Sms(cmd);
    if (cmd.form == Form::kRead) {
      cmd.Reply("+CPMS: \"" + s.mem[0] + "\"," + StorageCounts(s, s.mem[0]) + ",\"" + s.mem[1] + "\"," +
                StorageCounts(s, s.mem[1]) + ",\"" + s.mem[2] + "\"," + StorageCounts(s, s.mem[2]));
      return Result::Ok();
    }
    if (cmd.form == Form::kTest) {
      cmd.Reply("+CPMS: " + StorageChoicesText());
      return Result::Ok();
    }
    if (cmd.form != Form::kSet) return Result::Error();
    std::vector<std::string> a = cmd.Args();
    if (a.empty() || a.size() > 3) return Result::Error();
    // All names are checked before the first is assigned, so one refused name leaves all three
    // choices unchanged. Positions not given keep their storage.
    for (size_t i = 0; i < a.size(); ++i)
      if (!StorageAllowed(i, a[i])) return Result::Cms(302);  // operation not allowed
    for (size_t i = 0; i < a.size(); ++i) s.mem[i] = a[i];
    cmd.Reply("+CPMS: " + StorageCounts(s, s.mem[0]) + "," + StorageCounts(s, s.mem[1]) + "," +
              StorageCounts(s, s.mem[2]));
    return Result::Ok();
  });

  card.AddCommand("+CMGL", [](Command& cmd) {
    if (auto err = NotReady(cmd)) return *err;
    SmsState& s = Sms(cmd);
    if (cmd.form == Form::kTest) {
      cmd.Reply("+CMGL: (0-4)");
      return Result::Ok();
    }
    if (cmd.form == Form::kRead || s.format != 0) return Result::Cms(304);
    int stat = 0;  // without an argument: the received unread messages
    if (cmd.form == Form::kSet && !cmd.args.empty() && !cmd.IntArg(0, &stat)) return Result::Cms(304);
    if (stat < 0 || stat > 4) return Result::Cms(304);
    for (auto& [index, m] : s.storages[s.mem[0]].messages) {
      // 4 lists every message; any other value must equal the status.
      if (stat != 4 && m.status != stat) continue;
      cmd.Reply("+CMGL: " + std::to_string(index) + "," + std::to_string(m.status) + ",," +
                std::to_string(TpduLength(m)));
      cmd.Reply(m.pdu);
      // Changed only after the reply lines, so the listing still shows the message as unread. A
      // second +CMGL=0 no longer returns it.
      if (m.status == 0) m.status = 1;
    }
    return Result::Ok();
  });

  card.AddCommand("+CMGR", [](Command& cmd) {
    if (auto err = NotReady(cmd)) return *err;
    SmsState& s = Sms(cmd);
    if (cmd.form == Form::kTest) return Result::Ok();
    if (s.format != 0) return Result::Cms(304);
    int index = 0;
    if (cmd.form != Form::kSet || !cmd.IntArg(0, &index)) return Result::Cms(304);
    auto& messages = s.storages[s.mem[0]].messages;
    auto it = messages.find(index);
    if (it == messages.end()) return Result::Cms(321);  // invalid memory index
    Message& m = it->second;
    cmd.Reply("+CMGR: " + std::to_string(m.status) + ",," + std::to_string(TpduLength(m)));
    cmd.Reply(m.pdu);
    // As in +CMGL, the first reading reports 0 and marks the message read for the next one.
    if (m.status == 0) m.status = 1;
    return Result::Ok();
  });

  card.AddCommand("+CMGD", [](Command& cmd) {
    if (auto err = NotReady(cmd)) return *err;
    SmsState& s = Sms(cmd);
    // Deletes from the storage chosen for reading, so +CPMS decides whether messages or status
    // reports go.
    auto& messages = s.storages[s.mem[0]].messages;
    if (cmd.form == Form::kTest) {
      std::string used;
      for (const auto& [index, m] : messages) used += (used.empty() ? "" : ",") + std::to_string(index);
      cmd.Reply("+CMGD: (" + used + "),(0-4)");
      return Result::Ok();
    }
    int index = 0, flag = 0;
    if (cmd.form != Form::kSet || !cmd.IntArg(0, &index)) return Result::Cms(304);
    if (cmd.Args().size() > 1 && (!cmd.IntArg(1, &flag) || flag < 0 || flag > 4)) return Result::Cms(304);
    if (flag > 0) {  // the index is ignored
      // erase returns the iterator after the removed entry, so the loop never steps on from one
      // that is gone.
      for (auto it = messages.begin(); it != messages.end();)
        it = DeletedByFlag(flag, it->second.status) ? messages.erase(it) : std::next(it);
      return Result::Ok();
    }
    if (!messages.erase(index)) return Result::Cms(321);
    return Result::Ok();
  });

  card.AddCommand("+CMGW", [](Command& cmd) {
    if (auto err = NotReady(cmd)) return *err;
    SmsState& s = Sms(cmd);
    if (cmd.form == Form::kTest) return Result::Ok();
    int length = 0;
    if (s.format != 0 || cmd.form != Form::kSet || !cmd.IntArg(0, &length)) return Result::Cms(304);
    // The rest runs when the PDU arrives. It keeps only the announced length, by value, and
    // fetches the state again from the command it is given.
    return cmd.ReadText([length](Command& c, const std::string& pdu) {
      SmsState& st = Sms(c);
      if (!PduMatches(pdu, length)) return Result::Cms(304);
      Storage& store = st.storages[st.mem[1]];
      int index = 1;
      while (store.messages.count(index)) ++index;
      if (index > store.total) return Result::Cms(322);  // memory full
      // Stored in the writing storage with status 2, unsent; the index search is the one used for
      // received messages.
      store.messages[index] = Message{2, pdu, true};
      c.Reply("+CMGW: " + std::to_string(index));
      return Result::Ok();
    });
  });

  card.AddCommand("+CMGS", [](Command& cmd) {
    if (auto err = NotReady(cmd)) return *err;
    SmsState& s = Sms(cmd);
    if (cmd.form == Form::kTest) return Result::Ok();
    int length = 0;
    if (s.format != 0 || cmd.form != Form::kSet || !cmd.IntArg(0, &length)) return Result::Cms(304);
    // Tested before the PDU is read, so a host without network learns it at once.
    if (!Registered(cmd.card.State().network.creg)) return Result::Cms(331);  // no network service
    return cmd.ReadText([length](Command& c, const std::string& pdu) {
      SmsState& st = Sms(c);
      if (!PduMatches(pdu, length)) return Result::Cms(304);
      c.Reply("+CMGS: " + std::to_string(st.nextReference));
      // The message reference is a single octet: after 255 comes 0.
      st.nextReference = (st.nextReference + 1) & 0xFF;
      std::string recipient;
      std::string delivered = sim::LoopedDeliverPdu(pdu, st.loopNumber, &recipient);
      // Only a message addressed to the card's own number comes back; for any other the reference
      // is the whole result, and no copy of it is stored.
      if (!delivered.empty() && recipient == st.loopNumber) {
        // The delivered PDU is copied into the timer's function, because the local string is gone
        // when it runs. ReceiveMessage then puts it into the receiving storage and may announce
        // it, just as for a message from outside.
        c.card.At(platform::GetClock().SteadyNow() + std::chrono::milliseconds(500),
                  [delivered](sim::Card& card) { sim::ReceiveMessage(card, delivered); });
      }
      return Result::Ok();
    });
  });

  card.AddCommand("+CSCA", [](Command& cmd) {
    if (auto err = NotReady(cmd)) return *err;
    SmsState& s = Sms(cmd);
    if (cmd.form == Form::kRead) {
      cmd.Reply("+CSCA: \"" + s.sca + "\"," + std::to_string(s.scaType));
      return Result::Ok();
    }
    if (cmd.form != Form::kSet) return Result::Ok();
    std::vector<std::string> a = cmd.Args();
    if (a.empty() || a[0].empty()) return Result::Cms(304);
    s.sca = a[0];
    // A leading plus means an international number, type 145; otherwise 129. A type given as
    // second argument takes precedence.
    s.scaType = a[0][0] == '+' ? 145 : 129;
    if (a.size() > 1 && !cmd.IntArg(1, &s.scaType)) return Result::Cms(304);
    return Result::Ok();
  });

  card.AddCommand("+CNMI", [](Command& cmd) {
    SmsState& s = Sms(cmd);
    if (cmd.form == Form::kRead) {
      cmd.Reply("+CNMI: " + std::to_string(s.cnmi[0]) + "," + std::to_string(s.cnmi[1]) + "," +
                std::to_string(s.cnmi[2]) + "," + std::to_string(s.cnmi[3]) + "," + std::to_string(s.cnmi[4]));
      return Result::Ok();
    }
    if (cmd.form == Form::kTest) {
      cmd.Reply("+CNMI: (0-2),(0-3),(0,2),(0-2),(0,1)");
      return Result::Ok();
    }
    if (cmd.form != Form::kSet) return Result::Error();
    // Collects the new values in a copy, so a bad argument changes nothing. Those not given keep
    // their setting: +CNMI=2,0 changes the first two and so silences the new-message indication.
    int v[5] = {s.cnmi[0], s.cnmi[1], s.cnmi[2], s.cnmi[3], s.cnmi[4]};
    const size_t n = cmd.Args().size();
    for (size_t i = 0; i < n && i < 5; ++i)
      if (!cmd.IntArg(i, &v[i])) return Result::Cms(304);
    for (int i = 0; i < 5; ++i) s.cnmi[i] = v[i];
    return Result::Ok();
  });
}
