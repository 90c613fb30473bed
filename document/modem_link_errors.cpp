// The link's handling of the card's error answers to commands outside the data manager
// (parser errors, CME and CMS errors, time-outs), and of command completions: each becomes
// a document event, an SMS result or a trace line.
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>

#include "common/debug_trace.h"
#include "dal/dal.h"
#include "document/gui_doc_states.h"
#include "document/main_window.h"
#include "document/modem_link.h"
#include "platform/clock.h"

namespace {

constexpr int32_t kCmeIncorrectPassword = 16;

// The local time as ctime gives it (its line end included).
std::string LocalTimeText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(platform::GetClock().WallNow());
  char text[64] = {};
  if (!ctime_r(&now, text)) return "\n";
  return text;
}

// The event a CME error posts for a command other than the PIN entries; -1 for none, -2
// for an error the link does not handle.
int32_t CmeEvent(int32_t code) {
  switch (code) {
    case 0:
    case 3:
    case 4:
    case 6:
    case 7:
    case 22:
      return -1;
    case 5:
      return GUIDOC_EV_PIN_STATUS_ERROR_PH_SIM_PIN;
    case 10:
      return GUIDOC_EV_PIN_STATUS_NO_SIM;
    case 11:
      return GUIDOC_EV_PIN_STATUS_ERROR_SIM_PIN;
    case 12:
      return GUIDOC_EV_PIN_STATUS_ERROR_SIM_PUK;
    case 250:
      return GUIDOC_EV_SIM_UNREGISTERED;
    default:
      return -2;
  }
}

}  // namespace

void CModemLink::HandleError(const DalRspEvtRecord* record, int32_t rspId) {
  if (!doc_ || !record || MainWindow() == platform::kNullTarget) return;
  int32_t words[2];
  std::memcpy(words, record->payload, sizeof words);
  const int32_t cmdId = words[0];
  const bool coded = rspId == DAL_RSP_CME_ERROR || rspId == DAL_RSP_CMS_ERROR;
  const int32_t error = coded ? words[1] : -1;
  const std::string time = LocalTimeText();

  switch (rspId) {
    case DAL_RSP_CMS_ERROR:
      DebugTrace("*** HandleError: CMS Error: %d (cmdId = %d) %s", error, cmdId, time.c_str());
      break;
    case DAL_RSP_CME_ERROR:
      DebugTrace("*** HandleError: CME Error: %d (cmdId = %d) %s", error, cmdId, time.c_str());
      break;
    case DAL_RSP_AT_PARSER_ERROR:
      DebugTrace("*** HandleError: AT Parser Error (cmdId = %d) %s", cmdId, time.c_str());
      if (cmdId == DAL_CMD_GET_SIM_SRV_PRV_NAME) {
        doc_->SetProviderName("");
        doc_->SetProviderNamePresent(false);
      }
      break;
    case DAL_RSP_CMD_TIMEOUT:
      DebugTrace("*** HandleError: Timeout (cmdId = %d) %s", cmdId, time.c_str());
      break;
    default:
      return;
  }

  switch (cmdId) {
    case DAL_CMD_GET_PHBK_MEM_SELECT:
      doc_->ResetPhonebookMem();
      return;
    case DAL_CMD_SEND_SMS_MSG:
      smsSendAnswered_ = false;
      doc_->UpdateMessageSent(false, rspId, error);
      return;
    case DAL_CMD_SET_SMS_CONFIG:
      if (rspId == DAL_RSP_AT_PARSER_ERROR) {
        DebugTrace("SetSmsConfigFailed\n");
        doc_->SmsConfigFailed();
      }
      return;
    case DAL_CMD_GET_VOICE_MAIL_STATUS:
      if (rspId == DAL_RSP_AT_PARSER_ERROR) {
        DebugTrace("VoiceMailModeFailed\n");
        doc_->SmsConfigFailed();
        return;
      }
      break;
    default:
      break;
  }

  if (rspId != DAL_RSP_CME_ERROR) return;
  // A failed PIN entry is reported by the PIN-status query that follows it.
  if (cmdId == DAL_CMD_ENTER_PIN) return;
  if (cmdId == DAL_CMD_SET_NEW_PIN) {
    if (error == kCmeIncorrectPassword) doc_->PostEvent(GUIDOC_EV_PIN_STATUS_BAD_PUK);
    return;
  }
  const int32_t event = CmeEvent(error);
  if (event >= 0) doc_->PostEvent(event);
  else if (event == -2) DebugTrace("*** Unhandled error response: %d\n", error);
}

void CModemLink::OnCommandComplete(int32_t cmdId) {
  if (doc_ && (cmdId == DAL_CMD_SET_SMS_CONFIG || cmdId == DAL_CMD_GET_VOICE_MAIL_STATUS)) doc_->RequestSmsConfig();
  if (cmdId == DAL_CMD_SEND_SMS_MSG) {
    // A send that ends with a bare OK (an answer meant for an earlier command) sent nothing:
    // it fails like a send without an answer, or the message would stay in flight for good.
    if (!smsSendAnswered_ && doc_) {
      DebugTrace("*** SMS send ended without its reference\n");
      doc_->UpdateMessageSent(false, DAL_RSP_CMD_TIMEOUT, -1);
    }
    smsSendAnswered_ = false;
  }
  OnCommandDone(cmdId);
}
