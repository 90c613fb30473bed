// Starting the commands that a description or the registry names (an uninstaller, a
// service's entry): the text is split into arguments by the Windows rules and the program
// started with that argument vector, never through a shell, then waited for.
#pragma once

#include <string>
#include <vector>

enum ZIRARunResult : int {
  ZIRA_RUN_DONE = 0,
  ZIRA_RUN_NOT_STARTED = 1,
  ZIRA_RUN_WAIT_FAILED = 2,
};

// The argument vector of a command text: split by the Windows rules, the program's path
// text (when it holds a folder) mapped to a file path. Empty for an empty command or a
// program path that cannot be mapped.
std::vector<std::string> ZIRACommandArguments(const std::string& command);

// Starts the argument vector and waits for it without limit; `exitCode` gets its exit code.
ZIRARunResult ZIRARunAndWait(const std::vector<std::string>& argv, int* exitCode);
