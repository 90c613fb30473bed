// The card's own events: "*MVMIND" (voice mail waiting).
#include "dal/dal_evt_payloads.h"
#include "dal/unsol_handlers.h"

namespace dal_unsol {

// Five numbers, in the order of the line.
void VoiceMail(DalRspEvtRecord* evt, const char* text) {
  auto* p = DalPayload<DalVoiceMailEvent>(evt);
  Tokens tokens(text);
  for (int32_t& v : p->values)
    if (!tokens.NextInt(&v)) return;
}

}  // namespace dal_unsol
