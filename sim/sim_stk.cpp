// The simulated card's SIM toolkit: "*MTMENU?", "*MTMENU=", "*MTRES=" and the proactive
// commands it sends.
#include "sim/sim_stk.h"

#include <cstdint>
#include <string>

namespace sim {
namespace {

// Builds the text of the card's proactive commands and answers the two commands by which a host
// replies to them. Each builder writes a header and, for some commands, continuation lines after
// CR LF; Quoted and StkText encode the texts by the coding, and SendStk hands the finished code to
// the card. The handlers at the end share one StkState per card: *MTMENU reads its menu and
// appends selections, *MTRES appends responses.
const char kHex[] = "0123456789ABCDEF";

// Writes the low 16 bits of u as four digits, highest first, so 0x4E gives "004E".
void PutUnit(std::string* out, uint32_t u) {
  for (int shift = 12; shift >= 0; shift -= 4) out->push_back(kHex[(u >> shift) & 15]);
}

// UTF-8 to UTF-16 big-endian hexadecimal; a malformed byte becomes U+FFFD.
std::string Ucs2Hex(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // Stays U+FFFD for a byte that fits no lead pattern, such as a stray continuation byte; n = 1
    // then moves on by that byte alone.
    uint32_t cp = 0xFFFD;
    size_t n = 1;
    if (c < 0x80) cp = c;
    else if ((c & 0xE0) == 0xC0) { n = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { n = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { n = 4; cp = c & 0x07; }
    if (n > 1) {
      // A sequence cut off by the end of the text uses up only its lead byte. The bytes after it
      // are then decoded one by one, so a final E2 82 gives "FFFDFFFD".
      if (i + n > s.size()) { cp = 0xFFFD; n = 1; }
      else for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    i += n;
    // Code points above U+FFFF need a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D
    // give D83D and lower ten bits 0x200 give DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      PutUnit(&out, 0xD800 + (cp >> 10));
      PutUnit(&out, 0xDC00 + (cp & 0x3FF));
    } else {
      PutUnit(&out, cp);
    }
  }
  return out;
}

// StkText emits neither a quote nor a line break in either coding, so a text cannot end its own
// quotes or split a line.
std::string Quoted(int coding, std::string_view text) { return "\"" + StkText(coding, text) + "\""; }

}  // namespace

StkState& Stk(Card& card) { return card.Service<StkState>(); }

std::string StkText(int coding, std::string_view utf8) {
  if (coding != 0) return Ucs2Hex(utf8);
  std::string out;
  for (char c : utf8) {
    unsigned char u = c;
    bool same = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                std::string_view(" !#%&'()*+,-./:;<=>?").find(c) != std::string_view::npos;
    out.push_back(same ? c : '?');
  }
  return out;
}

std::string StkDisplayTextCode(int first, int second, int coding, std::string_view text) {
  return "*MTDISP: " + std::to_string(first) + "," + std::to_string(second) + "," + std::to_string(coding) +
         "\r\n" + Quoted(coding, text);
}

std::string StkGetInkeyCode(int inputKind, int coding, std::string_view prompt) {
  return "*MTKEY: " + std::to_string(inputKind) + "," + std::to_string(coding) + "\r\n" + Quoted(coding, prompt);
}

std::string StkGetInputCode(int inputKind, int coding, int echo, int minLength, int maxLength,
                            std::string_view prompt, std::string_view defaultText) {
  // The default text has a line of its own even when empty, which is then written as "".
  return "*MTGIN: " + std::to_string(inputKind) + "," + std::to_string(coding) + "," + std::to_string(echo) +
         "," + std::to_string(minLength) + "," + std::to_string(maxLength) + "\r\n" + Quoted(coding, prompt) +
         "\r\n" + Quoted(coding, defaultText);
}

std::string StkPlayToneCode(std::string_view text, int coding, int tone, int duration) {
  return "*MTTONE: " + Quoted(coding, text) + "," + std::to_string(coding) + "," + std::to_string(tone) + "," +
         std::to_string(duration);
}

namespace {
std::string MenuLines(const char* code, const StkMenu& menu, int announced) {
  // A count given by the caller goes into the header unchanged, even 0, while all the items are
  // still listed; header and lines can therefore disagree on purpose of the caller.
  int count = announced < 0 ? static_cast<int>(menu.items.size()) : announced;
  std::string out = std::string(code) + Quoted(menu.coding, menu.title) + "," + std::to_string(menu.coding) +
                    "," + std::to_string(count);
  for (const auto& [id, text] : menu.items) out += "\r\n" + std::to_string(id) + ":" + Quoted(menu.coding, text);
  return out;
}
}  // namespace

std::string StkMenuCode(bool setupMenu, const StkMenu& menu, int announced) {
  return MenuLines(setupMenu ? "*MTSMENU: " : "*MTITEM: ", menu, announced);
}

std::string StkSendSmsCode(std::string_view text, int coding, int third) {
  // Empty text is sent as one quoted blank, whatever the coding; it bypasses StkText and so is
  // never hexadecimal.
  std::string t = text.empty() ? "\" \"" : Quoted(coding, text);
  return "*MTSMS: " + t + "," + std::to_string(coding) + "," + std::to_string(third);
}

std::string StkSetupCallCode(int first, std::string_view text, int coding, std::string_view number, int fifth) {
  return "*MTCALL: " + std::to_string(first) + "," + Quoted(coding, text) + "," + std::to_string(coding) + ",\"" +
         std::string(number) + "\"," + std::to_string(fifth);
}

std::string StkSendStringCode(bool ussd, std::string_view text, int coding, std::string_view data) {
  // The coding applies to the text only; data is copied as given.
  return std::string(ussd ? "*MTUSSD: " : "*MTSS: ") + Quoted(coding, text) + "," + std::to_string(coding) +
         ",\"" + std::string(data) + "\"";
}

std::string StkRefreshCode() { return "*MTRSH: 1"; }
std::string StkMenuResetCode() { return "*MSTKEV: 1"; }

void SendStk(Card& card, std::string_view code, std::string_view interfaceName) {
  card.SendUnsolicited(code, interfaceName);
}

}  // namespace sim

SIM_SERVICE(stk) {
  // "*MTMENU?": the set-up menu, header and one line per item. "*MTMENU=<item>": a selection.
  card.AddCommand("*MTMENU", [](sim::Command& cmd) {
    sim::StkState& stk = sim::Stk(cmd.card);
    if (cmd.form == sim::Form::kRead) {
      if (stk.setupMenu.title.empty()) return sim::Result::Error();
      std::string lines = sim::StkMenuCode(true, stk.setupMenu);
      // Splits the code at CR LF and replies line by line. The default menu gives four replies:
      // *MTSMENU: "SIM Services",0,3 and then 1:"News", 2:"Weather" and 3:"Sport". The last line
      // has no CR LF after it, so find returns npos and the loop ends there.
      size_t start = 0;
      while (start <= lines.size()) {
        size_t end = lines.find("\r\n", start);
        cmd.Reply(std::string_view(lines).substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
      }
      return sim::Result::Ok();
    }
    if (cmd.form == sim::Form::kSet) {
      int item = 0;
      if (!cmd.IntArg(0, &item)) return sim::Result::Error();
      // Recorded as received, without comparing it with the menu's item ids.
      stk.selections.push_back(item);
      return sim::Result::Ok();
    }
    return sim::Result::Error();
  });
  // "*MTRES=<command>,<result>[,...]": a terminal response.
  card.AddCommand("*MTRES", [](sim::Command& cmd) {
    if (cmd.form != sim::Form::kSet || cmd.Args().size() < 2) return sim::Result::Error();
    // Keeps the raw argument text, so results beyond the two required arguments are preserved too.
    sim::Stk(cmd.card).responses.push_back(cmd.args);
    return sim::Result::Ok();
  });
}
