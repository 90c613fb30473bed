// Window messages within a program: a MessageTarget stands in for a window handle.
//
// The owner of a target (a frame, a test) creates it on its GUI thread with the handler that
// receives its messages. Any thread may post to the target's handle; the messages wait in
// the target's queue, in posting order, until the GUI thread calls Pump, which hands each
// to the handler with no lock held. The GUI loop learns of a post through the wake hook
// (the program's toolkit wakes its idle loop; a test pumps by hand). A post to the null
// handle, or to a target that is gone, is dropped and reported as failed, as a post to a
// missing window is; destroying a target drops what is still queued.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// The Windows message numbers that more than one module posts or receives.
inline constexpr uint32_t kWmClose = 0x0010;
inline constexpr uint32_t kWmCommand = 0x0111;
inline constexpr uint32_t kWmPowerBroadcast = 0x0218;
inline constexpr uint32_t kWmDeviceChange = 0x0219;
inline constexpr uint32_t kWmUser = 0x0400;
inline constexpr uint32_t kWmApp = 0x8000;

struct Message {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// A window-handle stand-in: names a live target, or none (kNullTarget). Handles are never
// reused within a process, so a stale one cannot reach a newer target.
using TargetHandle = uint64_t;
inline constexpr TargetHandle kNullTarget = 0;

class MessageTarget {
 public:
  using Handler = std::function<void(const Message&)>;
  using Wake = std::function<void()>;

  explicit MessageTarget(Handler handler);
  ~MessageTarget();
  MessageTarget(const MessageTarget&) = delete;
  MessageTarget& operator=(const MessageTarget&) = delete;

  TargetHandle Handle() const { return handle_; }

  // Called on the posting thread after each accepted post (no lock held), so the GUI loop
  // can schedule a Pump. May be empty. The target's destructor waits for wakes still
  // running on other threads, so a wake never outlives its target.
  void SetWake(Wake wake);

  // On the GUI thread: delivers the messages queued so far, in order, and returns how many.
  // Messages posted by the handler itself wait for the next Pump.
  int Pump();
  size_t Pending() const;

 public:
  struct State;  // the queue that posts reach; shared with the handle registry

 private:
  std::shared_ptr<State> state_;
  TargetHandle handle_;
};

// Posts a message to a target from any thread. False (and nothing happens) for the null
// handle or a target that no longer exists.
bool PostMessage(TargetHandle target, uint32_t message, uintptr_t wParam, intptr_t lParam);
bool PostMessage(TargetHandle target, const Message& message);
// Whether a handle names a live target (IsWindow).
bool IsTarget(TargetHandle target);

}  // namespace platform
