/*
 * Turns a command text into an argument vector and runs such a vector to its end. An empty vector
 * carries a parsing failure from the first function to the second, which reports it as not
 * started.
 */
#include "install/uninstall/run_command.h"

#include <optional>

#include "platform/path.h"
#include "platform/process.h"
#include "platform/trace.h"

std::vector<std::string> ZIRACommandArguments(const std::string& command) {
  std::vector<std::string> argv = platform::SplitCommandLine(command);
  if (argv.empty() || argv[0].empty()) return {};
  // A bare program name passes through unmapped.
  if (argv[0].find_first_of("\\/") != std::string::npos) {
    std::optional<std::filesystem::path> program = platform::ResolveWindowsPath(argv[0]);
    if (!program) return {};
    argv[0] = program->string();
  }
  return argv;
}

ZIRARunResult ZIRARunAndWait(const std::vector<std::string>& argv, int* exitCode) {
  if (argv.empty()) return ZIRA_RUN_NOT_STARTED;
  std::string error;
  std::optional<pid_t> pid = platform::SpawnProcess(argv, &error);
  if (!pid) {
    // The name may come from the registry or a description, so it is escaped before it reaches the
    // trace.
    platform::TraceWrite("ZIRA: " + platform::TraceEscape(argv[0]) + " did not start: " +
                         platform::TraceEscape(error) + "\n");
    return ZIRA_RUN_NOT_STARTED;
  }
  std::optional<int> code = platform::WaitProcess(*pid);
  if (!code) {
    platform::TraceWrite("ZIRA: waiting for " + platform::TraceEscape(argv[0]) + " failed\n");
    return ZIRA_RUN_WAIT_FAILED;
  }
  // Written only when the wait succeeds. A program that ends with a failure code still counts as
  // done, so the caller must judge the code.
  if (exitCode) *exitCode = *code;
  return ZIRA_RUN_DONE;
}
