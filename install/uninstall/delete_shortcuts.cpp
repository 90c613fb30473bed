// The shortcut and folder steps.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "install/uninstall/os_kind.h"
#include "install/uninstall/removal_roots.h"
#include "install/uninstall/uninstall.h"
#include "platform/path.h"
#include "platform/shell/shortcut.h"

namespace {

namespace fs = std::filesystem;

// Deletes the shortcut "<text>.lnk" (a Windows path), as the desktop entry it is here.
void DeleteShortcut(const std::string& text, const std::vector<fs::path>& roots) {
  // An empty entry would otherwise become the bare name ".lnk".
  if (text.empty()) return;
  std::optional<fs::path> path = platform::ResolveWindowsPath(text + ".lnk");
  if (!path || !ZIRAFolderIsInside(*path, roots)) return;
  // The error code keeps remove from throwing; a shortcut that is already gone or cannot be
  // deleted does not stop the step.
  std::error_code ec;
  fs::remove(platform::ShortcutFilePath(*path), ec);
}

}  // namespace

// Removes the control panel shortcut first and its menu folder after it, since the folder goes
// only when empty, and then the listed shortcuts. Returns 0 even when something could not be
// deleted.
int ZIRADeleteShortcuts(const ZIRADescription& description) {
  const platform::FolderId menu = ZIRAGetOsKind() == ZIRA_OS_NT5 ? platform::FolderId::kStartMenuAllUsers
                                                                 : platform::FolderId::kStartMenuUser;
  if (std::optional<fs::path> programs = platform::FolderPath(menu);
      programs && description.CplShortcutFolderName[0] != '\0') {
    // A folder name that yields no path below the programs folder skips this part; the listed
    // shortcuts are still handled.
    if (std::optional<fs::path> folder = platform::JoinRelative(*programs, description.CplShortcutFolderName)) {
      std::error_code ec;
      if (description.CplShortcutItemName[0] != '\0') {
        if (std::optional<fs::path> item =
                platform::JoinName(*folder, std::string(description.CplShortcutItemName) + ".lnk"))
          fs::remove(platform::ShortcutFilePath(*item), ec);
      }
      // symlink_status does not follow links, so a link to a folder is not taken for one. is_empty
      // gives false on an error, which keeps the folder.
      if (fs::is_directory(fs::symlink_status(*folder)) && fs::is_empty(*folder, ec)) fs::remove(*folder, ec);
    }
  }
  // The clamp keeps the index within the array: a count of -1 becomes 0 and no entry is read.
  const int count = std::clamp(description.NumInstalledShortcuts, 0, ZIRA_MAX_NUM_INSTALLED_FILES);
  const std::vector<fs::path> roots = ZIRARemovalRoots();
  for (int i = 0; i < count; ++i) DeleteShortcut(description.InstalledShortcuts[i], roots);
  return 0;
}

// Folders are tried once, in the listed order, so a nested folder must come before its parent:
// with "A" listed ahead of "A\B", A still holds B at its turn and stays.
int ZIRADeleteFolders(const ZIRADescription& description) {
  const int count = std::clamp(description.NumInstalledFolders, 0, ZIRA_MAX_NUM_INSTALLED_FILES);
  for (int i = 0; i < count; ++i) {
    std::optional<fs::path> folder = platform::ResolveWindowsPath(description.InstalledFolders[i]);
    if (!folder || description.InstalledFolders[i][0] == '\0') continue;
    std::error_code ec;
    // Only an empty folder goes (and never through a link).
    if (fs::is_directory(fs::symlink_status(*folder)) && fs::is_empty(*folder, ec)) fs::remove(*folder, ec);
  }
  return 0;
}
