/*
 * Builds the list of folders that bound the removal and tests paths against it. Roots and tested
 * folders both go through weakly_canonical, because the comparison is purely textual and would
 * miss a link or a "..".
 */
#include "install/uninstall/removal_roots.h"

#include <algorithm>
#include <optional>

#include "platform/folders.h"
#include "platform/path.h"

namespace fs = std::filesystem;

std::vector<fs::path> ZIRARemovalRoots() {
  std::vector<fs::path> roots;
  auto add = [&](std::optional<fs::path> folder) {
    // An empty root would contain every path, since the loop in ZIRAIsInside would have nothing to
    // compare.
    if (!folder || folder->empty()) return;
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(*folder, ec);
    if (!ec) roots.push_back(canonical);
  };
  add(platform::RootFolder());
  add(platform::AppDataFolder());
  add(platform::FolderPath(platform::FolderId::kDesktop));
  add(platform::FolderPath(platform::FolderId::kStartMenuUser));
  add(platform::FolderPath(platform::FolderId::kStartMenuAllUsers));
  return roots;
}

bool ZIRAIsInside(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  // Whole components are compared, so /a/bc is not inside /a/b.
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty() && std::next(r) == root.end()) break;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

bool ZIRAFolderIsInside(const fs::path& file, const std::vector<fs::path>& roots) {
  std::error_code ec;
  // Only the parent is resolved; a link at the file's own name is not followed.
  fs::path folder = fs::weakly_canonical(file.parent_path(), ec);
  if (ec) return false;
  return std::any_of(roots.begin(), roots.end(), [&](const fs::path& root) { return ZIRAIsInside(folder, root); });
}
