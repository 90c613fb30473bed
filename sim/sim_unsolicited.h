// The card's unsolicited result codes, as the simulated card sends them: new and directly
// delivered messages, status reports, cell-broadcast pages, a full SIM, the call codes and
// the card's own events; and hand-built PDUs to send with them.
//
// Every Send* writes at once to every open control interface (or the one named), as
// Card::SendUnsolicited does. To send a code in the middle of a command's answer, inject
// Fault::Unsolicited(code, afterLines) for that command; the *Code() functions give the
// text of a code for that purpose.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "sim/card.h"

namespace sim {

// "+CMTI: "<storage>",<index>": a new message stored at index.
std::string NewMessageCode(std::string_view storage, int index);
void SendNewMessage(Card& card, std::string_view storage, int index, std::string_view interfaceName = {});

// A message arrives from the network: its SMS-DELIVER PDU (hexadecimal, beginning with its
// service-centre part, as DeliverPdu builds it) is stored unread at the first free index of
// the receive storage (the third +CPMS storage) and, unless +CNMI's <mt> is 0, announced
// with "+CMTI", so that +CMGR and +CMGL read it back. Returns the index; -1 when the
// storage is full or the PDU is not hexadecimal (a full storage sends "+CMS ERROR: 322").
int ReceiveMessage(Card& card, std::string_view pduHex, std::string_view interfaceName = {});

// "+CMT: ,<length>" and the SMS-DELIVER PDU (with its service-centre part) on the next
// line; <length> is the TPDU's octet count without the service-centre part.
std::string DirectMessageCode(std::string_view pduHex);
void SendDirectMessage(Card& card, std::string_view pduHex, std::string_view interfaceName = {});

// "+CDSI: "SR",<index>": a status report stored at index.
std::string StatusReportCode(int index);
void SendStatusReport(Card& card, int index, std::string_view interfaceName = {});

// "+CBM: <length>" and the page in hexadecimal on the next line. The card counts <length>
// as the octets of the page's content (the page less its 6-octet header, 82 for a full
// GSM page), not as 3GPP TS 27.005 does (the whole page, 88).
std::string CellBroadcastCode(std::string_view pageHex);
void SendCellBroadcast(Card& card, std::string_view pageHex, std::string_view interfaceName = {});
// "+CBMI: "BM",<index>": a page stored at index.
void SendCellBroadcastStored(Card& card, int index, std::string_view interfaceName = {});

// "+CMS ERROR: 322": the SIM's message store is full.
void SendSimFull(Card& card, std::string_view interfaceName = {});

// Calls: "RING" (or, while +CRC is on, "+CRING: VOICE" for a voice call) and, while +CLIP
// is on, "+CLIP: "<number>",<type>" (both are on from power-up: CardState::factory);
// "+CCWA: "<number>",<type>,1"; "*ECAV: <id>,<state>,<call type>"; and the bare codes
// "CONNECT", "NO CARRIER", "BUSY".
void SendIncomingCall(Card& card, std::string_view number, bool voice, std::string_view interfaceName = {});
void SendCallWaiting(Card& card, std::string_view number, std::string_view interfaceName = {});
void SendCallMonitor(Card& card, int callId, int state, int callType, std::string_view interfaceName = {});
void SendCallCode(Card& card, std::string_view code, std::string_view interfaceName = {});

// "*MRDY: <value>": the card has (re)started. "*MVMIND: a,b,c,d,e": voice mail waiting.
void SendCardReady(Card& card, int value = 1, std::string_view interfaceName = {});
void SendVoiceMail(Card& card, const std::array<int, 5>& values, std::string_view interfaceName = {});

// ---- hand-built PDUs (upper-case hexadecimal) ----

// GSM 7-bit packing of ASCII text (letters, digits, blank and the punctuation whose GSM
// code equals its ASCII code; anything else becomes "?").
std::string PackAscii7(std::string_view text);

// An SMS-DELIVER PDU without a service-centre part ("00" in front): originator in
// international form (digits only), protocol 0, GSM 7-bit text, the given time stamp
// (14 decimal digits yymmddhhmmsszz, zz quarter hours east).
std::string DeliverPdu(std::string_view originatorDigits, std::string_view text,
                       std::string_view timeStamp = "12012113450004");

// The network's loop: the SMS-DELIVER that an SMS-SUBMIT (hexadecimal, with its
// service-centre part) becomes when it reaches its recipient: the sender `originatorDigits`
// (international), the submit's protocol, coding, user-data header flag and user data, the
// time stamp given. Empty when the PDU is not an SMS-SUBMIT or is cut short. The recipient's
// digits go to `recipientDigits` (without a filler).
std::string LoopedDeliverPdu(std::string_view submitHex, std::string_view originatorDigits,
                             std::string* recipientDigits, std::string_view timeStamp = "12012113450004");

// A cell-broadcast page: serial number, message identifier, coding scheme, page n of m,
// and the content (GSM 7-bit packed ASCII text, not padded).
std::string CellBroadcastPage(int serial, int messageId, int codingScheme, int page, int pages,
                              std::string_view text);

}  // namespace sim
