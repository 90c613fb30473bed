// The set-up tools' windows: message boxes and the modeless progress window.
//
// The tools call these free functions; a backend serves them. The programs install the
// toolkit's backend when a display is there; without one (and until a backend is
// installed) the no-display backend answers: a box writes its caption and text to
// standard error and answers its default button, and a progress window shows nothing.
// Tests install a ScriptedBackend (scripted_backend.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform::toolui {

enum class Icon { kNone, kError, kWarning, kQuestion, kInformation };
enum class Buttons { kOk, kOkCancel, kYesNo };

// The answers carry the Windows numbers (IDOK, IDCANCEL, IDYES, IDNO).
enum class Answer : int { kOk = 1, kCancel = 2, kYes = 6, kNo = 7 };

struct Box {
  std::string text;
  std::string caption;
  Icon icon = Icon::kNone;
  Buttons buttons = Buttons::kOk;
  int defaultButton = 0;  // 0 the first button, 1 the second (ignored with one button)
};

// The answer of the box's default button.
Answer DefaultAnswer(const Box& box);

// A modeless progress window: a title, one text line and a bar from 0 to 100. Created
// hidden; destroying it closes it.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void SetTitle(std::string_view title) = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual void SetPosition(int percent) = 0;  // kept within 0..100
  virtual void Show(bool shown) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual Answer ShowBox(const Box& box) = 0;
  // Null when the window cannot be made.
  virtual std::unique_ptr<Progress> CreateProgress() = 0;
};

// Installs the backend (not owned; null: back to the no-display one) and returns the one
// it replaces.
Backend* SetBackend(Backend* backend);
Backend& CurrentBackend();

// Whether a display is there for a toolkit backend ($DISPLAY or $WAYLAND_DISPLAY).
bool HasDisplay();

Answer MessageBox(std::string_view text, std::string_view caption, Icon icon,
                  Buttons buttons = Buttons::kOk, int defaultButton = 0);
std::unique_ptr<Progress> CreateProgress();

// The backend without a display.
class NoDisplayBackend final : public Backend {
 public:
  Answer ShowBox(const Box& box) override;
  std::unique_ptr<Progress> CreateProgress() override;
};

}  // namespace platform::toolui
