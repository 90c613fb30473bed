// The parser functions of each response, shared between the parser files and the
// parser table. Internal to the parsers.
#pragma once

#include "dal/dal_payloads.h"
#include "dal/dal_records.h"

namespace dalparse {

// The functions with this signature each pick their own payload type for the record, so each must
// be paired with the response whose payload it expects.
void ParseFirstInt(DalRspEvtRecord* rsp, const char* text);
void ParseWholeText(DalRspEvtRecord* rsp, const char* text);
void ParseTextNoQuotes(DalRspEvtRecord* rsp, const char* text);
// Also switches the current card character set when the name is known, which affects more than
// this record.
void ParseCharacterSet(DalRspEvtRecord* rsp, const char* text);
void ParsePinStatus(DalRspEvtRecord* rsp, const char* text);
void ParseSignalStrength(DalRspEvtRecord* rsp, const char* text);
void ParseRegStatus(DalRspEvtRecord* rsp, const char* text);
void ParseCurRegNetOp(DalRspEvtRecord* rsp, const char* text);
void ParseServiceProvider(DalRspEvtRecord* rsp, const char* text);
void ParseMsisdnConfig(DalRspEvtRecord* rsp, const char* text);
// Yields one number, the upper end of the first range in the text.
void ParsePreferNetSlots(DalRspEvtRecord* rsp, const char* text);
void ParseTwoInts(DalRspEvtRecord* rsp, const char* text);
void ParseThreeInts(DalRspEvtRecord* rsp, const char* text);
void ParseFourInts(DalRspEvtRecord* rsp, const char* text);
void ParseFiveInts(DalRspEvtRecord* rsp, const char* text);
void ParseVoiceMailNumber(DalRspEvtRecord* rsp, const char* text);

// The part parsers take a payload instead of a record, so the single answers and the status macro
// share one reading of the fields.
void ParseSignal(DalSignalPayload* p, const char* text);
// Does not clear the part; a caller that reuses one must reset it.
void ParseRegPart(DalRegPart* p, const char* text);
void ParseOperatorPart(DalOperatorPart* p, const char* text);
// Writes up to n values from the left and leaves those after the first missing one as they were.
void ParseInts(int32_t* values, int n, const char* text);

// Lists and tables (parse_lists.cpp).
void ParseMsisdnData(DalRspEvtRecord* rsp, const char* text);
// Adds one entry a call and drops the line when the list is full. The entry is counted before its
// fields are read, so a short line still leaves one.
void ParseCallFwd(DalRspEvtRecord* rsp, const char* text);
void ParseLockStatus(DalRspEvtRecord* rsp, const char* text);
void ParseSmscNumber(DalRspEvtRecord* rsp, const char* text);
// One call may add several entries, since a single line can hold many operator groups.
void ParseNetOp(DalRspEvtRecord* rsp, const char* text);
void ParsePreferNet(DalRspEvtRecord* rsp, const char* text);
void ParsePhbkMemory(DalRspEvtRecord* rsp, const char* text);
void ParsePhbkEntry(DalRspEvtRecord* rsp, const char* text);
// Values missing from the line are stored as 0.
void ParseSmsNotify(DalRspEvtRecord* rsp, const char* text);
// Stops at the first storage name not in the table, leaving later parts unread.
void ParseSmsStorage(DalRspEvtRecord* rsp, const char* text);
void ParsePdpContext(DalRspEvtRecord* rsp, const char* text);
void ParseQos(DalRspEvtRecord* rsp, const char* text);
void ParseBearer(DalRspEvtRecord* rsp, const char* text);
void ParseRlp(DalRspEvtRecord* rsp, const char* text);
void ParseCbmTypes(DalRspEvtRecord* rsp, const char* text);

// SMS (parse_sms.cpp).
void ParseReadSmsHeader(DalRspEvtRecord* rsp, const char* text);
// Arms the record for the PDU line, which has to reach dalParsePduLine next.
void ParseStatusReportHeader(DalRspEvtRecord* rsp, const char* text);
// Counts the entry at once only for status 99; otherwise dalParsePduLine does so.
void ParseListSmsHeader(DalRspEvtRecord* rsp, const char* text);

// Menu (parse_menu.cpp) and operator list (parse_operator_list.cpp).
void ParseMenuHeaderRsp(DalRspEvtRecord* rsp, const char* text);
void ParseOperatorListRow(DalRspEvtRecord* rsp, const char* text);

}  // namespace dalparse
