// The CSD road is not built in yet: its set-up and its dial refuse, tracing why, and
// send nothing.
#include "dun/csd_road.h"

#include "common/debug_trace.h"
#include "dun/dun_result.h"
#include "platform/trace.h"

int DunSetupCsd(const char* name, const DunConnectionProfile*, int32_t*) {
  DebugTrace("DunSetup: no CSD set-up for %s", platform::TraceEscape(name ? name : "").c_str());
  return DUN_ERR_FAILED;
}

int DunConnectCsd(const char* name, const DunConnectionProfile*, const DunCredentials*) {
  DebugTrace("DunConnect: no CSD dial for %s", platform::TraceEscape(name ? name : "").c_str());
  return DUN_ERR_FAILED;
}
