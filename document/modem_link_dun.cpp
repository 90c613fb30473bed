#include "document/modem_link_dun.h"

#include "common/debug_trace.h"
#include "dun/dun_result.h"

namespace {

// Until the dial-up layer's start is linked in, it stays off: every dial-up call of the
// link then finds the layer not initialised, which the link already handles (the status
// refresh retries the start).
int InitNotLinked(platform::HKEY, const char*, const char*, DunStatusCallback) {
  DebugTrace("InitDun: dial-up layer start not linked in\n");
  return DUN_ERR_NO_MODEM;
}
int ShutdownNotLinked() { return DUN_OK; }
void FreeListsNotLinked() {}

constexpr DunLinkCalls kProgramCalls{InitNotLinked, ShutdownNotLinked, FreeListsNotLinked};

DunLinkCalls& InUse() {
  static DunLinkCalls calls = kProgramCalls;
  return calls;
}

}  // namespace

const DunLinkCalls& DunCalls() { return InUse(); }

DunLinkCalls SetDunCalls(const DunLinkCalls* calls) {
  DunLinkCalls old = InUse();
  InUse() = calls ? *calls : kProgramCalls;
  return old;
}
