// The parser of each data response.
#include "dal/dal_parsers.h"
#include "dal/parse_basic.h"

using namespace dalparse;

namespace {

constexpr DalRspParser kParsers[51] = {
    ParseFirstInt,          // 0 DAL_RSP_OP_STATE
    nullptr,                // 1 DAL_RSP_NOTIFY_STATUS
    ParseWholeText,         // 2 DAL_RSP_DEV_SER_NUM
    ParseWholeText,         // 3 DAL_RSP_DEV_SW_REV
    ParseWholeText,         // 4 DAL_RSP_DEV_MODEL_ID
    ParseWholeText,         // 5 DAL_RSP_DEV_MANU_ID
    ParseCharacterSet,      // 6 DAL_RSP_CHARACTER_SET
    ParsePinStatus,         // 7 DAL_RSP_PIN_STATUS
    ParseWholeText,         // 8 DAL_RSP_SIM_ISMI
    ParseSignalStrength,    // 9 DAL_RSP_SIGNAL_STRENGTH
    ParseRegStatus,         // 10 DAL_RSP_GSM_REG_STATUS
    ParseRegStatus,         // 11 DAL_RSP_GPRS_REG_STATUS
    ParseServiceProvider,   // 12 DAL_RSP_SIM_SRV_PRV_NAME
    nullptr,                // 13 DAL_RSP_CALL_WAIT_CONFIG
    ParseMsisdnConfig,      // 14 DAL_RSP_SIM_MSISDN_CONFIG
    ParseMsisdnData,        // 15 DAL_RSP_SIM_MSISDN_DATA
    ParseCallFwd,           // 16 DAL_RSP_CALL_FWD_CONFIG
    ParseLockStatus,        // 17 DAL_RSP_LOCK_STATUS
    ParseSmscNumber,        // 18 DAL_RSP_SMS_SRV_CTR_NUM
    ParseCurRegNetOp,       // 19 DAL_RSP_CUR_REG_NET_OP
    ParseNetOp,             // 20 DAL_RSP_NET_OP
    ParsePreferNetSlots,    // 21 DAL_RSP_SIM_PREFER_NET_NUM_SLOT
    ParsePreferNet,         // 22 DAL_RSP_SIM_PREFER_NET
    ParsePhbkMemory,        // 23 DAL_RSP_PHBK_MEM_SELECT
    ParsePhbkEntry,         // 24 DAL_RSP_PHBK_ENTRIES
    ParsePhbkEntry,         // 25 DAL_RSP_PHBK_ENTRIES_MATCH
    ParseSmsNotify,         // 26 DAL_RSP_SMS_NOTIFY_STATUS
    ParseFirstInt,          // 27 DAL_RSP_SMS_MSG_FORMAT
    ParseSmsStorage,        // 28 DAL_RSP_SMS_STORAGE_TYPE
    ParseReadSmsHeader,     // 29 DAL_RSP_READ_SIM_SMS_MSG
    ParseStatusReportHeader,  // 30 DAL_RSP_READ_SMS_STATUS_REPORT
    ParseListSmsHeader,     // 31 DAL_RSP_LIST_SIM_SMS_MSG
    ParseFirstInt,          // 32 DAL_RSP_WRITE_SIM_SMS_MSG
    ParseFirstInt,          // 33 DAL_RSP_SEND_SMS_MSG
    ParsePdpContext,        // 34 DAL_RSP_GPRS_CONTEXT
    ParseQos,               // 35 DAL_RSP_QOS_MIN_PROFILE
    ParseQos,               // 36 DAL_RSP_QOS_REQ_PROFILE
    ParseBearer,            // 37 DAL_RSP_BEARER_SRV_TYPE
    ParseRlp,               // 38 DAL_RSP_RADIO_LINK_PROTOCOL
    ParseTwoInts,           // 39 DAL_RSP_TRANSPARENT_CALL_CONFIG
    ParseFourInts,          // 40 DAL_RSP_NONTRANSPARENT_CALL_CONFIG
    ParseFourInts,          // 41 DAL_RSP_HSCSD_CALL_PARAM
    ParseFirstInt,          // 42 DAL_RSP_FREQ_BAND
    ParseCbmTypes,          // 43 DAL_RSP_CBM_SELECTED_TYPES
    ParseFiveInts,          // 44 DAL_RSP_VOICE_MAIL_STATUS
    ParseVoiceMailNumber,   // 45 DAL_RSP_VOICE_MAIL_SRV_CTR_NUM
    ParseFourInts,          // 46 DAL_RSP_PINPUK_REMAINING
    ParseMenuHeaderRsp,     // 47 DAL_RSP_STK_SETUP_MENU
    ParseTextNoQuotes,      // 48 DAL_RSP_SIM_ICCID
    nullptr,                // 49 DAL_RSP_GPRS_ATTACH
    ParseOperatorListRow,   // 50 DAL_RSP_GET_OPERATOR_LIST
};

}  // namespace

DalRspParser dalRspParserFor(int32_t rspId) {
  if (rspId < 0 || rspId > 50) return nullptr;
  return kParsers[rspId];
}
