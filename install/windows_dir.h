// The Windows folder and the folders of the directory ids of INF files, shared by the
// set-up tools.
//
// The Windows folder is the installation's (QORWW_ROOT/windows); every Windows version the
// tools may be told they run on has it there. The texts are file paths of this system, so
// a tool that appends "\name" to one gets a path that platform/path resolves.
#pragma once

#include <cstddef>
#include <string>

// Directory ids.
inline constexpr unsigned DIRID_WINDOWS = 10;  // the Windows folder
inline constexpr unsigned DIRID_SYSTEM = 11;   // "system32" below it on the NT platform, "system" on 9x
inline constexpr unsigned DIRID_DRIVERS = 12;  // "drivers" below the Windows folder
inline constexpr unsigned DIRID_INF = 17;      // "Inf" below the Windows folder

// Writes the Windows folder to `out` and returns its length (0 when there is none).
size_t GetWindowsDir(std::string* out);
// Writes the folder of directory id `id` to `out` and returns its length; 0 (and `out`
// empty) for an id that is not supported.
size_t ExpandDirId(unsigned id, std::string* out);

// The 16-bit twins of the Windows tools: text is UTF-8 here, so they are the same calls.
inline size_t GetWindowsDirW(std::string* out) { return GetWindowsDir(out); }
inline size_t ExpandDirIdW(unsigned id, std::string* out) { return ExpandDirId(id, out); }
