// Copying and deleting whole folders (the shell's folder copy and delete).
//
// Both walk the tree through descriptors opened without following symbolic links, so a
// link inside the folder, or one swapped in while they run, never takes them outside it:
// a link is copied as a link and deleted as a link.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Copies the contents of `from` into `to`, creating `to` and its missing parents and
// merging into what is there: files are replaced atomically and keep their permission
// bits, sub-folders are copied in turn. Refused when `to` lies inside `from`. On failure
// returns false with the first reason; what was copied so far stays.
bool CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to,
                std::string* error = nullptr);

// Deletes `folder` with everything in it. A symbolic link given as the folder is removed
// itself. A missing folder is no error.
bool DeleteFolderTree(const std::filesystem::path& folder, std::string* error = nullptr);

}  // namespace platform
