// Whether a file that steers a privileged program can be changed by anyone else.
//
// A file is trusted when nobody but root and the effective user can change what it holds
// or put another file in its place: the file itself (when it exists) and every folder
// above it, up to "/", are owned by root or the effective user and not writable by group
// or others. A folder with the sticky bit (such as /tmp) may be writable by others, since
// they cannot rename or delete what they do not own. Both the path as given and the path
// with its links resolved are checked, so a link in a folder that others may change is
// caught as well as a link to a folder that they may change. Folders and a file that do
// not exist yet are skipped (what exists above them is still checked).
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// True when `file` is trusted; otherwise false with a reason for the user in `*why`
// (may be null), naming the path and what is wrong with it.
bool IsTrustedFile(const std::filesystem::path& file, std::string* why = nullptr);

}  // namespace platform
