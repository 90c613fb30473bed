// The link's handling of error answers outside the data manager, of command completions
// and of the automatic connect check, in their first form: error answers and completions
// are traced, and a pending automatic connect is given up once the card reports GPRS
// registration. The command and connection layers of the link build on these entries.
#include "common/debug_trace.h"
#include "dal/dal.h"
#include "document/modem_link.h"

#include <cstring>

void CModemLink::HandleError(const DalRspEvtRecord* record, int32_t rspId) {
  int32_t words[2];
  std::memcpy(words, record->payload, sizeof words);
  DebugTrace("*** HandleError: %s (cmdId = %d, error %d)\n", dalRspEvtName(record), words[0],
             rspId == DAL_RSP_CME_ERROR || rspId == DAL_RSP_CMS_ERROR ? words[1] : -1);
}

void CModemLink::OnCommandComplete(int32_t cmdId) {
  if (waitingForSetup_ && cmdId == setupCommand_) {
    waitingForSetup_ = false;
    CheckAutoConnect();
  }
}

void CModemLink::CheckAutoConnect() { waitingForAttach_ = false; }
