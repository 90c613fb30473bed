// The link's connection steps after a command completes and at GPRS registration, in their
// first form: a connect waiting for the dial-up layer's set-up command goes on to the
// automatic connect check, and a pending automatic connect is given up once the card
// reports GPRS registration. The connection layer of the link builds on these entries.
#include "document/modem_link.h"

void CModemLink::OnCommandDone(int32_t cmdId) {
  if (waitingForSetup_ && cmdId == setupCommand_) {
    waitingForSetup_ = false;
    CheckAutoConnect();
  }
}

void CModemLink::CheckAutoConnect() { waitingForAttach_ = false; }
