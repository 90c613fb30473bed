// The manager's orderly stop after a fatal condition of the document or the frame.
#pragma once

#include <cstdint>

class CModemConfig;
class wxWindow;

namespace ui {

// What the fatal exit needs of the main frame (the frame implements it).
class FatalExitFrame {
 public:
  virtual ~FatalExitFrame() = default;
  // The frame's forced-close flag: the close that follows asks nothing and saves no
  // window position.
  virtual void SetForcedClose() = 0;
  // CMainFrame::PostClose: posts the frame its close.
  virtual void PostClose() = 0;
  // The parent of the box (null for none).
  virtual wxWindow* BoxParent() = 0;
};

// Sets the forced close, closes the pop-up windows (CloseThreadPopups) and, with `show`,
// shows string `stringId` (%1 Name, %2 OEM of the configuration) with " " and string 32820
// "Application will exit." in a box with OK (just the latter when the text is empty); then
// posts the frame's close. A call while one is still running (its box open) returns at
// once. A forced close of the program ends an open box as its OK would.
void FatalErrorExit(FatalExitFrame& frame, const CModemConfig& config, bool show, uint32_t stringId);

// True while a fatal exit runs.
bool FatalErrorExitRunning();

}  // namespace ui
