// The Connect prompt built from the shipped resource library.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/textctrl.h>

#include "tests/ui/gui_test_env.h"
#include "ui/dlg_connect.h"
#include "ui/modal_loop.h"
#include "ui/wx_text.h"

namespace {

// The Connect prompt is driven in two ways. Some tests construct DlgConnect themselves and inspect
// it inside RunModalWith; others call PromptConnect, which blocks until its own dialog closes, so
// the typing and the click are queued before the call. The fixture loads the shipped resources for
// its tests, and the last test goes without them on purpose.
wxTextCtrl* Edit(wxDialog& d, int id) { return dynamic_cast<wxTextCtrl*>(d.FindWindow(id)); }

class DlgConnectTest : public testing::Test {
 protected:
  // As a fixture member it is released after the test body, and so outlives the dialogs made
  // there.
  uitest::ShippedResources resources_;
};

TEST_F(DlgConnectTest, OpensCaptionedWithTheNameAndTheUserNameSelected) {
  ui::DlgConnect dialog(nullptr);
  ASSERT_TRUE(dialog.IsOk());
  dialog.m_connectionName = "Internet";
  dialog.m_userName = "anna";
  const int result = uitest::RunModalWith(dialog, [](wxDialog& d) {
    EXPECT_EQ(d.GetTitle(), "Connect Internet");
    wxTextCtrl* user = Edit(d, ui::DlgConnect::IDC_USER_NAME);
    wxTextCtrl* password = Edit(d, ui::DlgConnect::IDC_PASSWORD);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(user->GetValue(), "anna");
    // Both start at -1, so a GetSelection that wrote nothing would fail the checks.
    long from = -1;
    long to = -1;
    user->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 4);  // typing replaces the stored name
    EXPECT_EQ(wxWindow::FindFocus(), user);
    EXPECT_TRUE(password->HasFlag(wxTE_PASSWORD));
    EXPECT_TRUE(password->GetValue().empty());
    EXPECT_EQ(d.GetDefaultItem(), d.FindWindow(1));
    password->ChangeValue("s3cret");
    uitest::Screenshot(&d, "dlg_connect");
    d.EndModal(IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DlgConnectTest, OkGivesWhatWasTypedAndCancelGivesNothing) {
  const struct {
    int button;
    bool ok;
  } cases[] = {{IDOK, true}, {IDCANCEL, false}};
  for (const auto& c : cases) {
    // PromptConnect runs its own modal loop, so this must be queued first and executes once that
    // loop is going. The case is captured by value.
    wxTheApp->CallAfter([c] {
      uitest::Pump();
      ASSERT_FALSE(ui::OpenModalDialogs().empty());
      wxDialog& d = *ui::OpenModalDialogs().back();
      Edit(d, ui::DlgConnect::IDC_USER_NAME)->ChangeValue("bob");
      // The bytes C3 9F are one character in UTF-8; the answer must hold the same two bytes again.
      Edit(d, ui::DlgConnect::IDC_PASSWORD)->ChangeValue(ui::ToWx("pa\xc3\x9f"));
      uitest::Click(d, c.button);
    });
    const CConnectAnswer answer = ui::PromptConnect(nullptr, "Internet", "anna");
    EXPECT_EQ(answer.ok, c.ok);
    // After Cancel not even the preset "anna" comes back.
    EXPECT_EQ(answer.userName, c.ok ? "bob" : "");
    EXPECT_EQ(answer.password.Text(), c.ok ? "pa\xc3\x9f" : "");
    EXPECT_TRUE(ui::OpenModalDialogs().empty());
  }
}

TEST_F(DlgConnectTest, ThePasswordIsWipedWithTheDialog) {
  // Made with new so that the delete below happens at once and at a known point, while the test
  // can still read its flag.
  auto* dialog = new ui::DlgConnect(nullptr);
  ASSERT_TRUE(dialog->IsOk());
  wxTextCtrl* password = Edit(*dialog, ui::DlgConnect::IDC_PASSWORD);
  password->ChangeValue("hunter2");
  ASSERT_TRUE(dialog->TransferDataFromWindow());
  EXPECT_EQ(dialog->m_password.Text(), "hunter2");
  // The destructor empties the edit before the window goes and wipes the member.
  bool editEmptied = false;
  password->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
    editEmptied = password->GetValue().empty();
    // Lets wx go on with its own handling of the event.
    e.Skip();
  });
  delete dialog;
  EXPECT_TRUE(editEmptied);
}

// TEST instead of TEST_F: no library is loaded, so the template is not found. PromptConnect has to
// return without a modal loop, since nothing is queued that would close one.
TEST(DlgConnectWithoutLibrary, ATemplateThatIsMissingGivesCancel) {
  ui::DlgConnect dialog(nullptr);
  EXPECT_FALSE(dialog.IsOk());
  EXPECT_FALSE(ui::PromptConnect(nullptr, "Internet", "anna").ok);
}

}  // namespace
