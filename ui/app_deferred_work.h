// The work that the application's message pump starts only in its outermost loop, never
// inside a modal dialog's or message box's loop: the main frame's deferred shutdown, the
// document's queued events, and the re-creation of the document in the background.
#pragma once

namespace ui {

class CAppDeferredWork {
 public:
  virtual ~CAppDeferredWork() = default;
  // a. The main frame exists and its close request is set.
  virtual bool FrameCloseRequested() = 0;
  virtual void ShutdownFrame() = 0;
  // b. A document exists: its queued events run through the state machine.
  virtual bool HasDocument() = 0;
  virtual void ProcessDocumentEvents() = 0;
  // c. The re-open request, cleared as it is taken.
  virtual bool TakeReopenRequest() = 0;
  virtual void ReopenDocument() = 0;
};

// Runs a, b and c in that order when no modal loop is running (ui::ModalLoopDepth() is 0);
// false, and nothing runs, inside one.
bool RunDeferredWork(CAppDeferredWork& work);

}  // namespace ui
