// "+CREG" and "+CGREG": registration changes.
#include "dal/dal_evt_payloads.h"
#include "dal/unsol_handlers.h"

namespace dal_unsol {

// "<status>[,<lac>[,<cell id>]]": the status is the number at the start; the location area
// code and the cell id are cut at "," or "." and stay empty when absent.
void RegStatus(DalRspEvtRecord* evt, const char* text) {
  auto* p = DalPayload<DalRegStatusEvent>(evt);
  p->status = LeadingInt(text);
  Tokens tokens(text);
  std::string token;
  if (!tokens.Next(&token)) return;
  if (!tokens.Next(&token, ",.")) return;
  CopyText(p->lac, sizeof p->lac, DalTextChars(200), token);
  if (!tokens.Next(&token, ",.")) return;
  CopyText(p->cellId, sizeof p->cellId, DalTextChars(200), token);
}

}  // namespace dal_unsol
