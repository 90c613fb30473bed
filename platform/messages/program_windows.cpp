/*
 * Finds the receivers of messages by walking the message folders, and sends them datagrams. A
 * search scans each folder, turns the sockets that belong to the folder's owner and to a living
 * process into windows, and sorts them; the two lookups take the first match of a fresh scan, as
 * no list is kept between calls. Sending reopens the folder, checks its owner against the window
 * found earlier, connects to the socket and sends one encoded message. Both paths clean up as they
 * go: a scan removes the sockets of dead processes, a send one that refuses the connection.
 */
#include "platform/messages/program_windows.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/messages/message_folder.h"
#include "platform/messages/wire.h"
#include "platform/path.h"
#include "platform/trace.h"

#include "platform/unique_fd.h"

namespace platform {
namespace {

namespace msg = messages;


// At most 1024 bytes are read, so a longer title comes back cut. A title file that is missing,
// unreadable or a symbolic link gives an empty title, and the window is still listed.
std::string ReadTitle(int folderFd, const std::string& socketName) {
  UniqueFd fd(::openat(folderFd, msg::TitleFileName(socketName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return {};
  char buf[1025];
  ssize_t n = ::read(fd.get(), buf, sizeof(buf) - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

struct Found {
  ProgramWindow window;
  timespec changed{};
};

void ScanFolder(const std::filesystem::path& folder, std::vector<Found>* out) {
  uid_t owner = 0;
  UniqueFd dirFd(msg::OpenMessageFolder(folder, &owner));
  if (dirFd.get() < 0) return;
  // closedir closes the descriptor given to fdopendir, so the listing gets a duplicate; dirFd
  // stays open for the lookups by name and closes itself.
  int listFd = ::dup(dirFd.get());
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    ProgramWindow w;
    if (!msg::ParseSocketName(name, &w.className, &w.pid)) continue;
    struct stat st {};
    if (::fstatat(dirFd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Only a socket held by the folder's owner counts. As fstatat did not follow links, a symbolic
    // link shows up as a link and fails this test.
    if (!S_ISSOCK(st.st_mode) || st.st_uid != owner) continue;
    if (!msg::ProcessExists(w.pid)) {
      TraceWrite("messages: removed the stale socket " + (folder / name).string() + "\n");
      msg::RemoveSocketEntry(dirFd.get(), name);
      continue;
    }
    w.owner = owner;
    w.socket = folder / name;
    w.title = ReadTitle(dirFd.get(), name);
    out->push_back({std::move(w), st.st_mtim});
  }
  ::closedir(dir);
}

// Orders by modification time down to the nanosecond; equal times fall back to the path, so the
// order does not depend on how the folder was listed.
bool Newer(const Found& a, const Found& b) {
  if (a.changed.tv_sec != b.changed.tv_sec) return a.changed.tv_sec > b.changed.tv_sec;
  if (a.changed.tv_nsec != b.changed.tv_nsec) return a.changed.tv_nsec > b.changed.tv_nsec;
  return a.window.socket < b.window.socket;
}

// Connects a datagram socket to the receiver's socket, reached through a descriptor of
// the entry itself so that no symbolic link is followed. -1 with errno on failure.
int ConnectReceiver(int folderFd, const std::string& name, uid_t owner) {
  UniqueFd entry(::openat(folderFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (entry.get() < 0) return -1;
  struct stat st {};
  // The check is made on the opened entry, the same one connected to below, so replacing the name
  // in between has no effect.
  if (::fstat(entry.get(), &st) != 0) return -1;
  if (!S_ISSOCK(st.st_mode) || st.st_uid != owner) {
    errno = ENOTSOCK;
    return -1;
  }
  int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // This path is short however long the folder's is: 14 characters plus the descriptor number,
  // well within sun_path.
  std::string via = "/proc/self/fd/" + std::to_string(entry.get());
  std::memcpy(addr.sun_path, via.c_str(), via.size());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    // close may change errno, and PostProgramMessage decides by it whether to remove the socket.
    int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace

std::vector<ProgramWindow> EnumProgramWindows() {
  std::vector<Found> found;
  for (const auto& folder : msg::SenderFolders()) ScanFolder(folder, &found);
  std::stable_sort(found.begin(), found.end(), Newer);
  std::vector<ProgramWindow> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(std::move(f.window));
  return out;
}

std::optional<ProgramWindow> FindProgramWindow(std::optional<std::string_view> className,
                                               std::optional<std::string_view> title) {
  for (auto& w : EnumProgramWindows()) {
    if (className && !EqualsNoCase(w.className, *className)) continue;
    if (title && w.title != *title) continue;
    return std::move(w);
  }
  return std::nullopt;
}

std::optional<ProgramWindow> FindProgramWindowByTitlePart(std::string_view part) {
  if (part.empty()) return std::nullopt;
  for (auto& w : EnumProgramWindows())
    if (w.title.find(part) != std::string::npos) return std::move(w);
  return std::nullopt;
}

bool PostProgramMessage(const ProgramWindow& window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) {
  uid_t owner = 0;
  UniqueFd dirFd(msg::OpenMessageFolder(window.socket.parent_path(), &owner));
  std::string name = window.socket.filename().string();
  if (dirFd.get() < 0 || owner != window.owner) return false;
  UniqueFd sock(ConnectReceiver(dirFd.get(), name, owner));
  if (sock.get() < 0) {
    // The entry exists but no socket is bound to it any more. Other errors, such as a lack of
    // permission, leave the entry in place.
    if (errno == ECONNREFUSED) {
      TraceWrite("messages: removed the closed socket " + window.socket.string() + "\n");
      msg::RemoveSocketEntry(dirFd.get(), name);
    } else {
      TraceWrite("messages: cannot reach " + window.socket.string() + ": " + std::strerror(errno) + "\n");
    }
    return false;
  }
  std::string bytes = msg::EncodeWire(Message{message, wParam, lParam});
  ssize_t n = ::send(sock.get(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n != static_cast<ssize_t>(bytes.size())) {
    TraceWrite("messages: message " + std::to_string(message) + " to " + window.socket.string() +
               " not sent: " + std::strerror(errno) + "\n");
    return false;
  }
  return true;
}

int BroadcastProgramMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  int reached = 0;
  const pid_t self = ::getpid();
  for (const auto& w : EnumProgramWindows())
    if (w.pid != self && PostProgramMessage(w, message, wParam, lParam)) ++reached;
  return reached;
}

uint32_t RegisterProgramMessage(std::string_view name) {
  if (name.empty()) return 0;
  uint32_t hash = 2166136261u;  // FNV-1a over the name in lower case
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') u = static_cast<unsigned char>(u - 'A' + 'a');
    hash = (hash ^ u) * 16777619u;
  }
  // The remainder is 0 to 0x3FFF, so the highest number is 0xFFFF and no name gets 0, the answer
  // for an empty one.
  return 0xC000u + (hash % 0x4000u);
}

}  // namespace platform
