// Card and power events: the card ejected at any stage, the restart after a power resume,
// and the card's arrival while the program waits for one (device installation may need up
// to 30 further tries, one second apart, before the card opens).
#include <iterator>

#include "common/debug_trace.h"
#include "document/gui_doc.h"

namespace {

constexpr int32_t kMaxOpenRetries = 30;
constexpr uint32_t kStateDelayMs = 1000;
constexpr uint32_t kIdsCardRequired = 32812;

}  // namespace

CGuiDoc::TransitionGroup CGuiDoc::CardEventTransitions() {
  static const Transition rows[] = {
      {GUIDOC_EV_CARD_EJECTED, GUIDOC_CREATED, GUIDOC_WAITSIMREADY, &CGuiDoc::OnCardEjected},
      {GUIDOC_EV_CARD_EJECTED, GUIDOC_READY, GUIDOC_READY, &CGuiDoc::OnCardEjected},
      {GUIDOC_EV_CARD_EJECTED, GUIDOC_SHUTDOWN_DISCONNECT, GUIDOC_SHUTDOWN_SYNCHRONIZE_DAL, &CGuiDoc::OnCardEjected},
      {GUIDOC_EV_RESUME, GUIDOC_CREATED, GUIDOC_READY, &CGuiDoc::OnResume},
      {GUIDOC_EV_PNP_CARD_INSERTED, GUIDOC_WAIT_CARD, GUIDOC_WAIT_CARD, &CGuiDoc::OnCardArrived},
      {GUIDOC_EV_CARD_DETECTED, GUIDOC_WAIT_CARD, GUIDOC_WAIT_CARD, &CGuiDoc::OnCardArrived},
      {GUIDOC_EV_PNP_CARD_INSERTED, GUIDOC_WAIT_PNP_COMPLETE, GUIDOC_WAIT_PNP_COMPLETE, &CGuiDoc::OnPnpRetry},
      {GUIDOC_EV_RE_OPEN_APP, GUIDOC_WAIT_CARD, GUIDOC_WAIT_CARD, &CGuiDoc::OnReOpenApp},
  };
  return {rows, std::size(rows)};
}

// The trace says at which stage of the run the card went.
void CGuiDoc::OnCardEjected() {
  const char* stage = state_ == GUIDOC_READY ? "running" : state_ < GUIDOC_READY ? "starting up" : "shutting down";
  DebugTrace("*** Card ejected while %s\n", stage);
  state_ = GUIDOC_TERMINATED_NO_CARD;
}

void CGuiDoc::OnResume() {
  DebugTrace("*** Re-initialize after resume\n");
  QueueEvent(GUIDOC_EV_BEGIN_INITIALIZE);
  state_ = GUIDOC_CREATED;
}

void CGuiDoc::CardOpened() {
  state_ = GUIDOC_CREATED;
  QueueEvent(GUIDOC_EV_BEGIN_INITIALIZE);
  ui_.PollCardNow();
  recentConnectionName_ = CardLink().GetRecentConnectionName();
}

void CGuiDoc::OnCardArrived() {
  openRetries_ = 0;
  OnPnpRetry();
}

// The frame's one-shot timer queues PNP_CARD_INSERTED again while the state stays here.
void CGuiDoc::OnPnpRetry() {
  if (CardLink().Open()) {
    CardOpened();
    return;
  }
  if (++openRetries_ > kMaxOpenRetries) {
    DebugTrace("*** Card could not be opened after %d attempts\n", openRetries_);
    state_ = GUIDOC_TERMINATED_NO_CARD;
    return;
  }
  ui_.SetTimer(IDT_STATE_DELAY, kStateDelayMs);
  state_ = GUIDOC_WAIT_PNP_COMPLETE;
}

void CGuiDoc::OnReOpenApp() {
  if (CardLink().Open()) {
    CardOpened();
    return;
  }
  ui_.ActivateMainWindow();
  ui_.MessageBox(kIdsCardRequired, MB_OK);
  ui_.ForegroundDesktopWindow();
}
