// The short warning tone of the windows (a search without a hit).
#pragma once

namespace ui {

// A tone of `hz` for `ms`: the desktop's bell, which plays the desktop's own warning sound
// (the toolkit has no tone generator).
void Beep(int hz, int ms);

// Replaces the sound while it lives (tests record the tones); null restores the bell.
using BeepProc = void (*)(int hz, int ms);
BeepProc SetBeepProc(BeepProc proc);

}  // namespace ui
