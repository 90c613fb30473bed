// The SIM toolkit's codes: "*MTDISP", "*MTKEY", "*MTGIN", "*MTTONE", "*MTITEM", "*MTSMS",
// "*MTCALL", "*MTSS", "*MTUSSD", "*MTSMENU", with the lines that complete the held ones.
#include <cstring>
#include <vector>

#include "dal/dal_codec.h"
#include "dal/dal_evt_payloads.h"
#include "dal/dal_parsers.h"
#include "dal/dal_payloads.h"
#include "dal/dal_unsol.h"
#include "dal/unsol_handlers.h"

namespace dal_unsol {

void DecodeStkText(char* field, size_t size, const std::string& text, int32_t coding) {
  // Room for every character the text can yield; the field keeps 199 of them.
  std::vector<char> decoded(text.size() * 4 + 8);
  dalDecodeStkText(text.c_str(), coding, decoded.data(), decoded.size());
  CopyText(field, size, DalTextChars(200), decoded.data(), std::strlen(decoded.data()));
}

// "<first>,<second>,<coding>": the text follows as a quoted block.
void StkDisplayText(DalRspEvtRecord* evt, const char* text) {
  auto* p = DalPayload<DalStkDisplayText>(evt);
  Tokens tokens(text);
  if (!tokens.NextInt(&p->first) || !tokens.NextInt(&p->second)) return;
  tokens.NextInt(&p->coding);
}

// "<input kind>,<coding>": the prompt is the next line.
void StkGetInkey(DalRspEvtRecord* evt, const char* text) {
  auto* p = DalPayload<DalStkGetInkey>(evt);
  Tokens tokens(text);
  if (!tokens.NextInt(&p->inputKind)) return;
  tokens.NextInt(&p->coding);
}

// Five numbers (the second is the coding): the prompt and the default text follow as lines.
void StkGetInput(DalRspEvtRecord* evt, const char* text) {
  auto* p = DalPayload<DalStkGetInput>(evt);
  Tokens tokens(text);
  for (int32_t* v : {&p->inputKind, &p->coding, &p->echo, &p->minLength, &p->maxLength})
    if (!tokens.NextInt(v)) return;
}

// "<text>,<coding>,<tone>,<duration>": the text decoded by the coding that follows it.
void StkPlayTone(DalRspEvtRecord* evt, const char* text) {
  auto* p = DalPayload<DalStkPlayTone>(evt);
  Tokens tokens(text);
  std::string raw;
  if (!tokens.Next(&raw)) return;
  if (!tokens.NextInt(&p->coding)) return;
  DecodeStkText(p->text, sizeof p->text, raw, p->coding);
  if (!tokens.NextInt(&p->tone)) return;
  tokens.NextInt(&p->duration);
}

// "<title>,<coding>,<item count>": the items follow, one a line. The count is held to the
// record's room, so the event completes with its last storable item and a reader of
// item[0..itemCount) never leaves the record.
void StkMenu(DalRspEvtRecord* evt, const char* text) {
  dalParseMenuHeader(DalPayload<DalMenuRecord>(evt), text);
}

// "<text>,<coding>,<third>": a text that is a single blank stays empty.
void StkSendSms(DalRspEvtRecord* evt, const char* text) {
  auto* p = DalPayload<DalStkSendSms>(evt);
  Tokens tokens(text);
  std::string raw;
  if (!tokens.Next(&raw)) return;
  if (!tokens.NextInt(&p->coding)) return;
  if (raw != " ") DecodeStkText(p->text, sizeof p->text, raw, p->coding);
  tokens.NextInt(&p->third);
}

// "<first>,<text>,<coding>,<number>,<fifth>".
void StkSetupCall(DalRspEvtRecord* evt, const char* text) {
  auto* p = DalPayload<DalStkSetupCall>(evt);
  Tokens tokens(text);
  std::string raw, number;
  if (!tokens.NextInt(&p->first) || !tokens.Next(&raw)) return;
  if (!tokens.NextInt(&p->coding)) return;
  DecodeStkText(p->text, sizeof p->text, raw, p->coding);
  if (!tokens.Next(&number)) return;
  CopyText(p->number, sizeof p->number, DalTextChars(200), number);
  tokens.NextInt(&p->fifth);
}

// "<text>,<coding>,<string>" (supplementary service or USSD).
void StkSendString(DalRspEvtRecord* evt, const char* text) {
  auto* p = DalPayload<DalStkSendString>(evt);
  Tokens tokens(text);
  std::string raw, data;
  if (!tokens.Next(&raw)) return;
  if (!tokens.NextInt(&p->coding)) return;
  DecodeStkText(p->text, sizeof p->text, raw, p->coding);
  if (!tokens.Next(&data)) return;
  CopyText(p->data, sizeof p->data, DalTextChars(200), data);
}

int ContinueStk(DalRspEvtRecord* held, const char* line) {
  switch (held->id) {
    case DAL_EVT_STK_DISP_TEXT: {
      auto* p = DalPayload<DalStkDisplayText>(held);
      DecodeStkText(p->text, sizeof p->text, WithoutQuotes(line), p->coding);
      return kDalHeldComplete;
    }
    case DAL_EVT_STK_GET_INKEY: {
      auto* p = DalPayload<DalStkGetInkey>(held);
      DecodeStkText(p->prompt, sizeof p->prompt, WithoutQuotes(line), p->coding);
      return kDalHeldComplete;
    }
    case DAL_EVT_STK_GET_INPUT: {
      auto* p = DalPayload<DalStkGetInput>(held);
      if (p->linesReceived++ == 0) {
        DecodeStkText(p->prompt, sizeof p->prompt, WithoutQuotes(line), p->coding);
        return kDalHeldPending;
      }
      DecodeStkText(p->defaultText, sizeof p->defaultText, WithoutQuotes(line), p->coding);
      return kDalHeldComplete;
    }
    case DAL_EVT_STK_SELECT_ITEM:
    case DAL_EVT_STK_SETUP_MENU: {
      auto* menu = DalPayload<DalMenuRecord>(held);
      if (!dalParseMenuItemLine(menu, line)) return kDalHeldComplete;
      return menu->itemsReceived >= menu->itemCount ? kDalHeldComplete : kDalHeldPending;
    }
    default:
      return kDalHeldComplete;
  }
}

}  // namespace dal_unsol
