// The folders that the removal may delete in: the installation (QORWW_ROOT), the user's
// data folder and the shortcut folders. A path from the description that resolves (links
// included) outside them is left alone.
#pragma once

#include <filesystem>
#include <vector>

// The roots with their links resolved.
std::vector<std::filesystem::path> ZIRARemovalRoots();
// `path` equals `root` or lies below it (both canonical).
bool ZIRAIsInside(const std::filesystem::path& path, const std::filesystem::path& root);
// The file's folder, with its links resolved, lies inside one of the roots.
bool ZIRAFolderIsInside(const std::filesystem::path& file, const std::vector<std::filesystem::path>& roots);
