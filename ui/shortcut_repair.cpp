/*
 * Walks the shortcut values of the installation record, turns each into the path of a desktop
 * entry and rewrites that entry by its role. RepairInstalledShortcuts reads the registry and
 * counts the successes; RepairShortcut does one read, change and write. A failure at one entry
 * does not stop the others.
 */
#include "ui/shortcut_repair.h"

#include "common/debug_trace.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "platform/shell/shortcut.h"

namespace ui {

namespace fs = std::filesystem;

namespace {

constexpr int kHelpIconIndex = 4;
// How a desktop entry opens a document.
constexpr const char* kOpenDocument = "xdg-open";

}  // namespace

bool RepairShortcut(const fs::path& entry, ShortcutRole role, const ShortcutRepair& repair) {
  const fs::path file = platform::ShortcutFilePath(entry);
  // With an error code the query does not throw; a file that does not exist is no link and goes on
  // to ReadShortcut.
  std::error_code ec;
  // A link could send the write elsewhere: it is left alone.
  if (fs::is_symlink(fs::symlink_status(file, ec))) return false;
  std::optional<platform::Shortcut> shortcut = platform::ReadShortcut(file);
  if (!shortcut) return false;
  // Fields not set in a case go back as ReadShortcut returned them; the user guide, for one, keeps
  // its icon.
  switch (role) {
    case ShortcutRole::kProgram:
      shortcut->icon = repair.programFile;
      shortcut->iconIndex = repair.iconIndex;
      break;
    case ShortcutRole::kHelp:
      shortcut->command = {kOpenDocument, repair.helpFile};
      shortcut->icon = repair.programFile;
      shortcut->iconIndex = kHelpIconIndex;
      break;
    case ShortcutRole::kUserGuide:
      // Returns before the write, so the file stays untouched and is not counted.
      if (repair.userGuideFile.empty()) return false;
      shortcut->command = {kOpenDocument, repair.userGuideFile};
      break;
  }
  std::string error;
  if (!platform::WriteShortcut(file, *shortcut, &error)) {
    DebugTrace("Shortcut %s not repaired: %s", file.c_str(), error.c_str());
    return false;
  }
  return true;
}

int RepairInstalledShortcuts(const std::string& registryKey, const ShortcutRepair& repair) {
  platform::HKEY key = nullptr;
  const std::string path = "SOFTWARE\\" + registryKey + "\\UninstallInfo\\InstalledShortcuts";
  if (platform::RegOpenKeyEx(platform::HKEY_LOCAL_MACHINE, path.c_str(), platform::KEY_READ, &key) !=
      platform::ERROR_SUCCESS)
    return 0;
  const struct {
    const char* value;
    ShortcutRole role;
  } items[] = {
      {"DesktopShortcut0", ShortcutRole::kProgram},
      {"ProgramGroupItem0", ShortcutRole::kProgram},
      {"ProgramGroupItem1", ShortcutRole::kHelp},
      {"ProgramGroupItem2", ShortcutRole::kUserGuide},
  };
  int repaired = 0;
  for (const auto& item : items) {
    std::string text;
    // An absent or empty value skips this item alone; an empty text would otherwise turn into the
    // bare name ".lnk".
    if (platform::RegGetString(key, item.value, &text) != platform::ERROR_SUCCESS || text.empty()) continue;
    std::optional<fs::path> entry = platform::ResolveWindowsPath(text + ".lnk");
    if (entry && RepairShortcut(*entry, item.role, repair)) ++repaired;
  }
  platform::RegCloseKey(key);
  return repaired;
}

}  // namespace ui
