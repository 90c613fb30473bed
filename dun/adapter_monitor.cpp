// The monitor's start and stop go through a replaceable pair of functions; the default is
// the network-adapter monitor thread.
#include "dun/adapter_monitor.h"

#include <atomic>

#include "dun/ndis_monitor.h"

namespace {

int DefaultStart() { return DunNDISInit(); }
bool DefaultStop() {
  DunNDISShutdown();  // sets the kill event; the thread ends within its wait
  return true;
}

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
