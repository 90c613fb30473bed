// The set-up tools' windows on a display: the removal tool's progress window shows its
// title, text line and bar (screenshot kept), and a box answers with its buttons.
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <memory>

#include <gtest/gtest.h>

#include "install/toolui_wx/wx_tool_backend.h"
#include "tests/ui/gui_test_env.h"

namespace {

namespace toolui = platform::toolui;

// The newest shown top-level dialog.
wxDialog* ShownDialog() {
  for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious())
    if (auto* d = wxDynamicCast(node->GetData(), wxDialog); d && d->IsShown()) return d;
  return nullptr;
}

TEST(ToolWindows, TheProgressWindowShowsItsTitleTextAndBar) {
  std::unique_ptr<toolui_wx::WxToolBackend> backend = toolui_wx::WxToolBackend::Create(0, nullptr);
  ASSERT_TRUE(backend);
  std::unique_ptr<toolui::Progress> progress = toolui::CreateProgress();
  ASSERT_TRUE(progress);
  progress->SetTitle("Removing the Pelo Nuvaline Dravonet");
  progress->Show(true);
  progress->SetText("Removing devices and services...");
  progress->SetPosition(50);
  uitest::Pump();

  wxDialog* window = ShownDialog();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->GetTitle().utf8_string(), "Removing the Pelo Nuvaline Dravonet");
  auto* text = wxDynamicCast(window->FindWindow(301), wxStaticText);
  auto* bar = wxDynamicCast(window->FindWindow(201), wxGauge);
  ASSERT_TRUE(text && bar);
  EXPECT_EQ(text->GetLabel().utf8_string(), "Removing devices and services...");
  EXPECT_EQ(bar->GetValue(), 50);
  // The text line sits above the bar, both inside the window.
  EXPECT_LT(text->GetPosition().y, bar->GetPosition().y);
  EXPECT_LE(bar->GetRect().GetRight(), window->GetClientSize().GetWidth());
  uitest::Screenshot(window, "tool_progress");

  progress->SetPosition(250);  // kept within the bar
  EXPECT_EQ(bar->GetValue(), 100);
  progress.reset();
  uitest::Pump();
  EXPECT_EQ(ShownDialog(), nullptr);
}

}  // namespace
