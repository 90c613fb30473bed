// Parsers of the single-value and few-value answers, the bare identity answers and the
// status-macro parts.
#include <cstring>

#include "dal/dal_arg_blocks.h"
#include "dal/dal_charset.h"
#include "dal/dal_parsers.h"
#include "dal/parse_basic.h"
#include "dal/parse_tokens.h"

using dalparse::Tokens;

namespace dalparse {

void ParseFirstInt(DalRspEvtRecord* rsp, const char* text) {
  DalPayload<DalIntPayload>(rsp)->value = ToInt(text);
}

// Does not check its pointers; dalParsePlainText does so before it calls.
void ParseWholeText(DalRspEvtRecord* rsp, const char* text) {
  CopyField(DalPayload<DalTextPayload>(rsp)->text, text);
}

// Works on the whole text without splitting it into tokens, so commas do not end the value.
void ParseTextNoQuotes(DalRspEvtRecord* rsp, const char* text) {
  CopyField(DalPayload<DalTextPayload>(rsp)->text, StripQuotes(text));
}

// Besides filling the record this changes state outside it: a name found in kDalCharsetNames
// becomes the card's current character set. An answer without a token stores -1 and leaves the
// current set alone.
void ParseCharacterSet(DalRspEvtRecord* rsp, const char* text) {
  Tokens t(text);
  std::string name;
  int32_t index = -1;
  if (t.Next(&name)) index = dalEnumIndex(kDalCharsetNames, kDalCharsetCount, name.c_str());
  DalPayload<DalIntPayload>(rsp)->value = index;
  // The card has told which set its texts use from now on.
  if (index >= 0) dalSetCardCharset(index);
}

// Stores the position in kDalPinStates, so the order of that table is part of what readers of the
// record rely on. Without a token the value is -1.
void ParsePinStatus(DalRspEvtRecord* rsp, const char* text) {
  Tokens t(text);
  std::string state;
  int32_t index = -1;
  if (t.Next(&state)) index = dalEnumIndex(kDalPinStates, kDalPinStateCount, state.c_str());
  DalPayload<DalIntPayload>(rsp)->value = index;
}

// Takes the bare payload so that dalParseStatusMacroPart can use it on a local one. The error rate
// is read only after the quality was.
void ParseSignal(DalSignalPayload* p, const char* text) {
  Tokens t(text);
  if (!t.NextInt(&p->quality)) return;
  t.NextInt(&p->bitErrorRate);
}

void ParseSignalStrength(DalRspEvtRecord* rsp, const char* text) {
  ParseSignal(DalPayload<DalSignalPayload>(rsp), text);
}

// Stops at the first missing field and does not clear the part first. From "2,1,00C3,1A2B" all
// four fields are taken; from "1,5" only n and status.
void ParseRegPart(DalRegPart* p, const char* text) {
  Tokens t(text);
  if (!t.NextInt(&p->n)) return;
  if (!t.NextInt(&p->status)) return;
  // Only mode 2 carries the area and cell, so in other modes further fields are ignored.
  if (p->n != 2) return;
  if (!t.NextField(p->lac)) return;
  t.NextField(p->cellId);
}

void ParseRegStatus(DalRspEvtRecord* rsp, const char* text) {
  ParseRegPart(DalPayload<DalRegPart>(rsp), text);
}

// The format has to be read before the name, because it picks the copy used for it. An answer that
// ends after the mode sets no name.
void ParseOperatorPart(DalOperatorPart* p, const char* text) {
  Tokens t(text);
  if (!t.NextInt(&p->mode)) return;
  if (!t.NextInt(&p->format)) return;
  std::string name;
  if (!t.Next(&name)) return;
  // Long and short alphanumeric names are card text; the numeric form is digits.
  if (p->format == 0 || p->format == 1)
    CopyCardField(p->name, name);
  else
    CopyField(p->name, name);
}

void ParseCurRegNetOp(DalRspEvtRecord* rsp, const char* text) {
  ParseOperatorPart(DalPayload<DalOperatorPart>(rsp), text);
}

void ParseServiceProvider(DalRspEvtRecord* rsp, const char* text) {
  auto* p = DalPayload<DalSpnPayload>(rsp);
  Tokens t(text);
  if (!t.NextCardField(p->name)) return;
  t.NextInt(&p->displayCondition);
}

// Parentheses are blanked in a copy so that the tokenizer sees one flat list. Flags are only set
// here, never cleared, so a repeated value changes nothing.
void ParseMsisdnConfig(DalRspEvtRecord* rsp, const char* text) {
  auto* p = DalPayload<DalMsisdnConfigPayload>(rsp);
  std::string s(text);
  for (char& c : s)
    if (c == '(' || c == ')') c = ' ';
  Tokens t(s);
  std::string tok;
  while (t.Next(&tok)) {
    const int32_t v = ToInt(tok);
    // The value is used as an index, so anything outside 0 to 3 is skipped.
    if (v >= 0 && v < 4) p->flag[v] = 1;
  }
}

// Keeps the upper end of the first range: "(1-50),(0-2)" is cut to "50" and stores 50. Without a
// dash the value is not touched.
void ParsePreferNetSlots(DalRspEvtRecord* rsp, const char* text) {
  const char* dash = std::strchr(text, '-');
  if (!dash) return;
  std::string_view rest(dash + 1);
  const size_t close = rest.find(')');
  if (close != std::string_view::npos) rest = rest.substr(0, close);
  DalPayload<DalIntPayload>(rsp)->value = ToInt(rest);
}

// The array must have room for n values. Reading stops at the first one missing and the rest is
// not written, so callers that need zeros there clear the array first.
void ParseInts(int32_t* values, int n, const char* text) {
  Tokens t(text);
  for (int i = 0; i < n; ++i)
    if (!t.NextInt(&values[i])) return;
}

void ParseTwoInts(DalRspEvtRecord* rsp, const char* text) {
  ParseInts(DalPayload<DalIntsPayload>(rsp)->value, 2, text);
}
void ParseThreeInts(DalRspEvtRecord* rsp, const char* text) {
  ParseInts(DalPayload<DalIntsPayload>(rsp)->value, 3, text);
}
void ParseFourInts(DalRspEvtRecord* rsp, const char* text) {
  ParseInts(DalPayload<DalIntsPayload>(rsp)->value, 4, text);
}
// The largest of these counts: the value array of DalIntsPayload must hold at least five.
void ParseFiveInts(DalRspEvtRecord* rsp, const char* text) {
  ParseInts(DalPayload<DalIntsPayload>(rsp)->value, 5, text);
}

void ParseVoiceMailNumber(DalRspEvtRecord* rsp, const char* text) {
  auto* p = DalPayload<DalVoiceMailNumberPayload>(rsp);
  Tokens t(text);
  if (!t.NextInt(&p->first)) return;
  if (!t.NextField(p->number)) return;
  t.NextInt(&p->type);
}

}  // namespace dalparse

void dalParsePlainText(DalRspEvtRecord* rsp, const char* text) {
  if (!rsp || !text) return;
  dalparse::ParseWholeText(rsp, text);
}

// Several calls fill one record, each touching only the part that row names. An unknown row
// returns before lastPart is set and changes nothing.
void dalParseStatusMacroPart(DalRspEvtRecord* rsp, int32_t row, const char* text) {
  if (!rsp || !text) return;
  auto* m = DalPayload<DalStatusMacroRecord>(rsp);
  switch (row) {
    case DAL_RSP_OP_STATE:
      m->functionality = dalparse::ToInt(text);
      break;
    case DAL_RSP_SIGNAL_STRENGTH: {
      // Parsed into a zeroed local, since the macro record keeps the two values as fields of its
      // own; nothing from an earlier answer is carried over.
      DalSignalPayload s{};
      dalparse::ParseSignal(&s, text);
      m->quality = s.quality;
      m->bitErrorRate = s.bitErrorRate;
      break;
    }
    case DAL_RSP_GSM_REG_STATUS:
      // Cleared first because ParseRegPart may stop early; otherwise an answer without a location
      // would keep the old area and cell.
      m->gsmReg = DalRegPart{};
      dalparse::ParseRegPart(&m->gsmReg, text);
      break;
    case DAL_RSP_GPRS_REG_STATUS:
      m->gprsReg = DalRegPart{};
      dalparse::ParseRegPart(&m->gprsReg, text);
      break;
    case DAL_RSP_CUR_REG_NET_OP:
      // Cleared for the same reason: an answer holding only the mode must not keep an earlier
      // operator name.
      m->op = DalOperatorPart{};
      dalparse::ParseOperatorPart(&m->op, text);
      break;
    default:
      return;
  }
  // Set even when the part's text was cut short, so it tells which part came last, not that it was
  // complete.
  m->lastPart = row;
}
