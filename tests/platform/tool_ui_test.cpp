// The tools' message boxes and progress window: default buttons, the no-display backend
// and the scripted one.
#include <gtest/gtest.h>

#include "platform/toolui/scripted_backend.h"
#include "platform/toolui/tool_ui.h"

namespace {

using namespace platform::toolui;

// The default button is an index counted from 0 in the order the buttons are named: for kYesNo, 0
// gives kYes and 1 gives kNo. With kOk alone, index 1 has no button of its own and still answers
// kOk.
TEST(ToolUiTest, DefaultButtonAnswers) {
  struct Case {
    Buttons buttons;
    int defaultButton;
    Answer answer;
  } cases[] = {
      {Buttons::kOk, 0, Answer::kOk},         {Buttons::kOk, 1, Answer::kOk},
      {Buttons::kOkCancel, 0, Answer::kOk},   {Buttons::kOkCancel, 1, Answer::kCancel},
      {Buttons::kYesNo, 0, Answer::kYes},     {Buttons::kYesNo, 1, Answer::kNo},
  };
  for (const auto& c : cases) {
    Box box{"t", "c", Icon::kQuestion, c.buttons, c.defaultButton};
    EXPECT_EQ(DefaultAnswer(box), c.answer) << static_cast<int>(c.buttons) << "/" << c.defaultButton;
  }
  EXPECT_EQ(static_cast<int>(Answer::kCancel), 2);  // IDCANCEL, as the tools compare it
  EXPECT_EQ(static_cast<int>(Answer::kNo), 7);
}

TEST(ToolUiTest, WithoutADisplayABoxGoesToStandardErrorAndTakesItsDefault) {
  // SetBackend returns the backend that was set before. Null here proves that no earlier test left
  // one installed, so the boxes below really take the no-display path.
  ASSERT_EQ(SetBackend(nullptr), nullptr);
  testing::internal::CaptureStderr();
  Answer a = MessageBox("Uninstall needs to restart your system to complete", "Restart Windows",
                        Icon::kQuestion, Buttons::kOkCancel, 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(a, Answer::kCancel);
  EXPECT_EQ(err, "Restart Windows: Uninstall needs to restart your system to complete\n");
  // Code that drives a progress window needs no special case without a display: it gets an object,
  // and the calls on it just have to return.
  auto progress = CreateProgress();
  ASSERT_TRUE(progress);
  progress->SetTitle("Removing");
  progress->SetPosition(30);
  progress->Show(true);
}

TEST(ToolUiTest, ScriptedBackendAnswersInOrderAndRecords) {
  {
    ScriptedBackend script;
    script.QueueAnswer(Answer::kCancel);
    EXPECT_EQ(MessageBox("Continue?", "Confirm Removal", Icon::kQuestion, Buttons::kOkCancel),
              Answer::kCancel);
    // Only one answer was queued and the first box used it up. With the queue empty, this box
    // takes its default, the first button, so Yes.
    EXPECT_EQ(MessageBox("Sure?", "Confirm", Icon::kWarning, Buttons::kYesNo), Answer::kYes);
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[0].caption, "Confirm Removal");
    EXPECT_EQ(script.Boxes()[1].icon, Icon::kWarning);

    // The failure holds for one creation only; the next CreateProgress succeeds.
    script.FailNextProgress();
    EXPECT_FALSE(CreateProgress());
    {
      auto p = CreateProgress();
      ASSERT_TRUE(p);
      p->SetTitle("Removing the product");
      p->Show(true);
      p->SetText("Stopping support applications...");
      // Positions are limited to 100 at the top, so 130 is logged as "position 100".
      p->SetPosition(130);
      p->Show(false);
    }
    // The window has left its scope by now, which is what puts "closed" at the end of the log.
    EXPECT_EQ(script.ProgressLog(),
              (std::vector<std::string>{"title Removing the product", "show",
                                        "text Stopping support applications...", "position 100",
                                        "hide", "closed"}));
    EXPECT_EQ(&CurrentBackend(), &script);
  }
  // Gone with the script: back to the no-display backend.
  EXPECT_NE(dynamic_cast<NoDisplayBackend*>(&CurrentBackend()), nullptr);
}

}  // namespace
