#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr size_t kSuffixChars = 6;
constexpr char kSuffixAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool Fail(std::string* error, const std::string& what, int err) {
  if (error) *error = what + ": " + std::strerror(err);
  errno = err;
  return false;
}

// A fresh suffix for a temporary name (the exclusive create catches any collision).
std::string RandomSuffix() {
  static std::atomic<uint64_t> counter{0};
  uint64_t x = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<uint64_t>(::getpid()) << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  std::string s;
  for (size_t i = 0; i < kSuffixChars; ++i, x /= 62) s.push_back(kSuffixAlphabet[x % 62]);
  return s;
}

// True when `entry` is a temporary name of `name` (".<name>." and the suffix).
bool IsTemporaryOf(std::string_view entry, const std::string& name) {
  const size_t prefix = name.size() + 2;
  if (entry.size() != prefix + kSuffixChars || entry[0] != '.' || entry.substr(1, name.size()) != name ||
      entry[prefix - 1] != '.') {
    return false;
  }
  for (char c : entry.substr(prefix))
    if (c == '\0' || std::strchr(kSuffixAlphabet, c) == nullptr) return false;
  return true;
}

// Takes the writer's lock on its new temporary file; false when the file was removed
// before the lock was had (a replace took it for a crashed writer's): start again.
bool LockTemporary(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return true;  // no locks here: nothing removes a live file either
  }
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// Removes the temporary files of `name` in the folder that no writer holds.
void RemoveLeftTemporaries(int dirFd, const std::string& name) {
  int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  while (dirent* e = ::readdir(dir)) {
    if (!IsTemporaryOf(e->d_name, name)) continue;
    int t = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (t < 0) continue;
    struct stat held {}, named {};
    if (::flock(t, LOCK_EX | LOCK_NB) == 0 && ::fstat(t, &held) == 0 && S_ISREG(held.st_mode) &&
        ::fstatat(dirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == held.st_ino &&
        named.st_dev == held.st_dev) {
      ::unlinkat(dirFd, e->d_name, 0);
    }
    ::close(t);
  }
  ::closedir(dir);
}

bool WriteAll(int fd, std::string_view data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, mode_t mode, std::string* error) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return Fail(error, "not a file name: " + path.string(), EINVAL);
  const std::filesystem::path folder = path.parent_path();
  const char* d = folder.empty() ? "." : folder.c_str();
  int dirFd = ::open(d, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) dirFd = ::open(d, O_PATH | O_DIRECTORY | O_CLOEXEC);  // enough to name files in it
  if (dirFd < 0) return Fail(error, "cannot open the folder of " + path.string(), errno);
  FdCloser closeDir{dirFd};
  RemoveLeftTemporaries(dirFd, name);

  struct stat st {};
  const bool replacing = ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  if (replacing) mode = st.st_mode & 07777;

  std::string temp;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    temp = "." + name + "." + RandomSuffix();
    fd = ::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
    if (fd >= 0 && !LockTemporary(fd)) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) return Fail(error, "cannot create a temporary file beside " + path.string(), errno);
  // Closes (whatever failed) and removes the temporary file.
  auto discard = [&](const std::string& what, int err) {
    ::close(fd);
    ::unlinkat(dirFd, temp.c_str(), 0);
    return Fail(error, what, err);
  };

  // The file keeps its owner (a failure there fails the replace) and its group where this
  // user may set it.
  if (replacing && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
      ::fchown(fd, st.st_uid, st.st_gid) != 0 && st.st_uid != ::geteuid()) {
    return discard("cannot keep the owner of " + path.string(), errno);
  }
  if (::fchmod(fd, mode) != 0) return discard("cannot set the mode of " + temp, errno);  // after fchown
  if (!WriteAll(fd, data)) return discard("cannot write " + temp, errno);
  if (::fsync(fd) != 0) return discard("cannot flush " + temp, errno);
  if (::renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0) {
    return discard("cannot replace " + path.string(), errno);
  }
  // Closed only after the rename: its lock keeps another replace from taking it first.
  const bool closed = ::close(fd) == 0;
  ::fsync(dirFd);  // the rename itself on disk (a handle without read access cannot; no matter)
  return closed || Fail(error, "cannot close " + path.string(), errno);
}

FileUpdateLock::FileUpdateLock(const std::filesystem::path& path, mode_t mode) {
  // Each new try follows a replace by another writer, so it ends once the writers do.
  while (true) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd >= 0) ::fchmod(fd, mode);  // whatever the umask
    }
    if (fd < 0) return;
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
      fd_ = fd;
      return;
    }
    ::close(fd);  // replaced (or removed) while waiting: lock the file there now
  }
}

FileUpdateLock::~FileUpdateLock() {
  if (fd_ >= 0) ::close(fd_);  // lets the lock go
}

ReadResult ReadWholeFileResult(const std::filesystem::path& path, std::string* out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kFailed;
  FdCloser closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return ReadResult::kFailed;
  std::string data;
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReadResult::kFailed;
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  *out = std::move(data);
  return ReadResult::kRead;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string* out) {
  return ReadWholeFileResult(path, out) == ReadResult::kRead;
}

}  // namespace platform
