// The dial-up layer's start and stop of the network-adapter monitor, the thread that
// polls the driver's GPRS state while the layer is up and reports its changes as
// DunStatus codes.
#pragma once

// Starts the monitor: 1 when it runs, 0 when it does not (the card's adapter is missing,
// or the thread cannot be made). Called by DunInit once the card's modem is known.
int DunMonitorStart();

// Stops a running monitor and waits, with a bound, for its thread to end: true once it
// has ended (or none ran), false when it did not end in time (it then touches nothing of
// the layer state once it sees the stop). Called by DunShutdown before it clears the
// layer state.
bool DunMonitorStop();

// The functions the two calls above run (tests install their own; null: the default).
struct DunMonitorFunctions {
  int (*start)() = nullptr;
  bool (*stop)() = nullptr;
};
void DunSetMonitorFunctions(DunMonitorFunctions functions);
