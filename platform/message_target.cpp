/*
 * Carries messages from posting threads to the thread that pumps a target. A post looks up the
 * handle in a registry of weak pointers, queues the message under the target's own mutex and then
 * runs the wake with no lock held; Pump later takes the whole queue and calls the handler. The
 * shared State can outlive its MessageTarget while a post still holds it, so a flag marks the
 * target's end.
 */
#include "platform/message_target.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform {

struct MessageTarget::State {
  // Guards the queue, wake, alive and wakesRunning. The handler is set before the target is
  // registered and not changed after, so Pump reads it without the lock.
  std::mutex mutex;
  std::deque<Message> queue;
  Handler handler;
  Wake wake;
  bool alive = true;
  // Wakes running on posting threads; the target's end waits for them, since a wake
  // reaches into its owner.
  int wakesRunning = 0;
  std::condition_variable wakesDone;
};

namespace {

std::mutex registryMutex;
std::unordered_map<TargetHandle, std::weak_ptr<MessageTarget::State>>& Registry() {
  // Never freed, so targets that end during program exit still find it.
  static auto* registry = new std::unordered_map<TargetHandle, std::weak_ptr<MessageTarget::State>>();
  return *registry;
}
// Starts at 1 because 0 is kNullTarget.
std::atomic<TargetHandle> nextHandle{1};

// The target whose wake this thread is running, if any (a wake may end its own target).
thread_local const MessageTarget::State* runningWake = nullptr;

std::shared_ptr<MessageTarget::State> Find(TargetHandle target) {
  if (target == kNullTarget) return nullptr;
  std::lock_guard<std::mutex> lock(registryMutex);
  auto it = Registry().find(target);
  return it == Registry().end() ? nullptr : it->second.lock();
}

}  // namespace

MessageTarget::MessageTarget(Handler handler)
    : state_(std::make_shared<State>()), handle_(nextHandle.fetch_add(1)) {
  state_->handler = std::move(handler);
  std::lock_guard<std::mutex> lock(registryMutex);
  Registry()[handle_] = state_;
}

MessageTarget::~MessageTarget() {
  {
    // Unregistering first stops new lookups; alive then turns away posts that had already found
    // the state.
    std::lock_guard<std::mutex> lock(registryMutex);
    Registry().erase(handle_);
  }
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->alive = false;
  state_->queue.clear();
  state_->wake = nullptr;
  // A wake that ends its own target must not wait here, as it would be waiting for itself.
  if (runningWake != state_.get())
    state_->wakesDone.wait(lock, [this] { return state_->wakesRunning == 0; });
}

void MessageTarget::SetWake(Wake wake) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->wake = std::move(wake);
}

int MessageTarget::Pump() {
  std::deque<Message> batch;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Swapping leaves an empty queue behind, so the handler can post without deadlock and without
    // extending this round.
    batch.swap(state_->queue);
  }
  int delivered = 0;
  for (const Message& m : batch) {
    if (state_->handler) state_->handler(m);
    ++delivered;
  }
  return delivered;
}

size_t MessageTarget::Pending() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->queue.size();
}

bool PostMessage(TargetHandle target, const Message& message) {
  std::shared_ptr<MessageTarget::State> state = Find(target);
  if (!state) return false;
  MessageTarget::Wake wake;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    if (!state->alive) return false;
    state->queue.push_back(message);
    wake = state->wake;
    // Counted under the same lock as the alive check, so the destructor either sees this wake and
    // waits or has already refused the post.
    if (wake) ++state->wakesRunning;
  }
  if (wake) {
    // The previous value is kept because a wake may itself post to another target and so nest.
    const MessageTarget::State* outer = std::exchange(runningWake, state.get());
    wake();
    runningWake = outer;
    std::lock_guard<std::mutex> lock(state->mutex);
    if (--state->wakesRunning == 0) state->wakesDone.notify_all();
  }
  return true;
}

bool PostMessage(TargetHandle target, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return PostMessage(target, Message{message, wParam, lParam});
}

bool IsTarget(TargetHandle target) { return Find(target) != nullptr; }

}  // namespace platform
