// The main frame: the settings pane of each category, the place on the work area, the
// fixed-size mode, the tool bar logo, the window rectangle through the preferences, the
// document's UI port reaching the frame, and a picture of every view.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <fstream>

#include "document/gui_doc_messages.h"
#include "tests/ui/main_frame_fixture.h"
#include "ui/command_ids.h"
#include "ui/main_frame_views.h"
#include "ui/status_view.h"
#include "ui/wx_text.h"

namespace {

namespace fs = std::filesystem;
using ui::MainView;
using ui::SettingsPane;

TEST(MainFrameLayout, EachCategoryHasItsPaneOrNone) {
  const struct {
    int category;
    SettingsPane pane;
    bool selectable;
  } cases[] = {
      {-2, SettingsPane::kNone, true},   {-1, SettingsPane::kNumbers, false}, {0, SettingsPane::kNone, true},
      {1, SettingsPane::kNumbers, true}, {2, SettingsPane::kSms, true},       {3, SettingsPane::kNone, true},
      {4, SettingsPane::kNone, true},    {6, SettingsPane::kSimLock, true},   {13, SettingsPane::kNone, true},
      {16, SettingsPane::kDivert, true}, {19, SettingsPane::kRestrict, true}, {24, SettingsPane::kWireless, true},
      {25, SettingsPane::kNone, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::SettingsPaneForCategory(ui::EffectiveSettingsCategory(c.category)), c.pane) << c.category;
    EXPECT_EQ(ui::IsSelectableSettingsCategory(c.category), c.selectable) << c.category;
  }
}

TEST(MainFrameLayout, WindowIsKeptOnTheWorkArea) {
  const wxRect work(0, 0, 1000, 700);
  const struct {
    wxRect window;
    bool fixed;
    wxRect expected;
  } cases[] = {
      {{100, 100, 400, 300}, false, {100, 100, 400, 300}},  // inside: unchanged
      {{800, 100, 400, 300}, false, {600, 100, 400, 300}},  // beyond the right edge
      {{-50, -20, 400, 300}, false, {0, 0, 400, 300}},      // left of and above
      {{100, 600, 400, 300}, true, {100, 400, 400, 300}},   // below the bottom
      {{50, 50, 1200, 900}, false, {0, 0, 1000, 700}},      // shrunk to the work area
      {{50, 50, 1200, 300}, true, {0, 0, 1200, 300}},       // a fixed size too wide: top-left
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::ClampToWorkArea(c.window, work, c.fixed), c.expected)
        << c.window.x << "," << c.window.y << " " << c.window.width << "x" << c.window.height;
  // A work area that does not start at the origin.
  EXPECT_EQ(ui::ClampToWorkArea({0, 0, 200, 100}, {40, 30, 500, 400}, false), wxRect(40, 30, 200, 100));
}

TEST(MainFrameLayout, TitleNamesTheViewAndTheCategory) {
  uitest::ShippedResources resources;
  const struct {
    MainView view;
    std::string detail;
    int category;
    std::string title;
  } cases[] = {
      {MainView::kStatus, "", -1, "Kallivo - Status"},
      {MainView::kPhoneBook, "SIM Phonebook", -1, "Kallivo - Phone Book - SIM Phonebook"},
      {MainView::kMessages, "Sent Items", -1, "Kallivo - SMS Messages - Sent Items"},
      {MainView::kSimToolkit, "Quillon Services", -1, "Kallivo - Quillon Services"},
      {MainView::kSettings, "", 2, "Kallivo - Telephony Settings - SMS Service Centre"},
      {MainView::kSettings, "", 15, "Kallivo - Telephony Settings - Forward (divert) Calls - Fax"},
      {MainView::kSettings, "", 21, "Kallivo - Telephony Settings - Restrict Calls - Data"},
      {MainView::kNone, "", -1, "Kallivo - "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::MainFrameTitle({"Kallivo", c.view, c.detail, c.category}), c.title) << c.title;
}

// A picture file of the given size (light grey is the logo's transparent colour).
void WriteBitmap(const fs::path& file, int width, int height) {
  fs::create_directories(file.parent_path());
  wxImage image(width, height);
  image.SetRGB(wxRect(0, 0, width, height), 192, 192, 192);
  image.SetRGB(wxRect(2, 2, width - 4, height - 4), 20, 60, 160);
  ASSERT_TRUE(image.SaveFile(ui::ToWx(file.string()), wxBITMAP_TYPE_BMP));
}

TEST(MainFrameLayout, ToolbarLogoFallsBackAndIgnoresBrokenFiles) {
  testutil::TempFolder folder;
  EXPECT_FALSE(ui::LoadToolbarLogo(folder.Path()).IsOk()) << "no logo files";

  // The first name is a broken file; the second loads. Names are matched without case.
  fs::create_directories(folder.Path() / "logos");
  std::ofstream(folder.Path() / "logos" / "toolbarlogo.bmp") << "BM not a picture";
  WriteBitmap(folder.Path() / "logos" / "TOOLBAR.BMP", 30, 20);
  wxBitmap logo = ui::LoadToolbarLogo(folder.Path());
  ASSERT_TRUE(logo.IsOk());
  EXPECT_EQ(logo.GetSize(), wxSize(30, 20));
  EXPECT_NE(logo.GetMask(), nullptr);

  WriteBitmap(folder.Path() / "logos" / "toolbarlogo.bmp", 60, 24);
  EXPECT_EQ(ui::LoadToolbarLogo(folder.Path()).GetSize(), wxSize(60, 24)) << "the first name wins";

  std::ofstream(folder.Path() / "logos" / "toolbarlogo.bmp", std::ios::trunc) << "";
  std::ofstream(folder.Path() / "logos" / "TOOLBAR.BMP", std::ios::trunc) << "garbage";
  EXPECT_FALSE(ui::LoadToolbarLogo(folder.Path()).IsOk()) << "both broken";
}

using MainFrame = uitest::MainFrameBench;

TEST_F(MainFrame, CreationBuildsBarsMenuAndHidesTheFirmwareItemWhenNotSupported) {
  config_.SupportDaraRarar = false;
  OpenFrame();
  ASSERT_TRUE(frame_->IsCreated());
  EXPECT_FALSE(frame_->IsShown()) << "the frame stays hidden until the card is ready";
  EXPECT_EQ(frame_->GetStatusBar()->GetFieldsCount(), 6);
  EXPECT_EQ(frame_->MainToolBarId(), ui::kMainToolBar);
  EXPECT_EQ(frame_->MainToolBar()->GetToolsCount(), 5u);
  EXPECT_EQ(frame_->SecondaryToolBar()->GetToolsCount(), 14u);
  EXPECT_EQ(frame_->MainToolBar()->GetToolShortHelp(ui::ToWxCommandId(32773)), "Phone Book");
  wxMenuBar* menu = frame_->GetMenuBar();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->FindItem(ui::ToWxCommandId(32925)), nullptr) << "no firmware item without support";
  wxMenu* file = menu->GetMenu(0);
  EXPECT_FALSE(file->FindItemByPosition(file->GetMenuItemCount() - 2)->IsSeparator() &&
               file->FindItemByPosition(file->GetMenuItemCount() - 3)->IsSeparator())
      << "its separator went with it";
  EXPECT_EQ(menu->FindItem(ui::ToWxCommandId(57664))->GetItemLabelText(), "About Kallivo...");

  frame_->ShowFirmwareUpdateMenu(true);
  EXPECT_NE(menu->FindItem(ui::ToWxCommandId(32925)), nullptr);
  EXPECT_EQ(file->FindItemByPosition(file->GetMenuItemCount() - 1)->GetId(), ui::ToWxCommandId(57665));

  // Once the SIM's menu is known the main bar gets the Online Services button.
  frame_->LoadMainToolBar();
  EXPECT_EQ(frame_->MainToolBarId(), ui::kMainToolBarStk);
  EXPECT_EQ(frame_->MainToolBar()->GetToolsCount(), 6u);
}

TEST_F(MainFrame, ViewsAreSwitchedHiddenAndKept) {
  OpenFrame();
  frame_->OnStatus();
  wxWindow* status = frame_->ActiveViewWindow();
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(frame_->IsStatusViewActive());
  EXPECT_TRUE(frame_->IsFixedSize());
  EXPECT_EQ(frame_->GetTitle(), "Kallivo - Status");

  frame_->OnSmsMessages();
  EXPECT_TRUE(frame_->IsMessagesViewActive());
  EXPECT_FALSE(frame_->IsFixedSize());
  EXPECT_FALSE(status->IsShown()) << "hidden";
  EXPECT_EQ(frame_->GetTitle(), "Kallivo - SMS Messages - SIM SMS");

  frame_->OnStatus();
  EXPECT_EQ(frame_->ActiveViewWindow(), status) << "the same view again, never made twice";
  wxWindow* before = frame_->ActiveViewWindow();
  frame_->OnStatus();
  EXPECT_EQ(frame_->ActiveViewWindow(), before) << "choosing the active view does nothing";

  // Categories without a pane leave no view shown; 25 is not taken as the category.
  frame_->SelectSettingsCategory(3);
  EXPECT_EQ(frame_->ActiveViewWindow(), nullptr);
  EXPECT_FALSE(status->IsShown());
  EXPECT_EQ(settingsCategory_, 3);
  frame_->SelectSettingsCategory(25);
  EXPECT_EQ(settingsCategory_, 3);
  EXPECT_EQ(frame_->ActiveViewWindow(), nullptr);
  for (int category : {0, -2}) {
    frame_->SelectSettingsCategory(category);
    EXPECT_EQ(settingsCategory_, category);
    EXPECT_EQ(frame_->ActiveViewWindow(), nullptr) << category;
  }

  frame_->SelectSettingsCategory(14);
  wxWindow* divert = frame_->ActiveViewWindow();
  ASSERT_NE(divert, nullptr);
  EXPECT_TRUE(frame_->IsSettingsViewActive());
  EXPECT_EQ(frame_->GetTitle(), "Kallivo - Telephony Settings - Forward (divert) Calls - Voice");
  frame_->SelectSettingsCategory(16);
  EXPECT_EQ(frame_->ActiveViewWindow(), divert) << "one pane serves the three divert categories";
  EXPECT_EQ(frame_->GetTitle(), "Kallivo - Telephony Settings - Forward (divert) Calls - Data");

  // The first pick of Telephony Settings with no category chosen shows My Numbers.
  settingsCategory_ = -1;
  frame_->ShowSettingsView();
  EXPECT_EQ(settingsCategory_, 1);
  EXPECT_EQ(frame_->GetTitle(), "Kallivo - Telephony Settings - My Numbers");
}

TEST_F(MainFrame, FixedFormLargerThanTheWorkAreaGoesToItsTopLeftAndLeavingRestoresTheSize) {
  OpenFrame();
  frame_->Show();
  frame_->SetSize(wxRect(120, 90, 700, 520));
  frame_->OnPhoneBook();
  EXPECT_FALSE(frame_->IsFixedSize());
  EXPECT_EQ(frame_->GetRect(), wxRect(120, 90, 700, 520));

  frame_->SetWorkArea(wxRect(0, 0, 300, 200));
  frame_->OnStatus();
  ASSERT_TRUE(frame_->IsFixedSize());
  const wxRect fixed = frame_->GetRect();
  EXPECT_EQ(fixed.GetPosition(), wxPoint(0, 0));
  EXPECT_GT(fixed.width, 300) << "full size";

  frame_->SetWorkArea(wxRect(0, 0, 1280, 1024));
  frame_->Move(40, 30);
  frame_->OnPhoneBook();
  EXPECT_FALSE(frame_->IsFixedSize());
  EXPECT_EQ(frame_->GetRect(), wxRect(40, 30, 700, 520)) << "the earlier size at the current place";
}

TEST_F(MainFrame, WindowRectangleIsSavedAndRestoredThroughThePreferences) {
  OpenFrame();
  frame_->Show();
  frame_->OnPhoneBook();
  frame_->SetSize(wxRect(70, 80, 610, 430));
  frame_->OnClose(0);
  EXPECT_TRUE(frame_->CloseRequested());
  COptions stored;
  stored.Load();
  EXPECT_EQ(stored.WindowRect.left, 70);
  EXPECT_EQ(stored.WindowRect.top, 80);
  EXPECT_EQ(stored.WindowRect.right, 680);
  EXPECT_EQ(stored.WindowRect.bottom, 510);
  CloseFrame();

  // The next frame starts there.
  options_ = stored;
  OpenFrame();
  EXPECT_EQ(frame_->GetRect(), wxRect(70, 80, 610, 430));

  // The removal tool's close leaves the stored rectangle alone.
  frame_->SetSize(wxRect(5, 5, 500, 400));
  frame_->OnClose(CMainFrame::ZIRA_CLOSE_WPARAM);
  EXPECT_TRUE(frame_->IsForcedClose());
  COptions after;
  after.Load();
  EXPECT_EQ(after.WindowRect.left, 70);
  EXPECT_EQ(after.WindowRect.right, 680);
}

int g_stkTicks = 0;
void StkTick(uint32_t id) {
  if (id == IDT_STK_EVENT) ++g_stkTicks;
}

TEST_F(MainFrame, DocumentsCallsReachTheFrame) {
  OpenFrame();
  frame_->OnStatus();
  // The document reaches the status view the frame shows through its port.
  auto* status = dynamic_cast<ui::StatusView*>(frame_->ActiveViewWindow());
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(frame_->StatusView(), status);
  doc_->RefreshStatus();
  // WM_UPDATE_ALL_VIEWS reaches the view shown; the port hands out the phone-book view.
  frame_->OnPhoneBook();
  ASSERT_TRUE(platform::PostMessage(frame_->MainWindow(), WM_UPDATE_ALL_VIEWS, 0, 0));
  frame_->PumpMessages();
  ASSERT_NE(frame_->PhoneBookView(), nullptr);
  EXPECT_EQ(dynamic_cast<wxWindow*>(frame_->PhoneBookView()), frame_->ActiveViewWindow());
  EXPECT_EQ(frame_->MessagesView(), nullptr) << "a view not yet made";

  // Events posted by any thread are queued for the state machine.
  CGuiDoc::PostEvent(GUIDOC_EV_DEBUG_STARTUP);
  frame_->PumpMessages();
  EXPECT_EQ(doc_->QueuedEventCount(), 1u);
  doc_->ProcessEvents();
  EXPECT_EQ(doc_->GetState(), GUIDOC_READY);

  // A timer with the engine's own procedure, on the frame's timers.
  g_stkTicks = 0;
  ASSERT_TRUE(frame_->SetTimer(IDT_STK_EVENT, 30000, &StkTick));
  Advance(29900);
  EXPECT_EQ(g_stkTicks, 0);
  Advance(100);
  EXPECT_EQ(g_stkTicks, 1);
  EXPECT_TRUE(frame_->KillTimer(IDT_STK_EVENT));
  Advance(30000, 1000);
  EXPECT_EQ(g_stkTicks, 1);
}

TEST_F(MainFrame, DeviceInstallationWaitRetriesThroughTheFrameTimer) {
  OpenFrame();
  maker_.link->openResult = false;
  EXPECT_FALSE(doc_->BeginInitialize(true));
  ASSERT_EQ(doc_->GetState(), GUIDOC_WAIT_CARD);
  doc_->QueueEvent(GUIDOC_EV_PNP_CARD_INSERTED);
  doc_->ProcessEvents();  // the card does not open yet: the frame's one-shot timer 8
  ASSERT_EQ(doc_->GetState(), GUIDOC_WAIT_PNP_COMPLETE);
  EXPECT_EQ(doc_->GetOpenRetries(), 1);
  Advance(900);
  EXPECT_EQ(doc_->GetOpenRetries(), 1);
  Advance(100);
  EXPECT_EQ(doc_->GetOpenRetries(), 2) << "the timer queued the retry";
  Advance(1000);
  EXPECT_EQ(doc_->GetOpenRetries(), 3);
}

// Each view as the user sees it: the bar's button of that view alone pressed, the view
// whole in the frame (a view of fixed size in the middle of the width the main bar needs,
// the others filling it), and its picture.
TEST_F(MainFrame, EveryViewPictured) {
  OpenFrame();
  frame_->Show();
  const struct {
    std::function<void()> select;
    int button;
    const char* name;
  } views[] = {
      {[this] { frame_->OnStatus(); }, 32774, "main_frame_status"},
      {[this] { frame_->SelectSettingsCategory(1); }, 32771, "main_frame_settings"},
      {[this] { frame_->OnPhoneBook(); }, 32773, "main_frame_phone_book"},
      {[this] { frame_->OnSmsMessages(); }, 32772, "main_frame_messages"},
      // The toolkit view is reached once the SIM's menu is known, which brings its button.
      {[this] {
         frame_->LoadMainToolBar();
         frame_->OnOnlineServices();
       },
       32779, "main_frame_sim_toolkit"},
  };
  for (const auto& v : views) {
    SCOPED_TRACE(v.name);
    v.select();
    uitest::Pump();
    wxWindow* view = frame_->ActiveViewWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsShown());
    wxToolBar* bar = frame_->MainToolBar();
    for (int button : {32774, 32771, 32773, 32772, 32779}) {
      if (bar->FindById(ui::ToWxCommandId(button)) == nullptr) continue;
      EXPECT_EQ(bar->GetToolState(ui::ToWxCommandId(button)), button == v.button) << button;
    }
    const wxRect r = view->GetRect();
    const wxSize area = view->GetParent()->GetClientSize();
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.GetRight(), area.x - 1);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.height, area.y);
    if (frame_->IsFixedSize()) {
      // The form's controls (the painted frames among them) span it between its margins.
      wxRect form;
      for (wxWindow* child : view->GetChildren()) form = form.IsEmpty() ? child->GetRect() : form.Union(child->GetRect());
      form.Offset(r.GetPosition());
      EXPECT_NEAR(form.x, area.x - form.GetRight() - 1, 4) << "left and right margins";
    } else {
      EXPECT_EQ(r.width, area.x);
    }
    uitest::Screenshot(frame_, v.name);
  }
}

}  // namespace
