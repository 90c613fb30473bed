// Changes to shared state in the machine hive that other processes must learn of at once
// (the device store, the simulated power state), without polling.
//
// A change runs inside a StoreChange: an exclusive lock (flock) on the topic's lock file
// QORWW_ROOT/registry/<topic>.lock, so two processes changing the same topic take turns and
// no read-modify-write is lost. When the change ends, one byte is written to that file
// after the registry writes have committed, so a StoreWatch of the topic, in any process,
// wakes (inotify) and reads the new state. A StoreWatch also wakes when one of the extra
// files it is given (a tty path) appears or goes.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class StoreChange {
 public:
  enum class Mode { kChange, kRead };
  // kRead takes the lock shared: a reader sees no change half done.
  explicit StoreChange(const std::string& topic, Mode mode = Mode::kChange);
  ~StoreChange();  // a change marks the topic changed; then unlocks
  StoreChange(const StoreChange&) = delete;
  StoreChange& operator=(const StoreChange&) = delete;

  // A change that wrote nothing need not wake the watchers.
  void Unchanged() { changed_ = false; }

 private:
  int fd_ = -1;
  bool changed_ = true;
};

class StoreWatch {
 public:
  // Called on the watch's thread, once at start (on the constructing thread) and after
  // every change of the topic or of a watched file; returns the files to watch from then on.
  using Rescan = std::function<std::vector<std::filesystem::path>()>;

  StoreWatch(const std::string& topic, Rescan rescan);
  ~StoreWatch();  // stops and joins the thread; no Rescan runs afterwards
  StoreWatch(const StoreWatch&) = delete;
  StoreWatch& operator=(const StoreWatch&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
