/*
 * Sends each tone through one replaceable function pointer, at first the desktop bell, which
 * ignores pitch and length.
 */
#include "ui/beep.h"

#include <wx/utils.h>

namespace ui {

namespace {

void Bell(int, int) { wxBell(); }

BeepProc& Proc() {
  static BeepProc proc = Bell;
  return proc;
}

}  // namespace

void Beep(int hz, int ms) { Proc()(hz, ms); }

BeepProc SetBeepProc(BeepProc proc) {
  const BeepProc old = Proc();
  Proc() = proc ? proc : Bell;
  return old;
}

}  // namespace ui
