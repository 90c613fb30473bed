// Processes: started with posix_spawn and an argument vector, never through a shell.
//
// Exit codes: a program's exit code reaches its parent as its low byte (0..255), so a
// Windows exit code of -1 is seen as 255; compare with ExitCodeByte(-1). A process ended
// by a signal reports 128 + the signal number.
//
// Command texts from data (an uninstall string, a service entry, a setup.ini line) are
// split by the Windows rules (SplitCommandLine); a tool's own command line, where it is
// compared as one text, is its arguments joined by single blanks (JoinArguments).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Starts argv[0] with the arguments argv (argv[0] is also the program's own first
// argument). A program name without "/" is looked up in PATH. Returns the process id,
// or nullopt (with the reason in `error`) when it cannot be started.
std::optional<pid_t> SpawnProcess(const std::vector<std::string>& argv, std::string* error = nullptr);

// Starts the program without waiting for it (its end is collected in the background, so
// it leaves no zombie); false when it cannot be started.
bool StartProcessDetached(const std::vector<std::string>& argv, std::string* error = nullptr);

// Waits for the process to end and returns its exit code (see above); nullopt when the
// id is not a child of this process.
std::optional<int> WaitProcess(pid_t pid);

// SpawnProcess then WaitProcess.
std::optional<int> RunProcess(const std::vector<std::string>& argv, std::string* error = nullptr);

// The exit code as the parent sees it: its low byte.
constexpr int ExitCodeByte(int code) { return code & 0xFF; }

// Splits a Windows command text into arguments:
//   - arguments are separated by blanks and tabs outside double quotes;
//   - the first argument (the program) ends at the next blank, or, when it starts with a
//     double quote, at the next double quote; backslashes in it are kept as they are;
//   - in the other arguments a double quote starts or ends a quoted part (and is dropped);
//     2n backslashes before a double quote give n backslashes, 2n+1 give n backslashes
//     and a literal double quote; backslashes not before a double quote stay as they are;
//     inside a quoted part "" gives one literal double quote;
//   - "" alone is an empty argument.
std::vector<std::string> SplitCommandLine(std::string_view text);

// The arguments joined by single blanks, as given (no quoting).
std::string JoinArguments(const std::vector<std::string>& args);

// A program's own arguments (argv[1..argc)) joined by single blanks.
std::string OwnCommandLine(int argc, const char* const* argv);

}  // namespace platform
