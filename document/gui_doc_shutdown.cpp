// The shutdown as the state machine runs it: the SIM toolkit dialogue ended, the data
// connection closed when the preferences say so, the radio switched off and asked again
// until the card reports it off, a last DAL synchronisation and the optional card reset.
// The radio-off attempts are bounded by the frame's shutdown wait (EndShutdownWait).
#include <iterator>

#include "common/debug_trace.h"
#include "common/options.h"
#include "document/gui_doc.h"

namespace {

constexpr int32_t kConnectionDisconnected = 0;
constexpr int32_t kConnectionDisconnecting = 6;

}  // namespace

CGuiDoc::TransitionGroup CGuiDoc::ShutdownTransitions() {
  static const Transition rows[] = {
      {GUIDOC_EV_BEGIN_SHUTDOWN, GUIDOC_CREATED, GUIDOC_CLOSE_PASSTHROUGH, &CGuiDoc::OnBeginShutdown},
      {GUIDOC_EV_BEGIN_SHUTDOWN, GUIDOC_GETPINSTATUS, GUIDOC_GETPINSTATUS, &CGuiDoc::OnBeginShutdown},
      {GUIDOC_EV_BEGIN_SHUTDOWN, GUIDOC_GETOPSTATE, GUIDOC_GETOPSTATE, &CGuiDoc::OnBeginShutdown},
      {GUIDOC_EV_BEGIN_SHUTDOWN, GUIDOC_GETSIMREADY, GUIDOC_GETSIMREADY, &CGuiDoc::OnBeginShutdown},
      {GUIDOC_EV_BEGIN_SHUTDOWN, GUIDOC_READY, GUIDOC_READY, &CGuiDoc::OnBeginShutdown},
      {GUIDOC_EV_BEGIN_SHUTDOWN, GUIDOC_SHUTDOWN_DISCONNECT, GUIDOC_SHUTDOWN_DISCONNECT,
       &CGuiDoc::OnBeginShutdownDisconnecting},
      {GUIDOC_EV_BEGIN_SHUTDOWN, GUIDOC_TERMINATED_NORMAL, GUIDOC_TERMINATED_DOWNLOAD,
       &CGuiDoc::OnBeginShutdownTerminated},
      {GUIDOC_EV_DUN_STATUS_CHANGED, GUIDOC_SHUTDOWN_DISCONNECT, GUIDOC_SHUTDOWN_DISCONNECT,
       &CGuiDoc::OnDunStatusWhileDisconnecting},
      {GUIDOC_EV_OP_STATE, GUIDOC_SHUTDOWN_RADIO_OFF, GUIDOC_SHUTDOWN_RADIO_OFF, &CGuiDoc::OnRadioOffAnswer},
      {GUIDOC_EV_DAL_SYNCHRONIZED, GUIDOC_SHUTDOWN_SYNCHRONIZE_DAL, GUIDOC_SHUTDOWN_SYNCHRONIZE_DAL,
       &CGuiDoc::OnShutdownSynchronized},
      {GUIDOC_EV_DAL_SYNCHRONIZE_FAILED, GUIDOC_SHUTDOWN_SYNCHRONIZE_DAL, GUIDOC_SHUTDOWN_SYNCHRONIZE_DAL,
       &CGuiDoc::OnShutdownSynchronizeFailed},
  };
  return {rows, std::size(rows)};
}

// A connection state still unknown (the dial-up layer never reported one) is no
// connection: waiting for it to be hung up would wait for ever.
void CGuiDoc::OnBeginShutdown() {
  if (stk_) stk_->StkEndSession();
  const bool connected = connectionState_ != kConnectionDisconnected && connectionState_ != kConnectionStateUnknown;
  if (Options().DisconnectOnShutdown && connected) {
    if (connectionState_ != kConnectionDisconnecting) {
      DebugTrace("Disconnect on Shutdown: connect state %d\n", connectionState_);
      CardLink().Disconnect();
    }
    state_ = GUIDOC_SHUTDOWN_DISCONNECT;
    return;
  }
  RadioOffStep();
}

void CGuiDoc::OnBeginShutdownDisconnecting() { RadioOffStep(); }

void CGuiDoc::OnBeginShutdownTerminated() {
  if (stk_) stk_->StkEndSession();
}

void CGuiDoc::OnDunStatusWhileDisconnecting() {
  if (connectionState_ != kConnectionDisconnected) return;
  DebugTrace("Successfully disconnected\n");
  QueueEvent(GUIDOC_EV_BEGIN_SHUTDOWN);
}

void CGuiDoc::RadioOffStep() {
  if (!Options().RadioAutoOff) {
    CardLink().SynchronizeDal();
    state_ = GUIDOC_SHUTDOWN_SYNCHRONIZE_DAL;
    return;
  }
  if (CardLink().SetOpState(kRadioOff) != 0 || CardLink().GetOpState() != 0) {
    DebugTrace("*** Failed to turn off radio\n");
    state_ = GUIDOC_TERMINATED_ERROR;
    return;
  }
  state_ = GUIDOC_SHUTDOWN_RADIO_OFF;
}

// Each attempt waits for the card's answer; the frame's shutdown wait ends the attempts.
void CGuiDoc::OnRadioOffAnswer() {
  if (radioState_ == kRadioOff) {
    DebugTrace("*** Radio successfully turned off\n");
    CardLink().SynchronizeDal();
    state_ = GUIDOC_SHUTDOWN_SYNCHRONIZE_DAL;
    return;
  }
  DebugTrace("*** Radio is not turned off, retry\n");
  RadioOffStep();
}

void CGuiDoc::OnShutdownSynchronized() {
  DebugTrace("DAL synchronized on shutdown\n");
  if (Options().RadioReset) {
    if (CardLink().ResetCard() != 0) {
      DebugTrace("*** Failed to reset radio\n");
      state_ = GUIDOC_TERMINATED_ERROR;
      return;
    }
    DebugTrace("*** Radio successfully reset\n");
  }
  state_ = GUIDOC_TERMINATED_NORMAL;
}

void CGuiDoc::OnShutdownSynchronizeFailed() {
  DebugTrace("Failed to synchronize DAL on shutdown\n");
  state_ = GUIDOC_TERMINATED_ERROR;
}

void CGuiDoc::EndShutdownWait() {
  if (state_ < GUIDOC_SHUTDOWN_DISCONNECT || state_ > GUIDOC_SHUTDOWN_SYNCHRONIZE_DAL) return;
  DebugTrace("*** Shutdown wait ended in state %d\n", state_);
  state_ = GUIDOC_TERMINATED_ERROR;
}
