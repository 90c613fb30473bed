// Handlers of the card's unsolicited result codes: each one fills the payload of a fresh
// event record (kind 1, payload zeroed) from the text of its code. Seven events are held
// until the line or lines that follow their code complete them (dalContinueHeldEvent).
//
// All functions run on the read thread and touch only the record they are given.
#pragma once

#include <cstdint>

#include "dal/dal_evt_payloads.h"
#include "dal/dal_records.h"

// The handler of one row of the unsolicited-code table. `text` is what follows the code's
// colon with leading blanks removed; for the bare codes ("RING", "CONNECT", "NO CARRIER",
// "BUSY") it is the code text. `evt` has its kind and id set and its payload zeroed.
// A handler never fails: what it cannot parse stays zero.
using DalEvtHandler = void (*)(DalRspEvtRecord* evt, const char* text);

// The handler of event row 0..29, or nullptr when the event carries no payload (5, 7 to 16,
// 22, 29) or the id is outside 0..29. A row without a handler queues its record with the
// payload left zero.
DalEvtHandler dalEvtHandlerFor(int32_t evtId);

// 1 for the events that are held for continuation lines: 3, 6, 18, 19, 20, 23, 28.
int dalEvtIsHeld(int32_t evtId);

// Result of dalContinueHeldEvent.
inline constexpr int kDalHeldComplete = 1;   // the event is complete: queue it
inline constexpr int kDalHeldPending = 0;    // the event stays held (a menu item or an STK prompt was added)
inline constexpr int kDalHeldMalformed = -1; // the line cannot complete the event: free it and hold nothing

// A continuation line for the held event `held` (the line as read, without its line end):
//   3  DAL_EVT_SMS_MSG        the SMS-DELIVER PDU in hexadecimal;
//   6  DAL_EVT_BCAST_MSG      the cell-broadcast page in hexadecimal;
//   18, 19                    the STK text (double quotes are removed here);
//   20 DAL_EVT_STK_GET_INPUT  the prompt, then the default text (pending after the first);
//   23, 28                    one menu item ("<id>:" and the quoted text); complete when the
//                             announced count is reached, or when the line is not an item
//                             (its leading number is 0; the reader also ends a menu on such
//                             a line before it gets here).
// The line is consumed in every case. kDalHeldMalformed: an SMS PDU line that is not an
// even, non-empty run of hexadecimal digits, or a page line that is not hexadecimal or is
// shorter than the page's 6-octet header; the reader then frees the held record and holds
// nothing. A PDU or page whose lengths claim more than is present is decoded from the octets
// present and completes. Any other held id returns kDalHeldComplete.
int dalContinueHeldEvent(DalRspEvtRecord* held, const char* line);
