// The product's own uninstaller, as its entry in the list of installed programs names it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "install/uninstall/run_command.h"
#include "install/uninstall/uninstall.h"
#include "install/windows_dir.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/trace.h"

namespace {

constexpr size_t kMaxCommandChars = 512;

// A text value of at most 512 characters; false when missing, not a text or longer.
bool ReadCommand(platform::HKEY key, const char* name, std::string* out) {
  std::string value;
  if (platform::RegGetString(key, name, &value) != platform::ERROR_SUCCESS || value.empty()) return false;
  // Characters, not bytes: count the UTF-8 lead bytes.
  size_t chars = 0;
  for (unsigned char c : value) chars += (c & 0xC0) != 0x80;
  if (chars > kMaxCommandChars) return false;
  *out = value;
  return true;
}

bool HasValue(platform::HKEY key, const char* name) {
  platform::DWORD type = 0;
  platform::DWORD size = 0;
  return platform::RegQueryValueEx(key, name, &type, nullptr, &size) == platform::ERROR_SUCCESS;
}

}  // namespace

int ZIRARunRegisteredUninstaller(platform::toolui::Progress* dialog, const ZIRADescription& description) {
  platform::HKEY list = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_LOCAL_MACHINE, ZIRA_UNINSTALL_LIST, platform::KEY_READ, &list) !=
      platform::ERROR_SUCCESS)
    return 2;
  platform::HKEY entry = nullptr;
  if (description.UninstallKey[0] == '\0' ||
      platform::RegOpenKeyEx(list, description.UninstallKey, platform::KEY_READ | platform::KEY_WRITE, &entry) !=
          platform::ERROR_SUCCESS) {
    platform::RegCloseKey(list);
    return 1;
  }
  auto closeBoth = [&] {
    bool ok = platform::RegCloseKey(entry) == platform::ERROR_SUCCESS;
    ok = platform::RegCloseKey(list) == platform::ERROR_SUCCESS && ok;
    return ok;
  };

  // A removal the user started asks for the interactive form first.
  const char* first = dialog ? "UninstallString" : "QuietUninstallString";
  const char* second = dialog ? "QuietUninstallString" : "UninstallString";
  std::string command;
  if (!ReadCommand(entry, first, &command) && !ReadCommand(entry, second, &command)) {
    closeBoth();
    return 1;
  }
  // A program named without a folder is a file in the Windows folder. Only the program
  // is looked at: a switch such as "/S" names no folder.
  std::vector<std::string> argv = platform::SplitCommandLine(command);
  if (!argv.empty() && argv[0].find_first_of("\\/") == std::string::npos) {
    std::string windows;
    if (GetWindowsDir(&windows) == 0) {
      closeBoth();
      return 2;
    }
    std::optional<std::filesystem::path> program = platform::JoinName(windows, argv[0]);
    if (program) argv[0] = program->string();
    else argv.clear();
  } else {
    argv = ZIRACommandArguments(command);
  }

  // The marker says the product's uninstaller is under way and started this tool: the
  // local steps follow instead.
  if (HasValue(entry, ZIRA_REMOVAL_MARKER)) {
    closeBoth();
    return 1;
  }
  if (platform::RegSetString(entry, ZIRA_REMOVAL_MARKER, "") != platform::ERROR_SUCCESS) {
    closeBoth();
    return 1;
  }
  if (!closeBoth()) return 2;

  int exitCode = 0;
  if (ZIRARunAndWait(argv, &exitCode) != ZIRA_RUN_DONE) return 4;
  platform::TraceWrite("ZIRA: the registered uninstaller ended with " + std::to_string(exitCode) + "\n");
  return 0;
}
