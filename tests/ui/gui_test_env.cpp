#include "tests/ui/gui_test_env.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "ui/modal_loop.h"
#include "ui/screenshot.h"

namespace uitest {

namespace {

class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// A toolkit assertion fails the test that ran into it: by default the toolkit asks in a
// modal box, which nobody answers on the virtual display, and the test program would hang.
void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
  ADD_FAILURE() << "toolkit assertion at " << file.utf8_string() << ":" << line << " in " << function.utf8_string()
                << ": " << condition.utf8_string() << " " << message.utf8_string();
}

// Starts wx once for the test run (only when tests run: listing them needs no display).
class WxEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    wxApp::SetInstance(new TestApp);
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxSetAssertHandler(FailOnAssert);
    ASSERT_TRUE(wxEntryStart(argc, argv)) << "no display: run the GUI tests under xvfb-run";
    ASSERT_TRUE(wxTheApp->CallOnInit());
  }
  void TearDown() override {
    if (!wxTheApp) return;
    wxTheApp->OnExit();
    wxEntryCleanup();
  }
};

[[maybe_unused]] testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace

std::filesystem::path ScreenshotPath(const std::string& name) {
  return std::filesystem::path(QORWW_BIN_DIR).parent_path() / "screenshots" / "ui" / (name + ".png");
}

void Screenshot(wxWindow* window, const std::string& name) {
  const auto path = ScreenshotPath(name);
  std::error_code ec;
  std::filesystem::remove(path, ec);
  EXPECT_TRUE(ui::SaveWindowScreenshot(window, path)) << path;
  EXPECT_GT(std::filesystem::file_size(path, ec), 0u) << path;
}

void Click(wxWindow& window, int id) {
  wxWindow* button = window.FindWindow(id);
  ASSERT_NE(button, nullptr) << "no button " << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

void Pump() {
  for (int i = 0; i < 5; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
  }
}

int RunModalWith(wxDialog& dialog, std::function<void(wxDialog&)> act) {
  wxTheApp->CallAfter([&dialog, act] {
    Pump();
    act(dialog);
    if (dialog.IsModal()) {
      ADD_FAILURE() << "the dialog stayed open";
      dialog.EndModal(-99);
    }
  });
  return ui::RunModal(dialog);
}

}  // namespace uitest
