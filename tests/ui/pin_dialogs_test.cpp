// The card-code prompts built from the shipped resource library: the attempts line, the
// digit filter and the lengths, the mismatch box, and what is typed never traced or kept.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <string>

#include "platform/trace.h"
#include "tests/ui/gui_test_env.h"
#include "ui/dlg_password.h"
#include "ui/modal_loop.h"
#include "ui/wx_text.h"

namespace {

// Gives null when the control is missing or is not a text control.
wxTextCtrl* Edit(wxWindow& d, int id) { return dynamic_cast<wxTextCtrl*>(d.FindWindow(id)); }
// A missing control gives a text that no label matches, so the comparison fails with a readable
// message instead of a crash.
std::string Text(wxWindow& d, int id) {
  wxWindow* w = d.FindWindow(id);
  return w ? ui::FromWx(w->GetLabel()) : "<missing>";
}
// Types as the user does, one character at a time at the end: each change runs the filter
// and the edit's length limit stops what goes beyond it.
std::string Type(wxTextCtrl* edit, const std::string& text) {
  edit->Clear();
  for (wxUniChar c : ui::ToWx(text)) edit->AppendText(wxString(c));
  return ui::FromWx(edit->GetValue());
}

// A single attempt has its own wording without a number; both dialogs use the same text.
constexpr const char* kLastAttempt = "Last attempt to enter PIN before requiring PUK.";

class PinDialogs : public testing::Test {
 protected:
  uitest::ShippedResources resources_;
  // Capturing from before the first dialog until the end of the test, so that a code traced at any
  // point is found.
  platform::TraceCapture trace_;
};

TEST_F(PinDialogs, PasswordShowsTitleLabelIconAndTheAttemptsLine) {
  // -1 and 0 both mean no attempts line and use template 164. From 1 up the template is 286, with
  // the special wording for exactly 1.
  const struct {
    int attempts;
    int templateId;
    const char* attemptsText;  // null: no attempts line
    const char* shot;
  } cases[] = {
      {-1, 164, nullptr, "dlg_password"},
      {0, 164, nullptr, nullptr},
      {1, 286, kLastAttempt, nullptr},
      {3, 286, "You have 3 attempts remaining to enter the PIN correctly before requiring a PUK.",
       "dlg_password_attempts"},
  };
  for (const auto& c : cases) {
    ui::DlgPassword dialog("Enter the SIM Lock code", "SIM PIN code:", c.attempts, nullptr);
    ASSERT_TRUE(dialog.IsOk());
    EXPECT_EQ(static_cast<int>(dialog.TemplateId()), c.templateId);
    uitest::RunModalWith(dialog, [&](wxDialog& d) {
      EXPECT_EQ(d.GetTitle(), "Enter the SIM Lock code");
      EXPECT_EQ(Text(d, ui::DlgPassword::IDC_LABEL), "SIM PIN code:");
      if (c.attemptsText) {
        EXPECT_EQ(Text(d, ui::DlgPassword::IDC_ATTEMPTS), c.attemptsText);
      } else {
        // The control must be absent, not just empty, because the template without attempts
        // doesn't contain it.
        EXPECT_EQ(d.FindWindow(ui::DlgPassword::IDC_ATTEMPTS), nullptr);
      }
      wxTextCtrl* code = Edit(d, ui::DlgPassword::IDC_CODE);
      ASSERT_NE(code, nullptr);
      EXPECT_TRUE(code->HasFlag(wxTE_PASSWORD));
      // The user can type the code straight away, without clicking into the field first.
      EXPECT_EQ(wxWindow::FindFocus(), code);
      bool icon = false;
      for (wxWindow* child : d.GetChildren())
        if (auto* b = dynamic_cast<wxStaticBitmap*>(child)) icon = b->GetBitmap().IsOk();
      EXPECT_TRUE(icon);
      Type(code, "1234");
      if (c.shot) uitest::Screenshot(&d, c.shot);
      // The handler runs inside the dialog's modal loop, so it has to close the dialog for the
      // test to go on.
      uitest::Click(d, IDCANCEL);
    });
  }
}

TEST_F(PinDialogs, CodeEditsKeepDigitsOnlyUpToTheirLength) {
  // These dialogs are never shown; the filter and length limits have to work from construction on.
  ui::DlgChangePin puk(32896, nullptr, nullptr, true, -1, nullptr);
  ui::DlgPassword password("t", "l", -1, nullptr);
  ASSERT_TRUE(puk.IsOk() && password.IsOk());
  // Letters dropped by the filter don't use up room: "1x2y3z456789" still gives eight digits. The
  // literal with the byte escapes is split before its 7, since a hex escape would otherwise take
  // the 7 in as another digit.
  const struct {
    wxTextCtrl* edit;
    const char* typed;
    const char* kept;
  } cases[] = {
      {Edit(password, ui::DlgPassword::IDC_CODE), "12a3", "123"},
      {Edit(password, ui::DlgPassword::IDC_CODE), " -+*#", ""},
      {Edit(password, ui::DlgPassword::IDC_CODE), "\xd9\xa1\xd9\xa2" "7", "7"},  // other scripts' digits go
      {Edit(password, ui::DlgPassword::IDC_CODE), "123456789", "12345678"},
      {Edit(puk, ui::DlgChangePin::IDC_OLD_CODE), "1234567890123456", "1234567890123456"},  // a PUK fits
      {Edit(puk, ui::DlgChangePin::IDC_OLD_CODE), "12345678901234567", "1234567890123456"},
      {Edit(puk, ui::DlgChangePin::IDC_NEW_CODE), "123456789", "12345678"},
      {Edit(puk, ui::DlgChangePin::IDC_CONFIRM_CODE), "1x2y3z456789", "12345678"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.edit, nullptr);
    EXPECT_EQ(Type(c.edit, c.typed), c.kept) << c.typed;
  }
  // With the PUK flag off, the old-code field stops at 8 digits instead of 16.
  ui::DlgChangePin plain(32807, nullptr, nullptr, false, -1, nullptr);
  EXPECT_EQ(Type(Edit(plain, ui::DlgChangePin::IDC_OLD_CODE), "1234567890"), "12345678");
}

TEST_F(PinDialogs, ThePasswordPromptGivesTheCodeOnOkAndNothingOnCancel) {
  for (int button : {IDOK, IDCANCEL}) {
    // PromptPassword blocks in its modal loop, so the typing is queued beforehand and runs inside
    // that loop.
    wxTheApp->CallAfter([button] {
      uitest::Pump();
      ASSERT_FALSE(ui::OpenModalDialogs().empty());
      wxDialog& d = *ui::OpenModalDialogs().back();
      Type(Edit(d, ui::DlgPassword::IDC_CODE), "97531864");
      uitest::Click(d, button);
    });
    const CPasswordAnswer answer = ui::PromptPassword(nullptr, "Enter the SIM Lock code", "SIM PIN code:", 2);
    EXPECT_EQ(answer.ok, button == IDOK);
    // Cancelling must give an empty code although the digits were already in the edit.
    EXPECT_EQ(answer.code.Text(), button == IDOK ? "97531864" : "");
    EXPECT_TRUE(ui::OpenModalDialogs().empty());
  }
  // An empty code is the caller's to judge.
  wxTheApp->CallAfter([] {
    // Nothing is typed here; OK still counts as OK, and the answer carries an empty code.
    uitest::Pump();
    uitest::Click(*ui::OpenModalDialogs().back(), IDOK);
  });
  const CPasswordAnswer empty = ui::PromptPassword(nullptr, "t", "l", -1);
  EXPECT_TRUE(empty.ok);
  EXPECT_TRUE(empty.code.Empty());
  EXPECT_FALSE(trace_.Contains("97531864"));
}

TEST_F(PinDialogs, ChangePinLabelsAndAttemptsInPukAndCodeMode) {
  // The labels are compared with their "&", because GetLabel returns the mnemonic marks along with
  // the text.
  const struct {
    bool puk;
    int attempts;
    const char* title;
    const char* labels[3];
    const char* shot;
  } cases[] = {
      {false, -1, "Change the PIN code", {"&Old Code:", "&New Code:", "&Confirm New Code:"}, "dlg_change_pin"},
      {true, -1, "Enter the PUK code", {"SIM PUK code:", "New PIN code:", "Confirm PIN code:"}, "dlg_change_pin_puk"},
      {false, 1, "Change the PIN code", {"&Old Code:", "&New Code:", "&Confirm New Code:"},
       "dlg_change_pin_attempts"},
  };
  for (const auto& c : cases) {
    ui::DlgChangePin dialog(c.puk ? 32896 : 32807, nullptr, nullptr, c.puk, c.attempts, nullptr);
    ASSERT_TRUE(dialog.IsOk());
    // As in the password dialog, an attempts count below 1 selects the template without the
    // attempts line: 161 instead of 285.
    EXPECT_EQ(static_cast<int>(dialog.TemplateId()), c.attempts < 1 ? 161 : 285);
    uitest::RunModalWith(dialog, [&](wxDialog& d) {
      EXPECT_EQ(d.GetTitle(), c.title);
      EXPECT_EQ(Text(d, ui::DlgChangePin::IDC_OLD_LABEL), c.labels[0]);
      EXPECT_EQ(Text(d, ui::DlgChangePin::IDC_NEW_LABEL), c.labels[1]);
      EXPECT_EQ(Text(d, ui::DlgChangePin::IDC_CONFIRM_LABEL), c.labels[2]);
      if (c.attempts >= 1) {
        EXPECT_EQ(Text(d, ui::DlgChangePin::IDC_ATTEMPTS), kLastAttempt);
      }
      Type(Edit(d, ui::DlgChangePin::IDC_OLD_CODE), c.puk ? "1234567890123456" : "1234");
      Type(Edit(d, ui::DlgChangePin::IDC_NEW_CODE), "5678");
      Type(Edit(d, ui::DlgChangePin::IDC_CONFIRM_CODE), "5678");
      uitest::Screenshot(&d, c.shot);
      uitest::Click(d, IDCANCEL);
    });
  }
  // The document's label for the kind of PUK asked for.
  ui::DlgChangePin puk2(32896, nullptr, nullptr, true, -1, nullptr, "SIM PUK2 code:");
  uitest::RunModalWith(puk2, [](wxDialog& d) {
    EXPECT_EQ(Text(d, ui::DlgChangePin::IDC_OLD_LABEL), "SIM PUK2 code:");
    uitest::Click(d, IDCANCEL);
  });
}

TEST_F(PinDialogs, AMismatchedConfirmationShowsTheErrorBoxAndKeepsTheDialogOpen) {
  CSecretText oldCode;
  CSecretText newCode;
  ui::DlgChangePin dialog(32807, &oldCode, &newCode, false, -1, nullptr);
  ASSERT_TRUE(dialog.IsOk());
  std::string boxText;
  std::string boxCaption;
  const int result = uitest::RunModalWith(dialog, [&](wxDialog& d) {
    Type(Edit(d, ui::DlgChangePin::IDC_OLD_CODE), "1111");
    Type(Edit(d, ui::DlgChangePin::IDC_NEW_CODE), "2468");
    Type(Edit(d, ui::DlgChangePin::IDC_CONFIRM_CODE), "2486");
    // The click on OK opens the error box in a second modal loop, so the answer to that box must
    // be queued before the click.
    wxTheApp->CallAfter([&] {
      uitest::Pump();
      // The change dialog and the box on top of it; the newest dialog is last in the list.
      ASSERT_EQ(ui::OpenModalDialogs().size(), 2u);
      wxDialog& box = *ui::OpenModalDialogs().back();
      boxCaption = ui::FromWx(box.GetTitle());
      for (wxWindow* child : box.GetChildren())
        if (child->GetLabel().Contains("differ")) boxText = ui::FromWx(child->GetLabel());
      uitest::Click(box, IDOK);
    });
    uitest::Click(d, IDOK);
    EXPECT_TRUE(d.IsModal()) << "the dialog ended on a mismatch";
    // The results are written only when the codes are accepted, so after a mismatch both are still
    // empty.
    EXPECT_TRUE(newCode.Empty());
    EXPECT_TRUE(oldCode.Empty());
    // Only the confirmation is typed again. The second OK succeeds because the other two fields
    // kept their text.
    Type(Edit(d, ui::DlgChangePin::IDC_CONFIRM_CODE), "2468");
    uitest::Click(d, IDOK);
  });
  EXPECT_EQ(boxText, "New password and confirm password fields differ");
  EXPECT_EQ(boxCaption, "Error");
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(oldCode.Text(), "1111");
  EXPECT_EQ(newCode.Text(), "2468");
  EXPECT_FALSE(trace_.Contains("2468"));
  EXPECT_FALSE(trace_.Contains("1111"));
}

TEST_F(PinDialogs, ThePromptsGiveWhatWasTypedAndTheEditsAreEmptiedWhenTheyGo) {
  wxTheApp->CallAfter([] {
    uitest::Pump();
    wxDialog& d = *ui::OpenModalDialogs().back();
    Type(Edit(d, ui::DlgChangePin::IDC_OLD_CODE), "8642086420864208");
    Type(Edit(d, ui::DlgChangePin::IDC_NEW_CODE), "4321");
    Type(Edit(d, ui::DlgChangePin::IDC_CONFIRM_CODE), "4321");
    uitest::Click(d, IDOK);
  });
  const CChangePinAnswer answer = ui::PromptChangePin(nullptr, 32896, "", true, -1);
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.oldCode.Text(), "8642086420864208");
  EXPECT_EQ(answer.newCode.Text(), "4321");

  wxTheApp->CallAfter([] {
    uitest::Pump();
    wxDialog& d = *ui::OpenModalDialogs().back();
    Type(Edit(d, ui::DlgChangePin::IDC_OLD_CODE), "1234");
    uitest::Click(d, IDCANCEL);
  });
  // The old code was typed before Cancel, but the answer must not carry it.
  const CChangePinAnswer cancelled = ui::PromptChangePin(nullptr, 32807, "", false, 3);
  EXPECT_FALSE(cancelled.ok);
  EXPECT_TRUE(cancelled.oldCode.Empty());

  // The edits hold nothing once the window goes.
  for (int which = 0; which < 2; ++which) {
    // Made on the heap and never shown, so that the delete below decides when the controls go.
    wxDialog* dialog = which == 0 ? static_cast<wxDialog*>(new ui::DlgPassword("t", "l", -1, nullptr))
                                  : new ui::DlgChangePin(32807, nullptr, nullptr, false, -1, nullptr);
    // The two identifiers belong to different enums; turning both into int gives the conditional
    // one type.
    const int id = which == 0 ? int{ui::DlgPassword::IDC_CODE} : int{ui::DlgChangePin::IDC_NEW_CODE};
    wxTextCtrl* edit = Edit(*dialog, id);
    Type(edit, "13579");
    bool emptied = false;
    // The destroy event is the last moment at which the edit can be read. The flag starts false,
    // so an event that doesn't arrive fails the test as well. Skip lets other handlers see the
    // event.
    edit->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
      emptied = edit->GetValue().empty();
      e.Skip();
    });
    delete dialog;
    EXPECT_TRUE(emptied) << which;
  }
  EXPECT_FALSE(trace_.Contains("8642086420864208"));
  EXPECT_FALSE(trace_.Contains("4321"));
}

}  // namespace
