// The wx application of the GUI tests (run under Xvfb) and what the tests share: the
// shipped resource library made current, screenshots under the build folder, and a way to
// act on a modal dialog from inside its loop.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/wizard.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/shipped_resources.h"
#include "ui/modal_loop.h"

namespace uitest {

// Where the screenshots go: <build>/screenshots/ui/<name>.png.
std::filesystem::path ScreenshotPath(const std::string& name);

// Saves the window's screenshot and expects it written.
void Screenshot(wxWindow* window, const std::string& name);

// Runs `dialog` through ui::RunModal and calls `act` from inside its modal loop once the
// dialog is shown; `act` should end the dialog (a dialog still open afterwards is ended
// with -99 so that a failing test does not hang). Returns the modal result.
int RunModalWith(wxDialog& dialog, std::function<void(wxDialog&)> act);

// Clicks the button with this id on the window (a wxEVT_BUTTON from the button).
void Click(wxWindow& window, int id);

// Runs the event loop's pending work (posted events, closes) a few times.
void Pump();

// Makes the shipped resource library current while it lives.
using testutil::ShippedResources;

// Cancels each connection wizard that opens while it lives, as a user would who does not
// want one now (the frame offers the wizard when the status view first shows and nothing is
// stored); counts them.
class WizardCloser {
 public:
  WizardCloser() {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      const auto& open = ui::OpenModalDialogs();
      if (open.empty()) closing_ = nullptr;
      if (open.empty() || !open.back()->IsShown() || dynamic_cast<wxWizard*>(open.back()) == nullptr) return;
      if (open.back() == closing_) return;
      closing_ = open.back();
      ++closed;
      ui::RequestForcedClose(open.back());
    });
    timer_.Start(50);
  }
  ~WizardCloser() { timer_.Stop(); }
  WizardCloser(const WizardCloser&) = delete;
  WizardCloser& operator=(const WizardCloser&) = delete;
  int closed = 0;

 private:
  wxTimer timer_;
  wxDialog* closing_ = nullptr;
};

}  // namespace uitest
