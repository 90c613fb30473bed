// The handler of each unsolicited-code row and the continuation of held events.
#include "dal/dal_unsol.h"
#include "dal/unsol_handlers.h"

// Picks the function that fills the record from the code's own line. Ids share a handler where
// their lines and payload type are the same, and a caller must test for null before calling.
DalEvtHandler dalEvtHandlerFor(int32_t evtId) {
  using namespace dal_unsol;
  switch (evtId) {
    case DAL_EVT_GSM_REG_STATUS:
    case DAL_EVT_GPRS_REG_STATUS: return RegStatus;
    case DAL_EVT_SMS_MSG_RCV: return SmsReceived;
    case DAL_EVT_SMS_MSG: return SmsDelivered;
    case DAL_EVT_SMS_STATUS_REPORT: return StatusReport;
    case DAL_EVT_BCAST_MSG: return CellBroadcast;
    case DAL_EVT_VOICE_MAIL_INDICATION: return VoiceMail;
    case DAL_EVT_STK_DISP_TEXT: return StkDisplayText;
    case DAL_EVT_STK_GET_INKEY: return StkGetInkey;
    case DAL_EVT_STK_GET_INPUT: return StkGetInput;
    case DAL_EVT_STK_PLAY_TONE: return StkPlayTone;
    case DAL_EVT_STK_SELECT_ITEM:
    case DAL_EVT_STK_SETUP_MENU: return StkMenu;
    case DAL_EVT_STK_SEND_SMS: return StkSendSms;
    case DAL_EVT_STK_SETUP_CALL: return StkSetupCall;
    case DAL_EVT_STK_SEND_SUP_SRV:
    case DAL_EVT_STK_SEND_USSD: return StkSendString;
    default: return nullptr;  // no payload, or no row
  }
}

// Keep these ids in step with the cases of dalContinueHeldEvent: an id held here but missing there
// would complete on its next line with that line ignored.
int dalEvtIsHeld(int32_t evtId) {
  switch (evtId) {
    case DAL_EVT_SMS_MSG:
    case DAL_EVT_BCAST_MSG:
    case DAL_EVT_STK_DISP_TEXT:
    case DAL_EVT_STK_GET_INKEY:
    case DAL_EVT_STK_GET_INPUT:
    case DAL_EVT_STK_SELECT_ITEM:
    case DAL_EVT_STK_SETUP_MENU: return 1;
    default: return 0;
  }
}

int dalContinueHeldEvent(DalRspEvtRecord* held, const char* line) {
  if (!held) return kDalHeldMalformed;
  // A null line counts as empty, and the outcome depends on the event: ContinueSms drops it as no
  // PDU, while a held display text completes with an empty text.
  if (!line) line = "";
  switch (held->id) {
    case DAL_EVT_SMS_MSG: return dal_unsol::ContinueSms(held, line);
    case DAL_EVT_BCAST_MSG: return dal_unsol::ContinueCellBroadcast(held, line);
    case DAL_EVT_STK_DISP_TEXT:
    case DAL_EVT_STK_GET_INKEY:
    case DAL_EVT_STK_GET_INPUT:
    case DAL_EVT_STK_SELECT_ITEM:
    case DAL_EVT_STK_SETUP_MENU: return dal_unsol::ContinueStk(held, line);
    default: return kDalHeldComplete;
  }
}
