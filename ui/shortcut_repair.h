// The repair of the installation's shortcuts when the card becomes ready: the entries that
// the installation record names (the values DesktopShortcut0, ProgramGroupItem0,
// ProgramGroupItem1 and ProgramGroupItem2 of the key InstalledShortcuts below
// HKLM\SOFTWARE\<RegistryKey>\UninstallInfo,
// each a Windows path + ".lnk", i.e. a desktop entry) get the program's
// icon, and the help and user-guide items their documents. No window is involved.
#pragma once

#include <filesystem>
#include <string>

namespace ui {

struct ShortcutRepair {
  std::string programFile;    // the program's own file (the icon)
  int iconIndex = 0;          // the configuration's IconIndex
  std::string helpFile;       // HelpFile
  std::string userGuideFile;  // UserGuideFile (empty: item 2 is left alone)
};

enum class ShortcutRole { kProgram, kHelp, kUserGuide };

// One entry: changed and written back (atomically). False, and the entry is left alone,
// when it is missing, does not read as an application entry, or is a symbolic link.
bool RepairShortcut(const std::filesystem::path& entry, ShortcutRole role, const ShortcutRepair& repair);

// Every entry of the installation record; returns how many were repaired.
int RepairInstalledShortcuts(const std::string& registryKey, const ShortcutRepair& repair);

}  // namespace ui
