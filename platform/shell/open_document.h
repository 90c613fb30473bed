// Opening documents, web addresses and the help file with the desktop's programs
// (ShellExecute "open"), and the desktop's network settings in place of a connection's
// properties window.
//
// Documents and addresses go to "xdg-open" as one argument of an argument vector, never
// through a shell. A document is passed by its absolute path, so it can never read as an
// option. An address is opened only when its scheme is one that the caller allows.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// False when the file does not exist or xdg-open cannot be started.
bool OpenDocument(const std::filesystem::path& file, std::string* error = nullptr);

// False for an address without a scheme, with a scheme not in `allowedSchemes` (compared
// without case, e.g. {"http", "https"}), with a blank or control character, or when
// xdg-open cannot be started.
bool OpenUrl(std::string_view url, const std::vector<std::string>& allowedSchemes,
             std::string* error = nullptr);

// The help file (HelpFile), opened at its start with the desktop's viewer.
bool OpenHelpFile(const std::filesystem::path& helpFile, std::string* error = nullptr);

// Starts the desktop's network settings (the first installed of nm-connection-editor,
// "gnome-control-center network", "kcmshell6 kcm_networkmanagement" and
// "kcmshell5 kcm_networkmanagement"); false when none is installed or it cannot start.
bool OpenConnectionProperties();

// The program file that a name without "/" names in PATH; nullopt when none.
std::optional<std::filesystem::path> FindProgramInPath(std::string_view name);

// How the shell starts its programs (default: platform::StartProcessDetached). Tests
// record the argument vectors instead. Returns the previous starter; empty: the default.
using ShellStarter = std::function<bool(const std::vector<std::string>& argv, std::string* error)>;
ShellStarter SetShellStarter(ShellStarter starter);

}  // namespace platform
