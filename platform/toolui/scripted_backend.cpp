/*
 * Stands in as the tool UI's backend, hands out queued answers and records boxes and progress
 * calls. The constructor puts the object in place and the destructor puts back what it replaced,
 * so nested instances have to end in reverse order. Progress objects write into their owner's log,
 * and one mutex guards the queue, the records and the failure flag.
 */
#include "platform/toolui/scripted_backend.h"

#include <algorithm>

namespace platform::toolui {
namespace {

class ScriptedProgress final : public Progress {
 public:
  explicit ScriptedProgress(ScriptedBackend* owner) : owner_(owner) {}
  // Logging through the raw owner pointer happens even here, so the backend has to outlive every
  // progress object it made.
  ~ScriptedProgress() override { owner_->Log("closed"); }
  void SetTitle(std::string_view title) override { owner_->Log("title " + std::string(title)); }
  void SetText(std::string_view text) override { owner_->Log("text " + std::string(text)); }
  void SetPosition(int percent) override {
    owner_->Log("position " + std::to_string(std::clamp(percent, 0, 100)));
  }
  void Show(bool shown) override { owner_->Log(shown ? "show" : "hide"); }

 private:
  ScriptedBackend* owner_;
};

}  // namespace

ScriptedBackend::ScriptedBackend() { previous_ = SetBackend(this); }
ScriptedBackend::~ScriptedBackend() { SetBackend(previous_); }

void ScriptedBackend::QueueAnswer(Answer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back(answer);
}

void ScriptedBackend::FailNextProgress() {
  std::lock_guard<std::mutex> lock(mutex_);
  failProgress_ = true;
}

Answer ScriptedBackend::ShowBox(const Box& box) {
  std::lock_guard<std::mutex> lock(mutex_);
  boxes_.push_back(box);
  if (answers_.empty()) return DefaultAnswer(box);
  Answer a = answers_.front();
  answers_.pop_front();
  return a;
}

std::unique_ptr<Progress> ScriptedBackend::CreateProgress() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failProgress_) {
      // The flag is used up by one call; the next CreateProgress succeeds again.
      failProgress_ = false;
      return nullptr;
    }
  }
  return std::make_unique<ScriptedProgress>(this);
}

std::vector<Box> ScriptedBackend::Boxes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return boxes_;
}

std::vector<std::string> ScriptedBackend::ProgressLog() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return progress_;
}

void ScriptedBackend::Log(std::string line) {
  std::lock_guard<std::mutex> lock(mutex_);
  progress_.push_back(std::move(line));
}

}  // namespace platform::toolui
