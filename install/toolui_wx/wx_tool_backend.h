// The set-up tools' windows on the desktop: platform/toolui's boxes and progress window
// drawn with wxWidgets. A tool makes one when a display is there; it initialises the
// toolkit for the tool's life and installs itself as the current backend.
#pragma once

#include <memory>

#include "platform/toolui/tool_ui.h"

namespace toolui_wx {

class WxToolBackend final : public platform::toolui::Backend {
 public:
  // Null when the toolkit does not start (no usable display). When the process already
  // runs the toolkit, the backend draws in it and leaves it running.
  static std::unique_ptr<WxToolBackend> Create(int argc, char** argv);
  ~WxToolBackend() override;
  WxToolBackend(const WxToolBackend&) = delete;
  WxToolBackend& operator=(const WxToolBackend&) = delete;

  platform::toolui::Answer ShowBox(const platform::toolui::Box& box) override;
  std::unique_ptr<platform::toolui::Progress> CreateProgress() override;

  // Lets the toolkit draw what changed (the tools have no event loop of their own).
  static void Flush();

 private:
  WxToolBackend() = default;
  struct Toolkit;
  std::unique_ptr<Toolkit> toolkit_;
  platform::toolui::Backend* previous_ = nullptr;
};

}  // namespace toolui_wx
