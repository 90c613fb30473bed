// Placeholder bodies of the unsolicited-code handlers, replaced file by file.
#include "dal/dal_unsol.h"

DalEvtHandler dalEvtHandlerFor(int32_t) { return nullptr; }

int dalEvtIsHeld(int32_t evtId) {
  return evtId == 3 || evtId == 6 || evtId == 18 || evtId == 19 || evtId == 20 || evtId == 23 ||
         evtId == 28;
}

int dalContinueHeldEvent(DalRspEvtRecord*, const char*) { return kDalHeldComplete; }
