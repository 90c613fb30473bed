// Payloads of the DAL's event records (kind 1), laid over DalRspEvtRecord::payload with
// DalPayload<T>. Events that carry no payload (5, 7 to 16, 22, 29, 31) leave it zero.
// Event 3 (DAL_EVT_SMS_MSG) carries a DalSmsRecord (dal/dal_sms_record.h).
//
// Text fields hold UTF-8 and are sized for their character count: a "text n" field keeps
// n-1 characters of up to four bytes each, and its terminator. Texts are cut at a
// character boundary.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dal/dal_records.h"

// Bytes of a text field that holds n-1 characters and the terminator.
constexpr size_t DalEvtTextBytes(size_t n) { return (n - 1) * 4 + 1; }
inline constexpr size_t kDalEvtText200 = DalEvtTextBytes(200);

// Events 0 DAL_EVT_GSM_REG_STATUS and 1 DAL_EVT_GPRS_REG_STATUS.
struct DalRegStatusEvent {
  int32_t status;
  char lac[kDalEvtText200];     // location area code, empty when the code gave only the status
  char cellId[kDalEvtText200];  // cell id, likewise
};

// Event 2 DAL_EVT_SMS_MSG_RCV.
struct DalSmsReceivedEvent {
  int32_t storage;   // index in the message-storage table; -1 for a name not in it
  int32_t simIndex;  // index of the new message in that storage
};

// Event 4 DAL_EVT_SMS_STATUS_REPORT.
struct DalStatusReportEvent {
  int32_t simIndex;  // index of the stored status report
};

// Event 6 DAL_EVT_BCAST_MSG: one cell-broadcast page.
struct DalCellBroadcastRecord {
  uint8_t updateNumber;    // serial number bits 3-0
  uint16_t messageCode;    // serial number bits 13-4
  uint8_t geoScope;        // serial number bits 15-14
  uint16_t messageId;
  uint8_t pageNumber;      // page parameter, high nibble
  uint8_t pageCount;       // page parameter, low nibble
  uint8_t pageLength;      // the first value of the "+CBM" header
  char text[kDalEvtText200];  // decoded only for 7-bit pages; at most 82 bytes
};

// Event 17 DAL_EVT_VOICE_MAIL_INDICATION: the five values of the line, in order.
struct DalVoiceMailEvent {
  int32_t values[5];
};

// Event 18 DAL_EVT_STK_DISP_TEXT.
struct DalStkDisplayText {
  int32_t first;
  int32_t second;
  int32_t coding;  // 0: GSM 7-bit codes, one byte a character; else UCS-2 in hexadecimal
  char text[kDalEvtText200];
};

// Event 19 DAL_EVT_STK_GET_INKEY.
struct DalStkGetInkey {
  int32_t inputKind;  // the first value
  int32_t coding;
  char prompt[kDalEvtText200];
};

// Event 20 DAL_EVT_STK_GET_INPUT.
struct DalStkGetInput {
  int32_t inputKind;  // the five values of the header, in order
  int32_t coding;
  int32_t echo;
  int32_t minLength;
  int32_t maxLength;
  char prompt[kDalEvtText200];       // the first line after the header
  char defaultText[kDalEvtText200];  // the second line after the header
};

// Event 21 DAL_EVT_STK_PLAY_TONE.
struct DalStkPlayTone {
  char text[kDalEvtText200];
  int32_t coding;
  int32_t tone;
  int32_t duration;
};

// Menu record: events 23 DAL_EVT_STK_SELECT_ITEM and 28 DAL_EVT_STK_SETUP_MENU, and the
// response DAL_RSP_STK_SETUP_MENU.
inline constexpr int32_t kDalStkMenuMaxItems = 20;
struct DalStkMenuItem {
  int32_t id;
  char text[kDalEvtText200];
};
struct DalStkMenuRecord {
  char title[kDalEvtText200];
  int32_t coding;
  // The item count the header announced, never above kDalStkMenuMaxItems (the record holds
  // no more), so that a reader of items[0..itemCount) stays inside the record.
  int32_t itemCount;
  int32_t itemsReceived;  // items stored so far; never above kDalStkMenuMaxItems
  DalStkMenuItem items[kDalStkMenuMaxItems];
};

// Event 24 DAL_EVT_STK_SEND_SMS.
struct DalStkSendSms {
  char text[kDalEvtText200];  // empty when the card sent a single blank
  int32_t coding;
  int32_t third;
};

// Event 25 DAL_EVT_STK_SETUP_CALL.
struct DalStkSetupCall {
  int32_t first;
  char text[kDalEvtText200];
  int32_t coding;
  char number[kDalEvtText200];
  int32_t fifth;
};

// Events 26 DAL_EVT_STK_SEND_SUP_SRV and 27 DAL_EVT_STK_SEND_USSD.
struct DalStkSendString {
  char text[kDalEvtText200];
  int32_t coding;
  char data[kDalEvtText200];  // the third token, as sent
};

// Event 30 DAL_EVT_FIRMWARE_PROGRESS.
struct DalFirmwareProgress {
  int32_t bytesDone;
  int32_t bytesTotal;
};

static_assert(sizeof(DalStkMenuRecord) <= kDalPayloadSize);
static_assert(sizeof(DalStkGetInput) <= kDalPayloadSize);
