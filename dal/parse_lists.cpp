// Parsers of the list answers (one entry per line) and the multi-field settings answers.
#include <cstring>
#include <string_view>

#include "dal/dal_arg_blocks.h"
#include "dal/dal_parsers.h"
#include "dal/parse_basic.h"
#include "dal/parse_tokens.h"

namespace dalparse {

namespace {

// The entry at the list's count, counted; null when the list is full.
template <class Payload, int Max>
auto* NextEntry(Payload* p) {
  using Entry = std::remove_reference_t<decltype(p->entry[0])>;
  if (p->count < 0 || p->count >= Max) return static_cast<Entry*>(nullptr);
  Entry* e = &p->entry[p->count++];
  *e = Entry{};
  return e;
}

}  // namespace

void ParseMsisdnData(DalRspEvtRecord* rsp, const char* text) {
  auto* e = NextEntry<DalMsisdnPayload, kDalMsisdnMax>(DalPayload<DalMsisdnPayload>(rsp));
  if (!e) return;
  Tokens t(text);
  if (!t.NextInt(&e->index)) return;
  if (!t.NextField(e->number)) return;
  t.NextInt(&e->type);
}

void ParseCallFwd(DalRspEvtRecord* rsp, const char* text) {
  auto* e = NextEntry<DalCallFwdPayload, kDalCallFwdMax>(DalPayload<DalCallFwdPayload>(rsp));
  if (!e) return;
  Tokens t(text);
  if (!t.NextInt(&e->status)) return;
  if (!t.NextInt(&e->serviceClass)) return;
  if (!t.NextField(e->number)) return;
  t.NextInt(&e->type);
}

void ParseLockStatus(DalRspEvtRecord* rsp, const char* text) {
  auto* e = NextEntry<DalLockPayload, kDalLockMax>(DalPayload<DalLockPayload>(rsp));
  if (!e) return;
  Tokens t(text);
  if (!t.NextInt(&e->status)) return;
  t.NextInt(&e->serviceClass);
}

void ParseSmscNumber(DalRspEvtRecord* rsp, const char* text) {
  auto* p = DalPayload<DalSmscPayload>(rsp);
  Tokens t(text);
  if (!t.NextField(p->number)) return;
  t.NextInt(&p->type);
}

namespace {

// The operator groups of a "+COPS=?" answer line, in order: the inner text of each top-level
// "(...)" (parentheses and commas inside double quotes are text). The standard answer holds
// every operator on one line and ends the list with an empty element (",,") before the
// supported modes and formats, which are no operators; a card may also send one group a line.
template <class Fn>
void ForEachOperatorGroup(std::string_view text, Fn&& fn) {
  bool quoted = false;
  bool elementEmpty = true;  // nothing since the last top-level comma
  size_t open = std::string_view::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (open == std::string_view::npos) {
      if (c == '(') {
        open = i;
        elementEmpty = false;
      } else if (c == ',') {
        if (elementEmpty && i > 0) return;  // ",,": the modes and formats follow
        elementEmpty = true;
      } else if (c != ' ') {
        elementEmpty = false;
      }
    } else if (c == ')') {
      fn(text.substr(open + 1, i - open - 1));
      open = std::string_view::npos;
    }
  }
  if (open != std::string_view::npos) fn(text.substr(open + 1));  // a group cut off by the line end
}

}  // namespace

void ParseNetOp(DalRspEvtRecord* rsp, const char* text) {
  auto* list = DalPayload<DalNetOpPayload>(rsp);
  ForEachOperatorGroup(text, [list](std::string_view group) {
    // A range such as "(0-4)" is no operator: an operator has its names after its status.
    if (group.find(',') == std::string_view::npos) return;
    auto* e = NextEntry<DalNetOpPayload, kDalNetOpMax>(list);
    if (!e) return;
    Tokens t(group);
    if (!t.NextInt(&e->status)) return;
    if (!t.NextCardField(e->longName)) return;
    if (!t.NextCardField(e->shortName)) return;
    std::string numeric;
    // The numeric name ends at the access technology that some cards append.
    if (!t.NextUntil(",", &numeric)) return;
    CopyField(e->numeric, numeric);
  });
}

void ParsePreferNet(DalRspEvtRecord* rsp, const char* text) {
  auto* e = NextEntry<DalPreferNetPayload, kDalPreferNetMax>(DalPayload<DalPreferNetPayload>(rsp));
  if (!e) return;
  Tokens t(text);
  if (!t.NextInt(&e->index)) return;
  t.NextField(e->name);
}

void ParsePhbkMemory(DalRspEvtRecord* rsp, const char* text) {
  auto* p = DalPayload<DalPhbkMemPayload>(rsp);
  Tokens t(text);
  std::string name;
  if (!t.Next(&name)) return;
  p->memory = dalEnumIndex(kDalPhbkMemories, kDalPhbkMemoryCount, name.c_str());
  if (!t.NextInt(&p->used)) return;
  t.NextInt(&p->total);
}

void ParsePhbkEntry(DalRspEvtRecord* rsp, const char* text) {
  auto* e = NextEntry<DalPhbkPayload, kDalPhbkMax>(DalPayload<DalPhbkPayload>(rsp));
  if (!e) return;
  Tokens t(text);
  if (!t.NextInt16(&e->index)) return;
  std::string number;
  if (!t.Next(&number)) return;
  CopyField(e->number, number);
  if (!t.NextInt16(&e->type)) return;
  // The name runs from its opening double quote to the closing one, commas and all.
  std::string name;
  if (!t.Next(&name)) return;
  CopyCardText(e->name, sizeof e->name, kDalPhbkNameChars, name);
}

void ParseSmsNotify(DalRspEvtRecord* rsp, const char* text) {
  auto* p = DalPayload<DalSmsNotifyPayload>(rsp);
  int32_t v[5] = {};
  ParseInts(v, 5, text);
  p->mode = v[0];
  p->mt = v[1];
  p->bm = v[2];
  p->ds = v[3];
  p->bfr = v[4];
}

void ParseSmsStorage(DalRspEvtRecord* rsp, const char* text) {
  auto* p = DalPayload<DalSmsStoragePayload>(rsp);
  Tokens t(text);
  for (DalStoragePart& part : p->part) {
    std::string name;
    if (!t.Next(&name)) return;
    part.storage = dalEnumIndex(kDalSmsStorages, kDalSmsStorageCount, name.c_str());
    if (part.storage < 0) return;  // a storage the table does not know ends the parse
    if (!t.NextInt(&part.used)) return;
    if (!t.NextInt(&part.total)) return;
  }
}

void ParsePdpContext(DalRspEvtRecord* rsp, const char* text) {
  auto* e = NextEntry<DalPdpContextPayload, kDalPdpContextMax>(DalPayload<DalPdpContextPayload>(rsp));
  if (!e) return;
  Tokens t(text);
  if (!t.NextInt(&e->cid)) return;
  if (!t.NextField(e->pdpType)) return;
  if (!t.NextField(e->apn)) return;
  if (!t.NextField(e->address)) return;
  if (!t.NextInt(&e->dataCompression)) return;
  t.NextInt(&e->headerCompression);
}

void ParseQos(DalRspEvtRecord* rsp, const char* text) {
  auto* e = NextEntry<DalQosPayload, kDalQosMax>(DalPayload<DalQosPayload>(rsp));
  if (!e) return;
  int32_t v[6] = {};
  ParseInts(v, 6, text);
  *e = DalQosEntry{v[0], v[1], v[2], v[3], v[4], v[5]};
}

void ParseBearer(DalRspEvtRecord* rsp, const char* text) {
  auto* p = DalPayload<DalBearerPayload>(rsp);
  int32_t v[3] = {};
  ParseInts(v, 3, text);
  *p = DalBearerPayload{v[0], v[1], v[2]};
}

void ParseRlp(DalRspEvtRecord* rsp, const char* text) {
  auto* e = NextEntry<DalRlpPayload, kDalRlpMax>(DalPayload<DalRlpPayload>(rsp));
  if (!e) return;
  int32_t v[6] = {};
  ParseInts(v, 6, text);
  *e = DalRlpEntry{v[0], v[1], v[2], v[3], v[4], v[5]};
}

void ParseCbmTypes(DalRspEvtRecord* rsp, const char* text) {
  auto* p = DalPayload<DalCbmTypesPayload>(rsp);
  Tokens t(text);
  if (!t.NextInt(&p->mode)) return;
  if (!t.NextField(p->messageIds)) return;
  t.NextField(p->codingSchemes);
}

}  // namespace dalparse
