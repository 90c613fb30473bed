// A tool UI backend for tests: boxes take their answers from a script (the default
// button once it runs out) and everything shown is recorded.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/toolui/tool_ui.h"

namespace platform::toolui {

class ScriptedBackend final : public Backend {
 public:
  // Installs itself while it lives.
  ScriptedBackend();
  ~ScriptedBackend() override;

  // The answers of the next boxes, in order.
  void QueueAnswer(Answer answer);
  // The next CreateProgress fails.
  void FailNextProgress();

  Answer ShowBox(const Box& box) override;
  std::unique_ptr<Progress> CreateProgress() override;

  std::vector<Box> Boxes() const;
  // What the progress windows were told, one line each: "title <t>", "text <t>",
  // "position <n>", "show", "hide", "closed".
  std::vector<std::string> ProgressLog() const;
  void Log(std::string line);

 private:
  mutable std::mutex mutex_;
  std::deque<Answer> answers_;
  std::vector<Box> boxes_;
  std::vector<std::string> progress_;
  bool failProgress_ = false;
  Backend* previous_ = nullptr;
};

}  // namespace platform::toolui
