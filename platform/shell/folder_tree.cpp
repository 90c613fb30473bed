/*
 * Copies and deletes folder trees by working on names relative to open folder descriptors.
 * CopyFolder and DeleteFolderTree check and open the top folder, then hand its descriptor to
 * CopyTree or DeleteContents, which call themselves for each sub-folder and take their names from
 * NamesAt. A failed entry does not stop the walk: its siblings are still handled and the final
 * result is false. Error texts go through Fail, which depends on errno still holding the cause
 * when it is called.
 */
#include "platform/shell/folder_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "platform/unique_fd.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The top folder is depth 0, so level 128 is still listed and level 129 is refused. The limit also
// bounds the descriptors held at once, since each level keeps its own open while deeper ones are
// walked: two when copying, one when deleting.
constexpr int kMaxDepth = 128;


// Only an empty text is filled, so the first failure of a walk survives the later ones. It returns
// false so that callers can report and return in one statement.
bool Fail(std::string* error, const std::string& what) {
  if (error && error->empty()) *error = what + ": " + std::strerror(errno);
  return false;
}

// The names in an open folder (the descriptor stays open and unchanged).
bool ListNames(int dirFd, std::vector<std::string>* names) {
  // Opening "." gives a separate read position, which a dup of dirFd would share. It also gives
  // closedir a descriptor of its own to close, leaving the caller's open.
  int copy = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) return false;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return false;
  }
  // The names are collected before the caller acts on them, so creating or deleting entries does
  // not disturb a running readdir.
  while (dirent* e = ::readdir(dir)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names->push_back(std::move(n));
  }
  ::closedir(dir);
  return true;
}

// The data goes into a temporary file in the target folder, which is renamed over the final name
// only once complete. A failure part-way removes the temporary and leaves an existing target as it
// was.
bool CopyFile(int fromDir, int toDir, const std::string& name, const fs::path& shown, std::string* error) {
  UniqueFd in(::openat(fromDir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (in.get() < 0 || ::fstat(in.get(), &st) != 0) return Fail(error, "cannot read " + shown.string());
  if (!S_ISREG(st.st_mode)) return true;  // devices, pipes and sockets are not copied
  std::string temp;
  int outFd = -1;
  std::random_device rd;
  // For "a.txt" the temporary is ".a.txt." plus a random number. O_EXCL makes a name already taken
  // fail with EEXIST, which draws another number, up to 16 times; another error ends the loop at
  // once. Mode 0600 keeps the half-written data private until the source's bits are set.
  for (int attempt = 0; attempt < 16 && outFd < 0; ++attempt) {
    temp = "." + name + "." + std::to_string(rd());
    outFd = ::openat(toDir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (outFd < 0 && errno != EEXIST) break;
  }
  UniqueFd out(outFd);
  if (out.get() < 0) return Fail(error, "cannot create a copy of " + shown.string());
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(in.get(), buf, sizeof(buf));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::unlinkat(toDir, temp.c_str(), 0);
      return Fail(error, "cannot read " + shown.string());
    }
    // A write may take less than asked: if 65536 bytes were read and 40000 written, the next round
    // writes the remaining 25536 from buf + 40000.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out.get(), buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        ::unlinkat(toDir, temp.c_str(), 0);
        return Fail(error, "cannot write the copy of " + shown.string());
      }
      done += w;
    }
  }
  ::fchmod(out.get(), st.st_mode & 07777);
  // The sync comes before the rename, so the final name is not given to data that has yet to reach
  // the disk.
  if (::fsync(out.get()) != 0 || ::renameat(toDir, temp.c_str(), toDir, name.c_str()) != 0) {
    ::unlinkat(toDir, temp.c_str(), 0);
    return Fail(error, "cannot put the copy of " + shown.string() + " in place");
  }
  return true;
}

bool CopyLink(int fromDir, int toDir, const std::string& name, const fs::path& shown, std::string* error) {
  std::vector<char> target(4096);
  // readlinkat adds no terminator, so one byte is held back for the one set below.
  ssize_t n = ::readlinkat(fromDir, name.c_str(), target.data(), target.size() - 1);
  if (n < 0) return Fail(error, "cannot read the link " + shown.string());
  target[static_cast<size_t>(n)] = '\0';
  struct stat st {};
  // symlinkat does not replace an existing name, so an old file or link is removed first. A real
  // folder of that name is left alone, and the copy of the link then fails.
  if (::fstatat(toDir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
    ::unlinkat(toDir, name.c_str(), 0);
  if (::symlinkat(target.data(), toDir, name.c_str()) != 0) return Fail(error, "cannot copy the link " + shown.string());
  return true;
}

// The names in a folder at `depth`; false (with the reason) when they cannot be listed.
bool NamesAt(int dirFd, const fs::path& shown, int depth, std::vector<std::string>* names, std::string* error) {
  if (depth > kMaxDepth) {
    // No system call failed here, so errno is set by hand to give Fail a reason to print.
    errno = ELOOP;
    return Fail(error, "folders nested too deep at " + shown.string());
  }
  if (!ListNames(dirFd, names)) return Fail(error, "cannot list " + shown.string());
  return true;
}

bool CopyTree(int fromDir, int toDir, const fs::path& shown, int depth, std::string* error) {
  std::vector<std::string> names;
  if (!NamesAt(fromDir, shown, depth, &names, error)) return false;
  bool ok = true;
  for (const auto& name : names) {
    fs::path here = shown / name;
    struct stat st {};
    if (::fstatat(fromDir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = Fail(error, "cannot read " + here.string());
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      // The call stands before "&& ok" on purpose: the other way round, one earlier failure would
      // skip the copying of the remaining entries.
      ok = CopyLink(fromDir, toDir, name, here, error) && ok;
    } else if (S_ISDIR(st.st_mode)) {
      // EEXIST is accepted so that the copy merges into a folder already there. If the name
      // belongs to a file or a link instead, opening it with O_DIRECTORY and O_NOFOLLOW below
      // fails.
      if (::mkdirat(toDir, name.c_str(), st.st_mode & 07777) != 0 && errno != EEXIST) {
        ok = Fail(error, "cannot create the copy of " + here.string());
        continue;
      }
      UniqueFd sub(::openat(fromDir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      UniqueFd dst(::openat(toDir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (sub.get() < 0 || dst.get() < 0) {
        ok = Fail(error, "cannot enter " + here.string() + " or its copy");
        continue;
      }
      ok = CopyTree(sub.get(), dst.get(), here, depth + 1, error) && ok;
    } else {
      ok = CopyFile(fromDir, toDir, name, here, error) && ok;
    }
  }
  return ok;
}

bool DeleteContents(int dirFd, const fs::path& shown, int depth, std::string* error) {
  std::vector<std::string> names;
  if (!NamesAt(dirFd, shown, depth, &names, error)) return false;
  bool ok = true;
  for (const auto& name : names) {
    // Tries a plain unlink without asking for the type first. A folder answers EISDIR on Linux or
    // EPERM by POSIX, and only these two lead on to the descent; an entry that has already gone
    // counts as deleted.
    if (::unlinkat(dirFd, name.c_str(), 0) == 0 || errno == ENOENT) continue;
    if (errno != EISDIR && errno != EPERM) {
      ok = Fail(error, "cannot delete " + (shown / name).string());
      continue;
    }
    UniqueFd sub(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (sub.get() < 0) {
      ok = Fail(error, "cannot enter " + (shown / name).string());
      continue;
    }
    bool inner = DeleteContents(sub.get(), shown / name, depth + 1, error);
    // Tried even when the contents could not all be deleted. The rmdir then fails too, but the
    // reported reason remains the earlier one.
    if (::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
      ok = Fail(error, "cannot delete " + (shown / name).string());
    ok = inner && ok;
  }
  return ok;
}

}  // namespace

bool CopyFolder(const fs::path& from, const fs::path& to, std::string* error) {
  // Fail writes only into an empty text, so one left from an earlier call would hide the new
  // reason.
  if (error) error->clear();
  std::error_code ec;
  // weakly_canonical resolves links in the part of the path that exists and accepts a missing
  // rest, so a target yet to be created can be compared too.
  fs::path src = fs::weakly_canonical(fs::absolute(from), ec);
  fs::path dst = fs::weakly_canonical(fs::absolute(to), ec);
  fs::path rel = dst.lexically_relative(src);
  // With source /a/b, the target /a/b/c gives "c" and /a/b itself gives ".", both refused; /a/bc
  // gives "../bc" and passes. The test comes before create_directories, so a refusal creates
  // nothing.
  if (!rel.empty() && *rel.begin() != "..") {
    errno = EINVAL;
    return Fail(error, "cannot copy " + from.string() + " into itself");
  }
  UniqueFd in(::open(from.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (in.get() < 0) return Fail(error, "cannot open the folder " + from.string());
  // The result is not looked at here: if the folder could not be made, the open below fails and
  // reports it.
  fs::create_directories(to, ec);
  UniqueFd out(::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (out.get() < 0) return Fail(error, "cannot open the folder " + to.string());
  return CopyTree(in.get(), out.get(), from, 0, error);
}

bool DeleteFolderTree(const fs::path& folder, std::string* error) {
  if (error) error->clear();
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    return Fail(error, "cannot read " + folder.string());
  }
  // Handled before the folder test because lstat describes the link itself; its target is not
  // touched.
  if (S_ISLNK(st.st_mode)) {
    if (::unlink(folder.c_str()) != 0) return Fail(error, "cannot delete " + folder.string());
    return true;
  }
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return Fail(error, "cannot delete " + folder.string() + " as a folder");
  }
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.get() < 0) return Fail(error, "cannot open the folder " + folder.string());
  bool ok = DeleteContents(dir.get(), folder, 0, error);
  // rmdir succeeds only on an empty folder, so anything left behind makes this fail as well, with
  // the first reason kept.
  if (::rmdir(folder.c_str()) != 0) return Fail(error, "cannot delete " + folder.string());
  return ok;
}

}  // namespace platform
