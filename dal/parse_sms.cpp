// Parsers of the SMS read, list and status-report answers: the "+CMGR" / "+CMGL" header
// line and the PDU line that follows it.
#include <cstring>

#include "dal/dal_codec.h"
#include "dal/dal_parsers.h"
#include "dal/parse_basic.h"
#include "dal/parse_tokens.h"

namespace {

// Status 0 received unread, 1 received read: only these carry a PDU to decode.
bool IsReceivedStatus(int32_t status) { return status == 0 || status == 1; }

}  // namespace

namespace dalparse {

// Clears the previous message and arms awaitingPdu; the message itself arrives with the next line,
// through dalParsePduLine.
void ParseReadSmsHeader(DalRspEvtRecord* rsp, const char* text) {
  auto* p = DalPayload<DalReadSmsPayload>(rsp);
  p->msg = DalSmsRecord{};
  p->msg.status = ToInt(text);
  p->awaitingPdu = 1;
}

// Same two steps as ParseReadSmsHeader; the value kept here later decides whether the PDU is
// decoded.
void ParseStatusReportHeader(DalRspEvtRecord* rsp, const char* text) {
  auto* p = DalPayload<DalReadStatusReportPayload>(rsp);
  p->report = DalStatusReportRecord{};
  p->report.headerValue = ToInt(text);
  p->awaitingPdu = 1;
}

void ParseListSmsHeader(DalRspEvtRecord* rsp, const char* text) {
  auto* list = DalPayload<DalSmsListPayload>(rsp);
  // Cleared first, so that after a full list or a broken header the line that follows is not taken
  // for a PDU.
  list->awaitingPdu = 0;
  if (list->count < 0 || list->count >= kDalSmsListMax) return;
  // The entry is filled at count but not yet counted, so one that is given up is simply
  // overwritten by the next header.
  DalSmsRecord& e = list->entry[list->count];
  e = DalSmsRecord{};
  Tokens t(text);
  if (!t.NextInt(&e.simIndex)) return;
  if (!t.NextInt(&e.status)) return;
  // Counted straight away, with no PDU line awaited.
  if (e.status == 99) {
    ++list->count;
    return;
  }
  list->awaitingPdu = 1;
}

}  // namespace dalparse

// Handles the line after a header. Both the command and the record's id must agree before the
// payload is used, and a line that no header announced is ignored.
void dalParsePduLine(DalRspEvtRecord* rsp, int32_t cmdId, const char* text) {
  if (!rsp || !text || rsp->kind != DAL_KIND_RESPONSE) return;
  switch (cmdId) {
    case DAL_CMD_READ_SIM_SMS_MSG: {
      if (rsp->id != DAL_RSP_READ_SIM_SMS_MSG) return;
      auto* p = DalPayload<DalReadSmsPayload>(rsp);
      if (!p->awaitingPdu) return;
      // Cleared before the status is looked at, so one header accepts one PDU line whether or not
      // it is decoded.
      p->awaitingPdu = 0;
      if (IsReceivedStatus(p->msg.status)) dalDecodeSmsDeliver(text, &p->msg);
      return;
    }
    case DAL_CMD_READ_SMS_STATUS_REPORT: {
      if (rsp->id != DAL_RSP_READ_SMS_STATUS_REPORT) return;
      auto* p = DalPayload<DalReadStatusReportPayload>(rsp);
      if (!p->awaitingPdu) return;
      p->awaitingPdu = 0;
      if (IsReceivedStatus(p->report.headerValue)) {
        // The decoder is handed the whole report, so the header's value is saved and put back,
        // whatever the decoder does to that field.
        const int32_t header = p->report.headerValue;
        dalDecodeStatusReport(text, &p->report);
        p->report.headerValue = header;
      }
      return;
    }
    case DAL_CMD_LIST_SIM_SMS_MSG: {
      if (rsp->id != DAL_RSP_LIST_SIM_SMS_MSG) return;
      auto* list = DalPayload<DalSmsListPayload>(rsp);
      if (!list->awaitingPdu || list->count < 0 || list->count >= kDalSmsListMax) return;
      list->awaitingPdu = 0;
      DalSmsRecord& e = list->entry[list->count];
      // Returns without counting: with count 2 and status 3, entry 2 stays outside the list and
      // the next header uses it again.
      if (!IsReceivedStatus(e.status)) return;  // a stored outgoing message is not listed
      // Index and status come only from the header line, so they are kept across the decoding.
      const int32_t simIndex = e.simIndex;
      const int32_t status = e.status;
      dalDecodeSmsDeliver(text, &e);
      e.simIndex = simIndex;
      e.status = status;
      // Counted last, once the entry holds both the header's values and the decoder's result.
      ++list->count;
      return;
    }
    default:
      return;
  }
}
