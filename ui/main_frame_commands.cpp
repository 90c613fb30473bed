// The main frame's commands: the views, the dialogs the frame opens (About, Information,
// Usage Summary, Preferences, the connection wizard, the phone-book dialogs, the new
// message), the radios, the connections' import and export, the tray's connection item
// and the bars; with their update rules and the routing of commands through the active
// view first, then the frame.
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "common/debug_trace.h"
#include "common/event_log.h"
#include "common/modem_config.h"
#include "common/options.h"
#include "common/res_util.h"
#include "document/gui_doc.h"
#include "document/gui_doc_parts.h"
#include "document/phone_book.h"
#include "document/phone_book_sim.h"
#include "ui/command_ids.h"
#include "ui/dlg_about.h"
#include "ui/dlg_find.h"
#include "ui/dlg_information.h"
#include "ui/dlg_lookup.h"
#include "ui/dlg_new_entry.h"
#include "ui/dlg_phone_book_file.h"
#include "ui/dlg_usage_summary.h"
#include "dun/connection_file.h"
#include "ui/browse_file.h"
#include "ui/dlg_new_message.h"
#include "ui/dun_wizard.h"
#include "ui/frame_command_rules.h"
#include "ui/gui_app.h"
#include "ui/main_frame.h"
#include "ui/message_box.h"
#include "ui/messages_view.h"
#include "ui/phone_book_view_access.h"
#include "ui/status_view.h"
#include "ui/pref_sheet.h"
#include "ui/res_format.h"
#include "ui/wx_text.h"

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
constexpr int kCmdNewMessage = 32793;
constexpr int kCmdRadio = 32844;
constexpr int kCmdTrayRadio = 32886;
constexpr int kCmdWlanRadio = 32973;
constexpr int kCmdTrayWlanRadio = 32972;
constexpr int kCmdDelete = 32846;
constexpr int kCmdExportConnections = 32913;
constexpr int kCmdImportConnections = 32922;
constexpr int kCmdRecentConnection = 32914;
constexpr int kCmdToolBar = 59392;
constexpr int kCmdStatusBar = 59393;
constexpr int kCmdHelpTopics = 57667;
constexpr int kCmdHelpDefault = 57671;
constexpr int kCmdHelpThisWindow = 57670;
constexpr uint32_t kFrameHelpId = 121;  // the main window's help id: its menu's resource id
constexpr uint32_t kHelpFinder = 0x000B;  // the help file's contents, no topic

constexpr uint32_t kIdsSimBookFull = 32910;   // "The SIM Phonebook is full"
constexpr uint32_t kIdsDuplicateEntry = 32924;
constexpr uint32_t kIdsExportConnectionsTitle = 32905;
constexpr uint32_t kIdsImportConnectionsTitle = 32923;
constexpr uint32_t kIdsExportConnectionsFailed = 33190;
constexpr uint32_t kIdsImportConnectionsFailed = 33191;
constexpr uint32_t kIdsRecipientSeparator = 32824;
constexpr int kBrowseAllFiles = 0;

constexpr int32_t kLogSetRadioOn = 45;
constexpr int32_t kLogSetRadioOff = 46;

constexpr int kSettingsSmsCategory = 2;

}  // namespace

// A command goes to the active view first (its own handlers, not its parents'), then to
// the frame.
void CMainFrame::OnMenu(wxCommandEvent& event) {
  if (ViewHandles(event)) return;
  OnCommand(ui::FromWxCommandId(event.GetId()));
}

// A view handler that passes the event on (a view that watches every update and answers
// only for its own controls) leaves it marked skipped: the frame, which answers it now,
// clears that mark, or the bar would take the frame's rule as unanswered and keep a
// button's old state.
bool CMainFrame::ViewHandles(wxEvent& event) {
  wxWindow* view = CommandTarget();
  if (view && view->GetEventHandler()->ProcessEventLocally(event)) return true;
  event.Skip(false);
  return false;
}

wxWindow* CMainFrame::CommandTarget() const {
  if (activeView_ == nullptr) return nullptr;
  return activeView_->commandTarget ? activeView_->commandTarget() : activeView_->window;
}

// The update rule of a menu item or tool button, routed as its command is: the active
// view's own rule first, then the frame's; a command that neither the view nor the frame
// answers is disabled. Only the frame's menus and tool bars are ruled here: the views'
// own controls keep their rules.
void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
  wxObject* origin = event.GetEventObject();
  const bool fromBar = origin == mainBar_ || origin == secondaryBar_;
  // A bar also asks for its own window (by the bar's id): that is no command, and the bar
  // stays enabled.
  if ((!fromBar && dynamic_cast<wxMenu*>(origin) == nullptr) ||
      (fromBar && event.GetId() == static_cast<wxWindow*>(origin)->GetId())) {
    event.Skip();
    return;
  }
  if (ViewHandles(event)) return;
  const int command = ui::FromWxCommandId(event.GetId());
  const ui::CommandUpdate rule = ui::FrameCommandUpdate(command, CommandState());
  if (!rule.handled) {
    event.Enable(HandlesCommand(command));
    return;
  }
  event.Enable(rule.enable);
  // A mark only on an item that can show one (the marked items are made check items).
  auto* menu = dynamic_cast<wxMenu*>(origin);
  wxMenuItem* item = menu ? menu->FindItem(event.GetId()) : nullptr;
  if (rule.check && (fromBar || (item && item->IsCheckable()))) event.Check(*rule.check);
  if (rule.text) {
    // The menu keeps its shortcut text after the tab.
    std::string text = *rule.text;
    if (item) {
      const wxString label = item->GetItemLabel();
      const int tab = label.Find('\t');
      if (tab != wxNOT_FOUND) text += ui::FromWx(label.Mid(static_cast<size_t>(tab)));
    }
    event.SetText(ui::ToWx(text));
  }
}

const ui::FrameCommandState& CMainFrame::CommandState() {
  if (commandState_) return *commandState_;
  ui::FrameCommandState& s = commandState_.emplace();
  s.activeView = ActiveViewKind();
  s.title = app_.config.Title;
  s.wlanPresent = wlanPresent_;
  s.windowVisible = IsShown();
  s.insertToggled = insertToggled_;
  s.toolBarShown = mainBar_ && mainBar_->IsShown();
  s.statusBarShown = GetStatusBar() && GetStatusBar()->IsShown();
  if (doc_ == nullptr) return s;
  s.dunInitialised = doc_->IsDunInitialized();
  s.radioOn = doc_->GetRadioState() == kRadioOn;
  if (CGuiDocWireless* wireless = wlanPresent_ ? doc_->Wireless() : nullptr) s.wlanRadioOn = wireless->IsWlanRadioOn();
  s.phoneBook = doc_->GetPhoneBookShown();
  s.simBookRead = doc_->GetPhonebookEntriesState() == SMS_REQ_DONE;
  if (auto* view = IsActive(ui::MainView::kPhoneBook) ? PhoneBookAccess() : nullptr) {
    s.phoneBook = view->GetCurrentBook();
    s.selectedEntries = static_cast<int>(ui::SelectedEntries(*view).size());
  }
  s.messagesFolder = doc_->GetMessagesViewFolder();
  s.simMessagesRead = doc_->GetSimMessageListState() == SMS_REQ_DONE;
  if (auto* view = IsActive(ui::MainView::kMessages) ? dynamic_cast<ui::MessagesView*>(activeView_->window) : nullptr) {
    s.messagesFolder = view->CurrentFolder();
    s.messageSelected = view->HasSelection();
  }
  s.reconnectPending = doc_->GetReconnectCountdown() > 0;
  s.autoConnecting = doc_->IsAutoConnecting();
  s.connectionState = doc_->GetConnectionState();
  s.recentConnection = doc_->GetRecentConnectionName();
  s.statusText = doc_->GetStatusText();
  const int coverage = doc_->GetCoverageState();
  s.networkInService = coverage == 0 || coverage == 1 || coverage == 4;
  return s;
}

bool CMainFrame::HandlesCommand(int commandId) {
  switch (commandId) {
    case 32774: case 32771: case 32773: case 32772: case 32779:
    case ui::ID_SHOW_MAIN_WINDOW:
    case kCmdFirmwareUpdate: case kCmdConnectionWizard: case kCmdInformation: case kCmdUsageSummary:
    case kCmdAbout: case kCmdPreferences: case kCmdServiceCentre: case kCmdAddNew:
    case kCmdFind: case kCmdExportBook: case kCmdImportBook: case kCmdNewMessage:
    case kCmdRadio: case kCmdTrayRadio: case kCmdWlanRadio: case kCmdTrayWlanRadio:
    case kCmdExportConnections: case kCmdImportConnections: case kCmdRecentConnection:
    case kCmdDelete: case kCmdExit: case kCmdHideToTray: case kCmdToolBar: case kCmdStatusBar:
    case kCmdHelpTopics: case kCmdHelpDefault: case kCmdHelpThisWindow:
      return true;
    default:
      return false;
  }
}

void CMainFrame::OnCommand(int commandId) {
  commandState_.reset();  // what a command changes, the next rule sees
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
    case kCmdNewMessage: OnNewMessage(); break;
    case kCmdRadio:
    case kCmdTrayRadio: OnRadio(); break;
    case kCmdWlanRadio:
    case kCmdTrayWlanRadio:
      if (CGuiDocWireless* wireless = doc_ ? doc_->Wireless() : nullptr)
        wireless->SetWlanRadio(!wireless->IsWlanRadioOn());
      break;
    case kCmdExportConnections:
    case kCmdImportConnections: OnConnectionsFile(commandId == kCmdImportConnections); break;
    case kCmdRecentConnection: OnRecentConnection(); break;
    case kCmdDelete:
      if (auto* edit = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus())) edit->RemoveSelection();
      break;
    case kCmdExit: Close(); break;
    case kCmdHelpTopics:
    case kCmdHelpDefault:
    case kCmdHelpThisWindow:
      // The help file; Help For This Window opens the main window's topic.
      if (auto* app = dynamic_cast<CGuiApp*>(wxTheApp))
        app->WinHelp(commandId == kCmdHelpThisWindow ? kFrameHelpId : 0,
                     commandId == kCmdHelpThisWindow ? HELP_CONTEXT : kHelpFinder);
      break;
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
    // The status view lists the stored connections again, the current one selected (its
    // RefreshAll fills the list only the first time).
    const auto status = views_.find(ui::MainView::kStatus);
    if (auto* view = status != views_.end() ? dynamic_cast<ui::StatusView*>(status->second.window) : nullptr) {
      if (view->FillConnectionList() != 0) view->SelectCurrentConnection();
      view->UpdateConnectButton();
      view->RefreshAll();
    }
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

// ---- the new message

void CMainFrame::OnNewMessage() {
  if (doc_ == nullptr) return;
  ui::DlgNewMessage dialog(this, ui::LookupRecipients(*doc_));
  if (!dialog.IsOk()) return;
  if (auto* view = IsActive(ui::MainView::kPhoneBook) ? PhoneBookAccess() : nullptr) {
    const CPhoneBook* book = ui::DocPhoneBook(*doc_, view->GetCurrentBook());
    // The numbers of the selected entries in list order, joined by the first separator.
    const std::string separators = LoadResString(kIdsRecipientSeparator);
    const std::string join = separators.empty() ? std::string(";") : separators.substr(0, 1);
    std::string to;
    for (int index : ui::SelectedEntries(*view))
      if (const CPhoneBookEntry* entry = book ? book->GetAt(index) : nullptr)
        to += (to.empty() ? std::string() : join) + entry->GetNumber();
    dialog.SetTo(to);
  }
  if (dialog.DoModal() != IDOK) return;
  ui::SendNewMessage(*doc_, app_.options, dialog);
  UpdateAllViews();
}

// ---- the radios and the connections

void CMainFrame::OnRadio() {
  if (doc_ == nullptr) return;
  radioWanted_ = doc_->GetRadioState() != kRadioOn;
  if (app_.eventLog) app_.eventLog->Log(radioWanted_ ? kLogSetRadioOn : kLogSetRadioOff);
  doc_->SetRadio(radioWanted_);
}

// Export and Import Connections. A file that cannot be written or read is reported (the
// dial-up layer's result is looked at).
void CMainFrame::OnConnectionsFile(bool import) {
  std::string path;
  const uint32_t title = import ? kIdsImportConnectionsTitle : kIdsExportConnectionsTitle;
  if (!ui::BrowseForFile(this, LoadResString(title), &path, import, kBrowseAllFiles) || path.empty()) return;
  TransferConnections(import, path);
}

int CMainFrame::TransferConnections(bool import, const std::string& path) {
  int result = 0;
  if (import) {
    DebugTrace("CMainFrame::OnFileImportconnection file = '%s'\n", path.c_str());
    result = DunImportConnections(path.c_str());
    // What was stored before a broken record stays stored: the lists show it in any case.
    if (CStatusViewUi* status = StatusView()) status->RefreshAll();
    UpdateAllViews();
  } else {
    result = DunExportConnections(path.c_str());
  }
  if (result != 0)
    MessageBoxText(ui::FillPlaceholders(LoadResString(import ? kIdsImportConnectionsFailed : kIdsExportConnectionsFailed),
                                        {path}),
                   std::string(), MB_OK | MB_ICONEXCLAMATION);
  return result;
}

// The tray's most recent connection: hangs up a connection, or dials the recent one.
void CMainFrame::OnRecentConnection() {
  if (doc_ == nullptr) return;
  const ui::CommandUpdate rule = ui::FrameCommandUpdate(kCmdRecentConnection, CommandState());
  if (!rule.enable) return;
  if (doc_->GetConnectionState() == 1) doc_->Disconnect();
  else if (doc_->GetConnectionState() == 0) doc_->Connect(doc_->GetRecentConnectionName());
}
