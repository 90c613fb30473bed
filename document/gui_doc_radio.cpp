// The radio decision that ends the card's start, and what the machine does in READY: the
// radio that the user wants re-applied, the SIM going away or turning out unregistered.
#include <iterator>

#include "common/debug_trace.h"
#include "common/options.h"
#include "document/gui_doc.h"

namespace {

constexpr uint32_t kIdsRadioIsOff = 32800;
constexpr uint32_t kIdsNoSim = 32821;
constexpr uint32_t kIdsUnregisteredSim = 32976;

}  // namespace

CGuiDoc::TransitionGroup CGuiDoc::ReadyTransitions() {
  static const Transition rows[] = {
      {GUIDOC_EV_OP_STATE, GUIDOC_GETOPSTATE, GUIDOC_GETOPSTATE, &CGuiDoc::OnOpState},
      {GUIDOC_EV_SIM_READY, GUIDOC_GETSIMREADY, GUIDOC_GETSIMREADY, &CGuiDoc::OnSimReady},
      {GUIDOC_EV_SIM_READY, GUIDOC_READY, GUIDOC_READY, &CGuiDoc::OnSimReady},
      {GUIDOC_EV_OP_STATE_CHANGED, GUIDOC_READY, GUIDOC_READY, &CGuiDoc::OnOpStateChanged},
      {GUIDOC_EV_PIN_STATUS_READY, GUIDOC_READY, GUIDOC_READY, &CGuiDoc::OnPinReadyWhileReady},
      {GUIDOC_EV_PIN_STATUS_NO_SIM, GUIDOC_READY, GUIDOC_READY, &CGuiDoc::OnNoSimWhileReady},
      {GUIDOC_EV_SIM_UNREGISTERED, GUIDOC_READY, GUIDOC_READY, &CGuiDoc::OnSimUnregistered},
  };
  return {rows, std::size(rows)};
}

// The radio state was just stored from the card's answer. With RadioAskMe a radio that is
// off brings the question, whose answer becomes RadioAutoOn.
void CGuiDoc::OnOpState() {
  QueueSetCharacterSet();
  COptions& options = maker_.Options();
  int32_t wanted;
  if (options.RadioAskMe) {
    wanted = kRadioOn;
    if (radioState_ != kRadioOn) {
      state_ = GUIDOC_GETOPSTATEDIALOG;
      wanted = ui_.MessageBox(kIdsRadioIsOff, MB_YESNO) == IDYES ? kRadioOn : kRadioOff;
      options.RadioAutoOn = wanted == kRadioOn ? 1 : 0;
      options.Save();
    }
  } else {
    wanted = options.RadioAutoOn ? kRadioOn : kRadioOff;
  }
  if (wanted != radioState_ && CardLink().SetOpState(wanted) != 0) {
    FailStep("Set radio state");
    return;
  }
  radioState_ = wanted;
  state_ = GUIDOC_READY;
  RequestSimInfo();
}

void CGuiDoc::OnSimReady() { state_ = GUIDOC_READY; }

// The card's radio differs from the document's: the radio that the user wants goes back.
void CGuiDoc::OnOpStateChanged() {
  const int32_t wanted = ui_.GetRadioWanted() ? kRadioOn : kRadioOff;
  if (CardLink().SetOpState(wanted) != 0) {
    FailStep("Set radio state");
    return;
  }
  radioState_ = wanted;
}

// The periodic PIN status while running: nothing to do.
void CGuiDoc::OnPinReadyWhileReady() {}

void CGuiDoc::OnNoSimWhileReady() {
  state_ = GUIDOC_TERMINATED_NO_SIM;
  ui_.FatalErrorExit(true, kIdsNoSim);
}

void CGuiDoc::OnSimUnregistered() {
  state_ = GUIDOC_TERMINATED_ERROR;
  ui_.FatalErrorExit(true, kIdsUnregisteredSim);
}
