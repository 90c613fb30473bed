// The installation's folders, as the platform layer maps them (see the README).
#pragma once

#include <filesystem>
#include <optional>

namespace platform {

namespace fs = std::filesystem;

// The folder of the running executable (/proc/self/exe), unless a test set another.
fs::path ProgramFolder();
void SetProgramFolder(const fs::path& folder);  // empty path: back to the real one

// QORWW_ROOT, else the program folder's parent.
fs::path RootFolder();
// The Windows folder: QORWW_ROOT/windows.
fs::path WindowsFolder();
// $TEMP, else $XDG_RUNTIME_DIR, else none.
std::optional<fs::path> TempFolder();
// Application data: $XDG_DATA_HOME, else ~/.local/share.
fs::path AppDataFolder();

}  // namespace platform
