// The card's side of a circuit-switched data call on its data channel.
//
// "ATD<number>" on the data channel starts a call: after the connect delay (on
// platform::Clock) the card answers "CONNECT <rate>" and raises DCD, or answers the scripted
// failure ("NO CARRIER", "BUSY", "NO DIALTONE", ...). While the call is up the channel's
// bytes are data: the card counts them both ways (the serial statistics control answers
// them) instead of reading commands. The call ends when the host drops DTR (the serial
// control that clears it), closes the channel, or on a scripted carrier loss, which sends
// "NO CARRIER". "ATD...;" (a voice call) and ATD on another interface answer "ERROR".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "sim/card.h"

namespace sim {

// IOCTL_SERIAL_GET_STATS on the data channel: six 32-bit counters (received by the host,
// transmitted by the host, framing, serial overrun, buffer overrun and parity errors).
inline constexpr uint32_t kIoctlSerialGetStats = 0x1B008C;
inline constexpr uint32_t kSerialStatsSize = 24;

struct DataCallCounters {
  uint64_t toHost = 0;    // data bytes the card sent during the call
  uint64_t fromHost = 0;  // data bytes the card received during the call
};

// The time from ATD to its answer (default 3 s) and the rate shown after CONNECT.
void SetDataCallDelay(Card& card, platform::Milliseconds delay);
void SetDataCallRate(Card& card, int bitsPerSecond);
// The next dial answers `result` (for example "BUSY") after the delay instead of CONNECT.
void ScriptDataCallFailure(Card& card, std::string result);
// Scripted carrier loss: an up call ends with "NO CARRIER".
void DropCarrier(Card& card);
// Card-to-host data while the call is up (counted); false when no call is up.
bool SendCallData(Card& card, std::string_view bytes);

bool DataCallUp(Card& card);
bool DataCallDialing(Card& card);
std::string DataCallNumber(Card& card);  // the number of the last dial
int DataCallDials(Card& card);           // ATD commands accepted
DataCallCounters DataCallBytes(Card& card);

}  // namespace sim
