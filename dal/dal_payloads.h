// Payloads of the DAL's data responses 0 to 51, laid over DalRspEvtRecord::payload
// (DalPayload<T>). Text fields are UTF-8, sized by DalTextSize for the characters the
// card's layout allows; a parser cuts longer texts at a character boundary.
// A "list" payload is a count followed by room for its entries; each answer line fills
// the entry at the count and counts up; lines beyond the room are ignored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dal/dal_records.h"
#include "dal/dal_sms_record.h"

// 0 DAL_RSP_OP_STATE, 27 DAL_RSP_SMS_MSG_FORMAT, 32 DAL_RSP_WRITE_SIM_SMS_MSG,
// 33 DAL_RSP_SEND_SMS_MSG, 42 DAL_RSP_FREQ_BAND, 6 DAL_RSP_CHARACTER_SET (index in the
// character-set table, -1 when not found), 7 DAL_RSP_PIN_STATUS (index in the PIN-state
// table, -1 when not found), 21 DAL_RSP_SIM_PREFER_NET_NUM_SLOT (number of slots).
struct DalIntPayload {
  int32_t value;
};

// 2..5 device identity, 8 DAL_RSP_SIM_ISMI, 48 DAL_RSP_SIM_ICCID.
struct DalTextPayload {
  char text[DalTextSize(200)];
};

// 9 DAL_RSP_SIGNAL_STRENGTH.
struct DalSignalPayload {
  int32_t quality;
  int32_t bitErrorRate;
};

// 10 DAL_RSP_GSM_REG_STATUS, 11 DAL_RSP_GPRS_REG_STATUS: the registration part. The two
// texts are filled only when n is 2.
struct DalRegPart {
  int32_t n;  // result-code mode
  int32_t status;
  char lac[DalTextSize(200)];
  char cellId[DalTextSize(200)];
};

// 12 DAL_RSP_SIM_SRV_PRV_NAME.
struct DalSpnPayload {
  char name[DalTextSize(200)];
  int32_t displayCondition;  // 0 when absent
};

// 14 DAL_RSP_SIM_MSISDN_CONFIG: flags for the values 0 to 3.
struct DalMsisdnConfigPayload {
  int32_t flag[4];
};

// 15 DAL_RSP_SIM_MSISDN_DATA: list of 10.
struct DalMsisdnEntry {
  int32_t index;
  char number[DalTextSize(200)];
  int32_t type;
};
inline constexpr int kDalMsisdnMax = 10;
struct DalMsisdnPayload {
  int32_t count;
  DalMsisdnEntry entry[kDalMsisdnMax];
};

// 16 DAL_RSP_CALL_FWD_CONFIG: list of 10.
struct DalCallFwdEntry {
  int32_t status;
  int32_t serviceClass;
  char number[DalTextSize(200)];
  int32_t type;
  int32_t unused;  // not filled
};
inline constexpr int kDalCallFwdMax = 10;
struct DalCallFwdPayload {
  int32_t count;
  DalCallFwdEntry entry[kDalCallFwdMax];
};

// 17 DAL_RSP_LOCK_STATUS: list of 10.
struct DalLockEntry {
  int32_t status;
  int32_t serviceClass;
};
inline constexpr int kDalLockMax = 10;
struct DalLockPayload {
  int32_t count;
  DalLockEntry entry[kDalLockMax];
};

// 18 DAL_RSP_SMS_SRV_CTR_NUM.
struct DalSmscPayload {
  char number[DalTextSize(200)];
  int32_t type;
};

// 19 DAL_RSP_CUR_REG_NET_OP: the operator part.
struct DalOperatorPart {
  int32_t mode;
  int32_t format;
  char name[DalTextSize(200)];
};

// 20 DAL_RSP_NET_OP: list of 20, one entry per "+COPS" line.
struct DalNetOpEntry {
  int32_t status;
  char longName[DalTextSize(200)];
  char shortName[DalTextSize(200)];
  char numeric[DalTextSize(200)];
};
inline constexpr int kDalNetOpMax = 20;
struct DalNetOpPayload {
  int32_t count;
  DalNetOpEntry entry[kDalNetOpMax];
};

// 22 DAL_RSP_SIM_PREFER_NET: list of 90.
struct DalPreferNetEntry {
  int32_t index;
  char name[DalTextSize(150)];
};
inline constexpr int kDalPreferNetMax = 90;
struct DalPreferNetPayload {
  int32_t count;
  DalPreferNetEntry entry[kDalPreferNetMax];
};

// 23 DAL_RSP_PHBK_MEM_SELECT.
struct DalPhbkMemPayload {
  int32_t memory;  // index in the phone-book memory table, -1 when not found
  int32_t used;
  int32_t total;
};

// 24 DAL_RSP_PHBK_ENTRIES, 25 DAL_RSP_PHBK_ENTRIES_MATCH: list of 255.
inline constexpr size_t kDalPhbkNameChars = 86;
struct DalPhbkEntry {
  int16_t index;
  int16_t type;
  char number[DalTextSize(22)];
  char name[kDalPhbkNameChars * 4 + 1];
};
inline constexpr int kDalPhbkMax = 255;
struct DalPhbkPayload {
  int32_t count;
  DalPhbkEntry entry[kDalPhbkMax];
};

// 26 DAL_RSP_SMS_NOTIFY_STATUS.
struct DalSmsNotifyPayload {
  int32_t mode, mt, bm, ds, bfr;
};

// 28 DAL_RSP_SMS_STORAGE_TYPE: three storage parts (read, write, receive). A storage name
// not in the message-storage table gives index -1 and ends the parse.
struct DalStoragePart {
  int32_t storage;  // index in the message-storage table
  int32_t used;
  int32_t total;
};
struct DalSmsStoragePayload {
  DalStoragePart part[3];
};

// 29 DAL_RSP_READ_SIM_SMS_MSG: the message. `awaitingPdu` is the parser's own state
// (1 between the header and the PDU line); clients read `msg`.
struct DalReadSmsPayload {
  DalSmsRecord msg;
  int32_t awaitingPdu;
};

// 30 DAL_RSP_READ_SMS_STATUS_REPORT.
struct DalReadStatusReportPayload {
  DalStatusReportRecord report;
  int32_t awaitingPdu;  // parser state
};

// 31 DAL_RSP_LIST_SIM_SMS_MSG: list of 50 messages.
inline constexpr int kDalSmsListMax = 50;
struct DalSmsListPayload {
  int32_t count;
  DalSmsRecord entry[kDalSmsListMax];
  int32_t awaitingPdu;  // parser state: the entry at `count` waits for its PDU line
};

// 34 DAL_RSP_GPRS_CONTEXT: list of 10.
struct DalPdpContextEntry {
  int32_t cid;
  char pdpType[DalTextSize(200)];
  char apn[DalTextSize(200)];
  char address[DalTextSize(200)];
  int32_t dataCompression;
  int32_t headerCompression;
};
inline constexpr int kDalPdpContextMax = 10;
struct DalPdpContextPayload {
  int32_t count;
  DalPdpContextEntry entry[kDalPdpContextMax];
};

// 35 DAL_RSP_QOS_MIN_PROFILE, 36 DAL_RSP_QOS_REQ_PROFILE: list of 10.
struct DalQosEntry {
  int32_t cid, precedence, delay, reliability, peak, mean;
};
inline constexpr int kDalQosMax = 10;
struct DalQosPayload {
  int32_t count;
  DalQosEntry entry[kDalQosMax];
};

// 37 DAL_RSP_BEARER_SRV_TYPE.
struct DalBearerPayload {
  int32_t speed, name, connectionElement;
};

// 38 DAL_RSP_RADIO_LINK_PROTOCOL: list of 10.
struct DalRlpEntry {
  int32_t iws, mws, t1, n2, version, t4;
};
inline constexpr int kDalRlpMax = 10;
struct DalRlpPayload {
  int32_t count;
  DalRlpEntry entry[kDalRlpMax];
};

// 39 DAL_RSP_TRANSPARENT_CALL_CONFIG (two values), 40 DAL_RSP_NONTRANSPARENT_CALL_CONFIG,
// 41 DAL_RSP_HSCSD_CALL_PARAM (four values), 44 DAL_RSP_VOICE_MAIL_STATUS (five values),
// 46 DAL_RSP_PINPUK_REMAINING (four values, in the card's order).
struct DalIntsPayload {
  int32_t value[5];
};

// 43 DAL_RSP_CBM_SELECTED_TYPES.
struct DalCbmTypesPayload {
  int32_t mode;
  char messageIds[DalTextSize(200)];
  char codingSchemes[DalTextSize(200)];
};

// 45 DAL_RSP_VOICE_MAIL_SRV_CTR_NUM.
struct DalVoiceMailNumberPayload {
  int32_t first;
  char number[DalTextSize(50)];
  int32_t type;
};

// 47 DAL_RSP_STK_SETUP_MENU, and the payload of the events 23 DAL_EVT_STK_SELECT_ITEM
// and 28 DAL_EVT_STK_SETUP_MENU.
inline constexpr int kDalMenuItemMax = 20;
struct DalMenuItem {
  int32_t id;
  char text[DalTextSize(200)];
};
struct DalMenuRecord {
  char title[DalTextSize(200)];
  int32_t coding;         // 0 GSM 7-bit codes, one byte a character; else UCS-2 in hexadecimal
  int32_t itemCount;      // as announced by the header, never above kDalMenuItemMax
  int32_t itemsReceived;  // items stored, never above kDalMenuItemMax
  DalMenuItem item[kDalMenuItemMax];
};

// 50 DAL_RSP_GET_OPERATOR_LIST: the card's operator names. The record holds its rows
// itself (no pointer into a buffer that a later list or a close would free): rows are
// packed one after the other in `rows`, each the numeric code and the name, each
// zero-terminated. Read them with dalOperatorListRow.
inline constexpr size_t kDalOperatorNumericChars = 7;   // text 8
inline constexpr size_t kDalOperatorNameChars = 149;    // text 150
inline constexpr size_t kDalOperatorListHeader = 16;
inline constexpr size_t kDalOperatorListBytes = kDalPayloadSize - kDalOperatorListHeader;
struct DalOperatorListPayload {
  int32_t count;     // rows stored
  int32_t capacity;  // bytes of `rows`
  int32_t used;      // bytes of `rows` in use
  int32_t dropped;   // rows that did not fit and were dropped
  char rows[kDalOperatorListBytes];
};
// Row `index` (0 to count - 1) of an operator list: points *numeric and *name at its two
// texts inside the payload. False when there is no such row.
bool dalOperatorListRow(const DalOperatorListPayload* list, int32_t index, const char** numeric,
                        const char** name);

// 51 DAL_RSP_STATUS_MACRO: filled part by part from the answers of DAL_CMD_GET_STATUS_MACRO.
struct DalStatusMacroRecord {
  int32_t lastPart;       // response row of the part parsed last: 0, 9, 10, 11 or 19
  int32_t functionality;  // "+CFUN"
  int32_t quality;        // "+CSQ"
  int32_t bitErrorRate;
  DalRegPart gsmReg;      // "+CREG"
  DalRegPart gprsReg;     // "+CGREG"
  DalOperatorPart op;     // "+COPS"
  int32_t cardStatus;     // 0, 1 or 2 from the driver, read right after the "+CSQ" part
};

static_assert(offsetof(DalOperatorListPayload, rows) == kDalOperatorListHeader);
static_assert(sizeof(DalPhbkPayload) <= kDalPayloadSize);
static_assert(sizeof(DalSmsListPayload) <= kDalPayloadSize);
static_assert(sizeof(DalPreferNetPayload) <= kDalPayloadSize);
static_assert(sizeof(DalNetOpPayload) <= kDalPayloadSize);
static_assert(sizeof(DalOperatorListPayload) <= kDalPayloadSize);
