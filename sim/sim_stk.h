// The SIM toolkit of the simulated card: its set-up menu ("*MTMENU?"), menu selections
// ("*MTMENU=") and terminal responses ("*MTRES="), and the proactive commands it sends as
// unsolicited codes with their continuation lines.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/card.h"

namespace sim {

struct StkMenu {
  std::string title;  // empty: the SIM has no toolkit menu ("*MTMENU?" answers ERROR)
  int coding = 0;     // 0: GSM 7-bit codes, one byte a character; else UCS-2 in hexadecimal
  std::vector<std::pair<int, std::string>> items;  // id, text (UTF-8)
};

// The toolkit's state; read and change it with card.Lock() held.
struct StkState {
  StkMenu setupMenu{"SIM Services", 0, {{1, "News"}, {2, "Weather"}, {3, "Sport"}}};
  std::vector<int> selections;         // every "*MTMENU=" item, in order
  std::vector<std::string> responses;  // every "*MTRES=" argument text, in order
};
StkState& Stk(Card& card);

// A text as the toolkit writes it: coding 0 as GSM codes of ASCII text (others become "?"),
// any other coding as UTF-16 big-endian in upper-case hexadecimal.
std::string StkText(int coding, std::string_view utf8);

// The proactive commands, code line and continuation lines, CR LF between them. Texts are
// UTF-8 and written by the coding.
std::string StkDisplayTextCode(int first, int second, int coding, std::string_view text);
std::string StkGetInkeyCode(int inputKind, int coding, std::string_view prompt);
std::string StkGetInputCode(int inputKind, int coding, int echo, int minLength, int maxLength,
                            std::string_view prompt, std::string_view defaultText);
std::string StkPlayToneCode(std::string_view text, int coding, int tone, int duration);
// "*MTITEM" (select item) or "*MTSMENU" (set-up menu); `announced` < 0 announces the items given.
std::string StkMenuCode(bool setupMenu, const StkMenu& menu, int announced = -1);
std::string StkSendSmsCode(std::string_view text, int coding, int third);
std::string StkSetupCallCode(int first, std::string_view text, int coding, std::string_view number, int fifth);
// "*MTSS" (supplementary service) or "*MTUSSD".
std::string StkSendStringCode(bool ussd, std::string_view text, int coding, std::string_view data);
std::string StkRefreshCode();     // "*MTRSH: 1"
std::string StkMenuResetCode();   // "*MSTKEV: 1"

// Sends a code built above at once (every open control interface, or the one named).
void SendStk(Card& card, std::string_view code, std::string_view interfaceName = {});

}  // namespace sim
