// The monitor's start and stop go through a replaceable pair of functions. Until the
// monitor thread is built in, the default starts nothing and reports it running, so the
// layer comes up on the card's modem alone.
#include "dun/adapter_monitor.h"

#include <atomic>

namespace {

int DefaultStart() { return 1; }
bool DefaultStop() { return true; }

std::atomic<int (*)()> g_start{nullptr};
std::atomic<bool (*)()> g_stop{nullptr};

}  // namespace

int DunMonitorStart() {
  auto* start = g_start.load();
  return (start ? start : DefaultStart)();
}

bool DunMonitorStop() {
  auto* stop = g_stop.load();
  return (stop ? stop : DefaultStop)();
}

void DunSetMonitorFunctions(DunMonitorFunctions functions) {
  g_start = functions.start;
  g_stop = functions.stop;
}
