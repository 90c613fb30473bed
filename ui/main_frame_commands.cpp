// The main frame's commands: the views, the dialogs the frame opens (About, Information,
// Usage Summary, Preferences, the connection wizard, the phone-book dialogs) and the bars.
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/options.h"
#include "common/res_util.h"
#include "document/gui_doc.h"
#include "document/phone_book.h"
#include "document/phone_book_sim.h"
#include "ui/command_ids.h"
#include "ui/dlg_about.h"
#include "ui/dlg_find.h"
#include "ui/dlg_information.h"
#include "ui/dlg_new_entry.h"
#include "ui/dlg_phone_book_file.h"
#include "ui/dlg_usage_summary.h"
#include "ui/dun_wizard.h"
#include "ui/gui_app.h"
#include "ui/main_frame.h"
#include "ui/message_box.h"
#include "ui/phone_book_view_access.h"
#include "ui/pref_sheet.h"

namespace {

constexpr int kCmdConnectionWizard = 32775;
constexpr int kCmdInformation = 32974;
constexpr int kCmdUsageSummary = 32989;
constexpr int kCmdAddNew = 32781;
constexpr int kCmdFind = 32782;
constexpr int kCmdExportBook = 32788;
constexpr int kCmdImportBook = 32787;
constexpr int kCmdServiceCentre = 32795;
constexpr int kCmdPreferences = 32835;
constexpr int kCmdFirmwareUpdate = 32925;
constexpr int kCmdHideToTray = 32927;
constexpr int kCmdAbout = 57664;
constexpr int kCmdExit = 57665;
constexpr int kCmdToolBar = 59392;
constexpr int kCmdStatusBar = 59393;

constexpr uint32_t kIdsSimBookFull = 32910;   // "The SIM Phonebook is full"
constexpr uint32_t kIdsDuplicateEntry = 32924;

constexpr int kSettingsSmsCategory = 2;

}  // namespace

void CMainFrame::OnMenu(wxCommandEvent& event) { OnCommand(ui::FromWxCommandId(event.GetId())); }

void CMainFrame::OnUpdateViewCommand(wxUpdateUIEvent& event) {
  switch (ui::FromWxCommandId(event.GetId())) {
    case 32774: event.Check(IsActive(ui::MainView::kStatus)); break;
    case 32771: event.Check(IsSettingsViewActive()); break;
    case 32773: event.Check(IsActive(ui::MainView::kPhoneBook)); break;
    case 32772: event.Check(IsActive(ui::MainView::kMessages)); break;
    case 32779: event.Check(IsActive(ui::MainView::kSimToolkit)); break;
    default: break;
  }
}

void CMainFrame::OnCommand(int commandId) {
  switch (commandId) {
    case 32774: OnStatus(); break;
    case 32771: ShowSettingsView(); break;
    case 32773: OnPhoneBook(); break;
    case 32772: OnSmsMessages(); break;
    case 32779: OnOnlineServices(); break;
    case ui::ID_SHOW_MAIN_WINDOW: ShowMainWindow(); break;
    case kCmdFirmwareUpdate: OnModemSoftwareUpdate(); break;
    case kCmdConnectionWizard: OnConnectionWizard(); break;
    case kCmdInformation:
      if (doc_) ui::ShowInformation(this, *doc_);
      break;
    case kCmdUsageSummary:
      if (doc_) ui::ShowUsageSummary(this, *doc_);
      break;
    case kCmdAbout:
      if (doc_) ui::ShowAboutBox(this, *doc_);
      break;
    case kCmdPreferences: OnPreferences(); break;
    case kCmdServiceCentre: SelectSettingsCategory(kSettingsSmsCategory); break;
    case kCmdAddNew: OnAddNewEntry(); break;
    case kCmdFind:
    case kCmdExportBook:
    case kCmdImportBook: OnPhoneBookFile(commandId); break;
    case kCmdExit: Close(); break;
    case kCmdHideToTray:
      Iconize(false);
      Hide();
      break;
    case kCmdToolBar:
    case kCmdStatusBar: {
      wxWindow* bar = commandId == kCmdToolBar ? static_cast<wxWindow*>(mainBar_) : GetStatusBar();
      bar->Show(!bar->IsShown());
      if (commandId == kCmdToolBar) secondaryBar_->Show(mainBar_->IsShown());
      Layout();
      if (fixedSize_) FitToView();
      break;
    }
    default:
      DebugTrace("Mainfrm: command %d is not handled here", commandId);
      break;
  }
}

// ---- the dialogs

void CMainFrame::OnConnectionWizard() {
  ui::DUNWizard::Hooks hooks;
  hooks.isForcedClose = [this] { return forcedClose_; };
  hooks.onFinished = [this] {
    // The status view shows the stored connections again, the current one selected.
    if (CStatusViewUi* status = IsActive(ui::MainView::kStatus) ? StatusView() : nullptr) status->RefreshAll();
    UpdateAllViews();
  };
  ui::RunConnectionWizard(this, app_.config, hooks);
}

void CMainFrame::OnPreferences() {
  if (doc_ == nullptr) return;
  const int firmwareItemBefore = app_.options.ShowDarararar;
  ui::ShowPreferences(this, app_.options, *doc_, [](uint32_t helpId) {
    if (auto* app = dynamic_cast<CGuiApp*>(wxTheApp)) app->WinHelp(helpId, HELP_CONTEXT);
  });
  if (app_.options.ShowDarararar != firmwareItemBefore)
    ShowFirmwareUpdateMenu(app_.options.ShowDarararar != 0 && app_.config.SupportDaraRarar);
}

ui::PhoneBookViewAccess* CMainFrame::PhoneBookAccess() {
  auto it = views_.find(ui::MainView::kPhoneBook);
  if (it == views_.end() && doc_ != nullptr) {
    // The dialogs work on the view's book and rows even before the view was first shown.
    if (View(ui::MainView::kPhoneBook) == nullptr) return nullptr;
    it = views_.find(ui::MainView::kPhoneBook);
  }
  return it == views_.end() ? nullptr : dynamic_cast<ui::PhoneBookViewAccess*>(it->second.window);
}

void CMainFrame::OnPhoneBookFile(int commandId) {
  ui::PhoneBookViewAccess* view = doc_ ? PhoneBookAccess() : nullptr;
  if (view == nullptr) {
    DebugTrace("Mainfrm: command %d needs the phone-book view", commandId);
    return;
  }
  switch (commandId) {
    case kCmdFind: ui::FindInPhoneBook(this, *doc_, *view); break;
    case kCmdExportBook: ui::ExportPhoneBookDialog(this, *doc_, *view); break;
    default:
      ui::ImportPhoneBookDialog(this, *doc_, *view);
      // An import into the SIM book left its progress window open: the writes go on.
      if (progress_) {
        TraySetMenuMode(2);
        Enable(false);
        if (auto* window = dynamic_cast<wxWindow*>(progress_)) window->Enable(true);
      }
      break;
  }
}

// Add New: an entry for the book the document shows (the SIM book or the saved one).
void CMainFrame::OnAddNewEntry() {
  if (doc_ == nullptr) return;
  const bool simBook = doc_->GetPhoneBookShown() == 0;
  CPhoneBook* book = simBook ? static_cast<CPhoneBook*>(doc_->SimPhoneBook())
                             : static_cast<CPhoneBook*>(doc_->FilePhoneBook());
  if (book == nullptr) return;
  if (simBook && book->GetCount() >= doc_->SimPhoneBook()->GetCapacity()) {
    MessageBox(kIdsSimBookFull, MB_OK);
    return;
  }
  std::string name;
  std::string number;
  if (!ui::EditPhoneBookEntry(this, std::string(), &name, &number)) return;
  if (book->FindByNameAndNumber(name, number) >= 0) {
    MessageBox(kIdsDuplicateEntry, MB_OKCANCEL);
  } else if (!book->Add(CPhoneBookEntry(name, number))) {
    MessageBox(kIdsSimBookFull, MB_OK);
  }
  UpdateAllViews();
}
