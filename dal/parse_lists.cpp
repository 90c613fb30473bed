// Parsers of the list answers (one entry per line) and the multi-field settings answers.
#include <cstring>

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

void ParseNetOp(DalRspEvtRecord* rsp, const char* text) {
  auto* list = DalPayload<DalNetOpPayload>(rsp);
  const char* open = std::strchr(text, '(');
  if (!open) return;
  auto* e = NextEntry<DalNetOpPayload, kDalNetOpMax>(list);
  if (!e) return;
  Tokens t(open + 1);
  if (!t.NextInt(&e->status)) return;
  if (!t.NextCardField(e->longName)) return;
  if (!t.NextCardField(e->shortName)) return;
  std::string numeric;
  // The numeric name ends at ")" (or at the access technology that some cards append).
  if (!t.NextUntil(",)", &numeric)) return;
  CopyField(e->numeric, numeric);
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
