// The card's start as the state machine runs it: the entries that queue the machine's
// events, power suspend and resume, and the start-up rows from CREATED through the DAL
// synchronisation to the firmware check.
#include <iterator>

#include "common/debug_trace.h"
#include "dal/dal.h"
#include "document/gui_doc.h"

CGuiDoc::TransitionGroup CGuiDoc::StartupTransitions() {
  static const Transition rows[] = {
      {GUIDOC_EV_BEGIN_INITIALIZE, GUIDOC_CREATED, GUIDOC_CREATED, &CGuiDoc::OnBeginInitialize},
      {GUIDOC_EV_DEBUG_STARTUP, GUIDOC_CREATED, GUIDOC_CREATED, &CGuiDoc::OnDebugStartup},
      {GUIDOC_EV_DAL_SYNCHRONIZED, GUIDOC_SYNCHRONIZE_DAL, GUIDOC_SYNCHRONIZE_DAL, &CGuiDoc::OnDalSynchronized},
      {GUIDOC_EV_DAL_SYNCHRONIZE_FAILED, GUIDOC_SYNCHRONIZE_DAL, GUIDOC_SYNCHRONIZE_DAL,
       &CGuiDoc::OnDalSynchronizeFailed},
      {GUIDOC_EV_GET_FW_VERSION_OK, GUIDOC_GET_FW_VERSION, GUIDOC_GET_FW_VERSION, &CGuiDoc::OnFirmwareVersion},
      {GUIDOC_EV_GET_FW_VERSION_FAILED, GUIDOC_GET_FW_VERSION, GUIDOC_GET_FW_VERSION,
       &CGuiDoc::OnFirmwareVersionFailed},
  };
  return {rows, std::size(rows)};
}

bool CGuiDoc::BeginInitialize(bool background) {
  if (!background && CardLink().Open()) {
    recentConnectionName_ = CardLink().GetRecentConnectionName();
    QueueEvent(GUIDOC_EV_BEGIN_INITIALIZE);
    return true;
  }
  state_ = GUIDOC_WAIT_CARD;
  return false;
}

void CGuiDoc::BeginShutdown() { QueueEvent(GUIDOC_EV_BEGIN_SHUTDOWN); }

void CGuiDoc::SetDownloadMode() { QueueEvent(GUIDOC_EV_SET_DOWNLOAD_MODE); }

void CGuiDoc::FlashNow() { QueueEvent(GUIDOC_EV_FW_FLASH_NOW); }

bool CGuiDoc::Suspend() {
  dalSuspend();
  connectRequested_ = false;
  suspended_ = true;
  return true;
}

bool CGuiDoc::Resume() {
  suspended_ = false;
  resumed_ = true;
  Item(GUIDOC_ITEM_PIN_STATUS).getState = DALDATA_UNINITIALIZED;
  Item(GUIDOC_ITEM_PINPUK_REMAINING).getState = DALDATA_UNINITIALIZED;
  Item(GUIDOC_ITEM_STATUS).getState = DALDATA_UNINITIALIZED;
  RefreshStatus();
  dalResume();
  QueueEvent(GUIDOC_EV_RESUME);
  return true;
}

// A card that answered the passthrough twice without needing a flash, and never reached
// the PIN check, is not started a third time.
void CGuiDoc::OnBeginInitialize() {
  if (passthroughCycles_ >= 2) {
    DebugTrace("*** Card restarted %d times through the passthrough without a flash\n", passthroughCycles_);
    state_ = GUIDOC_TERMINATED_ERROR;
    return;
  }
  CardLink().SynchronizeDal();
  state_ = GUIDOC_SYNCHRONIZE_DAL;
}

void CGuiDoc::OnDebugStartup() { state_ = GUIDOC_READY; }

void CGuiDoc::OnDalSynchronized() {
  DebugTrace("DAL synchronized on startup\n");
  flashRequested_ = false;
  CardLink().GetFwVersion();
  state_ = GUIDOC_GET_FW_VERSION;
}

void CGuiDoc::OnDalSynchronizeFailed() {
  DebugTrace("Failed to synchronize DAL on startup\n");
  OpenPassthrough();
}

void CGuiDoc::OnFirmwareVersionFailed() {
  DebugTrace("Opening passthrough device to determine card state\n");
  OpenPassthrough();
}
