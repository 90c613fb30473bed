// Shortcuts: a Windows shortcut "X.lnk" is the desktop entry "X.desktop" beside it.
//
// WriteShortcut writes a valid desktop entry of type Application: Name, Exec (the command
// quoted by the desktop-entry rules, so that a launcher starts exactly that argument
// vector), Icon, Path (the working folder) and the icon index in X-Qorww-IconIndex.
// ReadShortcut reads one back (IShellLink's load); field codes in a foreign Exec line are
// dropped ("%%" is a percent sign).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// "X.lnk" (the extension compared without case) as "X.desktop"; other paths unchanged.
std::filesystem::path ShortcutFilePath(const std::filesystem::path& path);
// "X.desktop" as "X.lnk"; other paths unchanged.
std::filesystem::path WindowsShortcutPath(const std::filesystem::path& path);

struct Shortcut {
  std::string name;
  std::vector<std::string> command;  // the program and its arguments
  std::string icon;                  // an icon name or file; empty: none
  int iconIndex = 0;
  std::string workingFolder;         // empty: none
};

// Writes the entry (at ShortcutFilePath(path)), replacing the file atomically. False with
// the reason for an empty name or command, a program name with "=", a text with a
// control character (other than tab and line breaks in arguments), or a failed write.
bool WriteShortcut(const std::filesystem::path& path, const Shortcut& shortcut,
                   std::string* error = nullptr);

// Reads the entry at ShortcutFilePath(path); nullopt when it is missing or not a desktop
// entry of an application with a command.
std::optional<Shortcut> ReadShortcut(const std::filesystem::path& path);

// The Exec value of an argument vector (quoted, with the string escapes), and back.
std::string DesktopExecValue(const std::vector<std::string>& command);
std::optional<std::vector<std::string>> ParseDesktopExec(std::string_view value);

}  // namespace platform
