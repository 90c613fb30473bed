// The main frame's commands: every update rule over a scripted picture of the document and
// the frame, and the connections' export and import reporting their failures.
#include <gtest/gtest.h>
#include <wx/app.h>

#include <filesystem>
#include <fstream>

#include "tests/ui/main_frame_fixture.h"
#include "ui/dlg_lookup.h"
#include "ui/dlg_new_message.h"
#include "ui/frame_command_rules.h"
#include "ui/modal_loop.h"

namespace {

using ui::FrameCommandState;
using ui::FrameCommandUpdate;
using ui::MainView;

// Tests command handling at two levels: a table of rules run through FrameCommandUpdate on a bare
// state with no frame open, and commands carried out by a real frame from the fixture. A row
// scripts a fresh state, then its enable, check and text are compared with the rule's answer; an
// empty check or text demands that the answer has none. The frame tests call OpenFrame first, as
// the fixture's frame pointer is null until then, and read what the recording frame kept instead
// of showing boxes.
struct RuleCase {
  const char* what;
  int command;
  std::function<void(FrameCommandState&)> script;
  bool enable;
  std::optional<bool> check;
  std::optional<std::string> text;
};

TEST(FrameCommandRules, EveryRuleOverAScriptedDocument) {
  uitest::ShippedResources resources;
  // The builders return closures that hold copies of their arguments, because a closure runs in
  // the loop below, after its builder has returned.
  const auto view = [](MainView v) { return [v](FrameCommandState& s) { s.activeView = v; }; };
  const auto nothing = [](FrameCommandState&) {};
  // Book 0 is the SIM's and 1 the saved one. The read flag varies because an unread SIM book
  // blocks adding to it, and also blocks moving a saved entry onto it.
  const auto phoneBook = [](int book, bool read, int selected) {
    return [=](FrameCommandState& s) {
      s.activeView = MainView::kPhoneBook;
      s.phoneBook = book;
      s.simBookRead = read;
      s.selectedEntries = selected;
    };
  };
  // State 0 offers a connect, 1 a disconnect, and 3 shows the status text. The status text is set
  // for each state, so the rows for 0 and 1 also prove that it is not used there.
  const auto connection = [](int state, std::string recent, bool radio, bool service) {
    return [=](FrameCommandState& s) {
      s.connectionState = state;
      s.recentConnection = recent;
      s.radioOn = radio;
      s.networkInService = service;
      s.statusText = "Dialing...";
    };
  };
  const RuleCase cases[] = {
      {"status mark", 32774, view(MainView::kStatus), true, true, {}},
      {"status mark off", 32774, view(MainView::kMessages), true, false, {}},
      {"settings mark", 32771, view(MainView::kSettings), true, true, {}},
      {"phone book mark", 32773, view(MainView::kPhoneBook), true, true, {}},
      {"messages mark", 32772, view(MainView::kMessages), true, true, {}},
      {"toolkit mark", 32779, view(MainView::kSimToolkit), true, true, {}},
      {"wizard without dial-up", 32775, nothing, false, {}, {}},
      {"wizard", 32775, [](FrameCommandState& s) { s.dunInitialised = true; }, true, {}, {}},
      {"information", 32974, nothing, true, {}, "Kallivo Information"},
      {"open", 32857, nothing, true, {}, "Open Kallivo"},
      {"about", 57664, nothing, true, {}, "About Kallivo"},
      {"add new, saved book", 32781, phoneBook(1, false, 0), true, {}, {}},
      {"add new, SIM book unread", 32781, phoneBook(0, false, 0), false, {}, {}},
      {"add new, SIM book read", 32781, phoneBook(0, true, 0), true, {}, {}},
      {"add new, other view", 32781, [](FrameCommandState& s) { s.simBookRead = true; }, false, {}, {}},
      {"export as add new", 32788, phoneBook(0, false, 0), false, {}, {}},
      {"import as add new", 32787, phoneBook(1, false, 0), true, {}, {}},
      {"modify one", 32851, phoneBook(1, false, 1), true, {}, {}},
      {"modify two", 32851, phoneBook(1, false, 2), false, {}, {}},
      {"radio on", 32844, [](FrameCommandState& s) { s.radioOn = true; }, true, {}, "Turn Radio Off"},
      {"radio off", 32886, nothing, true, {}, "Turn Radio On"},
      {"radio with WLAN", 32844,
       [](FrameCommandState& s) {
         // With WLAN present the text has to say which radio it switches; without it the plain
         // radio text is expected for the same command.
         s.radioOn = true;
         s.wlanPresent = true;
       },
       true, {}, "Turn GSM/GPRS Radio Off"},
      {"WLAN on", 32973, [](FrameCommandState& s) { s.wlanRadioOn = true; }, true, {}, "Turn 802.11 Radio Off"},
      {"WLAN off", 32972, nothing, true, {}, "Turn 802.11 Radio On"},
      {"delete", 32846, nothing, false, {}, {}},
      {"select all", 57642, nothing, false, {}, {}},
      {"OVR", 59140, [](FrameCommandState& s) { s.insertToggled = true; }, true, {}, {}},
      {"OVR off", 59140, nothing, false, {}, {}},
      {"hide to tray hidden", 32927, nothing, false, {}, {}},
      {"tool bar shown", 59392, [](FrameCommandState& s) { s.toolBarShown = true; }, true, true, {}},
      {"status bar hidden", 59393, nothing, true, false, {}},
      {"hide to tray", 32927, [](FrameCommandState& s) { s.windowVisible = true; }, true, {}, {}},
      {"copy message, SIM folder", 32898,
       [](FrameCommandState& s) {
         s.activeView = MainView::kMessages;
         s.simMessagesRead = true;
         s.messageSelected = true;
       },
       true, {}, "Copy to Saved Messages"},
      {"move message, none selected", 32899,
       [](FrameCommandState& s) {
         // A missing selection disables the command but leaves the target in its text.
         s.activeView = MainView::kMessages;
         s.simMessagesRead = true;
       },
       false, {}, "Move to Saved Messages"},
      {"copy message, other folder", 32898,
       [](FrameCommandState& s) {
         // Folder 1 with simMessagesRead left alone yields no target, so the text stops after
         // "Copy to " although a message is selected.
         s.activeView = MainView::kMessages;
         s.messagesFolder = 1;
         s.messageSelected = true;
       },
       false, {}, "Copy to "},
      {"copy entry from SIM", 32915, phoneBook(0, true, 1), true, {}, "Copy to Saved Phonebook"},
      {"move entry from saved", 32916, phoneBook(1, true, 1), true, {}, "Move to SIM Phonebook"},
      {"move entry, SIM unread", 32916, phoneBook(1, false, 1), false, {}, "Move to "},
      {"copy entry, none selected", 32915, phoneBook(0, true, 0), false, {}, "Copy to Saved Phonebook"},
      {"recent: connect", 32914, connection(0, "Web", true, true), true, {}, "Connect to Web"},
      {"recent: none", 32914, connection(0, "", true, true), false, {}, "No Connection"},
      {"recent: disconnect", 32914, connection(1, "Web", true, true), true, {}, "Disconnect"},
      {"recent: under way", 32914, connection(3, "Web", true, true), false, {}, "Dialing..."},
      {"recent: radio off", 32914, connection(1, "Web", false, true), false, {}, "Disconnect"},
      {"recent: no service", 32914, connection(0, "Web", true, false), false, {}, "Connect to Web"},
      {"recent: reconnecting", 32914,
       [&](FrameCommandState& s) {
         // Starts from the row that is enabled with "Connect to Web", so the pending reconnect
         // alone accounts for the difference.
         connection(0, "Web", true, true)(s);
         s.reconnectPending = true;
       },
       false, {}, "Reconnecting..."},
      {"recent: auto connecting", 32914,
       [&](FrameCommandState& s) {
         connection(0, "Web", true, true)(s);
         s.reconnectPending = true;
         // Both flags are set, which pins the precedence: the auto connecting text wins over the
         // reconnecting one.
         s.autoConnecting = true;
       },
       false, {}, "Auto Connecting..."},
  };
  for (const RuleCase& c : cases) {
    FrameCommandState state;
    // Set before the script runs, since the information, open and about texts are built from the
    // title.
    state.title = "Kallivo";
    c.script(state);
    const ui::CommandUpdate u = FrameCommandUpdate(c.command, state);
    EXPECT_TRUE(u.handled) << c.what;
    EXPECT_EQ(u.enable, c.enable) << c.what;
    EXPECT_EQ(u.check, c.check) << c.what;
    EXPECT_EQ(u.text, c.text) << c.what;
  }
  EXPECT_FALSE(FrameCommandUpdate(32989, FrameCommandState()).handled) << "the toolkit's default";
}

using MainFrameCommands = uitest::MainFrameBench;

TEST_F(MainFrameCommands, FailedExportAndImportOfConnectionsAreShown) {
  OpenFrame();
  // The parent folder does not exist, so the write fails whatever rights the test runs with.
  const std::string unwritable = (home_.Path() / "no such folder" / "connections.dat").string();
  EXPECT_NE(frame_->TransferConnections(false, unwritable), 0);
  ASSERT_EQ(frame_->texts.size(), 1u);
  EXPECT_EQ(frame_->texts[0], "The connections could not be exported to " + unwritable + ".");

  const std::filesystem::path corrupt = home_.Path() / "corrupt.dat";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // import reads it.
  std::ofstream(corrupt) << "not a connection file\r\n";
  EXPECT_NE(frame_->TransferConnections(true, corrupt.string()), 0);
  // The list is cumulative: the export's text is still at index 0.
  ASSERT_EQ(frame_->texts.size(), 2u);
  EXPECT_EQ(frame_->texts[1], "The connections could not be imported from " + corrupt.string() + ".");
}

// Create New Message from the frame's menu: the composer's Lookup opens the phone book.
TEST_F(MainFrameCommands, TheComposerLooksUpItsRecipientsInThePhoneBook) {
  OpenFrame();
  std::vector<uint32_t> opened;
  // Pumps pending events first, then takes the last of the open modal dialogs. One must be open,
  // as back() on an empty list is undefined. A call also notes the dialog's template id, so the
  // two calls below double as the record of what was opened.
  const auto innermost = [&opened]() -> wxDialog& {
    uitest::Pump();
    wxDialog& d = *ui::OpenModalDialogs().back();
    if (auto* t = dynamic_cast<ui::TemplateDialog*>(&d)) opened.push_back(t->TemplateId());
    return d;
  };
  // Queued before the command, because OnCommand stays in the composer's modal loop and this
  // callback has to run inside it.
  wxTheApp->CallAfter([&] {
    wxDialog& composer = innermost();
    wxWindow* lookup = composer.FindWindow(ui::DlgNewMessage::IDC_LOOKUP);
    ASSERT_NE(lookup, nullptr);
    EXPECT_TRUE(lookup->IsEnabled());
    // Queued before the click for the same reason: the click returns only after the lookup has
    // closed, and this callback is what closes it.
    wxTheApp->CallAfter([&] { uitest::Click(innermost(), IDCANCEL); });
    uitest::Click(composer, ui::DlgNewMessage::IDC_LOOKUP);
    uitest::Click(composer, IDCANCEL);
  });
  frame_->OnCommand(32793);
  EXPECT_EQ(opened, (std::vector<uint32_t>{ui::DlgNewMessage::kTemplateId, ui::DlgLookup::kTemplateId}));
}

}  // namespace
