/*
 * Routes message boxes and progress windows to whichever backend is installed at the moment of the
 * call. The installed backend is one atomic pointer, and null stands for the built-in one that
 * writes boxes to standard error. That backend asks DefaultAnswer which button to report.
 */
#include "platform/toolui/tool_ui.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform::toolui {
namespace {

std::atomic<Backend*> installed{nullptr};

NoDisplayBackend& NoDisplay() {
  static NoDisplayBackend backend;
  return backend;
}

class SilentProgress final : public Progress {
 public:
  void SetTitle(std::string_view) override {}
  void SetText(std::string_view) override {}
  void SetPosition(int) override {}
  void Show(bool) override {}
};

}  // namespace

Answer DefaultAnswer(const Box& box) {
  // Values other than 1 select the first button: kYesNo with 1 gives kNo, with 0 or 5 kYes.
  bool second = box.defaultButton == 1;
  switch (box.buttons) {
    case Buttons::kOk:
      return Answer::kOk;
    case Buttons::kOkCancel:
      return second ? Answer::kCancel : Answer::kOk;
    case Buttons::kYesNo:
      return second ? Answer::kNo : Answer::kYes;
  }
  return Answer::kOk;
}

// The exchange swaps the pointer atomically but keeps nothing alive: a backend must stay valid
// until it is replaced and calls already using it have returned.
Backend* SetBackend(Backend* backend) { return installed.exchange(backend); }

Backend& CurrentBackend() {
  Backend* b = installed.load();
  return b ? *b : NoDisplay();
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as no display.
    if (v && *v) return true;
  }
  return false;
}

Answer MessageBox(std::string_view text, std::string_view caption, Icon icon, Buttons buttons,
                  int defaultButton) {
  Box box{std::string(text), std::string(caption), icon, buttons, defaultButton};
  return CurrentBackend().ShowBox(box);
}

std::unique_ptr<Progress> CreateProgress() { return CurrentBackend().CreateProgress(); }

Answer NoDisplayBackend::ShowBox(const Box& box) {
  std::string line = box.caption.empty() ? box.text : box.caption + ": " + box.text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return DefaultAnswer(box);
}

std::unique_ptr<Progress> NoDisplayBackend::CreateProgress() { return std::make_unique<SilentProgress>(); }

}  // namespace platform::toolui
