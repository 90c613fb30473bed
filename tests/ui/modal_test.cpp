// The modal-loop helper, the manager's message box, the forced close of the pop-up windows
// and the fatal exit.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

#include "common/modem_config.h"
#include "document/gui_doc_ui.h"
#include "tests/ui/gui_test_env.h"
#include "ui/fatal_exit.h"
#include "ui/message_box.h"
#include "ui/modal_loop.h"
#include "ui/res_format.h"
#include "ui/thread_popups.h"
#include "ui/wx_text.h"

namespace {

// The label texts of a box, in order.
std::vector<std::string> Texts(wxWindow* w) {
  // Direct children are looked at, no deeper; buttons and icons fail the cast and are skipped.
  std::vector<std::string> out;
  for (wxWindow* child : w->GetChildren()) {
    if (auto* label = dynamic_cast<wxStaticText*>(child)) out.push_back(ui::FromWx(label->GetLabel()));
  }
  return out;
}

// Each row gives a style, the buttons it must create, the default one and the one pressed. In
// three rows the press differs from the default, so the answer is shown to come from the button
// and not from the default.
TEST(MessageBox, ButtonsDefaultAndAnswersFollowTheStyle) {
  const struct {
    uint32_t style;
    std::vector<int> buttons;
    int defaultButton;
    int press;
  } cases[] = {
      {MB_OK | MB_ICONSTOP, {IDOK}, IDOK, IDOK},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK, IDCANCEL},
      {MB_YESNO | MB_ICONEXCLAMATION, {IDYES, IDNO}, IDYES, IDNO},
      {MB_YESNO | ui::kMbDefButton2, {IDYES, IDNO}, IDNO, IDYES},
      {ui::kMbYesNoCancel | ui::kMbIconQuestion | ui::kMbDefButton3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL},
  };
  for (const auto& c : cases) {
    ui::MessageBoxDialog box(nullptr, "Are you sure?", "Kallivo", c.style);
    EXPECT_EQ(box.GetTitle(), "Kallivo");
    EXPECT_EQ(Texts(&box), std::vector<std::string>{"Are you sure?"});
    // All four ids are tried with each style, so a button too many fails as well as a missing one.
    for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
      const bool wanted = std::find(c.buttons.begin(), c.buttons.end(), id) != c.buttons.end();
      EXPECT_EQ(box.FindWindow(id) != nullptr, wanted) << c.style << " button " << id;
    }
    EXPECT_EQ(box.GetDefaultItem(), box.FindWindow(c.defaultButton)) << c.style;
    EXPECT_EQ(uitest::RunModalWith(box, [&](wxDialog& d) { uitest::Click(d, c.press); }), c.press) << c.style;
  }
}

TEST(MessageBox, ScreenshotWithIcon) {
  ui::MessageBoxDialog box(nullptr, "The modem is not responding. Application will exit.", "Kallivo",
                           MB_OK | MB_ICONEXCLAMATION);
  uitest::RunModalWith(box, [](wxDialog& d) {
    uitest::Screenshot(&d, "message_box");
    // The click ends the modal loop once the picture is taken.
    uitest::Click(d, IDOK);
  });
}

// Two boxes are opened, one from within the other, and the depth is followed through 0, 1, 2, 1
// and 0. What the inner level sees is copied out and checked after both have ended.
TEST(ModalLoop, CountsNestingAndRegistersTheOpenDialogs) {
  EXPECT_EQ(ui::ModalLoopDepth(), 0);
  ui::MessageBoxDialog outer(nullptr, "outer", "", MB_OK);
  int innerDepth = 0;
  std::vector<wxDialog*> openInside;
  const int result = uitest::RunModalWith(outer, [&](wxDialog& d) {
    EXPECT_EQ(ui::ModalLoopDepth(), 1);
    ui::MessageBoxDialog inner(&d, "inner", "", MB_YESNO);
    const int innerResult = uitest::RunModalWith(inner, [&](wxDialog& in) {
      innerDepth = ui::ModalLoopDepth();
      openInside = ui::OpenModalDialogs();
      uitest::Click(in, IDNO);
    });
    EXPECT_EQ(innerResult, IDNO);
    EXPECT_EQ(ui::ModalLoopDepth(), 1);
    uitest::Click(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(innerDepth, 2);
  // The ASSERT guards the index below. The outermost dialog comes first. The inner box is
  // destroyed by now, so its entry in the copy must not be dereferenced.
  ASSERT_EQ(openInside.size(), 2u);
  EXPECT_EQ(openInside[0], &outer);
  EXPECT_EQ(ui::ModalLoopDepth(), 0);
  EXPECT_TRUE(ui::OpenModalDialogs().empty());
}

TEST(CloseThreadPopups, AForcedCloseEndsEveryOpenBox) {
  // Each box ends as its close box would: Cancel where there is one, OK for OK only, and
  // No for a Yes/No box, which the user cannot close otherwise.
  const struct {
    uint32_t style;
    int answer;
  } cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO, IDNO}};
  for (const auto& c : cases) {
    ui::MessageBoxDialog box(nullptr, "text", "", c.style);
    // No button is pressed in this act, so the answer can come from the forced close alone.
    EXPECT_EQ(uitest::RunModalWith(box,
                                   [](wxDialog&) {
                                     ui::CloseThreadPopups();
                                     uitest::Pump();
                                   }),
              c.answer)
        << c.style;
  }
}

TEST(CloseThreadPopups, AYesNoBoxRefusesAnOrdinaryClose) {
  ui::MessageBoxDialog box(nullptr, "text", "", MB_YESNO);
  const int result = uitest::RunModalWith(box, [](wxDialog& d) {
    // Close returns false when the window vetoes it. The box must still be modal after the pending
    // events have run; the Yes button then ends it.
    EXPECT_FALSE(d.Close());
    uitest::Pump();
    EXPECT_TRUE(d.IsModal());
    uitest::Click(d, IDYES);
  });
  EXPECT_EQ(result, IDYES);
}

// One call from the innermost level must end both levels, the inner box with No and the outer one
// with Cancel. Neither act presses a button.
TEST(CloseThreadPopups, NestedDialogsAllEnd) {
  ui::MessageBoxDialog outer(nullptr, "outer", "", MB_OKCANCEL);
  int innerResult = 0;
  const int result = uitest::RunModalWith(outer, [&](wxDialog& d) {
    ui::MessageBoxDialog inner(&d, "inner", "", MB_YESNO);
    innerResult = uitest::RunModalWith(inner, [](wxDialog&) {
      ui::CloseThreadPopups();
      uitest::Pump();
    });
    uitest::Pump();
  });
  EXPECT_EQ(innerResult, IDNO);
  EXPECT_EQ(result, IDCANCEL);
}

// Writes down the order of the two calls and does nothing else, so the tests can compare the list
// and no window really closes. The null parent leaves the box without an owner.
class RecordingFrame : public ui::FatalExitFrame {
 public:
  void SetForcedClose() override { calls.push_back("forced"); }
  void PostClose() override { calls.push_back("close"); }
  wxWindow* BoxParent() override { return nullptr; }
  std::vector<std::string> calls;
};

class FatalErrorExitTest : public testing::Test {
 protected:
  FatalErrorExitTest() {
    // Name and Title hold the same word, so the text expected below does not tell which of them
    // fills the placeholder.
    config_.Name = "Kallivo";
    config_.OEM = "Quillon";
    config_.Title = "Kallivo";
  }
  uitest::ShippedResources resources_;
  CModemConfig config_;
  RecordingFrame frame_;
};

TEST_F(FatalErrorExitTest, ShowsTheTextThenClosesTheFrame) {
  std::vector<std::string> shown;
  std::vector<std::string> callsWhileOpen;
  // FatalErrorExit blocks in its box until that is answered. The act is therefore queued
  // beforehand and runs from the box's own event loop.
  wxTheApp->CallAfter([&] {
    uitest::Pump();
    ASSERT_EQ(ui::OpenModalDialogs().size(), 1u);
    wxDialog& box = *ui::OpenModalDialogs().back();
    shown = Texts(&box);
    // Copied while the box is open: the list then holds "forced" without "close", which shows that
    // the frame is marked before the user is asked and closed after the answer.
    callsWhileOpen = frame_.calls;
    EXPECT_TRUE(ui::FatalErrorExitRunning());
    uitest::Click(box, IDOK);
  });
  ui::FatalErrorExit(frame_, config_, true, 32812);  // "You must have a %1 installed ..."
  ASSERT_EQ(shown.size(), 1u);
  // rfind from position 0 can match at the start alone, so 0 means that the text begins with these
  // words.
  EXPECT_EQ(shown[0].rfind("You must have a Kallivo installed", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("try again. Application will exit."), std::string::npos) << shown[0];
  EXPECT_EQ(callsWhileOpen, std::vector<std::string>{"forced"});
  EXPECT_EQ(frame_.calls, (std::vector<std::string>{"forced", "close"}));
  EXPECT_FALSE(ui::FatalErrorExitRunning());
}

TEST_F(FatalErrorExitTest, ASecondCallWhileTheBoxIsOpenIsIgnoredAndAForcedCloseEndsTheBox) {
  size_t boxesAfterSecond = 0;
  wxTheApp->CallAfter([&] {
    uitest::Pump();
    // This call comes from inside the first call's box. It must add neither a box nor an entry to
    // the frame's list, which ends with one "forced" and one "close".
    ui::FatalErrorExit(frame_, config_, true, 32990);
    uitest::Pump();
    boxesAfterSecond = ui::OpenModalDialogs().size();
    ui::CloseThreadPopups();  // as a removal tool's close does
  });
  ui::FatalErrorExit(frame_, config_, true, 32990);
  EXPECT_EQ(boxesAfterSecond, 1u);
  EXPECT_EQ(frame_.calls, (std::vector<std::string>{"forced", "close"}));
}

TEST_F(FatalErrorExitTest, ClosesOpenDialogsAndWithoutShowAsksNothing) {
  ui::MessageBoxDialog open(nullptr, "question", "", MB_YESNO);
  const int result = uitest::RunModalWith(open, [&](wxDialog&) {
    // With false no box of its own opens. The frame's calls are checked before the pump, so both
    // must have been made by the time the function returns; the open question ends with No
    // although nothing is pressed.
    ui::FatalErrorExit(frame_, config_, false, 32990);
    EXPECT_EQ(frame_.calls, (std::vector<std::string>{"forced", "close"}));
    uitest::Pump();
  });
  EXPECT_EQ(result, IDNO);
}

// An inserted argument is not expanded again: "%2" given as the first or second argument stays as
// text. %3 has no argument and leaves nothing, hence the two spaces; %% gives one percent sign,
// and %x and the last % stay as they are.
TEST(FillPlaceholders, NumberedArguments) {
  EXPECT_EQ(ui::FillPlaceholders("%1 of %2, %3 and 100%% %x %", {"a", "%2"}), "a of %2,  and 100% %x %");
}

}  // namespace
