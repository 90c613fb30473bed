/*
 * Decides at start whether this process may run as the one instance, by a file lock first and a
 * window search second. The lock comes first so that of two starts at the same moment, neither
 * with a window yet, just one gets the answer true.
 */
#include "ui/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/message_target.h"
#include "platform/messages/message_folder.h"
#include "platform/messages/program_windows.h"
#include "common/debug_trace.h"

namespace ui {

SingleInstanceLock::~SingleInstanceLock() {
  if (fd_ >= 0) close(fd_);
}

bool SingleInstanceLock::Acquire(const std::string& winClass, std::string* error) {
  // A repeated call starts over: closing the earlier descriptor gives up its lock.
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  existed_ = false;
  if (!platform::messages::IsValidClassName(winClass)) {
    if (error) *error = "window class is not a valid name";
    return false;
  }
  auto folder = platform::messages::PrepareOwnMessageFolder(error);
  if (!folder) return false;
  const auto path = *folder / (winClass + "-mutex");
  // O_CLOEXEC matters: a child program that inherited the descriptor would keep the lock held
  // after this process ends.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = std::string("cannot open the instance lock: ") + strerror(errno);
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      if (error) *error = std::string("cannot lock the instance lock: ") + strerror(errno);
      close(fd);
      return false;
    }
    // A lock held elsewhere is still a success: the result is true, existed_ is set and no
    // descriptor is kept.
    existed_ = true;
    close(fd);
    return true;
  }
  fd_ = fd;
  return true;
}

bool CheckSingleInstance(const std::string& winClass, SingleInstanceLock& lock) {
  std::string error;
  if (!lock.Acquire(winClass, &error)) {
    DebugTrace("CheckSingleInstance: %s", error.c_str());
    return false;
  }
  auto window = platform::FindProgramWindow(winClass, std::nullopt);
  if (!window) return !lock.Existed();
  DebugTrace("CheckSingleInstance: instance %d is running", static_cast<int>(window->pid));
  platform::PostProgramMessage(*window, platform::kWmCommand, ID_SHOW_MAIN_WINDOW, 0);
  return false;
}

}  // namespace ui
