// The network-adapter monitor: a thread that runs while the dial-up layer is up. Every
// 500 ms (on platform::Clock) it reads the card driver's GPRS state and request count, turns
// each change into a status for the layer's status callback, and while the connection is up
// makes sure the adapter carries the driver's IP address (renewing its DHCP lease until it
// does) and fixes the route metrics where the system needs it.
//
// The driver's state, sub-code, request count and the connect time go to the layer state;
// the monitor's own memory (the state it last acted on, the request count then, whether the
// metric work is done, the driver address still waiting for confirmation) lives with the
// thread and starts afresh with each start.
#pragma once

#include <cstdint>
#include <memory>

#include "dun/dialup.h"
#include "dun/layer_state.h"
#include "platform/sync.h"

inline constexpr int64_t kDunNDISPollMs = 500;
inline constexpr const char* kDunMonitorKillEvent = "dunMonitorKill";

struct DunNDISMonitorState {
  int32_t lastState = RV40_GPRS_UNKNOWN;
  uint32_t lastRequestCount = 0;
  bool metricDone = true;
  bool addressPending = false;
  uint32_t pendingAddress = 0;  // the driver's IP address, first octet in the lowest byte
};

// The thread's first step: reads the driver's state once; a connection already up reports
// DUN_STATUS_CONNECTED, else the adapter's lease is released.
void DunNDISMonitorBegin(DunNDISMonitorState* monitor);

// One poll: the driver's state and sub-code, its request count, the report of a change
// (only while a status callback is set: a change seen without one is not remembered), and
// while the driver reports a connection the metric work and the address check.
void DunNDISMonitorPoll(DunNDISMonitorState* monitor);

// The thread: the first step, then a poll after every 500 ms wait until `kill` is set.
// Returns 0.
int DunNDISMonitor(std::shared_ptr<platform::Event> kill);

// Starts the monitor (the layer's start calls it once the NIC name is known): the driver
// state becomes 8 and its sub-code 0; 1 when the thread runs, 0 when the adapter is missing
// or the event or thread cannot be made. A monitor still running is stopped first.
int DunNDISInit();

// Stops the monitor (the layer's stop calls it): sets the kill event and waits for the
// thread's end. Nothing when none runs. Never call it from the status callback.
void DunNDISShutdown();

// DunSetFixMetric (dialup.h) stores the fix-metric flag the monitor reads.
