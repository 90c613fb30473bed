// Test controls of remote access: a scripted dial error, hang-ups that do not take, a call
// that lingers after its hang-up, a missing statistics function, and a reset that ends
// every call.
#pragma once

#include "platform/clock.h"
#include "platform/ras/ras.h"

namespace platform::rastest {

// The next dial reports `error` at state `atState` (before doing that step) and stops.
void ScriptDialError(DWORD error, RASCONNSTATE atState = RASCS_ConnectDevice);
// The next `times` hang-ups answer 0 and change nothing.
void ScriptHangUpsIgnored(int times);
// Every hang-up leaves its call listed, its handle valid, for this long on platform::Clock
// after the line is dropped (0: gone at once).
void ScriptLinger(Milliseconds linger);
// Makes LookUpRasGetConnectionStatistics answer null, as on a system without the function.
void SetStatisticsMissing(bool missing);
// Makes RasGetCountryInfoA fail with `error` (0: answers again).
void SetCountryInfoError(DWORD error);
// Ends every call at once (DTR dropped, channel closed), waits for the calls' threads and
// clears every script.
void Reset();
// The calls whose handles are still valid.
int Calls();

}  // namespace platform::rastest
