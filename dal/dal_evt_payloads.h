// Payloads of the DAL's event records (kind 1), laid over DalRspEvtRecord::payload with
// DalPayload<T>. Events that carry no payload (5, 7 to 16, 22, 29, 31) leave it zero.
// Event 3 (DAL_EVT_SMS_MSG) carries a DalSmsRecord (dal/dal_sms_record.h), event 6
// (DAL_EVT_BCAST_MSG) a DalCellBroadcastPage (dal/dal_codec.h), and the menu events 23
// and 28 a DalMenuRecord (dal/dal_payloads.h, shared with DAL_RSP_STK_SETUP_MENU); in a
// menu event the item count is never above the record's room (kDalMenuItemMax).
//
// Text fields hold UTF-8 and are sized for their character count: a "text n" field keeps
// n-1 characters of up to four bytes each, and its terminator. Texts are cut at a
// character boundary.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dal/dal_records.h"
#include "dal/dal_sms_record.h"

inline constexpr size_t kDalEvtText200 = DalTextSize(200);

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
  int32_t linesReceived;             // continuation lines taken so far (0, 1 or 2)
};

// Event 21 DAL_EVT_STK_PLAY_TONE.
struct DalStkPlayTone {
  char text[kDalEvtText200];
  int32_t coding;
  int32_t tone;
  int32_t duration;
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

static_assert(sizeof(DalStkGetInput) <= kDalPayloadSize);
