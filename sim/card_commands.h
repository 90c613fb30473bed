// The simulated card's command words, as rv40sim reads them on its standard input and as a
// program that runs the card in-process takes them from its user: faults, registration,
// signal, a message from the network, pull and plug, suspend and resume. One command a line.
#pragma once

#include <string>
#include <string_view>

#include "sim/card.h"

namespace sim {

// The help text of the commands below but pull and plug (whose effect the program that
// serves the card describes).
extern const char kCardCommandHelp[];

// Runs one command line on `card`. What it prints goes to `reply` (lines ending in "\n";
// empty when the command has nothing to say). False for an unknown word or a command whose
// arguments do not read (the usage is then in `reply`). An empty line does nothing.
//
// "pull" and "plug" only take the card out and put it back; a program that serves the
// card's interfaces elsewhere (rv40sim's ptys) does its own part around them.
bool RunCardCommand(Card& card, std::string_view line, std::string* reply);

}  // namespace sim
