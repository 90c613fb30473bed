// The hang-up of the current call, on a thread of its own (one at a time): through the
// card driver while the driver reports a GPRS connection, else through remote access,
// polling the call's handle until it is gone and hanging up again every 3 s while the call
// is still listed. DunDisconnect (dialup.h) starts it.
#pragma once

#include <cstdint>

#include "platform/ras/ras.h"

// The thread's function: `handle` is the call's handle when the hang-up was asked (null:
// the connection check looks for one). Reports DUN_STATUS_DISCONNECTED at its end. 0; 7
// when the DAL refused the driver's disconnect. A stop of the layer ends it at its next
// look, with nothing more reported or touched.
int DunHangupThread(platform::HRASCONN handle);

// The layer's stop: no hang-up starts any more, a running one is told to end and waited
// for, bounded by `boundMs` on platform::Clock. True once no hang-up thread is left (the
// thread joined); false when it did not end in time (it then touches nothing of the layer
// state once it sees the stop, and the next start or the state's end joins it).
bool DunStopHangup(int64_t boundMs);

// The layer's start: hang-ups may run again.
void DunAllowHangup();
