// The removal tool's entry and run control, shared by RVQZDU (driver side) and RVQZMU
// (manager side): the command word, the administrator check, the registry description and
// (without a progress window) the INI descriptions, and the exit code.
#pragma once

#include "install/uninstall/side.h"
#include "platform/toolui/tool_ui.h"

// Exit codes.
enum ZIRAExitCode : int {
  ZIRA_EXIT_DONE = 0,
  ZIRA_EXIT_NO_DESCRIPTION = 1,  // the registry description failed and no INI one ran
  ZIRA_EXIT_NO_DIALOG = 2,       // the progress window failed (or the reader stopped with 2)
  ZIRA_EXIT_BAD_USE = 4,         // not one of the five words, or no administrator rights
  ZIRA_EXIT_CANCELLED = 5,
  ZIRA_EXIT_NO_TEXT = 6,         // a text needed for a box is missing in every language
};

// The progress window could not be made.
inline constexpr int ZIRA_ERR_NO_PROGRESS_DIALOG = 408;

// The program: its arguments joined by single blanks must be one of "verbose", "quiet",
// "silent", "install" or "upgrade" (without regard to case). Returns the exit code.
int ZIRAWinMain(const ZIRASide& side, int argc, const char* const* argv);

// Runs one removal with the progress window (verbose) or none (see above).
int ZIRARun(platform::toolui::Progress* dialog);
