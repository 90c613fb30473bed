#include "platform/message_target.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform {

struct MessageTarget::State {
  std::mutex mutex;
  std::deque<Message> queue;
  Handler handler;
  Wake wake;
  bool alive = true;
};

namespace {

std::mutex registryMutex;
std::unordered_map<TargetHandle, std::weak_ptr<MessageTarget::State>>& Registry() {
  static auto* registry = new std::unordered_map<TargetHandle, std::weak_ptr<MessageTarget::State>>();
  return *registry;
}
std::atomic<TargetHandle> nextHandle{1};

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
    std::lock_guard<std::mutex> lock(registryMutex);
    Registry().erase(handle_);
  }
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->alive = false;
  state_->queue.clear();
  state_->wake = nullptr;
}

void MessageTarget::SetWake(Wake wake) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->wake = std::move(wake);
}

int MessageTarget::Pump() {
  std::deque<Message> batch;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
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
  }
  if (wake) wake();
  return true;
}

bool PostMessage(TargetHandle target, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return PostMessage(target, Message{message, wParam, lParam});
}

bool IsTarget(TargetHandle target) { return Find(target) != nullptr; }

}  // namespace platform
