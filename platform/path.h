// Paths from data: Windows path texts turned into file paths, Windows wildcards, and
// names that must stay inside their folder.
//
// ResolveWindowsPath(text, base) maps a Windows path text:
//   - "\\" and "/" both separate components; runs of separators count as one;
//   - a leading drive "C:" (either case) is RootFolder()/drive_c; any other drive letter
//     and a "\\\\server\\share" text are refused (nullopt);
//   - a leading "%WIN_DIR%" is the Windows folder, "%WIN_SYS_DIR%" the system folder
//     (placeholders compared without case);
//   - a text that starts with a separator is a host absolute path ("/opt/x" stays "/opt/x");
//   - any other text is relative to `base` (the current folder when `base` is empty);
//   - each component is matched against what exists without regard to case
//     (platform/case_fold.h): the exact
//     name first, else the first name (in byte order) that equals it without case; once a
//     component does not exist, it and the rest are kept as given (so a new file can be
//     named); "." is dropped and ".." steps up, never above the mapped root (refused).
//   Nothing on disk is created or changed.
//
// Wildcards (WildcardMatch, FindMatchingFiles): "*" any run of characters, "?" one
// character, compared without case (platform/case_fold.h); a pattern ending in ".*" also matches a name
// that has no dot, so "*.*" matches every name. Only the last component of a pattern may
// hold wildcards; the folder part is resolved as above.
//
// Names from outside (IsSafeName, JoinName, JoinRelative): a name is one component: not
// empty, not "." or "..", no "\\", "/", ":" or control character. JoinRelative accepts a
// relative Windows path whose components are all safe names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/case_fold.h"  // EqualsNoCase, the rule for names

namespace platform {

namespace fs = std::filesystem;

// The folders that path texts and the Parts' folder ids name.
enum class FolderId {
  kProgram,           // the program folder (folders.h)
  kRoot,              // QORWW_ROOT
  kWindows,           // QORWW_ROOT/windows
  kSystem,            // QORWW_ROOT/windows/system32
  kInf,               // QORWW_ROOT/windows/Inf
  kDriveC,            // QORWW_ROOT/drive_c
  kTemp,              // $TEMP, else $XDG_RUNTIME_DIR, else none
  kAppData,           // $XDG_DATA_HOME, else ~/.local/share
  kDesktop,           // $XDG_DESKTOP_DIR, else ~/Desktop
  kStartMenuUser,     // the current user's programs menu: AppData/applications
  kStartMenuAllUsers  // the programs menu of all users: QORWW_ROOT/windows/Start Menu
};

// The folder of an id; nullopt only for kTemp when there is none.
std::optional<fs::path> FolderPath(FolderId id);

// A Windows path text from data as a file path (see above); nullopt when refused.
std::optional<fs::path> ResolveWindowsPath(std::string_view text, const fs::path& base = {});

// The entry of `folder` named `name` without regard to case (exact match first);
// nullopt when there is none.
std::optional<fs::path> FindEntryNoCase(const fs::path& folder, std::string_view name);

// True when `name` matches `pattern` by the Windows wildcard rules (without case).
bool WildcardMatch(std::string_view pattern, std::string_view name);

// True when `text` holds "*" or "?".
bool HasWildcards(std::string_view text);

// The entries that a Windows path pattern names ("%WIN_DIR%\\Inf\\OEM*.INF"), sorted by
// name: files (anything but folders), and folders too when `includeFolders`. A pattern
// without wildcards names at most its one (case-matched) entry. Empty when nothing matches
// or the text is refused.
std::vector<fs::path> FindMatchingFiles(std::string_view pattern, const fs::path& base = {},
                                        bool includeFolders = false);

// A single file or folder name from outside that cannot leave its folder (see above).
bool IsSafeName(std::string_view name);

// folder / name, the name matched without case against what exists; nullopt when the
// name is not safe.
std::optional<fs::path> JoinName(const fs::path& folder, std::string_view name);

// folder / a relative Windows path ("Logos\\about.bmp"), each component a safe name and
// matched without case; nullopt for an empty, absolute or escaping text.
std::optional<fs::path> JoinRelative(const fs::path& folder, std::string_view relative);

}  // namespace platform
