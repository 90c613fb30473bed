// The card's phone book: memory selection and the SIM's entries (read, find, write).
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "sim/card.h"
#include "sim/sim_charset.h"

using sim::Command;
using sim::Form;
using sim::Result;

namespace {

// Serves the phone book commands from one PhoneBook per card. +CPBS chooses the memory that +CPBR,
// +CPBF and +CPBW then work on, so the selection carries over from one command to the next. Each
// command first asks whether the SIM is ready. Names are stored as UTF-8 and converted with the
// character set in force when the command runs, so a change of set alters the replies but not the
// entries.
struct Entry {
  std::string number;
  int type = 129;
  std::string name;  // UTF-8
};

// Slots run from 1 to total, and a slot without a map key is free. The key order gives +CPBR its
// ascending replies.
struct Memory {
  int total = 0;
  std::map<int, Entry> entries;
};

// The selected name must be a key of memories, because the commands index the map with it and a
// missing key would create an empty memory. +CPBS checks this before it changes the selection.
struct PhoneBook {
  std::string selected = "SM";
  std::map<std::string, Memory> memories;
  PhoneBook() {
    memories["SM"].total = 250;
    memories["SM"].entries = {{1, {"+491701234567", 145, "Anna"}}, {2, {"0301234567", 129, "Smith, J"}},
                              {5, {"+4930999", 145, "Büro"}}};
    memories["FD"].total = 10;
    memories["EN"].total = 5;
    memories["EN"].entries = {{1, {"112", 129, "Emergency"}}};
  }
};

constexpr size_t kNumberMax = 20;
constexpr size_t kNameMax = 18;

PhoneBook& Book(Command& cmd) { return cmd.card.Service<PhoneBook>(); }
std::string Charset(Command& cmd) { return cmd.card.Service<sim::CharsetState>().name; }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): "Büro" has 5
// bytes but counts 4.
size_t Utf8Chars(const std::string& s) {
  size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Entry 1 reads +CPBR: 1,"+491701234567",145,"Anna" in the GSM set; in UCS2 the name becomes
// 0041006E006E0061.
void ReplyEntry(Command& cmd, const char* prefix, int index, const Entry& e) {
  cmd.Reply(std::string(prefix) + ": " + std::to_string(index) + ",\"" + e.number + "\"," + std::to_string(e.type) +
            ",\"" + sim::ToCardText(Charset(cmd), e.name) + "\"");
}

}  // namespace

SIM_SERVICE(phonebook) {
  card.AddCommand("+CPBS", [](Command& cmd) {
    if (auto err = sim::SimNotReady(cmd.card.State())) return *err;
    PhoneBook& pb = Book(cmd);
    switch (cmd.form) {
      case Form::kRead: {
        const Memory& m = pb.memories[pb.selected];
        // Used slots, then capacity: at the start "SM",3,250.
        cmd.Reply("+CPBS: \"" + pb.selected + "\"," + std::to_string(m.entries.size()) + "," +
                  std::to_string(m.total));
        return Result::Ok();
      }
      case Form::kTest:
        cmd.Reply("+CPBS: (\"FD\",\"SM\",\"EN\")");
        return Result::Ok();
      case Form::kSet: {
        std::vector<std::string> a = cmd.Args();
        if (a.empty() || !pb.memories.count(a[0])) return Result::Cme(3);
        pb.selected = a[0];
        return Result::Ok();
      }
      default:
        return Result::Error();
    }
  });

  card.AddCommand("+CPBR", [](Command& cmd) {
    if (auto err = sim::SimNotReady(cmd.card.State())) return *err;
    PhoneBook& pb = Book(cmd);
    Memory& m = pb.memories[pb.selected];
    if (cmd.form == Form::kTest) {
      cmd.Reply("+CPBR: (1-" + std::to_string(m.total) + ")," + std::to_string(kNumberMax) + "," +
                std::to_string(kNameMax));
      return Result::Ok();
    }
    if (cmd.form != Form::kSet) return Result::Error();
    int first = 0, last = 0;
    if (!cmd.IntArg(0, &first)) return Result::Error();
    // A single index reads a range of one slot.
    if (!cmd.IntArg(1, &last)) last = first;
    if (first < 1 || last > m.total || first > last) return Result::Cme(21);  // invalid index
    bool any = false;
    for (auto it = m.entries.lower_bound(first); it != m.entries.end() && it->first <= last; ++it) {
      ReplyEntry(cmd, "+CPBR", it->first, it->second);
      any = true;
    }
    // Only a single empty slot is an error; a wider range with no entries answers OK with no
    // lines. At the start, 3 gives error 22 and 3,4 gives OK.
    if (!any && first == last) return Result::Cme(22);  // not found
    return Result::Ok();
  });

  card.AddCommand("+CPBF", [](Command& cmd) {
    if (auto err = sim::SimNotReady(cmd.card.State())) return *err;
    if (cmd.form == Form::kTest) {
      cmd.Reply("+CPBF: " + std::to_string(kNumberMax) + "," + std::to_string(kNameMax));
      return Result::Ok();
    }
    if (cmd.form != Form::kSet) return Result::Error();
    std::vector<std::string> a = cmd.Args();
    const std::string wanted = Lower(sim::FromCardText(Charset(cmd), a.empty() ? "" : a[0]));
    PhoneBook& pb = Book(cmd);
    bool any = false;
    for (auto& [index, e] : pb.memories[pb.selected].entries) {
      // Matches the start of the name without regard to ASCII case: "an" finds "Anna". An empty
      // search text matches each entry, and a name shorter than the text does not match.
      if (Lower(e.name).compare(0, wanted.size(), wanted) != 0) continue;
      ReplyEntry(cmd, "+CPBF", index, e);
      any = true;
    }
    return any ? Result::Ok() : Result::Cme(22);
  });

  card.AddCommand("+CPBW", [](Command& cmd) {
    if (auto err = sim::SimNotReady(cmd.card.State())) return *err;
    PhoneBook& pb = Book(cmd);
    Memory& m = pb.memories[pb.selected];
    if (cmd.form == Form::kTest) {
      cmd.Reply("+CPBW: (1-" + std::to_string(m.total) + ")," + std::to_string(kNumberMax) + ",(129,145)," +
                std::to_string(kNameMax));
      return Result::Ok();
    }
    if (cmd.form != Form::kSet) return Result::Error();
    // Placed after the test form, so +CPBW=? still answers while EN is selected.
    if (pb.selected == "EN") return Result::Cme(3);  // not allowed
    std::vector<std::string> a = cmd.Args();
    int index = 0;
    // With no index the lowest gap is used: the starting SM holds 1, 2 and 5, so the new entry
    // goes to 3.
    if (a.empty() || a[0].empty()) {
      // The first free entry.
      for (index = 1; index <= m.total && m.entries.count(index); ++index) {
      }
      if (index > m.total) return Result::Cme(20);  // memory full
    } else if (!cmd.IntArg(0, &index) || index < 1 || index > m.total) {
      return Result::Cme(21);
    }
    // An index alone deletes the entry, and answers OK even if the slot was free.
    if (a.size() < 2) {
      m.entries.erase(index);
      return Result::Ok();
    }
    Entry e;
    e.number = a[1];
    // A missing or empty type keeps the default of 129.
    if (a.size() > 2 && !a[2].empty() && !cmd.IntArg(2, &e.type)) return Result::Error();
    e.name = a.size() > 3 ? sim::FromCardText(Charset(cmd), a[3]) : "";
    if (e.number.empty() && e.name.empty()) {  // an empty entry empties the slot
      m.entries.erase(index);
      return Result::Ok();
    }
    if (e.number.size() > kNumberMax) return Result::Cme(26);  // dial string too long
    // The limit is 18 characters, but a name whose text begins with 80, 81 or 82 is exempt from
    // it.
    if (Utf8Chars(e.name) > kNameMax && e.name.rfind("80", 0) != 0 && e.name.rfind("81", 0) != 0 &&
        e.name.rfind("82", 0) != 0)
      return Result::Cme(24);  // text string too long
    // Replaces whatever the slot held. The checks come first, so a refused write leaves the old
    // entry as it was.
    m.entries[index] = e;
    return Result::Ok();
  });
}
