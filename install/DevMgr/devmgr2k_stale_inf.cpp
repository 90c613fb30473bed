/*
 * Deletes an old OEM INF and its PNF from the INF folder once the name has passed every check; any
 * failure just ends the work quietly.
 */
#include <filesystem>
#include <optional>

#include "install/DevMgr/devmgr2k_install.h"
#include "install/DevMgr/devmgr_text.h"
#include "platform/path.h"

namespace fs = std::filesystem;

void DevMgr2KRemoveStaleInf(std::string_view infPath, const std::vector<std::string>& keep) {
  // A driver key is outside data: only a plain OEM copy's name may select a file to delete.
  if (!platform::IsSafeName(infPath) || !platform::WildcardMatch("oem*.inf", infPath)) return;
  // A device may already name a copy made earlier in this run, which must stay.
  for (const std::string& name : keep) {
    if (DevMgrEqualsI(name, infPath)) return;
  }
  const std::optional<fs::path> folder = platform::FolderPath(platform::FolderId::kInf);
  if (!folder) return;
  const std::optional<fs::path> inf = platform::FindEntryNoCase(*folder, infPath);
  std::error_code ec;
  // The link itself is examined, not its target, and the PNF is kept unless the INF was really
  // removed.
  if (!inf || fs::is_directory(fs::symlink_status(*inf, ec)) || !fs::remove(*inf, ec)) return;
  // The pattern guarantees a four-character ending to cut: oem12.inf gives oem12.PNF.
  const std::string pnfName = std::string(infPath.substr(0, infPath.size() - 4)) + ".PNF";
  if (const std::optional<fs::path> pnf = platform::FindEntryNoCase(*folder, pnfName)) {
    if (!fs::is_directory(fs::symlink_status(*pnf, ec))) fs::remove(*pnf, ec);
  }
}
