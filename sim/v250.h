// How the card frames what it sends, by the V.250 settings (ATV, ATQ) of CardState::modem.
#pragma once

#include <string>
#include <string_view>

#include "sim/card.h"

namespace sim {

// Information text: CR LF text CR LF (ATV1), or text CR LF (ATV0).
std::string InformationFrame(const ModemSettings& m, std::string_view text);
// A result code ("OK", "ERROR", "+CME ERROR: 10", "RING" ...): CR LF code CR LF (ATV1); under
// ATV0 the code and CR, the basic codes as their numbers (0 OK, 1 CONNECT, 2 RING, 3 NO
// CARRIER, 4 ERROR, 6 NO DIALTONE, 7 BUSY, 8 NO ANSWER); nothing under ATQ1.
std::string ResultFrame(const ModemSettings& m, std::string_view code);
// An unsolicited code: a basic result code as ResultFrame, any other one (+CREG, +CMTI ...)
// as information text, which ATQ1 does not suppress.
std::string UnsolicitedFrame(const ModemSettings& m, std::string_view code);

}  // namespace sim
