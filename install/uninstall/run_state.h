// The removal tool's process-wide run state: the UI mode and flags the command word sets,
// the side it was built for, the restart-needed flag the file step sets, and the location
// of the last failure with its error box.
#pragma once

#include <string>

#include "install/uninstall/error_codes.h"
#include "install/uninstall/side.h"

enum ZIRAUiMode : int {
  ZIRA_UI_SILENT = 0,   // no boxes except the restart question
  ZIRA_UI_QUIET = 1,    // error boxes only
  ZIRA_UI_VERBOSE = 2,  // confirmation, progress window, error boxes
};

struct ZIRARunState {
  ZIRAUiMode uiMode = ZIRA_UI_SILENT;
  // Verbose, quiet and silent: the product key may go even when not empty, and a delete
  // scheduled for the next start asks for a restart.
  bool fullRemoval = true;
  // Upgrade: the registered uninstaller and the devices stay.
  bool upgrade = false;
  bool restartNeeded = false;
  ZIRAErrorLocation lastError;
  const ZIRASide* side = &ZIRADriverSide();
  // The tool's own file name, which the file step never deletes.
  std::string programName;
};

// The one run state of the process.
ZIRARunState& ZIRAState();
// Back to the state of a fresh start for `side` (the entry, and tests); the program name
// is the running executable's.
void ZIRAResetState(const ZIRASide& side);

// Shows the last failure's location: nothing in silent mode; otherwise a box captioned
// with string 13, warning icon, text string 14 + " " + module + number + ".". Nothing is
// shown when either text is missing or no location was recorded.
void ZIRAReportError();
// Records a failure of the tool's own check `number` and reports it.
void ZIRAFail(int number);
// Records and reports a location that another program gave (the device tool's result).
void ZIRAFailAt(const std::string& module, int number);
