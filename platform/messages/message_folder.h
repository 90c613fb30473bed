// Where the programs' message sockets live, and how their names read.
//
// Each user's receivers sit in one folder: $XDG_RUNTIME_DIR/qorww, else TEMP/qorww-<uid>
// (TEMP as platform::TempFolder gives it), mode 0700, owned by the user. A receiver's
// socket is "<class>.<pid>" (mode 0600) with its window title beside it in
// "<class>.<pid>.title". A sender looks in its own folder; a sender running as root also
// looks in every user's folder: the qorww folders of the siblings of its runtime folder
// ($XDG_RUNTIME_DIR/.., else /run/user) and TEMP/qorww-* for each user.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::messages {

namespace fs = std::filesystem;

// The longest socket path that fits sun_path (with its terminator).
size_t MaxSocketPathLength();

// This user's folder; nullopt when neither $XDG_RUNTIME_DIR nor TEMP is set.
std::optional<fs::path> OwnMessageFolder();

// Creates this user's folder when missing (mode 0700) and returns it. Refuses a folder
// that is a symbolic link, not a folder, or owned by another user; a folder that others
// may enter gets mode 0700.
std::optional<fs::path> PrepareOwnMessageFolder(std::string* error);

// The folders a sender looks in, its own first (only those that exist).
std::vector<fs::path> SenderFolders();

// "<class>.<pid>", and back. A window class is a safe file name (platform/path) of at most
// 64 bytes; a name that does not read as a class and a pid gives false.
std::string SocketName(std::string_view className, pid_t pid);
bool ParseSocketName(std::string_view name, std::string* className, pid_t* pid);
bool IsValidClassName(std::string_view className);

// The title file beside a socket.
std::string TitleFileName(std::string_view socketName);

// Opens a message folder for scanning (O_NOFOLLOW, a folder that only its owner may write);
// -1 when it cannot be used. `owner` receives the folder's owner.
int OpenMessageFolder(const fs::path& folder, uid_t* owner);

// Removes a receiver's socket and title file from an open folder.
void RemoveSocketEntry(int folderFd, const std::string& socketName);

// Whether a process id names a running process (one of another user counts).
bool ProcessExists(pid_t pid);

}  // namespace platform::messages
