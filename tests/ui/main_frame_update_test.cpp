// The frame's update rules reach its menu items, tool buttons and the status bar's OVR
// pane, routed as the commands are: the active view's own rules first, then the frame's,
// and a command that nobody runs is disabled. The views' menu commands reach the active
// view through the frame.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "document/phone_book.h"
#include "document/sms_message.h"
#include "tests/ui/main_frame_fixture.h"
#include "ui/command_ids.h"
#include "ui/icon_status_bar.h"
#include "ui/messages_view.h"
#include "ui/phone_book_view.h"
#include "ui/settings_host.h"
#include "ui/settings_view.h"
#include "ui/wx_text.h"

namespace {

using uitest::MainFrameBench;

class MainFrameUpdate : public MainFrameBench {
 protected:
  void SetUp() override {
    OpenFrame();
    frame_->Show();
  }
  // One update pass, as the program runs one when idle and when a menu opens.
  void UpdatePass() {
    wxTheApp->ProcessIdle();
    frame_->GetMenuBar()->UpdateMenus();
  }
  wxMenuItem* Item(int command) { return frame_->GetMenuBar()->FindItem(ui::ToWxCommandId(command)); }
  // The tool of `command` on either bar (null when neither has it).
  wxToolBarToolBase* Tool(int command) {
    for (wxToolBar* bar : {frame_->MainToolBar(), frame_->SecondaryToolBar()})
      if (wxToolBarToolBase* tool = bar->FindById(ui::ToWxCommandId(command))) return tool;
    return nullptr;
  }
  void Run(int command) {
    wxCommandEvent event(wxEVT_MENU, ui::ToWxCommandId(command));
    event.SetEventObject(frame_);
    frame_->ProcessWindowEvent(event);
  }
  void PressInsert() {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_INSERT;
    key.SetEventObject(frame_);
    frame_->ProcessWindowEvent(key);
  }
};

TEST_F(MainFrameUpdate, RulesReachTheMenuItemsAndToolButtons) {
  struct Case {
    const char* what;
    std::function<void()> set;
    int command;
    bool enabled;
    std::optional<bool> checked;
    std::optional<std::string> text;  // the menu item's text without mnemonics
  };
  const auto view = [this](int command) { return [this, command] { Run(command); }; };
  const Case cases[] = {
      {"the active view is marked", view(32772), 32772, true, true, {}},
      {"the others are not", view(32772), 32774, true, false, {}},
      {"a view's text rule", view(32772), 32834, false, {}, "Reply..."},
      {"the frame's text rule", [] {}, 32974, true, {}, "Kallivo Information"},
      {"radio off reads Turn On", [this] { doc_->SetRadioState(0); }, 32844, true, {}, "Turn Radio On"},
      {"radio on reads Turn Off", [this] { doc_->SetRadioState(kRadioOn); }, 32844, true, {}, "Turn Radio Off"},
      {"Add New outside the phone book", view(32772), 32781, false, {}, {}},
      {"Delete outside a view that deletes", view(32772), 32846, false, {}, {}},
      {"Copy To outside the messages view", view(32773), 32898, false, {}, "Copy to "},
      {"a command the frame runs without a rule", [] {}, 32989, true, {}, {}},
      {"a command nobody runs here", view(32773), 32840, false, {}, {}},
      {"the shown tool bar is marked", [] {}, 59392, true, true, {}},
      {"the hidden status bar is not", view(59393), 59393, true, false, {}},
  };
  for (const Case& c : cases) {
    c.set();
    UpdatePass();
    wxMenuItem* item = Item(c.command);
    ASSERT_NE(item, nullptr) << c.what;
    EXPECT_EQ(item->IsEnabled(), c.enabled) << c.what;
    if (c.checked) {
      EXPECT_TRUE(item->IsCheckable()) << c.what;
      EXPECT_EQ(item->IsChecked(), *c.checked) << c.what;
    }
    if (c.text) {
      EXPECT_EQ(ui::FromWx(item->GetItemLabelText()), *c.text) << c.what;
    }
    if (wxToolBarToolBase* tool = Tool(c.command)) {
      EXPECT_EQ(tool->IsEnabled(), c.enabled) << c.what << " (tool)";
      if (c.checked) {
        EXPECT_EQ(tool->IsToggled(), *c.checked) << c.what << " (tool)";
      }
    }
    // The bars themselves stay enabled whatever their tools are (a disabled bar takes no
    // click at all).
    EXPECT_TRUE(frame_->MainToolBar()->IsEnabled()) << c.what;
    EXPECT_TRUE(frame_->SecondaryToolBar()->IsEnabled()) << c.what;
  }
}

// Without a SIM menu the toolkit view's title names the Online Services item.
TEST_F(MainFrameUpdate, TheToolkitTitleFallsBackToTheItemsName) {
  Run(32779);
  EXPECT_EQ(ui::FromWx(frame_->GetTitle()), "Kallivo - Online Services");
}

TEST_F(MainFrameUpdate, TheInsertKeyTogglesTheOverwritePane) {
  auto* bar = dynamic_cast<ui::CIconStatusBar*>(frame_->GetStatusBar());
  ASSERT_NE(bar, nullptr);
  UpdatePass();
  EXPECT_EQ(bar->GetStatusText(ui::CIconStatusBar::kOverwritePane), "");
  PressInsert();
  EXPECT_TRUE(frame_->InsertToggled());
  UpdatePass();
  EXPECT_EQ(bar->GetStatusText(ui::CIconStatusBar::kOverwritePane), "OVR");
  PressInsert();
  UpdatePass();
  EXPECT_EQ(bar->GetStatusText(ui::CIconStatusBar::kOverwritePane), "");
}

// Modify from the frame's menu edits the phone-book view's selected entry.
TEST_F(MainFrameUpdate, PhoneBookCommandsReachTheView) {
  ASSERT_TRUE(doc_->FilePhoneBook()->Add(CPhoneBookEntry("Ada", "+441")));
  Run(32773);
  auto* view = dynamic_cast<ui::PhoneBookView*>(frame_->ActiveViewWindow());
  ASSERT_NE(view, nullptr);
  view->SelectBook(1);
  std::vector<std::string> edited;
  view->SetEntryEditor([&](wxWindow*, const std::string&, std::string* name, std::string*) {
    edited.push_back(*name);
    return false;
  });
  UpdatePass();
  EXPECT_FALSE(Item(32851)->IsEnabled()) << "no entry selected";
  view->SelectRow(0);
  UpdatePass();
  EXPECT_TRUE(Item(32851)->IsEnabled());
  EXPECT_EQ(ui::FromWx(Item(32915)->GetItemLabelText()), "Copy to ") << "the SIM book was not read";
  Run(32851);
  EXPECT_EQ(edited, std::vector<std::string>{"Ada"});
}

// The messages view's own rules set its items: Reply reads Resend in the Sent folder, and
// Forward is the view's (disabled with nothing selected, not the frame's default).
TEST_F(MainFrameUpdate, MessagesViewRulesAndCommandsComeFirst) {
  Run(32772);
  auto* view = dynamic_cast<ui::MessagesView*>(frame_->ActiveViewWindow());
  ASSERT_NE(view, nullptr);
  view->SelectFolder(2);
  UpdatePass();
  EXPECT_EQ(ui::FromWx(Item(32834)->GetItemLabelText()), "Resend...");
  EXPECT_FALSE(Item(32834)->IsEnabled());
  view->SelectFolder(0);
  UpdatePass();
  EXPECT_EQ(ui::FromWx(Item(32834)->GetItemLabelText()), "Reply...");
  EXPECT_EQ(ui::FromWx(Item(32898)->GetItemLabelText()), "Copy to Saved Messages") << "the view's text, not the bare verb";

  // Select All from the frame's menu selects the rows of the list that has the focus.
  ASSERT_NE(doc_->SavedFolder(), nullptr);
  for (const char* text : {"one", "two"}) {
    auto message = std::make_unique<CSmsMessage>();
    message->SetRecipient("+4479111");
    message->SetFragmentText(message->AddFragment(), text);
    doc_->SavedFolder()->Add(std::move(message));
  }
  view->SelectFolder(1);
  ASSERT_EQ(view->RowCount(), 2);
  view->MessageList()->SetFocus();
  uitest::Pump();
  ASSERT_EQ(wxWindow::FindFocus(), static_cast<wxWindow*>(view->MessageList()));
  Run(57642);
  EXPECT_EQ(view->SelectedRows().size(), 2u);
}

// The settings pane shown takes the Edit commands: Select All in a focused edit of the
// pane is enabled by the pane's rule and selects the edit's text.
TEST_F(MainFrameUpdate, SettingsPaneTakesTheEditCommands) {
  frame_->SelectSettingsCategory(1);
  auto* host = dynamic_cast<ui::SettingsHost*>(frame_->ActiveViewWindow());
  ASSERT_NE(host, nullptr);
  ASSERT_NE(host->CurrentPane(), nullptr);
  wxTextCtrl* edit = nullptr;
  for (wxWindow* child : host->CurrentPane()->GetChildren())
    if (auto* e = dynamic_cast<wxTextCtrl*>(child); e && e->IsEditable()) edit = e;
  ASSERT_NE(edit, nullptr);
  edit->Enable();  // as once the card's numbers were read
  edit->ChangeValue("+4479111");
  uitest::Pump();  // the pane has settled (its list takes the focus when shown)
  edit->SetFocus();
  edit->SetSelection(0, 0);
  ASSERT_EQ(wxWindow::FindFocus(), static_cast<wxWindow*>(edit));
  UpdatePass();
  EXPECT_TRUE(Item(57642)->IsEnabled()) << "the pane's rule, not the frame's";
  Run(57642);
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  EXPECT_EQ(to - from, 8);
}

}  // namespace
