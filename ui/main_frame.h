// CMainFrame: the manager's one top-level window. It hosts one view at a time (the others
// hidden, never destroyed), owns the status bar, the two tool bars with the logo, the
// progress window, the frame timers and the message target that every thread and layer
// posts to, and it is the document's UI port (CGuiDocUi). This file covers its creation,
// the views with the fixed-size mode, the title and the port; main_frame_startup.cpp the
// card's start, the start-up poll and the timers; main_frame_shutdown.cpp the close, the
// shutdown wait, the power and device events and the firmware command.
#pragma once

#include <wx/frame.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "document/gui_doc_ui.h"
#include "platform/message_target.h"
#include "platform/timers.h"
#include "ui/fatal_exit.h"
#include "ui/frame_command_rules.h"
#include "ui/help_map.h"
#include "ui/main_frame_layout.h"
#include "ui/main_frame_views.h"

class CEventLog;
class CGuiCommandLineInfo;
class CGuiDoc;
class CModemConfig;
class COptions;
class wxMenuBar;
class wxStaticBitmap;
class wxToolBar;

namespace ui {
class CTrayIcon;
class PhoneBookViewAccess;
class DlgSplash;
}

// The frame's own timers (the document's side sets 8, 10 and 12, document/gui_doc_ui.h).
enum : uint32_t {
  IDT_DATA_UPDATE = 2,   // status refresh, 5 s
  IDT_RECONNECT = 3,     // reconnect tick, 1 s
  IDT_STARTUP = 4,       // start-up poll, 100 ms
  IDT_SMS = 5,           // SMS step, 90 s
  IDT_SHUTDOWN = 6,      // shutdown wait, 200 ms
  IDT_CARD_POLL = 7,     // card-absent poll, 1 s
  IDT_BLINK = 9,         // status view blink, 750 ms
  IDT_WLAN_STATE = 11,   // WLAN re-evaluation, 4 s, one shot
  IDT_SIM_STATUS = 13,   // SIM message poll, 10 s
};

// What the frame uses of the application: its configuration, preferences, event log and
// command line, and the members it shares with the message pump.
struct MainFrameApp {
  const CModemConfig& config;
  COptions& options;
  CEventLog* eventLog;  // null: nothing is logged
  const CGuiCommandLineInfo& cmdInfo;
  int& settingsCategory;  // the settings view's category (-1: none chosen yet)
  bool& reopenRequest;    // the pump makes a new document in the background
  int& cardRestartCount;  // restarts after the card poll found the card
};

class CMainFrame : public wxFrame, public CGuiDocUi, public ui::FatalExitFrame {
 public:
  // The frame's window messages (besides the document's own).
  static constexpr uintptr_t ZIRA_CLOSE_WPARAM = 666;

  // Creates the frame hidden (OnCreate); `timers` serves the frame timers (null: the
  // toolkit's). IsCreated() is false when a step of the creation failed.
  CMainFrame(MainFrameApp app, platform::Timers* timers = nullptr);
  ~CMainFrame() override;

  bool IsCreated() const { return created_; }
  // The document the frame serves; the views of the one before go with it (they read it).
  void SetDocument(CGuiDoc* doc);
  CGuiDoc* Document() const { return doc_; }
  // The close request that the application's pump serves at nesting level 0.
  bool CloseRequested() const { return closeRequested_; }
  // Delivers the messages queued for the frame now (the toolkit's wake does it otherwise).
  int PumpMessages() { return target_.Pump(); }
  // Tests give the work area that ClampToWorkArea uses (else the display's).
  void SetWorkArea(const wxRect& area) { workArea_ = area; }

  // ---- views
  void OnStatus();
  void ShowSettingsView();
  void OnPhoneBook();
  void OnSmsMessages();
  void OnOnlineServices();
  void SelectSettingsCategory(int category);
  bool IsSettingsViewActive() const { return activeKind_ == ui::MainView::kSettings && activeView_ != nullptr; }
  ui::MainView ActiveViewKind() const { return activeView_ ? activeKind_ : ui::MainView::kNone; }
  // The window of the view shown now (null: none).
  wxWindow* ActiveViewWindow() const { return activeView_ ? activeView_->window : nullptr; }
  void SetFixedSize(bool fixed);
  bool IsFixedSize() const { return fixedSize_; }
  void ClampToWorkArea();
  void SaveWindowRect();
  void UpdateTitle();
  void SetTitleText(const std::string& text);
  void ShowFirmwareUpdateMenu(bool show);
  void OfferConnectionWizard();
  // The frame's progress window for multi-step SIM writes.
  void CreateProgress(int steps);
  void CloseProgress();
  CProgressUi* Progress() const { return progress_; }
  wxToolBar* MainToolBar() const { return mainBar_; }
  wxToolBar* SecondaryToolBar() const { return secondaryBar_; }
  uint32_t MainToolBarId() const { return mainBarId_; }
  bool HasLogo() const { return logo_.IsOk(); }
  // Runs a command as its menu item, tool button or WM_COMMAND does.
  void OnCommand(int commandId);
  // What the update rules look at now (frame_command_rules.h); taken once for each update
  // pass (an idle pass or a menu opening), as a pass asks for every item and button.
  const ui::FrameCommandState& CommandState();
  // The Insert key's state (the OVR indicator's rule).
  bool InsertToggled() const { return insertToggled_; }
  // Export (false) or Import (true) of the stored connections with that file: the dial-up
  // layer's result, shown in a box when it failed; an import refills the connection lists
  // and updates the views.
  int TransferConnections(bool import, const std::string& path);
  void UpdateAllViews();
  // Destroys every view (they borrow the document that made them).
  void DropViews();

  // ---- CGuiDocUi
  platform::TargetHandle MainWindow() override { return target_.Handle(); }
  void EnableMainWindow(bool enable) override { Enable(enable); }
  void ActivateMainWindow() override;
  void ForegroundDesktopWindow() override {}
  int MessageBox(uint32_t stringId, uint32_t style) override;
  int MessageBoxText(const std::string& text, const std::string& caption, uint32_t style) override;
  CPasswordAnswer DlgPassword(const std::string& caption, const std::string& label, int attempts) override;
  CChangePinAnswer DlgChangePin(uint32_t titleId, const std::string& label, bool pukMode, int attempts) override;
  CConnectAnswer DlgConnect(const std::string& connectionName, const std::string& userName) override;
  CFirmwareUpdateAnswer DlgFirmwareUpdate() override;
  CProgressUi* DlgProgress(CProgressUi** ownerSlot, int steps, uint32_t titleId) override;
  void StepProgress() override;
  void DlgCellBroadcast(int channel, const std::string& text) override;
  void DlgSmsMessage(const DalSmsRecord& record) override;
  CStatusViewUi* StatusView() override;
  CMessagesViewUi* MessagesView() override;
  CPhoneBookViewUi* PhoneBookView() override;
  bool IsStatusViewActive() override { return IsActive(ui::MainView::kStatus); }
  bool IsMessagesViewActive() override { return IsActive(ui::MainView::kMessages); }
  bool IsPhoneBookViewActive() override { return IsActive(ui::MainView::kPhoneBook); }
  bool IsSimToolkitViewActive() override { return IsActive(ui::MainView::kSimToolkit); }
  void UpdateTrayTip(bool radioOn, int signalBars, int coverage, int registration, int connectionState,
                     const std::string& connectionName) override;
  bool GetRadioWanted() override { return radioWanted_; }
  void PollCardNow() override;
  void LoadMainToolBar() override;
  void RemoveViewMenuItem(uint32_t commandId) override;
  void AppendViewMenuItem(uint32_t commandId, const std::string& text) override;
  bool SetTimer(uint32_t timerId, uint32_t intervalMs) override;
  bool SetTimer(uint32_t timerId, uint32_t intervalMs, TimerProc proc) override;
  bool KillTimer(uint32_t timerId) override;
  void PlaySound(const std::string& soundName) override;
  void FatalErrorExit(bool show, uint32_t stringId) override;

  // ---- FatalExitFrame
  void SetForcedClose() override { forcedClose_ = true; }
  void PostClose() override;
  wxWindow* BoxParent() override { return this; }
  bool IsForcedClose() const { return forcedClose_; }

  // ---- the tray icon (main_frame_tray.cpp); null while there is none
  ui::CTrayIcon* Tray() const { return tray_.get(); }

  // ---- the card's life (main_frame_card.cpp)
  // Starts the card (in the background: only waits for it); false when the program ends.
  bool StartCard(bool background);
  // ID_SHOW_MAIN_WINDOW: restores, shows and raises the window.
  void ShowMainWindow();
  // WM_CLOSE with its word parameter: the pop-ups close and the close request is set;
  // ZIRA_CLOSE_WPARAM forces the close and leaves the stored rectangle alone.
  void OnClose(uintptr_t wParam);
  // The frame timers' handler.
  void OnTimer(uint32_t timerId);
  // ---- the close and the power and device events (main_frame_shutdown.cpp)
  // Run by the application's pump while the close request is set: asks (unless forced or
  // the Confirm preference is off), then starts the document's shutdown and its wait.
  void Shutdown();
  // Ends the frame: the tray icon goes, the document's instance pointer is cleared and the
  // application closes the document and the window (the final-close handler).
  void FinalClose();
  void SetFinalCloseHandler(std::function<void()> handler) { finalClose_ = std::move(handler); }
  bool ShuttingDown() const { return shuttingDown_; }
  void OnPowerBroadcast(uint32_t event, intptr_t data);
  void SuspendCard();
  void ResumeCard();
  void OnDeviceChange(uint32_t event, intptr_t data);
  // Command 32925.
  void OnModemSoftwareUpdate();
  // How the query-suspend waits between two looks (tests give their own; by default the
  // waiting messages are dispatched and 100 ms pass).
  void SetDrainStep(std::function<void()> step) { drainStep_ = std::move(step); }
  // The one-time set-up when the card has become ready (from the start-up poll).
  void OnCardReady();
  // The probe of the card-absent poll (tests give their own; by default the modem link's).
  void SetCardProbe(std::function<bool()> probe) { cardProbe_ = std::move(probe); }
  ui::DlgSplash* Splash() const { return splash_; }
  bool CardPresent() const { return cardPresent_; }
  int StartupTimeMs() const { return startupTimeMs_; }
  bool ReadyOnce() const { return readyOnce_; }

 private:
  bool OnCreate();
  void PreCreateWindow();
  bool CreateToolBars();
  void FillToolBar(wxToolBar* bar, uint32_t resourceId);
  void PlaceLogo();
  void OnMessage(const platform::Message& message);
  void OnCloseWindow(wxCloseEvent& event);
  void OnMenu(wxCommandEvent& event);
  // Every menu item's and tool button's update rule: the active view's, else the frame's
  // from the picture of CommandState.
  void OnUpdateCommand(wxUpdateUIEvent& event);
  // Where the active view takes the frame's commands (null: no view).
  wxWindow* CommandTarget() const;
  // Whether the active view answered a command or update event itself.
  bool ViewHandles(wxEvent& event);
  // Whether the frame itself runs the command (a command nobody runs is disabled).
  static bool HandlesCommand(int commandId);
  // The Insert key toggles the overwrite state that the status bar's OVR pane shows.
  void OnCharHook(wxKeyEvent& event);
  void UpdateIndicators();
  // The menu items whose rules set a mark become check items.
  void MakeMarkedItemsCheckable(wxMenuBar* menuBar);
  void OnNewMessage();
  void OnRadio();
  void OnConnectionsFile(bool import);
  void OnRecentConnection();
  // The dialogs' commands (main_frame_commands.cpp).
  void OnConnectionWizard();
  void OnPreferences();
  void OnAddNewEntry();
  // Find, Export and Import of the phone book, over the phone-book view.
  void OnPhoneBookFile(int commandId);
  // What the phone-book dialogs use of the phone-book view (made when not yet made); null
  // while the view is not one that gives it.
  ui::PhoneBookViewAccess* PhoneBookAccess();
  void OnMaximize(wxMaximizeEvent& event);
  void OnIconize(wxIconizeEvent& event);
  void OnMoveOrSize();
  // Switches to a main view (not settings); nothing when it is already active.
  void SwitchToView(ui::MainView kind);
  // The view of a kind, made the first time it is asked for; null when it has no window.
  ui::HostedView* View(ui::MainView kind);
  void HostSettings(ui::HostedView& view);
  // Hides the active view and shows `view` (null: none) as `kind`.
  void ActivateView(ui::HostedView* view, ui::MainView kind);
  void FitToView();
  bool IsActive(ui::MainView kind) const { return activeView_ != nullptr && activeKind_ == kind; }
  wxRect WorkArea() const;
  // Card start (main_frame_card.cpp).
  void CardAbsentPoll();
  void StartupPoll();
  void ReconnectTick();
  bool ProbeCard();
  void OpenSplash();
  void DestroySplash();
  void SetUpSms();
  void RepairShortcuts();
  void ShutdownWait();
  void RegisterDeviceEvents();
  void UnregisterDeviceEvents();
  void DrainStep();
  // The document's link is open: from the card's open until the document has terminated.
  bool LinkOpen() const;
  // The tray icon: made when none exists; a picture with the tip kept or replaced; the
  // menu mode; the icon deleted.
  void TrayCreate();
  void TraySetIcon(uint32_t iconId);
  void TraySetIcon(uint32_t iconId, const std::string& tip);
  void TraySetMenuMode(int mode);
  void TrayRemove();
  // The text of the menu item of a command (the tool buttons' tips), without "&" and shortcut.
  std::string CommandText(int commandId) const;

  MainFrameApp app_;
  CGuiDoc* doc_ = nullptr;
  // This frame while it lives, for the wakes of posts from other threads (cleared by the
  // destructor, on the GUI thread).
  std::shared_ptr<CMainFrame*> alive_ = std::make_shared<CMainFrame*>(this);
  platform::MessageTarget target_;
  std::unique_ptr<platform::Timers> ownTimers_;
  platform::Timers* timers_;
  bool created_ = false;

  // creation
  wxBitmap logo_;
  wxStaticBitmap* logoControl_ = nullptr;
  wxToolBar* mainBar_ = nullptr;
  wxToolBar* secondaryBar_ = nullptr;
  uint32_t mainBarId_ = ui::kMainToolBar;
  wxWindow* viewArea_ = nullptr;

  // views
  std::map<ui::MainView, ui::HostedView> views_;
  ui::HostedView* activeView_ = nullptr;
  ui::MainView activeKind_ = ui::MainView::kNone;
  bool titleFromView_ = true;

  // fixed-size mode
  bool fixedSize_ = false;
  bool savedPlacementValid_ = false;
  bool savedMaximised_ = false;
  wxRect savedRect_;
  wxRect normalRect_;
  bool showCommandUsed_ = false;
  std::optional<wxRect> workArea_;

  // card life (main_frame_startup.cpp, main_frame_shutdown.cpp)
  CProgressUi* progress_ = nullptr;
  bool forcedClose_ = false;
  bool closeRequested_ = false;
  bool readyOnce_ = false;
  bool wlanPresent_ = false;
  bool radioWanted_ = true;
  ui::DlgSplash* splash_ = nullptr;
  int startupTimeMs_ = 0;
  int startupTicks_ = 0;
  int cardProbeMs_ = 0;
  bool cardPresent_ = false;
  std::function<bool()> cardProbe_;
  bool shuttingDown_ = false;
  bool removalToolClose_ = false;  // the close came from a removal tool (666)
  int shutdownWaitMs_ = 0;
  int disconnectWaitMs_ = 0;
  uint64_t deviceNotify_ = 0;
  uint64_t powerNotify_ = 0;
  std::function<void()> finalClose_;
  std::function<void()> drainStep_;
  std::unique_ptr<ui::CTrayIcon> tray_;

  // update rules
  std::optional<ui::FrameCommandState> commandState_;
  bool insertToggled_ = false;
};
