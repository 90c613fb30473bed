/*
 * Gives the message pump one pass of deferred work, asking each condition only when its step is
 * reached.
 */
#include "ui/app_deferred_work.h"

#include "ui/modal_loop.h"

namespace ui {

bool RunDeferredWork(CAppDeferredWork& work) {
  if (ModalLoopDepth() != 0) return false;
  if (work.FrameCloseRequested()) work.ShutdownFrame();
  if (work.HasDocument()) work.ProcessDocumentEvents();
  if (work.TakeReopenRequest()) work.ReopenDocument();
  return true;
}

}  // namespace ui
