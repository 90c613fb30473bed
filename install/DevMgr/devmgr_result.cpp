/*
 * Builds the whole text in memory and hands it over in one write, reading the shared error
 * location only for a nonzero result.
 */
#include "install/DevMgr/devmgr_result.h"

#include <filesystem>
#include <optional>
#include <string>

#include "install/DevMgr/devmgr_error.h"
#include "install/DevMgr/devmgr_script.h"
#include "install/windows_dir.h"
#include "platform/atomic_file.h"
#include "platform/path.h"
#include "platform/text_file.h"

void DevMgrWriteResult(int result) {
  std::string windows;
  if (GetWindowsDirW(&windows) == 0) return;
  const std::optional<std::filesystem::path> path = platform::JoinName(windows, kDevMgrResultName);
  if (!path) return;
  std::string text;
  platform::AppendTextLine(text, std::to_string(result));
  if (result != 0) {
    platform::AppendTextLine(text, DevMgrError().text);
    platform::AppendTextLine(text, std::to_string(DevMgrError().line));
  }
  platform::WriteFileAtomic(*path, text);
}
