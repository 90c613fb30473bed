// The dial-up layer's start and stop as the modem link calls them: DunInit with the
// application's registry key, the matched modem's friendly name, the configured adapter
// text, the status callback and the installation key that holds the store's scrambling
// key; DunShutdown; DunFreeDefaultLists. The calls go through this
// table so that the link's tests can stand in for the layer; the program's table is the
// dial-up layer's own functions.
#pragma once

#include <cstdint>

#include "dun/dun_status.h"
#include "platform/registry.h"

// The dial-up layer's status callback (DunStatusCallback) may run on any of its threads, so
// it only posts.

struct DunLinkCalls {
  int (*init)(platform::HKEY appKey, const char* modemName, const char* nicName, DunStatusCallback callback,
              const char* installationKey);
  int (*shutdown)();
  void (*freeDefaultLists)();
};

// The table in use. Graphical thread only.
const DunLinkCalls& DunCalls();
// Replaces the table (null restores the program's own); returns the one it replaces.
DunLinkCalls SetDunCalls(const DunLinkCalls* calls);
