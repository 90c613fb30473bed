/*
 * Maps each command id to the AT text, argument formatter, time-out and answer form that belong to
 * it, and answers lookups on that map. The id is the index and the row itself does not store it,
 * so rows must stand in id order: one dropped or added in the middle would give the ids after it
 * the wrong command. A row with null AT text stands for a command without an AT line, and
 * dalIsSpecialCmd finds these through dalAtCmdRow. The table is constant, so lookups need no lock.
 */
#include "dal/dal_cmd_table.h"

// Columns: AT text, formatter, formatter name, time-out (s), answer has a prefix.
const DalAtCmdRow kDalAtCmdTable[DAL_CMD_COUNT] = {
    {"+CFUN?", nullptr, "", 20, true},  // 0 GET_OP_STATE
    {"+CFUN=", dalFmtInt, "dalFmtInt", 20, true},  // 1 SET_OP_STATE
    {"+CMEE?", nullptr, "", 20, true},  // 2 GET_NOTIFY_STATUS
    {"+CMEE=", nullptr, "", 20, true},  // 3 SET_NOTIFY_STATUS
    {"+CGSN", nullptr, "", 20, false},  // 4 GET_DEV_SER_NUM
    {"+CGMR", nullptr, "", 20, false},  // 5 GET_DEV_SW_REV
    {"+CGMM", nullptr, "", 20, false},  // 6 GET_DEV_MODEL_ID
    {"+CGMI", nullptr, "", 20, false},  // 7 GET_DEV_MANU_ID
    {"+CSCS?", nullptr, "", 20, true},  // 8 GET_CHARACTER_SET
    {"+CSCS=", dalFmtCharacterSet, "dalFmtCharacterSet", 20, true},  // 9 SET_CHARACTER_SET
    {"+CPIN?", nullptr, "", 20, true},  // 10 GET_PIN_STATUS
    {"+CPIN=", dalFmtPin, "dalFmtPin", 20, true},  // 11 ENTER_PIN
    {"+CPIN=", dalFmtNewPin, "dalFmtNewPin", 20, true},  // 12 SET_NEW_PIN
    {"+CIMI", nullptr, "", 20, false},  // 13 GET_SIM_ISMI
    {"+CSQ", nullptr, "", 20, true},  // 14 GET_SIGNAL_STRENGTH
    {"+CREG?", nullptr, "", 20, true},  // 15 GET_GSM_REG_STATUS
    {"+CREG=", dalFmtInt, "dalFmtInt", 20, true},  // 16 SET_GSM_REG_NOTIFY
    {"+CGREG?", nullptr, "", 20, true},  // 17 GET_GPRS_REG_STATUS
    {"+CGREG=", dalFmtInt, "dalFmtInt", 20, true},  // 18 SET_GPRS_REG_NOTIFY
    {"*MQSPN", nullptr, "", 20, true},  // 19 GET_SIM_SRV_PRV_NAME
    {"+CCWA=", nullptr, "", 20, true},  // 20 GET_CALL_WAIT_CONFIG
    {"+CCWA=", nullptr, "", 20, true},  // 21 SET_CALL_WAIT_CONFIG
    {"*ESNU=?", nullptr, "", 20, true},  // 22 GET_SIM_MSISDN_CONFIG
    {"*ESNU?", nullptr, "", 20, true},  // 23 GET_SIM_MSISDN_DATA
    {"*ESNU=", dalFmtMsisdn, "dalFmtMsisdn", 60, true},  // 24 SET_SIM_MSISDN_DATA
    {"+CCFC=", dalFmtCallFwdQuery, "dalFmtCallFwdQuery", 60, true},  // 25 GET_CALL_FWD_CONFIG
    {"+CCFC=", dalFmtCallFwdSet, "dalFmtCallFwdSet", 60, true},  // 26 SET_CALL_FWD_CONFIG
    {"+CLCK=", dalFmtLockQuery, "dalFmtLockQuery", 60, true},  // 27 GET_LOCK_STATUS
    {"+CLCK=", dalFmtLockSet, "dalFmtLockSet", 60, true},  // 28 SET_LOCK_STATUS
    {"+CPWD=", dalFmtLockPassword, "dalFmtLockPassword", 60, true},  // 29 SET_LOCK_PSWD
    {"+CSCA?", nullptr, "", 60, true},  // 30 GET_SMS_SRV_CTR_NUM
    {"+CSCA=", dalFmtSmscNumber, "dalFmtSmscNumber", 60, true},  // 31 SET_SMS_SRV_CTR_NUM
    {"+COPS?", nullptr, "", 20, true},  // 32 GET_CUR_REG_NET_OP
    {"+COPS=?", nullptr, "", 120, true},  // 33 GET_NET_OP
    {"+COPS=", dalFmtOperatorSelect, "dalFmtOperatorSelect", 120, true},  // 34 SET_CUR_REG_NET_OP
    {"*EPNW=?", nullptr, "", 60, true},  // 35 GET_SIM_PREFER_NET_NUM_SLOT
    {"*EPNR=", dalFmtPreferNetRead, "dalFmtPreferNetRead", 60, true},  // 36 GET_SIM_PREFER_NET
    {"*EPNW=", dalFmtPreferNetWrite, "dalFmtPreferNetWrite", 60, true},  // 37 SET_SIM_PREFER_NET
    {"+CMAR=", dalFmtResetCode, "dalFmtResetCode", 60, true},  // 38 SET_MASTER_RESET
    {"+CPBS?", nullptr, "", 20, true},  // 39 GET_PHBK_MEM_SELECT
    {"+CPBS=", dalFmtPhbkMemory, "dalFmtPhbkMemory", 20, true},  // 40 SET_PHBK_MEM_SELECT
    {"+CPBR=", dalFmtTwoInts, "dalFmtTwoInts", 60, true},  // 41 GET_PHBK_ENTRIES
    {"+CPBF=", dalFmtQuotedText, "dalFmtQuotedText", 60, true},  // 42 GET_PHBK_ENTRIES_MATCH
    {"+CPBW=", dalFmtPhbkWrite, "dalFmtPhbkWrite", 60, true},  // 43 SET_PHBK_ENTRY
    {"+CNMI?", nullptr, "", 20, true},  // 44 GET_SMS_NOTIFY_STATUS
    {"+CNMI=", dalFmtSmsNotify, "dalFmtSmsNotify", 20, true},  // 45 SET_SMS_NOTIFY_STATUS
    {"+CMGF?", nullptr, "", 20, true},  // 46 GET_SMS_MSG_FORMAT
    {"+CMGF=", dalFmtInt, "dalFmtInt", 20, true},  // 47 SET_SMS_MSG_FORMAT
    {"+CPMS?", nullptr, "", 20, true},  // 48 GET_SMS_STORAGE_TYPE
    {"+CPMS=", dalFmtSmsStorage, "dalFmtSmsStorage", 20, true},  // 49 SET_SMS_STORAGE_TYPE
    {"+CMGF=0;+CMGR=", dalFmtInt, "dalFmtInt", 60, true},  // 50 READ_SIM_SMS_MSG
    {"+CMGF=0;+CMGW=", dalFmtWriteLength, "dalFmtWriteLength", 60, true},  // 51 WRITE_SIM_SMS_MSG
    {"+CMGF=0;+CMGL=", dalFmtInt, "dalFmtInt", 120, true},  // 52 LIST_SIM_SMS_MSG
    {"+CMGD=", dalFmtTwoInts, "dalFmtTwoInts", 60, true},  // 53 DELETE_SIM_SMS_MSG
    {"+CMGF=0;+CMGS=", dalFmtSendLength, "dalFmtSendLength", 60, true},  // 54 SEND_SMS_MSG
    {"+CMGF=0;+CMGR=", dalFmtInt, "dalFmtInt", 60, true},  // 55 READ_SMS_STATUS_REPORT
    {"+CGDCONT?", nullptr, "", 20, true},  // 56 GET_GPRS_CONTEXT
    {"+CGDCONT=", dalFmtPdpContext, "dalFmtPdpContext", 20, true},  // 57 SET_GPRS_CONTEXT
    {"+CGQMIN?", nullptr, "", 20, true},  // 58 GET_QOS_MIN_PROFILE
    {"+CGQMIN=", dalFmtQos, "dalFmtQos", 20, true},  // 59 SET_QOS_MIN_PROFILE
    {"+CGQREQ?", nullptr, "", 20, true},  // 60 GET_QOS_REQ_PROFILE
    {"+CGQREQ=", dalFmtQos, "dalFmtQos", 20, true},  // 61 SET_QOS_REQ_PROFILE
    {"+CBST?", nullptr, "", 20, true},  // 62 GET_BEARER_SRV_TYPE
    {"+CBST=", dalFmtBearer, "dalFmtBearer", 20, true},  // 63 SET_BEARER_SRV_TYPE
    {"+CRLP?", nullptr, "", 20, true},  // 64 GET_RADIO_LINK_PROTOCOL
    {"+CRLP=", dalFmtRlp, "dalFmtRlp", 20, true},  // 65 SET_RADIO_LINK_PROTOCOL
    {"+CHST?", nullptr, "", 20, true},  // 66 GET_TRANSPARENT_CALL_CONFIG
    {"+CHST=", dalFmtTwoInts, "dalFmtTwoInts", 10, true},  // 67 SET_TRANSPARENT_CALL_CONFIG
    {"+CHSN?", nullptr, "", 20, true},  // 68 GET_NONTRANSPARENT_CALL_CONFIG
    {"+CHSN=", dalFmtNonTransparent, "dalFmtNonTransparent", 10, true},  // 69 SET_NONTRANSPARENT_CALL_CONFIG
    {"+CHSC", nullptr, "", 20, true},  // 70 GET_HSCSD_CALL_PARAM
    {"*EBSE?", nullptr, "", 20, true},  // 71 GET_FREQ_BAND
    {"*EBSE=", dalFmtInt, "dalFmtInt", 60, true},  // 72 SET_FREQ_BAND
    {"+CSCB?", nullptr, "", 20, true},  // 73 GET_CBM_SELECTED_TYPES
    {"+CSCB=", dalFmtCbmTypes, "dalFmtCbmTypes", 60, true},  // 74 SET_CBM_SELECTED_TYPES
    {"*MCNFG=", dalFmtTwoInts, "dalFmtTwoInts", 20, true},  // 75 SET_SMS_CONFIG
    {"*MMGSR=", dalFmtInt, "dalFmtInt", 20, true},  // 76 MOD_SMS_MSG_STATUS
    {"*MVMIND=", dalFmtInt, "dalFmtInt", 20, true},  // 77 GET_VOICE_MAIL_STATUS
    {"*MVMSC=", dalFmtInt, "dalFmtInt", 20, true},  // 78 GET_VOICE_MAIL_SRV_CTR_NUM
    {"+CFUN?;+CSQ;+CREG?;+CGREG?;+COPS?", nullptr, "", 20, true},  // 79 GET_STATUS_MACRO
    {nullptr, nullptr, "", 0, false},  // 80 RESET_CARD
    {nullptr, nullptr, "", 0, false},  // 81 SET_DOWNLOAD_MODE
    {"*MQPIN", nullptr, "", 20, true},  // 82 GET_PINPUK_REMAINING
    {"*MTMENU?", nullptr, "", 60, true},  // 83 GET_STK_SETUP_MENU
    {"*MTMENU=", dalFmtInt, "dalFmtInt", 60, false},  // 84 STK_MENU_SELECT
    {"*MTRES=", dalFmtTerminalResponse, "dalFmtTerminalResponse", 60, false},  // 85 STK_TERMINAL_RSP
    {"*MICID", nullptr, "", 20, true},  // 86 GET_SIM_ICCID
    {"", nullptr, "", 10, false},  // 87 NOP
    {nullptr, nullptr, "", 0, false},  // 88 GPRS_CONNECT
    {nullptr, nullptr, "", 0, false},  // 89 GPRS_DISCONNECT
    {"+CGATT?", nullptr, "", 20, true},  // 90 GET_GPRS_ATTACH
    {"+CGATT=", dalFmtInt, "dalFmtInt", 20, true},  // 91 SET_GPRS_ATTACH
    {nullptr, nullptr, "", 0, false},  // 92 OPEN_PASSTHROUGH
    {nullptr, nullptr, "", 0, false},  // 93 CLOSE_PASSTHROUGH
    {nullptr, nullptr, "", 0, false},  // 94 FIRMWARE_DOWNLOAD
    {"+COPN", nullptr, "", 400, true},  // 95 GET_OPERATOR_LIST
};

// Returns a pointer into the table itself, so the caller frees nothing and the row stays valid for
// the whole run. Rows have to be picked by id and not by searching for their text, because ids can
// share it: 11 and 12 both have "+CPIN=", but 11 formats its arguments with dalFmtPin and 12 with
// dalFmtNewPin.
const DalAtCmdRow* dalAtCmdRow(int32_t cmdId) {
  // The id is signed, so both ends are tested: -1 and DAL_CMD_COUNT give null, while 0 and
  // DAL_CMD_COUNT - 1 are the first and last ids with a row. There is no default row for an
  // unknown id, so a caller must test for null before it reads a field.
  if (cmdId < 0 || cmdId >= DAL_CMD_COUNT) return nullptr;
  // Id 54, for example, gives "+CMGF=0;+CMGS=" with dalFmtSendLength and 60 seconds. The
  // "+CMGF=0;" in front selects PDU mode in the same command line, so the rows that carry it do
  // not depend on a message format set earlier through id 47.
  return &kDalAtCmdTable[cmdId];
}

// Tells whether a command has to be carried out by other means than an AT line, as ids 80, 88 and
// 92 do. False covers two cases, a command with AT text and an id outside the table, so a caller
// that must tell them apart has to ask dalAtCmdRow too.
bool dalIsSpecialCmd(int32_t cmdId) {
  const DalAtCmdRow* row = dalAtCmdRow(cmdId);
  // Null and empty text differ: id 87 has empty text, so it is not special and has a time-out of
  // 10 seconds, while the special rows have null text and a time-out of 0. The row is tested first
  // because an unknown id has none to read. If DAL_CMD_COUNT grew without a new row, the last
  // entry would be filled with zeros and its null text would count as special here.
  return row && row->atText == nullptr;
}
