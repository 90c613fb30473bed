/*
 * Lets processes change shared state in turns and wake each other afterwards, through one lock
 * file per topic in the registry folder. StoreChange holds a flock on that file while it lives and
 * ends a change by writing a byte to it. That write raises IN_MODIFY on the folder, for which the
 * thread of StoreWatch sleeps in poll; it then calls the rescan and watches the folders of the
 * files returned. An eventfd wakes the same poll to end the thread.
 */
#include "platform/store_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <set>
#include <thread>

#include "platform/folders.h"
#include "platform/trace.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path StoreFolder() { return RootFolder() / "registry"; }
std::string LockName(const std::string& topic) { return topic + ".lock"; }

}  // namespace

StoreChange::StoreChange(const std::string& topic, Mode mode) {
  const fs::path file = StoreFolder() / LockName(topic);
  if (mode == Mode::kChange) {
    std::error_code ec;
    fs::create_directories(StoreFolder(), ec);
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  }
  changed_ = mode == Mode::kChange;
  if (fd_ < 0) fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);  // a hive we may not write
  if (fd_ < 0) return;  // no change made yet: nothing to wait for (writes fail on their own)
  // Waits without a time limit; a signal that interrupts the wait only starts it again.
  while (::flock(fd_, mode == Mode::kChange ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
  }
}

StoreChange::~StoreChange() {
  if (fd_ < 0) return;
  // The descriptor itself is asked for its access mode, because a change may have fallen back to
  // the read-only open.
  if (changed_ && (::fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDWR) {
    const char mark = '1';
    // Written before the unlock, so a watcher that wakes at once and takes the lock shared still
    // waits for the change to end. Offset 0 keeps the file from growing.
    if (::pwrite(fd_, &mark, 1, 0) != 1) {
      // read-only: nothing was changed by this caller either
    }
  }
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

struct StoreWatch::Impl {
  std::string lockName;
  Rescan rescan;
  int inotifyFd = -1;
  int stopFd = -1;
  int storeWatch = -1;
  std::set<int> fileWatches;
  // Folders that already have a watch, so a rescan adds only new ones.
  std::set<fs::path> watchedFolders;
  std::thread thread;

  void WatchFiles(const std::vector<fs::path>& files) {
    // A file's folder is watched for it to appear or go; a link is also followed to its
    // target's folder (a pty that closes leaves the link behind).
    for (const fs::path& file : files) {
      std::vector<fs::path> folders = {file.parent_path()};
      std::error_code ec;
      if (fs::is_symlink(file, ec)) {
        fs::path target = fs::read_symlink(file, ec);
        // A relative target counts from the link's own folder: /x/port linking to "pts/3" adds
        // /x/pts.
        if (!ec) folders.push_back((target.is_absolute() ? target : file.parent_path() / target).parent_path());
      }
      for (const fs::path& folder : folders) {
        if (folder.empty() || watchedFolders.count(folder)) continue;
        int wd = ::inotify_add_watch(inotifyFd, folder.c_str(),
                                     IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB);
        if (wd >= 0) {
          watchedFolders.insert(folder);
          fileWatches.insert(wd);
        }
      }
    }
  }

  void Run() {
    alignas(inotify_event) char buf[4096];
    for (;;) {
      pollfd p[2] = {{inotifyFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // The stop is checked before the events, so a busy folder cannot hold up the destructor.
      if (p[1].revents) return;
      if (!(p[0].revents & POLLIN)) continue;
      ssize_t n = ::read(inotifyFd, buf, sizeof buf);
      if (n <= 0) continue;
      bool relevant = false;
      for (ssize_t off = 0; off < n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
        if (ev->wd == storeWatch) {
          // Other files change in the registry folder too; only this topic's lock file matters.
          if (ev->len > 0 && lockName == ev->name) relevant = true;
        } else if (fileWatches.count(ev->wd) || (ev->mask & IN_Q_OVERFLOW)) {
          relevant = true;
        }
        off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      }
      // One rescan serves all events of a read, however many there were.
      if (relevant) WatchFiles(rescan());
    }
  }
};

StoreWatch::StoreWatch(const std::string& topic, Rescan rescan) : impl_(std::make_unique<Impl>()) {
  impl_->lockName = LockName(topic);
  impl_->rescan = std::move(rescan);
  impl_->inotifyFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  impl_->stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  std::error_code ec;
  fs::create_directories(StoreFolder(), ec);
  if (impl_->inotifyFd >= 0) {
    impl_->storeWatch = ::inotify_add_watch(impl_->inotifyFd, StoreFolder().c_str(), IN_MODIFY);
    if (impl_->storeWatch < 0) TraceWrite("StoreWatch: cannot watch " + StoreFolder().string());
  }
  // The store watch is already in place, so a change made during this first rescan is queued and
  // leads to another one.
  std::vector<fs::path> files = impl_->rescan();
  if (impl_->inotifyFd < 0 || impl_->stopFd < 0) return;
  impl_->WatchFiles(files);
  impl_->thread = std::thread([impl = impl_.get()] { impl->Run(); });
}

StoreWatch::~StoreWatch() {
  if (impl_->thread.joinable()) {
    const std::uint64_t one = 1;
    if (::write(impl_->stopFd, &one, sizeof one) != sizeof one) {
      // an eventfd write of 1 does not fail
    }
    // Run uses both descriptors and the Impl, so the thread must be gone before they are closed
    // and freed.
    impl_->thread.join();
  }
  if (impl_->inotifyFd >= 0) ::close(impl_->inotifyFd);
  if (impl_->stopFd >= 0) ::close(impl_->stopFd);
}

}  // namespace platform
