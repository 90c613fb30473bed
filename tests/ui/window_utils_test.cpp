// The window utilities: the Edit-menu commands, the connection combo, operator logos, the
// fitting and title helpers, the file dialog's filters and menus from templates.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/modem_config.h"
#include "document/gui_doc_ui.h"
#include "platform/folders.h"
#include "platform/trace.h"
#include "tests/ui/gui_test_env.h"
#include "ui/browse_file.h"
#include "ui/command_ids.h"
#include "ui/connection_combo.h"
#include "ui/edit_commands.h"
#include "ui/menu_builder.h"
#include "ui/network_logo.h"
#include "ui/window_fit.h"
#include "ui/wx_text.h"

namespace fs = std::filesystem;

namespace {

// ---- the Edit-menu commands

// A dialog with one edit and one button, run modally so the edit can have the focus.
void WithFocusedEdit(const std::function<void(wxTextCtrl*, wxDialog&)>& act) {
  // The edit and the button are children of the dialog, which deletes them, so the plain new needs
  // no delete.
  wxDialog dialog(nullptr, wxID_ANY, "edit");
  auto* edit = new wxTextCtrl(&dialog, wxID_ANY, "abc", wxPoint(5, 5), wxSize(200, -1));
  // The id 1 is how MenuStatesFollowTheFocusedEdit finds the button to move the focus away from
  // the edit.
  new wxButton(&dialog, 1, "OK", wxPoint(5, 50));
  uitest::RunModalWith(dialog, [&](wxDialog& d) {
    edit->SetFocus();
    // The focus change arrives through events, so they are run before act asks which window has
    // the focus.
    uitest::Pump();
    act(edit, d);
    // Ends the modal loop once act is done; without it RunModalWith would have a dialog that
    // nobody closes.
    d.EndModal(IDOK);
  });
}

// The event starts out enabled, so a false result can only come from UpdateEditCommandUI turning
// the command off.
bool Enabled(int id) {
  wxUpdateUIEvent event(id);
  event.Enable(true);
  ui::UpdateEditCommandUI(event);
  return event.GetEnabled();
}

// With from equal to to there is only a caret: at 1 in "abc" the "b" goes, at 3 there is no
// character after it. A range goes as a whole, so 0 to 2 leaves "c".
TEST(EditCommands, DeleteTakesTheSelectionOrTheCharacterAfterTheCaret) {
  const struct {
    long from;
    long to;
    const char* after;
  } cases[] = {
      {3, 3, "abc"},  // at the end: nothing to delete
      {1, 1, "ac"},
      {0, 2, "c"},
      {0, 0, "bc"},
  };
  WithFocusedEdit([&](wxTextCtrl* edit, wxDialog&) {
    for (const auto& c : cases) {
      // The previous case changed the text, so each one starts again from "abc"; ChangeValue does
      // so without sending a text event.
      edit->ChangeValue("abc");
      edit->SetSelection(c.from, c.to);
      ui::DoEditCommand(edit, ui::ID_EDIT_DELETE);
      EXPECT_EQ(ui::FromWx(edit->GetValue()), c.after) << c.from << "-" << c.to;
    }
  });
}

TEST(EditCommands, MenuStatesFollowTheFocusedEdit) {
  WithFocusedEdit([](wxTextCtrl* edit, wxDialog& d) {
    ASSERT_TRUE(ui::IsFocusEdit());
    edit->SetInsertionPointEnd();
    edit->SelectNone();
    EXPECT_FALSE(Enabled(ui::ID_EDIT_DELETE));  // caret at the end, nothing selected
    EXPECT_FALSE(Enabled(ui::ID_EDIT_CUT));
    EXPECT_FALSE(Enabled(ui::ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(ui::ID_EDIT_SELECT_ALL));
    EXPECT_FALSE(ui::FocusEditHasSelection());
    // The caret now has the "b" after it, which is enough for Delete though nothing is selected.
    // Cut and Copy need a selection.
    edit->SetInsertionPoint(1);
    EXPECT_TRUE(Enabled(ui::ID_EDIT_DELETE));
    ui::SelectAllInFocusEdit();
    EXPECT_TRUE(ui::FocusEditHasSelection());
    EXPECT_TRUE(Enabled(ui::ID_EDIT_CUT));
    EXPECT_TRUE(Enabled(ui::ToWxCommandId(ui::ID_EDIT_COPY)));  // as the menu item asks
    wxUpdateUIEvent selectAll(ui::ID_EDIT_SELECT_ALL);
    ui::UpdateSelectAllUI(selectAll);
    EXPECT_TRUE(selectAll.GetEnabled());

    // With the focus on a button, every item is off.
    d.FindWindow(1)->SetFocus();
    // As in WithFocusedEdit, the move of the focus must be processed before it can be asked about.
    uitest::Pump();
    ASSERT_FALSE(ui::IsFocusEdit());
    for (int id : {ui::ID_EDIT_DELETE, ui::ID_EDIT_CUT, ui::ID_EDIT_COPY, ui::ID_EDIT_PASTE, ui::ID_EDIT_SELECT_ALL,
                   ui::ID_EDIT_UNDO}) {
      EXPECT_FALSE(Enabled(id)) << id;
    }
    wxUpdateUIEvent off(ui::ID_EDIT_SELECT_ALL);
    ui::UpdateSelectAllUI(off);
    EXPECT_FALSE(off.GetEnabled());
  });
}

// What counts is whether the user can type into the control: a combo box qualifies unless it is
// read-only. The dialog is never shown, so none of this depends on the focus.
TEST(EditCommands, OnlyEditsTakeCommands) {
  wxDialog dialog(nullptr, wxID_ANY, "edit");
  auto* label = new wxStaticText(&dialog, wxID_ANY, "label");
  auto* readOnlyCombo = new wxComboBox(&dialog, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
  auto* combo = new wxComboBox(&dialog, wxID_ANY, "typed");
  auto* edit = new wxTextCtrl(&dialog, wxID_ANY, "abc");
  EXPECT_FALSE(ui::IsEditControl(label));
  EXPECT_FALSE(ui::IsEditControl(readOnlyCombo));
  EXPECT_TRUE(ui::IsEditControl(combo));
  EXPECT_TRUE(ui::IsEditControl(edit));
  ui::DoEditCommand(label, ui::ID_EDIT_DELETE);  // nothing happens
  // With "a" selected, an unknown command wrongly taken for a cut or delete would show up as "bc".
  edit->SetSelection(0, 1);
  ui::DoEditCommand(edit, 12345);  // an unknown command does nothing
  EXPECT_EQ(edit->GetValue(), "abc");
  ui::DoEditCommand(edit, ui::ID_EDIT_SELECT_ALL);
  ui::DoEditCommand(edit, ui::ID_EDIT_DELETE);
  EXPECT_EQ(edit->GetValue(), "");
}

// ---- the connection combo

class FakeNames : public ui::ConnectionNameSource {
 public:
  // Hands out whatever the test put into gprs and reports 0; an empty list is a valid answer and
  // leads to the "(none)" item.
  int GetGprsConnectionNames(std::vector<std::string>* names) override {
    *names = gprs;
    return 0;
  }
  int GetCsdConnectionNames(std::vector<std::string>* names) override {
    *names = csd;
    return 0;
  }
  std::vector<std::string> gprs;
  std::vector<std::string> csd;
};

// Writes each item as its type character, a colon and its text, for example "g:  Internet". The
// type can only be asked of the selected item, so every item is selected in turn and the last one
// stays selected.
std::vector<std::string> Items(wxComboBox* combo) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < combo->GetCount(); ++i) {
    combo->SetSelection(static_cast<int>(i));
    out.push_back(std::string(1, ui::GetSelectedConnectionType(combo)) + ":" + ui::FromWx(combo->GetString(i)));
  }
  return out;
}

TEST(ConnectionCombo, ItemsFollowSupportCsdAndTheGprsOnlyFlag) {
  uitest::ShippedResources resources;
  FakeNames names;
  names.gprs = {"Internet", "WAP"};
  names.csd = {"Office"};
  // The count is of connection names, not of items. In the first case it is 3, two GPRS names and
  // one CSD name, although the CSD one is not listed. Blank lines and headings appear only when
  // CSD is supported and the list is not limited to GPRS; otherwise the names follow the prompt
  // directly.
  const struct {
    bool supportCsd;
    bool supportHscsd;
    bool gprsOnly;
    int count;
    std::vector<std::string> items;
  } cases[] = {
      {false, false, false, 3, {"s:- Select a connection -", "g:  Internet", "g:  WAP"}},
      {false, false, true, 2, {"s:- Select a connection -", "g:  Internet", "g:  WAP"}},
      {true, false, true, 2, {"s:- Select a connection -", "g:  Internet", "g:  WAP"}},
      {true, false, false, 3,
       {"s:- Select a connection -", "b:", "G:GPRS Connections", "g:  Internet", "g:  WAP", "b:",
        "H:CSD Connections", "h:  Office"}},
      {true, true, false, 3,
       {"s:- Select a connection -", "b:", "G:GPRS Connections", "g:  Internet", "g:  WAP", "b:",
        "H:HSCSD Connections", "h:  Office"}},
  };
  wxDialog dialog(nullptr, wxID_ANY, "combo");
  auto* combo = new wxComboBox(&dialog, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
  // One combo serves all cases, so each fill also has to remove the items of the one before.
  for (const auto& c : cases) {
    CModemConfig config;
    config.SupportCSD = c.supportCsd;
    config.SupportHSCSD = c.supportHscsd;
    EXPECT_EQ(ui::FillConnectionCombo(combo, c.gprsOnly, names, config), c.count);
    // The GPRS-only list starts with nothing selected, the others with the prompt at 0. This has
    // to be checked before Items, which moves the selection.
    EXPECT_EQ(combo->GetSelection(), c.gprsOnly ? wxNOT_FOUND : 0) << c.supportCsd << c.gprsOnly;
    EXPECT_EQ(Items(combo), c.items) << c.supportCsd << c.gprsOnly;
  }
}

TEST(ConnectionCombo, EmptyGroupsAndTheSelection) {
  uitest::ShippedResources resources;
  FakeNames names;
  CModemConfig config;
  config.SupportCSD = true;
  wxDialog dialog(nullptr, wxID_ANY, "combo");
  auto* combo = new wxComboBox(&dialog, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
  // The prompt, headings and "(none)" items do not count, so without any names the result is 0.
  EXPECT_EQ(ui::FillConnectionCombo(combo, false, names, config), 0);
  EXPECT_EQ(Items(combo), (std::vector<std::string>{"s:- Select a connection -", "b:", "G:GPRS Connections",
                                                    "n:  (none)", "b:", "H:CSD Connections", "n:  (none)"}));
  // Item 3 is the "(none)" under the GPRS heading: it can be selected but is no connection.
  combo->SetSelection(3);
  EXPECT_FALSE(ui::IsConnectionSelected(combo));
  names.csd = {"Office"};
  ui::FillConnectionCombo(combo, false, names, config);
  EXPECT_FALSE(ui::IsConnectionSelected(combo));  // the prompt
  // Item 6 is "Office": prompt, blank, GPRS heading, "(none)", blank and CSD heading come before
  // it at 0 to 5.
  combo->SetSelection(6);
  EXPECT_TRUE(ui::IsConnectionSelected(combo));
  EXPECT_EQ(ui::GetSelectedConnectionType(combo), 'h');
  combo->SetSelection(wxNOT_FOUND);
  // Without a selection the type is the character with value 0, not the 's' of the prompt.
  EXPECT_EQ(ui::GetSelectedConnectionType(combo), 0);
}

// ---- operator logos

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "qorww-ui-XXXXXX").string();
    // mkdtemp creates the folder and writes its unique name over the X characters, so it needs the
    // writable buffer of pattern and not a constant string.
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // With an error code remove_all reports a failure instead of throwing, and a destructor must
    // not throw.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The width serves as the mark by which a test tells which file was loaded, so files in one test
// get different widths where it matters. ASSERT_TRUE returns on failure, which is why this returns
// void.
void WriteBmp(const fs::path& file, int width) {
  wxImage image(width, 2);
  ASSERT_TRUE(image.SaveFile(ui::ToWx(file.string()), wxBITMAP_TYPE_BMP)) << file;
}

class NetworkLogoTest : public testing::Test {
 protected:
  NetworkLogoTest() {
    fs::create_directories(logos());
    platform::SetProgramFolder(prog_.Path());
    // The sink keeps a pointer to this fixture, so the destructor must put the previous one back
    // before trace_ is gone.
    previous_ = platform::SetTraceSink([this](std::string_view line) { trace_.emplace_back(line); });
  }
  ~NetworkLogoTest() override {
    platform::SetTraceSink(previous_);
    // Takes back the program folder before prog_ deletes it from the disk.
    platform::SetProgramFolder({});
  }
  fs::path logos() const { return prog_.Path() / "Logos"; }

  TempFolder prog_;
  platform::TraceSink previous_;
  std::vector<std::string> trace_;
};

TEST_F(NetworkLogoTest, VariantsAreTriedInOrder) {
  WriteBmp(logos() / "A-BMobile.bmp", 3);
  WriteBmp(logos() / "ABMobile.bmp", 4);
  WriteBmp(logos() / "telco.BMP", 5);
  WriteBmp(logos() / "Q!Net.bmp", 6);
  // The name is tried as it stands, then without spaces, then also without hyphens, then also
  // without underscores. "A-B Mobile" therefore stops at A-BMobile.bmp, width 3, before it could
  // become ABMobile. "A_B-Mobile" goes on through A_BMobile to ABMobile, width 4.
  const struct {
    const char* name;
    int width;  // 0: none
  } cases[] = {
      {"A-B Mobile", 3},  // spaces removed before the hyphen
      {"A_B-Mobile", 4},  // underscores go after hyphens
      {"TELCO", 5},       // the file name without regard to case
      {"Q!Net", 6},       // the name as it stands first
      {"Q!_Net", 6},
      {"Nobody", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so that the single line expected below belongs to this load.
    trace_.clear();
    const wxBitmap logo = ui::LoadNetworkLogo(c.name);
    EXPECT_EQ(logo.IsOk() ? logo.GetWidth() : 0, c.width) << c.name;
    if (c.width) {
      ASSERT_EQ(trace_.size(), 1u) << c.name;
      // rfind from position 0 finds the text only at the very start, so this checks the prefix;
      // the file name after the slash is left open.
      EXPECT_EQ(trace_[0].rfind("Loaded network logo: " + logos().string() + "/", 0), 0u) << trace_[0];
    } else {
      EXPECT_TRUE(trace_.empty()) << c.name;
    }
  }
}

TEST_F(NetworkLogoTest, ANameNeverLeavesTheLogosFolder) {
  // The files outside the folder and in its subfolder really exist and are valid pictures, so a
  // name that reached them would load and fail the test.
  WriteBmp(prog_.Path() / "secret.bmp", 3);
  fs::create_directories(logos() / "sub");
  WriteBmp(logos() / "sub" / "inner.bmp", 3);
  // The last name becomes "../secret" only once its spaces are removed, so the check has to hold
  // for each variant and not just for the name as given. "/tmp/x" is there because joining a path
  // with an absolute one drops the folder in front.
  for (const char* name : {"../secret", "..\\secret", "sub/inner", "sub\\inner", "..", "/tmp/x", ". ./secret"}) {
    EXPECT_TRUE(ui::NetworkLogoFiles(logos(), name).empty()) << name;
    EXPECT_FALSE(ui::LoadNetworkLogo(name).IsOk()) << name;
  }
}

TEST_F(NetworkLogoTest, AFileThatDoesNotLoadGivesWayToTheNextVariant) {
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // logo is looked for.
  std::ofstream(logos() / "A-B Mobile.bmp") << "not a picture";
  WriteBmp(logos() / "A-BMobile.bmp", 7);
  // The search goes by file name alone, so the unreadable file is still listed, ahead of the
  // variant without spaces. Only loading finds out that it is no picture.
  EXPECT_EQ(ui::NetworkLogoFiles(logos(), "A-B Mobile").size(), 2u);
  const wxBitmap logo = ui::LoadNetworkLogo("A-B Mobile");
  ASSERT_TRUE(logo.IsOk());
  EXPECT_EQ(logo.GetWidth(), 7);
}

// ---- fitting and drawing

TEST(WindowFit, MarginsEqualTheTopMargin) {
  wxDialog dialog(nullptr, wxID_ANY, "fit");
  dialog.SetClientSize(300, 200);
  auto* a = new wxPanel(&dialog, wxID_ANY, wxPoint(10, 20), wxSize(50, 50));
  auto* b = new wxPanel(&dialog, wxID_ANY, wxPoint(10, 20), wxSize(50, 50));
  ui::FitChildHeight(&dialog, a);
  // The top margin of 20 is repeated at the bottom: 200 - 20 - 20 = 160. The width stays as it
  // was.
  EXPECT_EQ(a->GetRect(), wxRect(10, 20, 50, 160));
  // With a batch the new rectangle is only noted down, and the child moves when Apply is called.
  ui::WindowMoveBatch batch;
  ui::FitChildToParent(&dialog, b, &batch);
  EXPECT_EQ(b->GetRect(), wxRect(10, 20, 50, 50));  // deferred
  EXPECT_EQ(batch.Size(), 1u);
  batch.Apply();
  // The right margin equals the top one and not the left one: 300 - 10 - 20 = 270.
  EXPECT_EQ(b->GetRect(), wxRect(10, 20, 270, 160));
}

TEST(WindowFit, AWindowCentresOverItsParentOnlyWhileTheParentShows) {
  // The centre of the display area that is free for windows, the fallback when there is no parent
  // on screen.
  const wxPoint screen = wxGetClientDisplayRect().GetPosition() + wxGetClientDisplayRect().GetSize() / 2;
  const wxRect parentRect(40, 30, 400, 300);
  const struct {
    const char* name;
    bool parent;
    bool shown;
    wxPoint centre;
  } cases[] = {
      {"a shown parent", true, true, parentRect.GetPosition() + parentRect.GetSize() / 2},
      {"a hidden parent", true, false, screen},
      {"no parent", false, false, screen},
  };
  for (const auto& c : cases) {
    wxFrame parent(nullptr, wxID_ANY, "parent", parentRect.GetPosition(), parentRect.GetSize());
    if (c.shown) parent.Show();
    uitest::Pump();
    // Declared after its parent and so destroyed before it; a parent deletes the children it still
    // has, which must not happen to one on the stack.
    wxDialog dialog(c.parent ? &parent : nullptr, wxID_ANY, "centred", wxDefaultPosition, wxSize(100, 60));
    ui::CentreOverShownParent(&dialog);
    const wxRect placed = dialog.GetRect();
    const wxPoint centre = placed.GetPosition() + placed.GetSize() / 2;
    // A window manager may place the parent elsewhere than asked, so for a shown one the centre is
    // taken from where it really is.
    const wxPoint want = c.shown ? parent.GetRect().GetPosition() + parent.GetRect().GetSize() / 2 : c.centre;
    // Halving odd sizes in whole pixels can put the two centres one pixel apart.
    EXPECT_LE(std::abs(centre.x - want.x), 1) << c.name;
    EXPECT_LE(std::abs(centre.y - want.y), 1) << c.name;
  }
}

TEST(DrawFittedTitle, ShrinksToTheWidthButNotBelowTheDialogFont) {
  wxDialog dialog(nullptr, wxID_ANY, "title");
  dialog.SetClientSize(400, 100);
  wxFont font = dialog.GetFont();
  // Pins the dialog font to 12 pixels high, with the width left to the platform, so that the
  // results can be given as exact numbers: 12, and 24 when doubled.
  font.SetPixelSize(wxSize(0, 12));
  dialog.SetFont(font);
  auto* wide = new wxStaticText(&dialog, wxID_ANY, "Telephony Settings", wxPoint(5, 5), wxSize(390, 20));
  auto* narrow = new wxStaticText(&dialog, wxID_ANY, "Telephony Settings", wxPoint(5, 40), wxSize(60, 20));
  wxBitmap bitmap(400, 100);
  // Drawing goes to a bitmap, so the dialog need not be shown.
  wxMemoryDC dc(bitmap);
  EXPECT_EQ(ui::DrawFittedTitle(dc, wide, &dialog, false), 12);  // fits as it is
  EXPECT_EQ(ui::DrawFittedTitle(dc, wide, &dialog, true), 24);   // doubled, still fits
  EXPECT_EQ(ui::DrawFittedTitle(dc, narrow, &dialog, true), 12);  // the minimum
}

// ---- file filters and menus

TEST(BrowseFilter, KindsOfTheFileDialog) {
  uitest::ShippedResources resources;
  // The pattern is "*" though the label says "*.*", which taken literally would miss names without
  // a dot.
  EXPECT_EQ(ui::BrowseFilter(0), "All files (*.*)|*");
  EXPECT_EQ(ui::BrowseFilter(1), "Registry files (*.reg)|*.reg");
  EXPECT_EQ(ui::BrowseFilter(2), "Text files (*.txt)|*.txt");
  // Kinds outside 0 to 2 give an empty filter, on either side of the range.
  EXPECT_EQ(ui::BrowseFilter(3), "");
  EXPECT_EQ(ui::BrowseFilter(-1), "");
}

TEST(MenuBuilder, MenusAndAcceleratorsFromTemplates) {
  ui::MenuTemplate t;
  ASSERT_TRUE(ui::ParseMenuTemplate("MENU\nPOPUP \"&File\"\nMENUITEM \"E&xit\" 57665\nEND\n"
                                    "POPUP \"&Edit\"\nMENUITEM \"&Copy\" 57634 GRAYED\nMENUITEM SEPARATOR\n"
                                    "POPUP \"More\"\nMENUITEM \"Select All\" 57642 CHECKED\nEND\nEND\n",
                                    &t, nullptr));
  // No frame takes over the menu bar here, so the test owns it and deletes it.
  std::unique_ptr<wxMenuBar> bar(ui::BuildMenuBar(t));
  ASSERT_EQ(bar->GetMenuCount(), 2u);
  EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
  wxMenu* edit = bar->GetMenu(1);
  // Copy, the separator and the "More" popup; the item inside "More" belongs to the submenu and is
  // not counted.
  ASSERT_EQ(edit->GetMenuItemCount(), 3u);
  // Menu items carry the mapped id and not the one in the template, so each lookup in the menus
  // has to convert first. A small id such as 1023 maps to itself.
  const int copy = ui::ToWxCommandId(57634);
  EXPECT_EQ(ui::FromWxCommandId(copy), 57634);
  EXPECT_EQ(ui::ToWxCommandId(57634), copy);
  EXPECT_EQ(ui::ToWxCommandId(1023), 1023);
  EXPECT_EQ(edit->FindItemByPosition(0)->GetId(), copy);
  EXPECT_FALSE(edit->IsEnabled(copy));
  EXPECT_TRUE(edit->FindItemByPosition(1)->IsSeparator());
  // The menu bar looks through submenus too, so it finds the item inside "More".
  EXPECT_TRUE(bar->IsChecked(ui::ToWxCommandId(57642)));

  std::vector<ui::AccelTemplate> a;
  ASSERT_TRUE(ui::ParseAccelTemplate("ACCELERATORS\n\"A\" 57642 CONTROL\nDELETE 32846\n", &a, nullptr));
  EXPECT_TRUE(ui::BuildAcceleratorTable(a).IsOk());
  // An id without a template gives a null menu and an accelerator table that is not OK, so callers
  // have to check both.
  EXPECT_EQ(ui::LoadPopupMenu(60000, 0), nullptr);
  EXPECT_FALSE(ui::LoadAcceleratorTable(60000).IsOk());
}

}  // namespace
