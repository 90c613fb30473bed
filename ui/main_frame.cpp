#include "ui/main_frame.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/toolbar.h>

#include <filesystem>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/options.h"
#include "common/res_util.h"
#include "document/gui_doc.h"
#include "document/gui_doc_messages.h"
#include "document/main_window.h"
#include "dun/dun_status.h"
#include "ui/command_ids.h"
#include "ui/dlg_cell_broadcast.h"
#include "ui/dlg_connect.h"
#include "ui/dlg_password.h"
#include "ui/dlg_sms_message.h"
#include "ui/gui_command_line.h"
#include "ui/icon_status_bar.h"
#include "ui/dlg_progress.h"
#include "ui/menu_builder.h"
#include "ui/message_box.h"
#include "ui/named_sound.h"
#include "ui/res_format.h"
#include "ui/settings_host.h"
#include "ui/tray_icon.h"
#include "ui/single_instance.h"
#include "ui/wx_text.h"
#include "ui/wx_timers.h"

namespace {

constexpr int kFileMenu = 0;
constexpr int kViewMenu = 2;
constexpr uint32_t kFrameMenu = 121;
constexpr uint32_t kIdsFirmwareUpdateItem = 32926;
constexpr int kCmdFirmwareUpdate = 32925;
constexpr int kCmdConnectionWizard = 32775;

// The art that stands for each tool button.
wxArtID ButtonArt(int command) {
  switch (command) {
    case 32774: return wxART_INFORMATION;
    case 32771: return wxART_EXECUTABLE_FILE;
    case 32773: return wxART_HELP_BOOK;
    case 32772: return wxART_NEW;
    case 32775: return wxART_GO_FORWARD;
    case 32779: return wxART_HELP_SIDE_PANEL;
    case 57635: return wxART_CUT;
    case 57634: case 32915: case 32898: return wxART_COPY;
    case 57637: return wxART_PASTE;
    case 32846: return wxART_DELETE;
    case 32781: return wxART_ADD_BOOKMARK;
    case 32916: case 32899: return wxART_GO_DIR_UP;
    case 32793: return wxART_NEW;
    case 32834: return wxART_UNDO;
    case 32840: return wxART_REDO;
    default: return wxART_MISSING_IMAGE;
  }
}

std::string PlainMenuText(const wxString& label) {
  std::string text = ui::FromWx(wxMenuItem::GetLabelText(label));
  return text;
}

}  // namespace

CMainFrame::CMainFrame(MainFrameApp app, platform::Timers* timers)
    : wxFrame(nullptr, wxID_ANY, ui::ToWx(app.config.Title), wxDefaultPosition, wxSize(640, 480)),
      app_(app),
      target_([this](const platform::Message& m) { OnMessage(m); }),
      timers_(timers) {
  if (timers_ == nullptr) {
    ownTimers_ = std::make_unique<ui::WxTimers>();
    timers_ = ownTimers_.get();
  }
  // Posts from any thread wake the event loop, which delivers them on this thread. The wake
  // runs on the posting thread, so it copies only a shared pointer (whose count is thread
  // safe; a toolkit weak reference is not); the pointer it holds is read and cleared on
  // this thread only.
  std::shared_ptr<CMainFrame*> self = alive_;
  target_.SetWake([self] {
    if (wxTheApp == nullptr) return;
    wxTheApp->CallAfter([self] {
      if (*self != nullptr) (*self)->target_.Pump();
    });
  });
  PreCreateWindow();
  created_ = OnCreate();
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnCloseWindow, this);
  Bind(wxEVT_MENU, &CMainFrame::OnMenu, this);
  Bind(wxEVT_TOOL, &CMainFrame::OnMenu, this);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
  // Each idle pass and each opening menu takes a new picture for the rules.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
    commandState_.reset();
    UpdateIndicators();
    e.Skip();
  });
  Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
    commandState_.reset();
    e.Skip();
  });
  Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
  Bind(wxEVT_MAXIMIZE, &CMainFrame::OnMaximize, this);
  Bind(wxEVT_ICONIZE, &CMainFrame::OnIconize, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    OnMoveOrSize();
    e.Skip();
  });
  Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
    OnMoveOrSize();
    e.Skip();
  });
  SetMainWindow(target_.Handle());
}

CMainFrame::~CMainFrame() {
  *alive_ = nullptr;  // a wake still queued finds no frame
  UnregisterDeviceEvents();
  SetMainWindow(platform::kNullTarget);
  for (uint32_t id = 1; id <= 13; ++id) timers_->KillTimer(id);
}

// PreCreateWindow: the stored window rectangle, when it has a width, places the window.
void CMainFrame::PreCreateWindow() {
  const OptionsRect& r = app_.options.WindowRect;
  if (r.right - r.left >= 1) SetSize(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
  normalRect_ = GetRect();
}

bool CMainFrame::OnCreate() {
  DebugTrace("Mainfrm oncreate");
  if (ui::CreateIconStatusBar(this) == nullptr) return false;

  ui::MenuTemplate menu;
  std::string error;
  if (ui::LoadMenuTemplate(kFrameMenu, &menu, &error)) {
    wxMenuBar* menuBar = ui::BuildMenuBar(menu);
    // "About %1..." names the program.
    if (wxMenuItem* about = menuBar->FindItem(ui::ToWxCommandId(57664)))
      about->SetItemLabel(ui::ToWx(ui::FillPlaceholders(ui::FromWx(about->GetItemLabel()), {app_.config.Title})));
    MakeMarkedItemsCheckable(menuBar);
    SetMenuBar(menuBar);
  } else {
    DebugTrace("Mainfrm: menu %u: %s", kFrameMenu, error.c_str());
  }

  logo_ = ui::LoadToolbarLogo(std::filesystem::current_path());
  if (!CreateToolBars()) return false;
  viewArea_ = new wxPanel(this);
  viewArea_->SetSizer(new wxBoxSizer(wxVERTICAL));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(mainBar_, 0, wxEXPAND);
  sizer->Add(secondaryBar_, 0, wxEXPAND);
  sizer->Add(viewArea_, 1, wxEXPAND);
  SetSizer(sizer);
  // Wide enough for the main bar's buttons, unless the stored rectangle places the window.
  if (app_.options.WindowRect.right - app_.options.WindowRect.left < 1)
    SetClientSize(wxSize(std::max(mainBar_->GetBestSize().x + 8, 640), 440));

  TrayCreate();
  SetTitleText(std::string());
  if (app_.options.ShowDarararar == 0 || !app_.config.SupportDaraRarar) ShowFirmwareUpdateMenu(false);
  RegisterDeviceEvents();
  return true;
}

bool CMainFrame::CreateToolBars() {
  const long style = wxTB_FLAT | wxTB_HORIZONTAL | wxTB_NODIVIDER;
  mainBar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, style | wxTB_TEXT);
  secondaryBar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
  if (mainBar_ == nullptr || secondaryBar_ == nullptr) return false;
  mainBarId_ = ui::MainToolBarResource(app_.config.SupportWireless, false);
  FillToolBar(mainBar_, mainBarId_);
  FillToolBar(secondaryBar_, ui::kSecondaryToolBar);
  return true;
}

void CMainFrame::FillToolBar(wxToolBar* bar, uint32_t resourceId) {
  bar->ClearTools();
  logoControl_ = bar == mainBar_ ? nullptr : logoControl_;
  const wxSize iconSize = bar == mainBar_ ? wxSize(24, 24) : wxSize(16, 16);
  bar->SetToolBitmapSize(iconSize);
  for (int command : ui::ToolBarCommands(resourceId)) {
    if (command == 0) {
      bar->AddSeparator();
      continue;
    }
    const std::string text = CommandText(command);
    // A button whose rule marks it shows pressed while marked.
    const wxItemKind kind = ui::FrameCommandUpdate(command, {}).check ? wxITEM_CHECK : wxITEM_NORMAL;
    bar->AddTool(ui::ToWxCommandId(command), bar == mainBar_ ? ui::ToWx(text) : wxString(),
                 wxArtProvider::GetBitmap(ButtonArt(command), wxART_TOOLBAR, iconSize), ui::ToWx(text), kind);
  }
  if (bar == mainBar_) PlaceLogo();
  bar->Realize();
}

// The logo sits at the right end of the main bar, after a stretching space, so it never
// covers a button.
void CMainFrame::PlaceLogo() {
  if (!logo_.IsOk()) return;
  mainBar_->AddStretchableSpace();
  logoControl_ = new wxStaticBitmap(mainBar_, wxID_ANY, logo_);
  mainBar_->AddControl(logoControl_);
}

void CMainFrame::MakeMarkedItemsCheckable(wxMenuBar* menuBar) {
  for (size_t m = 0; m < menuBar->GetMenuCount(); ++m) {
    wxMenu* menu = menuBar->GetMenu(m);
    for (size_t at = 0; at < menu->GetMenuItemCount(); ++at) {
      wxMenuItem* item = menu->FindItemByPosition(at);
      if (item->IsSeparator() || item->IsSubMenu() || item->IsCheckable()) continue;
      if (!ui::FrameCommandUpdate(ui::FromWxCommandId(item->GetId()), {}).check) continue;
      const int id = item->GetId();
      const wxString label = item->GetItemLabel();
      menu->Destroy(item);
      menu->Insert(at, id, label, wxString(), wxITEM_CHECK);
    }
  }
}

// The key's own toggle, as the keyboard keeps it: each press of Insert flips it.
void CMainFrame::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_INSERT || event.GetKeyCode() == WXK_NUMPAD_INSERT) {
    insertToggled_ = !insertToggled_;
    commandState_.reset();
    UpdateIndicators();
  }
  event.Skip();
}

// The status bar's OVR pane follows its rule.
void CMainFrame::UpdateIndicators() {
  auto* bar = dynamic_cast<ui::CIconStatusBar*>(GetStatusBar());
  if (bar == nullptr) return;
  bar->SetOverwrite(ui::FrameCommandUpdate(ui::CIconStatusBar::ID_INDICATOR_OVR, CommandState()).enable);
}

std::string CMainFrame::CommandText(int commandId) const {
  switch (commandId) {
    case 32779: return LoadResString(32779);
    default: break;
  }
  if (wxMenuBar* menuBar = GetMenuBar())
    if (wxMenuItem* item = menuBar->FindItem(ui::ToWxCommandId(commandId)))
      return PlainMenuText(item->GetItemLabel());
  return std::string();
}

void CMainFrame::LoadMainToolBar() {
  mainBarId_ = ui::MainToolBarResource(wlanPresent_, true);
  FillToolBar(mainBar_, mainBarId_);
  Layout();
}

// ---- views

void CMainFrame::SetDocument(CGuiDoc* doc) {
  // The views read the document that made them: they go with it (a paint must not reach a
  // document that is gone).
  if (doc != doc_ && !views_.empty()) DropViews();
  doc_ = doc;
}

void CMainFrame::DropViews() {
  activeView_ = nullptr;
  activeKind_ = ui::MainView::kNone;
  for (auto& [kind, view] : views_) view.window->Destroy();
  views_.clear();
}

void CMainFrame::OnStatus() { SwitchToView(ui::MainView::kStatus); }
void CMainFrame::OnPhoneBook() { SwitchToView(ui::MainView::kPhoneBook); }
void CMainFrame::OnSmsMessages() { SwitchToView(ui::MainView::kMessages); }
void CMainFrame::OnOnlineServices() { SwitchToView(ui::MainView::kSimToolkit); }

void CMainFrame::SwitchToView(ui::MainView kind) {
  if (IsActive(kind) || doc_ == nullptr) return;
  if (ui::HostedView* view = View(kind)) ActivateView(view, kind);
}

ui::HostedView* CMainFrame::View(ui::MainView kind) {
  auto it = views_.find(kind);
  if (it == views_.end()) {
    it = views_.emplace(kind, ui::CreateMainView(kind, viewArea_, *doc_)).first;
    if (kind == ui::MainView::kSettings) HostSettings(it->second);
  }
  return it->second.window ? &it->second : nullptr;
}

// The settings host shows the pane of the application's category each time the view is
// shown; a pane chosen from a pane's own category list becomes that category, and the
// frame fits the new pane and names it in the title.
void CMainFrame::HostSettings(ui::HostedView& view) {
  auto* host = dynamic_cast<ui::SettingsHost*>(view.window);
  if (host == nullptr) return;
  view.initialUpdate = [this, host] { host->SelectSettingsCategory(app_.settingsCategory); };
  host->SetPaneShownHook([this, host](const wxSize&) {
    app_.settingsCategory = host->SettingsCategory();
    if (fixedSize_) FitToView();
    UpdateTitle();
  });
}

void CMainFrame::ShowSettingsView() {
  if (doc_ == nullptr) return;
  app_.settingsCategory = ui::EffectiveSettingsCategory(app_.settingsCategory);
  const ui::SettingsPane pane = ui::SettingsPaneForCategory(app_.settingsCategory);
  if (pane == ui::SettingsPane::kNone) {
    // A category without a pane: the old view is hidden, none is shown.
    ActivateView(nullptr, ui::MainView::kNone);
    return;
  }
  if (ui::HostedView* view = View(ui::MainView::kSettings)) ActivateView(view, ui::MainView::kSettings);
}

void CMainFrame::SelectSettingsCategory(int category) {
  if (ui::IsSelectableSettingsCategory(category)) app_.settingsCategory = category;
  ShowSettingsView();
}

void CMainFrame::ActivateView(ui::HostedView* view, ui::MainView kind) {
  if (activeView_ && activeView_ != view) activeView_->window->Hide();
  activeView_ = view;
  activeKind_ = view ? kind : ui::MainView::kNone;
  wxSizer* sizer = viewArea_->GetSizer();
  if (view) {
    // A view of fixed size keeps its form's width; where the main bar makes the frame wider
    // than the form, the form stands in the middle rather than against the left edge.
    if (!sizer->GetItem(view->window))
      sizer->Add(view->window, 1, view->fixedSize ? int{wxALIGN_CENTRE_HORIZONTAL} : int{wxEXPAND});
    view->window->Show();
    viewArea_->Layout();
    Layout();
    view->window->SetFocus();
    SetFixedSize(view->fixedSize);
    if (view->initialUpdate) view->initialUpdate();
    if (fixedSize_) FitToView();
  }
  ClampToWorkArea();
  UpdateTitle();
}

// The frame takes the size of the view's form (ResizeParentToFit).
void CMainFrame::FitToView() {
  if (!activeView_) return;
  SetMinSize(wxDefaultSize);
  SetMaxSize(wxDefaultSize);
  wxSize best = activeView_->window->GetBestSize();
  best.IncTo(activeView_->window->GetMinSize());
  wxSize client(best.x, best.y);
  if (mainBar_->IsShown()) client.y += mainBar_->GetBestSize().y;
  if (secondaryBar_->IsShown()) client.y += secondaryBar_->GetBestSize().y;
  client.x = std::max(client.x, mainBar_->IsShown() ? mainBar_->GetBestSize().x : 0);
  SetClientSize(client);
  Layout();
  viewArea_->Layout();  // the view's form may have changed while the area kept its size
  // Not resizable in fixed-size mode.
  SetMinSize(GetSize());
  SetMaxSize(GetSize());
}

void CMainFrame::SetFixedSize(bool fixed) {
  if (fixed == fixedSize_) return;
  if (fixed) {
    savedMaximised_ = IsMaximized();
    savedRect_ = IsMaximized() || IsIconized() ? normalRect_ : GetRect();
    SaveWindowRect();
    savedPlacementValid_ = true;
    fixedSize_ = true;
    if (!showCommandUsed_) {
      showCommandUsed_ = true;
      if (app_.cmdInfo.startup && app_.options.AutoLaunchMinimized) {
        if (app_.options.HideMinimized) Hide();
        else Iconize(true);
      }
    }
    if (IsMaximized()) Maximize(false);
    FitToView();
    return;
  }
  if (!savedPlacementValid_) {
    fixedSize_ = false;
    SetMinSize(wxDefaultSize);
    SetMaxSize(wxDefaultSize);
    return;
  }
  SaveWindowRect();
  fixedSize_ = false;
  SetMinSize(wxDefaultSize);
  SetMaxSize(wxDefaultSize);
  // The size from before, at the window's current place.
  const wxPoint at = GetPosition();
  SetSize(wxRect(at, savedRect_.GetSize()));
  if (savedMaximised_) Maximize(true);
  savedPlacementValid_ = false;
}

wxRect CMainFrame::WorkArea() const {
  if (workArea_) return *workArea_;
  const int display = wxDisplay::GetFromWindow(this);
  return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

void CMainFrame::ClampToWorkArea() {
  if (IsMaximized() || IsIconized()) return;
  const wxRect now = GetRect();
  const wxRect to = ui::ClampToWorkArea(now, WorkArea(), fixedSize_);
  if (to == now) return;
  if (fixedSize_) {
    SetMinSize(wxDefaultSize);
    SetMaxSize(wxDefaultSize);
  }
  SetSize(to);
  if (fixedSize_) {
    SetMinSize(to.GetSize());
    SetMaxSize(to.GetSize());
  }
}

void CMainFrame::OnMoveOrSize() {
  if (!IsMaximized() && !IsIconized() && !fixedSize_) normalRect_ = GetRect();
}

void CMainFrame::SaveWindowRect() {
  wxRect r = fixedSize_ ? wxRect(GetPosition(), savedRect_.GetSize())
                        : (IsMaximized() || IsIconized() ? normalRect_ : GetRect());
  OptionsRect& stored = app_.options.WindowRect;
  const OptionsRect now{r.x, r.y, r.x + r.width, r.y + r.height};
  if (now.left == stored.left && now.top == stored.top && now.right == stored.right && now.bottom == stored.bottom)
    return;
  stored = now;
  app_.options.SaveWindowRect();
}

void CMainFrame::UpdateTitle() {
  if (doc_ == nullptr) return;
  ui::MainTitleParts parts;
  parts.title = app_.config.Title;
  parts.view = activeView_ ? activeKind_ : ui::MainView::kNone;
  if (activeView_ && activeView_->titleDetail) parts.detail = activeView_->titleDetail();
  parts.settingsCategory = app_.settingsCategory;
  SetTitle(ui::ToWx(ui::MainFrameTitle(parts)));
  titleFromView_ = true;
}

void CMainFrame::SetTitleText(const std::string& text) {
  titleFromView_ = false;
  SetTitle(ui::ToWx(text));
}

void CMainFrame::ShowFirmwareUpdateMenu(bool show) {
  wxMenuBar* menuBar = GetMenuBar();
  if (menuBar == nullptr) return;
  wxMenu* file = menuBar->GetMenu(kFileMenu);
  const bool shown = file->FindItem(ui::ToWxCommandId(kCmdFirmwareUpdate)) != nullptr;
  if (show == shown) return;
  const size_t count = file->GetMenuItemCount();
  if (count < 2) return;
  if (!show) {
    // The update item and its separator stand before the last two items.
    if (count < 4) return;
    file->Destroy(file->FindItemByPosition(count - 3));
    file->Destroy(file->FindItemByPosition(count - 4));
    return;
  }
  file->Insert(count - 2, ui::ToWxCommandId(kCmdFirmwareUpdate), ui::ToWx(LoadResString(kIdsFirmwareUpdateItem)));
  file->InsertSeparator(count - 1);
}

void CMainFrame::OfferConnectionWizard() {
  if (!readyOnce_) platform::PostMessage(target_.Handle(), platform::kWmCommand, kCmdConnectionWizard, 0);
}

void CMainFrame::RemoveViewMenuItem(uint32_t commandId) {
  wxMenuBar* menuBar = GetMenuBar();
  if (menuBar == nullptr) return;
  wxMenu* view = menuBar->GetMenu(kViewMenu);
  while (wxMenuItem* item = view->FindItem(ui::ToWxCommandId(static_cast<int>(commandId)))) view->Destroy(item);
}

void CMainFrame::AppendViewMenuItem(uint32_t commandId, const std::string& text) {
  wxMenuBar* menuBar = GetMenuBar();
  if (menuBar == nullptr) return;
  menuBar->GetMenu(kViewMenu)->Append(ui::ToWxCommandId(static_cast<int>(commandId)), ui::ToWx(text));
}

void CMainFrame::UpdateAllViews() {
  for (auto& [kind, view] : views_)
    if (view.update) view.update();
}

CStatusViewUi* CMainFrame::StatusView() {
  auto it = views_.find(ui::MainView::kStatus);
  return it == views_.end() ? nullptr : it->second.statusUi;
}

CMessagesViewUi* CMainFrame::MessagesView() {
  auto it = views_.find(ui::MainView::kMessages);
  return it == views_.end() ? nullptr : it->second.messagesUi;
}

CPhoneBookViewUi* CMainFrame::PhoneBookView() {
  auto it = views_.find(ui::MainView::kPhoneBook);
  return it == views_.end() ? nullptr : it->second.phoneBookUi;
}

// ---- commands and messages

void CMainFrame::OnMessage(const platform::Message& m) {
  // A frame on its way out opens nothing more (a wizard on a frame being deleted would go
  // with it while its modal loop still ran).
  if (IsBeingDeleted() || (wxTheApp != nullptr && wxTheApp->IsScheduledForDestruction(this))) return;
  switch (m.message) {
    case WM_GUIDOC_EVENT:
      if (doc_) doc_->QueueEvent(static_cast<int32_t>(m.wParam));
      break;
    case WM_UPDATE_ALL_VIEWS:
      if (doc_) UpdateAllViews();
      break;
    case WM_DAL_NOTIFY:
      if (doc_) doc_->PumpDalEvents();
      break;
    case WM_DUN_NOTIFY:
      if (doc_) doc_->OnDunStatus(static_cast<int>(m.lParam));
      break;
    case platform::kWmCommand:
      OnCommand(static_cast<int>(m.wParam & 0xFFFF));
      break;
    case platform::kWmClose:
      OnClose(m.wParam);
      break;
    case platform::kWmPowerBroadcast:
      OnPowerBroadcast(static_cast<uint32_t>(m.wParam), m.lParam);
      break;
    case platform::kWmDeviceChange:
      OnDeviceChange(static_cast<uint32_t>(m.wParam), m.lParam);
      break;
    default:
      break;
  }
}

void CMainFrame::OnCloseWindow(wxCloseEvent& event) {
  // The close box and Exit: the close runs from the application's pump.
  if (event.CanVeto()) {
    event.Veto();
    OnClose(0);
    wxWakeUpIdle();
    return;
  }
  Destroy();
}

void CMainFrame::PostClose() {
  forcedClose_ = true;
  platform::PostMessage(target_.Handle(), platform::kWmClose, 0, 0);
}

void CMainFrame::OnMaximize(wxMaximizeEvent& event) {
  // No maximising in fixed-size mode.
  if (fixedSize_) {
    CallAfter([this] { Maximize(false); });
    return;
  }
  event.Skip();
}

void CMainFrame::OnIconize(wxIconizeEvent& event) {
  // With HideMinimized the window goes to the tray instead of minimising.
  if (event.IsIconized() && app_.options.HideMinimized) {
    CallAfter([this] {
      Iconize(false);
      Hide();
    });
    return;
  }
  event.Skip();
}

// ---- the rest of the UI port

void CMainFrame::ActivateMainWindow() {
  if (IsIconized()) Iconize(false);
  Show();
  Raise();
}

int CMainFrame::MessageBox(uint32_t stringId, uint32_t style) {
  return MessageBoxText(ui::LoadConfigString(app_.config, stringId), std::string(), style);
}

int CMainFrame::MessageBoxText(const std::string& text, const std::string& caption, uint32_t style) {
  return ui::ShowMessageBox(this, text, caption.empty() ? app_.config.Title : caption, style);
}

CPasswordAnswer CMainFrame::DlgPassword(const std::string& caption, const std::string& label, int attempts) {
  return ui::PromptPassword(nullptr, caption, label, attempts);
}

CChangePinAnswer CMainFrame::DlgChangePin(uint32_t titleId, const std::string& label, bool pukMode, int attempts) {
  return ui::PromptChangePin(this, titleId, label, pukMode, attempts);
}

CConnectAnswer CMainFrame::DlgConnect(const std::string& connectionName, const std::string& userName) {
  return ui::PromptConnect(this, connectionName, userName);
}

CProgressUi* CMainFrame::DlgProgress(CProgressUi** ownerSlot, int steps, uint32_t titleId) {
  return ui::DlgProgress::Open(ownerSlot, steps, this, titleId);
}

// The frame's own progress window; the window clears progress_ when it finishes or goes.
void CMainFrame::CreateProgress(int steps) {
  if (progress_) progress_->Finish();
  if (steps <= 0) return;
  TraySetMenuMode(2);
  Enable(false);
  if (ui::DlgProgress::Open(&progress_, steps, this) == nullptr) {
    // No window to wait on: the frame stays usable.
    TraySetMenuMode(0);
    Enable(true);
  }
}

void CMainFrame::StepProgress() {
  if (progress_) progress_->Step();
}

void CMainFrame::CloseProgress() {
  if (progress_) progress_->Finish();
  TraySetMenuMode(0);
  Enable(true);
}

void CMainFrame::DlgCellBroadcast(int channel, const std::string& text) { ui::ShowCellBroadcast(this, channel, text); }

void CMainFrame::DlgSmsMessage(const DalSmsRecord& record) {
  if (doc_) ui::ShowSmsMessage(this, *doc_, record);
}

bool CMainFrame::SetTimer(uint32_t timerId, uint32_t intervalMs) {
  return timers_->SetTimer(timerId, intervalMs, [this](uint32_t id) { OnTimer(id); });
}

bool CMainFrame::SetTimer(uint32_t timerId, uint32_t intervalMs, TimerProc proc) {
  if (proc == nullptr) return false;
  return timers_->SetTimer(timerId, intervalMs, [proc](uint32_t id) { proc(id); });
}

bool CMainFrame::KillTimer(uint32_t timerId) { return timers_->KillTimer(timerId); }

void CMainFrame::PlaySound(const std::string& soundName) { ui::PlayNamedSound(soundName); }

void CMainFrame::FatalErrorExit(bool show, uint32_t stringId) {
  ui::FatalErrorExit(*this, app_.config, show, stringId);
}
