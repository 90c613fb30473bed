// Response parsers: each turns the text of one answer line (what follows the prefix and
// its colon, leading blanks removed) into the payload of the pending response record.
// Lines of one command accumulate in the same record. Card text is converted from the
// card's character set to UTF-8; every text field is bounded and terminated.
#pragma once

#include <cstdint>

#include "dal/dal_payloads.h"
#include "dal/dal_records.h"

using DalRspParser = void (*)(DalRspEvtRecord* rsp, const char* text);

// The parser of each data response 0 to 50 (null for the rows without one: 1, 13, 49).
DalRspParser dalRspParserFor(int32_t rspId);

// One part of the status-macro record (response 51): `row` is the response row of the
// answer (0 "+CFUN", 9 "+CSQ", 10 "+CREG", 11 "+CGREG", 19 "+COPS"). Sets lastPart.
void dalParseStatusMacroPart(DalRspEvtRecord* rsp, int32_t row, const char* text);

// A bare answer line (commands 4, 5, 6, 7 and 13): the whole line as the record's text.
void dalParsePlainText(DalRspEvtRecord* rsp, const char* text);

// The PDU line that follows a "+CMGR" or "+CMGL" header: `cmdId` is the command in
// flight (50 read, 52 list, 55 status report) and the record its pending response.
void dalParsePduLine(DalRspEvtRecord* rsp, int32_t cmdId, const char* text);

// A menu-item line of DAL_CMD_GET_STK_SETUP_MENU ("<id>:\"<text>\"") into the record's
// menu record.
void dalParseMenuItem(DalRspEvtRecord* rsp, const char* text);
// The same into any menu record (shared with the menu events). Returns 1 when the line
// began with a non-zero item number (an item line, stored and counted in itemsReceived
// while fewer than kDalMenuItemMax are held), else 0. The item text is decoded with the
// record's coding.
int dalParseMenuItemLine(DalMenuRecord* menu, const char* text);
// The menu header "<title>,<coding>,<item count>" into a menu record: the title decoded by
// the coding, the announced count kept within kDalMenuItemMax, items received 0.
void dalParseMenuHeader(DalMenuRecord* menu, const char* text);
