// The SIM toolkit menu record: its header line and its item lines (shared by the
// DAL_CMD_GET_STK_SETUP_MENU answer and the menu events).
#include <cstring>
#include <string>

#include "dal/dal_codec.h"
#include "dal/dal_parsers.h"
#include "dal/parse_basic.h"
#include "dal/parse_tokens.h"

namespace {

// Decodes into a temporary of four bytes for each input byte plus a terminator (41 for 10), then
// lets CopyField fit the result into the fixed field.
template <size_t N>
void DecodeStkField(char (&dst)[N], const std::string& text, int32_t coding) {
  std::string utf8(text.size() * 4 + 1, '\0');
  dalDecodeStkText(text.c_str(), coding, utf8.data(), utf8.size());
  dalparse::CopyField(dst, utf8.c_str());
}

}  // namespace

// Must run before the item lines: it restarts their numbering and sets the coding they are decoded
// with. A header that breaks off early keeps the previous itemCount.
void dalParseMenuHeader(DalMenuRecord* menu, const char* text) {
  if (!menu || !text) return;
  menu->itemsReceived = 0;
  dalparse::Tokens t(text);
  std::string title;
  if (!t.Next(&title)) return;
  int32_t coding = 0;
  const bool haveCoding = t.NextInt(&coding);
  menu->coding = coding;
  DecodeStkField(menu->title, title, coding);
  if (!haveCoding) return;
  int32_t count = 0;
  if (!t.NextInt(&count)) return;
  if (count < 0) count = 0;
  // Bounds the announced count by the array, so itemCount can serve as a limit for item.
  if (count > kDalMenuItemMax) count = kDalMenuItemMax;
  menu->itemCount = count;
}

// Returns 1 for a line with a nonzero id and 0 otherwise. A line such as 3:"News" gives id 3 and
// the text News.
int dalParseMenuItemLine(DalMenuRecord* menu, const char* text) {
  if (!menu || !text) return 0;
  const int32_t id = dalparse::ToInt(text);
  if (id == 0) return 0;
  // The quote is looked for after the colon, or from the start when there is none. Without a
  // closing quote the text runs to the end of the line.
  const char* p = std::strchr(text, ':');
  if (!p) p = text;
  std::string itemText;
  if (const char* open = std::strchr(p, '"')) {
    const char* close = std::strchr(open + 1, '"');
    itemText = close ? std::string(open + 1, close) : std::string(open + 1);
  }
  if (menu->itemsReceived < 0) menu->itemsReceived = 0;
  // A full menu drops the item but still returns 1, since the line was an item line.
  if (menu->itemsReceived >= kDalMenuItemMax) return 1;
  DalMenuItem& item = menu->item[menu->itemsReceived++];
  item = DalMenuItem{};
  item.id = id;
  DecodeStkField(item.text, itemText, menu->coding);
  return 1;
}

// The kind and id are checked before the payload is taken as a menu, because other records hold
// other types there.
void dalParseMenuItem(DalRspEvtRecord* rsp, const char* text) {
  if (!rsp || rsp->kind != DAL_KIND_RESPONSE || rsp->id != DAL_RSP_STK_SETUP_MENU) return;
  dalParseMenuItemLine(DalPayload<DalMenuRecord>(rsp), text);
}

namespace dalparse {

void ParseMenuHeaderRsp(DalRspEvtRecord* rsp, const char* text) {
  dalParseMenuHeader(DalPayload<DalMenuRecord>(rsp), text);
}

}  // namespace dalparse
