/*
 * Finds, creates and checks the folders that hold message sockets, and converts between socket
 * names and their class and pid. A receiver prepares its own folder before placing a socket there;
 * a sender lists candidate folders, opens each through OpenMessageFolder and works relative to the
 * returned descriptor. Failures come back as nullopt, false or -1, and no state is kept between
 * calls.
 */
#include "platform/messages/message_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/folders.h"
#include "platform/path.h"

namespace platform::messages {
namespace {

constexpr size_t kMaxClassLength = 64;

const char* NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

std::string UserFolderName(uid_t uid) { return "qorww-" + std::to_string(uid); }

// symlink_status does not follow links, so a link to a folder is left out. The duplicate check
// matters for root, whose own folder turns up again in the scans.
void AddIfFolder(std::vector<fs::path>* out, const fs::path& p) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(p, ec))) return;
  if (std::find(out->begin(), out->end(), p) == out->end()) out->push_back(p);
}

}  // namespace

size_t MaxSocketPathLength() { return sizeof(sockaddr_un{}.sun_path) - 1; }

std::optional<fs::path> OwnMessageFolder() {
  if (const char* r = NonEmptyEnv("XDG_RUNTIME_DIR")) return fs::path(r) / "qorww";
  if (auto t = TempFolder()) return *t / UserFolderName(geteuid());
  return std::nullopt;
}

std::optional<fs::path> PrepareOwnMessageFolder(std::string* error) {
  auto set = [&](const std::string& what) {
    if (error) *error = what;
    return std::nullopt;
  };
  auto folder = OwnMessageFolder();
  if (!folder) return set("no folder for messages: neither XDG_RUNTIME_DIR nor TEMP is set");
  // An existing entry is no error yet; the checks below decide whether it can be used.
  if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST)
    return set("cannot create " + folder->string() + ": " + std::strerror(errno));
  struct stat st {};
  // lstat describes a symbolic link itself, which then fails the folder test.
  if (::lstat(folder->c_str(), &st) != 0)
    return set("cannot read " + folder->string() + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return set(folder->string() + " is not a folder");
  // In a shared TEMP another user could have created this name first. Ownership is settled before
  // the mode is changed.
  if (st.st_uid != geteuid()) return set(folder->string() + " belongs to another user");
  if ((st.st_mode & 077) != 0 && ::chmod(folder->c_str(), 0700) != 0)
    return set("cannot restrict " + folder->string() + ": " + std::strerror(errno));
  return folder;
}

std::vector<fs::path> SenderFolders() {
  std::vector<fs::path> out;
  if (auto own = OwnMessageFolder()) AddIfFolder(&out, *own);
  if (geteuid() != 0) return out;
  std::error_code ec;
  const char* runtime = NonEmptyEnv("XDG_RUNTIME_DIR");
  // With XDG_RUNTIME_DIR at /run/user/0 the parent is /run/user, so user 1000's folder is found as
  // /run/user/1000/qorww.
  fs::path users = runtime ? fs::path(runtime).parent_path() : fs::path("/run/user");
  // With an error code, a folder that cannot be opened simply yields no entries instead of
  // throwing.
  for (const auto& e : fs::directory_iterator(users, ec)) AddIfFolder(&out, e.path() / "qorww");
  if (auto temp = TempFolder()) {
    ec.clear();
    for (const auto& e : fs::directory_iterator(*temp, ec)) {
      std::string name = e.path().filename().string();
      if (name.rfind("qorww-", 0) == 0) AddIfFolder(&out, e.path());
    }
  }
  return out;
}

bool IsValidClassName(std::string_view className) {
  return className.size() <= kMaxClassLength && IsSafeName(className);
}

std::string SocketName(std::string_view className, pid_t pid) {
  return std::string(className) + "." + std::to_string(pid);
}

// Splits at the last dot, so "a.b.12" is tried as class "a.b" and pid 12, while "a.12.title" fails
// because "title" is not a number. The outputs are written only on success, and either may be
// null.
bool ParseSocketName(std::string_view name, std::string* className, pid_t* pid) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= name.size()) return false;
  std::string_view digits = name.substr(dot + 1);
  // from_chars alone would accept a minus sign.
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  pid_t value = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Refuses pid 0 and numbers too large for pid_t.
  if (ec != std::errc() || ptr != digits.data() + digits.size() || value <= 0) return false;
  std::string_view cls = name.substr(0, dot);
  if (!IsValidClassName(cls)) return false;
  if (className) *className = std::string(cls);
  if (pid) *pid = value;
  return true;
}

std::string TitleFileName(std::string_view socketName) { return std::string(socketName) + ".title"; }

// The caller owns the returned descriptor and must close it. Mode and owner are read from the open
// descriptor, so they describe the very folder that is then used, even if the path is replaced
// meanwhile. The owner is set only on success.
int OpenMessageFolder(const fs::path& folder, uid_t* owner) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  // Only a folder that no one but its owner can write is trusted with messages.
  if (::fstat(fd, &st) != 0 || (st.st_mode & 022) != 0) {
    ::close(fd);
    return -1;
  }
  if (owner) *owner = st.st_uid;
  return fd;
}

void RemoveSocketEntry(int folderFd, const std::string& socketName) {
  ::unlinkat(folderFd, socketName.c_str(), 0);
  ::unlinkat(folderFd, TitleFileName(socketName).c_str(), 0);
}

// Signal 0 is not delivered and only tests for the process; EPERM means that it exists but belongs
// to someone else. Zero and negative ids are ruled out first because kill takes them as process
// groups.
bool ProcessExists(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace platform::messages
