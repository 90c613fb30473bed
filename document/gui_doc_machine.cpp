// The state machine's queue and its one table: every (state, event) pair that does
// something names its handler there; each group of rows lives beside its handlers.
#include <array>

#include "common/debug_trace.h"
#include "document/gui_doc.h"
#include "document/gui_doc_messages.h"
#include "document/main_window.h"

namespace {

// One slot for each (state, event) pair. An event owns GUIDOC_MAXSTATES neighbouring slots, and
// its state picks the slot within that run.
constexpr size_t kTransitionKeys = static_cast<size_t>(GUIDOC_MAXSTATES) * GUIDOC_MAXEVENTS;

// The link of a document that has none: no card, nothing opens or is sent.
class NoCardLink final : public CGuiDocLink {
 public:
  // 7 is the "not open" result. Being nonzero, it sends any step that checks its command into
  // FailStep.
  int SendCommand(int32_t, const void*, uint32_t) override { return 7; }
  void SetResponseHook(ResponseHook) override {}
  void PumpEvents() override {}
  void ReportConnectionStatus(int) override {}
  int RequestSimInfo() override { return 7; }
};

bool IsState(int32_t state) { return state >= 0 && state < GUIDOC_MAXSTATES; }
bool IsEvent(int32_t event) { return event >= 0 && event < GUIDOC_MAXEVENTS; }

}  // namespace

// Built once, on the first call, then shared by all documents. Slots start null, and a null slot
// means the event is unhandled in that state.
const CGuiDoc::Handler* CGuiDoc::TransitionTable() {
  static const std::array<Handler, kTransitionKeys> table = [] {
    std::array<Handler, kTransitionKeys> t{};
    for (const TransitionGroup& group : {StartupTransitions(), FirmwareTransitions(), PinTransitions(), ReadyTransitions(),
                                          ShutdownTransitions(), CardEventTransitions()}) {
      for (size_t i = 0; i < group.count; ++i) {
        const Transition& row = group.rows[i];
        for (int32_t state = row.firstState; state <= row.lastState; ++state) {
          Handler& slot = t[static_cast<size_t>(state + GUIDOC_MAXSTATES * row.event)];
          // The first row to claim a slot keeps it, so the order of the groups above decides a
          // clash.
          if (slot) DebugTrace("RunStateMachine: second row for event %d in state %d ignored\n", row.event, state);
          else slot = row.handler;
        }
      }
    }
    return t;
  }();
  return table.data();
}

CGuiDocLink& CGuiDoc::CardLink() {
  static NoCardLink none;
  return link_ ? *link_ : none;
}

// The step through uint32_t stops sign extension where uintptr_t is wider: -1 travels as
// 0xFFFFFFFF.
void CGuiDoc::PostEvent(int32_t event) {
  platform::PostMessage(MainWindow(), WM_GUIDOC_EVENT, static_cast<uintptr_t>(static_cast<uint32_t>(event)), 0);
}

void CGuiDoc::QueueEvent(int32_t event) { events_.push_back(event); }

void CGuiDoc::ProcessEvents() {
  // A handler may come back here, for instance while its dialog is open. The inner call returns at
  // once, and the outer loop takes whatever was queued meanwhile, so queued events run one after
  // another.
  if (processingEvents_) return;
  processingEvents_ = true;
  while (!events_.empty()) {
    const int32_t event = events_.front();
    events_.pop_front();
    RunStateMachine(event);
  }
  processingEvents_ = false;
}

void CGuiDoc::RunStateMachine(int32_t event) {
  DebugTrace("RunStateMachine( state=\"%s\", event=\"%s\")\n", TxtMapLookup(kGuiDocStateNames, state_),
             TxtMapLookup(kGuiDocEventNames, event));
  Handler handler = nullptr;
  // Both ranges are checked before indexing, since an event of -1 would point in front of the
  // table.
  if (IsState(state_) && IsEvent(event)) handler = TransitionTable()[state_ + GUIDOC_MAXSTATES * event];
  if (!handler) {
    DebugTrace("*** Unhandled event %d in state %d\n", event, state_);
    return;
  }
  (this->*handler)();
}

// Relies on the terminated states being numbered without a gap or a stranger between these two.
bool CGuiDoc::IsTerminated() const { return state_ >= GUIDOC_TERMINATED_NORMAL && state_ <= GUIDOC_TERMINATED_DOWNLOAD; }

// Sets the final state itself, so a handler must return right after it or its next assignment to
// state_ would hide the failure.
void CGuiDoc::FailStep(const char* what) {
  DebugTrace("*** %s: the command could not be sent\n", what);
  state_ = GUIDOC_TERMINATED_ERROR;
}
