// The network's call services as the card serves them through +CCFC (call forwarding) and
// +CLCK / +CPWD (call barring): the state a test sets up and reads back, and the knobs that
// make the network refuse a forwarding reason or a barring programme. A query answers one
// line per service class (voice 1, data 2, fax 4): "+CCFC: <status>,<class>[,<number>,<type>]"
// and "+CLCK: <status>,<class>". The barring programmes share one password unless a knob
// gives each its own.
#pragma once

#include <set>
#include <string>

namespace sim {

class Card;

// Knobs (a card service: card.Service<CallServiceOptions>(), with the card's lock held).
struct CallServiceOptions {
  std::set<int> forwardQueriesNotAllowed;     // the query of these reasons answers +CME ERROR: 3
  std::set<int> forwardSetsNotAllowed;        // sets of these reasons answer +CME ERROR: 3
  std::set<std::string> barringSetsNotAllowed;  // sets of these facilities ("AO"...) answer +CME ERROR: 3
  bool passwordPerFacility = false;  // each barring programme has a password of its own
};

struct ForwardState {
  bool active = false;
  std::string number;
  int type = 129;
};

// The forwarding of `reason` (0 to 5) for one service class.
ForwardState GetForward(Card& card, int reason, int serviceClass);
void SetForward(Card& card, int reason, int serviceClass, const ForwardState& state);
// The barring of a facility ("AO", "OI", "OX", "AI", "IR") for one service class.
bool IsBarred(Card& card, const std::string& facility, int serviceClass);
void SetBarred(Card& card, const std::string& facility, int serviceClass, bool barred);
// The password that every barring programme shares (set before the first command when
// each has its own); with `facility`, the password that guards that programme.
std::string BarringPassword(Card& card, const std::string& facility = std::string());
void SetBarringPassword(Card& card, const std::string& password);

}  // namespace sim
