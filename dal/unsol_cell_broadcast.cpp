// "+CBM" and its page line: one cell-broadcast page.
#include <string>

#include "common/debug_trace.h"
#include "dal/dal_codec.h"
#include "dal/dal_unsol.h"
#include "dal/unsol_handlers.h"

namespace dal_unsol {

// "<length>": the page length, kept in its 8-bit field (a value outside 0..255 is held at
// the nearest end rather than wrapped, so that 300 does not pass for 44).
void CellBroadcast(DalRspEvtRecord* evt, const char* text) {
  auto* page = DalPayload<DalCellBroadcastPage>(evt);
  int32_t length = LeadingInt(text);
  page->pageLength = static_cast<uint8_t>(length < 0 ? 0 : length > 255 ? 255 : length);
}

// The page in hexadecimal. The decoder reads only the octets present, whatever the header
// announced; a page too short for its 6-octet header, or not hexadecimal, drops the event.
int ContinueCellBroadcast(DalRspEvtRecord* held, const char* line) {
  auto* page = DalPayload<DalCellBroadcastPage>(held);
  std::string hex = WithoutQuotes(line);
  while (!hex.empty() && (hex.back() == ' ' || hex.back() == '\t')) hex.pop_back();
  uint8_t length = page->pageLength;
  DalCellBroadcastPage decoded{};
  if (dalDecodeCellBroadcast(hex.c_str(), length, &decoded) != DAL_OK) {
    DebugTrace("dalUnsolicited: dropping +CBM, the line after it is no page");
    return kDalHeldMalformed;
  }
  decoded.pageLength = length;
  *page = decoded;
  return kDalHeldComplete;
}

}  // namespace dal_unsol
