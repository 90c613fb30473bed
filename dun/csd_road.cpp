// The CSD road: the set-up is the card's bearer and HSCSD channel commands; the dial
// through remote access is not built in yet and refuses, tracing why, sending nothing.
#include "dun/csd_road.h"

#include "common/debug_trace.h"
#include "dun/dun_result.h"
#include "dun/hscsd.h"
#include "platform/trace.h"

int DunSetupCsd(const char* name, const DunConnectionProfile* profile, int32_t* cmdId) {
  return DunSetupHscsd(name, profile, cmdId);
}

int DunConnectCsd(const char* name, const DunConnectionProfile*, const DunCredentials*) {
  DebugTrace("DunConnect: no CSD dial for %s", platform::TraceEscape(name ? name : "").c_str());
  return DUN_ERR_FAILED;
}
