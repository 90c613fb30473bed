/*
 * Walks a path from its last component up to the root, reading owner and mode at each step, and
 * stops at the first entry that fails. The walk runs on the absolute, normalized path, then again
 * on the link-resolved one when the two differ. The first failure supplies the reason handed to
 * the caller.
 */
#include "platform/system/trusted_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Checks one existing entry (links followed); true for an entry that does not exist.
bool CheckEntry(const fs::path& path, std::string* why) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return true;  // not made yet
    if (why) *why = path.string() + " cannot be examined (" + std::strerror(errno) + ")";
    return false;
  }
  const uid_t owner = st.st_uid;
  if (owner != 0 && owner != ::geteuid()) {
    if (why) *why = path.string() + " belongs to another user (uid " + std::to_string(owner) + ")";
    return false;
  }
  // The exemption needs both a folder and the sticky bit: a folder of mode 1777 passes, while one
  // of mode 0775 is refused, as is a regular file of mode 1666.
  const bool stickyFolder = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !stickyFolder) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    if (why) *why = path.string() + " is writable by others (mode " + mode + ")";
    return false;
  }
  return true;
}

// Checks `path` and every folder above it.
bool CheckChain(const fs::path& path, std::string* why) {
  fs::path p = path;
  while (true) {
    if (!CheckEntry(p, why)) return false;
    if (!p.has_relative_path()) return true;  // the root
    p = p.parent_path();
  }
}

}  // namespace

bool IsTrustedFile(const fs::path& file, std::string* why) {
  std::error_code ec;
  fs::path given = fs::absolute(file, ec);
  if (ec || given.empty()) {
    if (why) *why = file.string() + ": the path cannot be read";
    return false;
  }
  given = given.lexically_normal();
  if (given.has_relative_path() && !given.has_filename()) given = given.parent_path();  // "a/b/"
  if (!CheckChain(given, why)) return false;
  // Resolves the part that exists and appends the rest, so a file not made yet is no error here.
  fs::path real = fs::weakly_canonical(given, ec);
  if (ec) {
    if (why) *why = given.string() + ": the path cannot be resolved (" + ec.message() + ")";
    return false;
  }
  return real == given || CheckChain(real, why);
}

}  // namespace platform
