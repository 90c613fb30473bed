// A program's receiver of window messages from other programs.
//
// The receiver binds the datagram socket "<class>.<pid>" in this user's message folder
// (message_folder.h) and records its window title beside it, so that other programs find
// it by class or title (program_windows.h). A thread of its own reads the socket and posts
// each message to the receiver's MessageTarget, which delivers it on the GUI thread. A
// message that arrives while no target is set, or after the target is gone, is dropped.
//
// A datagram is taken only from a process of the receiver's own user or of root: the
// kernel attaches the sender's credentials to every datagram (SO_PASSCRED), and one
// without them, or from another user, is dropped, as is one of the wrong size or kind.
// Every drop is traced with the number dropped so far.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/message_target.h"

namespace platform {

class MessageReceiver {
 public:
  struct Counts {
    uint64_t delivered = 0;  // posted to the target
    uint64_t dropped = 0;    // refused, malformed, or with no target to take it
  };

  // Opens the receiver of window class `className` (a file name of at most 64 bytes)
  // titled `title`, delivering to `target` (kNullTarget: none yet). Null, with the reason
  // in `error`, when the folder or socket cannot be made, when the socket path would not
  // fit sun_path, or when this process already has a receiver of that class.
  static std::unique_ptr<MessageReceiver> Open(std::string_view className, std::string_view title,
                                               TargetHandle target = kNullTarget,
                                               std::string* error = nullptr);
  ~MessageReceiver();
  MessageReceiver(const MessageReceiver&) = delete;
  MessageReceiver& operator=(const MessageReceiver&) = delete;

  void SetTarget(TargetHandle target) { target_.store(target); }
  // Changes the recorded title (SetWindowText); false when it cannot be written.
  bool SetTitle(std::string_view title);

  const std::string& ClassName() const { return className_; }
  const std::filesystem::path& SocketPath() const { return socketPath_; }
  Counts GetCounts() const { return {delivered_.load(), dropped_.load()}; }

 private:
  MessageReceiver() = default;
  void Run();
  void Drop(const std::string& why);

  std::string className_;
  std::filesystem::path socketPath_;
  int socket_ = -1;
  bool bound_ = false;  // the socket's name is ours to remove
  int stop_ = -1;  // eventfd that ends the read thread
  std::atomic<TargetHandle> target_{kNullTarget};
  std::atomic<uint64_t> delivered_{0};
  std::atomic<uint64_t> dropped_{0};
  struct Thread;
  std::unique_ptr<Thread> thread_;
};

}  // namespace platform
