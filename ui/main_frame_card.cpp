// The main frame's share of the card's life: the card's start in the foreground and in the
// background, the card-absent poll, the start-up poll with the splash window, the set-up
// when the card is ready, and the frame timers.
#include <wx/app.h>
#include <wx/menu.h>

#include <filesystem>

#include "common/debug_trace.h"
#include "common/event_log.h"
#include "common/modem_config.h"
#include "common/options.h"
#include "common/res_util.h"
#include "document/dal_data_mgr.h"
#include "document/gui_doc.h"
#include "document/gui_doc_parts.h"
#include "document/modem_link.h"
#include "document/stk_engine.h"
#include "dun/wlan/wireless_ui.h"
#include "ui/command_ids.h"
#include "ui/dlg_splash.h"
#include "ui/gui_command_line.h"
#include "ui/main_frame.h"
#include "ui/menu_builder.h"
#include "ui/res_format.h"
#include "ui/shortcut_repair.h"
#include "ui/status_view.h"
#include "ui/status_view_wlan_radio.h"
#include "ui/tray_backend.h"
#include "ui/thread_popups.h"
#include "ui/wx_text.h"

namespace {

constexpr uint32_t kIconNormal = 199;
constexpr uint32_t kIconWaiting = 278;
constexpr uint32_t kIdsCardRequired = 32812;
constexpr uint32_t kIdsSafeToStop = 32947;
constexpr uint32_t kIdsWaitingForCard = 32931;
constexpr uint32_t kIdsError = 32907;
constexpr uint32_t kIdsBadPuk = 32822;
constexpr uint32_t kIdsNoSim = 32821;
constexpr uint32_t kFrameAccelerators = 279;
constexpr int kCmdRadio = 32844;
constexpr int kCmdWlanRadio = 32973;
constexpr int kFileMenu = 0;
constexpr int kLogOpenProgram = 43;
constexpr int kProbeEveryMs = 5000;
constexpr int kMaxCardRestarts = 2;
constexpr int kReadyHoldMs = 2000;
constexpr int kSimReadyWaitMs = 10000;

}  // namespace

bool CMainFrame::StartCard(bool background) {
  if (doc_ == nullptr) return false;
  if (doc_->BeginInitialize(background)) {
    cardPresent_ = true;
    startupTimeMs_ = 0;
    SetTimer(IDT_STARTUP, 100);
    return true;
  }
  SetTitleText("Background");
  if (!background) {
    cardPresent_ = false;
    if (!app_.cmdInfo.startup && !app_.cmdInfo.NoPromptForCard) MessageBox(kIdsCardRequired, MB_OK);
  }
  if (!app_.options.AllowBackground) return false;
  if (app_.options.HideTrayInBackground) {
    TrayRemove();
    SetTitleText("Hidden Background");
  } else {
    TraySetIcon(kIconWaiting, cardPresent_ ? LoadResString(kIdsSafeToStop)
                                               : ui::LoadConfigString(app_.config, kIdsWaitingForCard));
  }
  TraySetMenuMode(1);
  SetTimer(IDT_CARD_POLL, 1000);
  return true;
}

bool CMainFrame::ProbeCard() {
  if (cardProbe_) return cardProbe_();
  auto* link = doc_ ? dynamic_cast<CModemLink*>(doc_->Link()) : nullptr;
  return link != nullptr && link->Probe();
}

// Timer 7, and PollCardNow: while the document waits for the card it is probed every 5 s,
// at most twice between two ready states; once the document has left the wait the start-up
// poll takes over.
void CMainFrame::CardAbsentPoll() {
  if (doc_ == nullptr) return;
  if (doc_->GetState() == GUIDOC_WAIT_CARD) {
    if (app_.cardRestartCount >= kMaxCardRestarts) return;
    cardProbeMs_ += 1000;
    if (cardProbeMs_ < kProbeEveryMs) return;
    cardProbeMs_ = 0;
    if (!ProbeCard()) return;
    DebugTrace("Card detected. Restarting");
    doc_->SetCardDetected(true);
    doc_->QueueEvent(GUIDOC_EV_CARD_DETECTED);
    ++app_.cardRestartCount;
    return;
  }
  TraySetIcon(kIconNormal, std::string());
  TraySetMenuMode(2);
  OpenSplash();
  KillTimer(IDT_CARD_POLL);
  startupTimeMs_ = 0;
  SetTimer(IDT_STARTUP, 100);
}

void CMainFrame::PollCardNow() { CardAbsentPoll(); }

void CMainFrame::OpenSplash() {
  if (splash_ || !app_.options.Splash || doc_ == nullptr || doc_->IsResumed() || doc_->IsCardDetected()) return;
  auto* splash = new ui::DlgSplash(this, std::filesystem::current_path(), app_.config.Title);
  if (!splash->IsOk()) {
    splash->Destroy();
    return;
  }
  splash_ = splash;
  SetTitleText("Splash");
}

void CMainFrame::DestroySplash() {
  if (splash_ == nullptr) return;
  splash_->Destroy();
  splash_ = nullptr;
}

// Timer 4, every 100 ms until the card is ready or the start has ended.
void CMainFrame::StartupPoll() {
  if (doc_ == nullptr) return;
  if (++startupTicks_ >= 5) {
    startupTicks_ = 0;
    CDalDataMgr::RetryDeferred();
  }
  const int32_t state = doc_->GetState();
  if (state != GUIDOC_WAIT_CARD) OpenSplash();
  switch (state) {
    case GUIDOC_CREATED:
    case GUIDOC_GETPINDIALOG:
    case GUIDOC_GETOPSTATEDIALOG:
    case GUIDOC_WAIT_CARD:
      // Time spent in dialogs or waiting does not count.
      startupTimeMs_ = 0;
      break;
    case GUIDOC_WAITSIMREADY:
      startupTimeMs_ += 100;
      if (startupTimeMs_ < kSimReadyWaitMs) break;
      startupTimeMs_ = 0;
      CGuiDoc::PostEvent(GUIDOC_EV_RESUME);
      break;
    case GUIDOC_READY:
      // The state must hold for 2 s.
      startupTimeMs_ += 100;
      if (startupTimeMs_ < kReadyHoldMs) break;
      app_.cardRestartCount = 0;
      DestroySplash();
      doc_->SetCardDetected(false);
      KillTimer(IDT_STARTUP);
      OnCardReady();
      if (app_.config.SupportSimToolkit) StkRequestSetupMenu();
      break;
    case GUIDOC_TERMINATED_NORMAL:
    case GUIDOC_TERMINATED_NO_CARD:
      KillTimer(IDT_STARTUP);
      FatalErrorExit(false, 0);
      break;
    case GUIDOC_TERMINATED_ERROR:
      KillTimer(IDT_STARTUP);
      FatalErrorExit(true, kIdsError);
      break;
    case GUIDOC_TERMINATED_BAD_PUK:
      KillTimer(IDT_STARTUP);
      FatalErrorExit(true, kIdsBadPuk);
      break;
    case GUIDOC_TERMINATED_NO_SIM:
      KillTimer(IDT_STARTUP);
      FatalErrorExit(true, kIdsNoSim);
      break;
    default:
      break;
  }
}

void CMainFrame::OnCardReady() {
  TraySetIcon(kIconNormal);
  TraySetMenuMode(0);
  Enable(true);
  wlanPresent_ = app_.config.SupportWireless;
  // The status view's form: 275 with the WLAN panel, else 115 (the view is made at the
  // first ready).
  ui::StatusView::SelectLayout(wlanPresent_);

  // The WLAN radio item follows the radio item only with WLAN.
  if (wxMenuBar* menuBar = GetMenuBar()) {
    wxMenu* file = menuBar->GetMenu(kFileMenu);
    while (wxMenuItem* item = file->FindItem(ui::ToWxCommandId(kCmdWlanRadio))) file->Destroy(item);
    if (wlanPresent_) {
      size_t at = 0;
      for (; at < file->GetMenuItemCount(); ++at)
        if (file->FindItemByPosition(at)->GetId() == ui::ToWxCommandId(kCmdRadio)) break;
      file->Insert(std::min(at + 1, file->GetMenuItemCount()), ui::ToWxCommandId(kCmdWlanRadio), "802.11 Radio");
    }
  }
  mainBarId_ = ui::MainToolBarResource(wlanPresent_, false);
  FillToolBar(mainBar_, mainBarId_);
  RepairShortcuts();

  if (!readyOnce_) {
    SetAcceleratorTable(ui::LoadAcceleratorTable(kFrameAccelerators));
    OnStatus();
    Show();
    Update();
    readyOnce_ = true;
  } else {
    // The views went with the document the card's removal ended: the status view is made
    // again for the new one.
    if (activeView_ == nullptr) OnStatus();
    UpdateTitle();
    // Without a tray to open it from, the window that waited hidden for the card comes back.
    if (!IsShown() && !ui::IsTrayAvailable()) Show();
  }
  doc_->SetGsmRegNotify();
  doc_->SetGprsRegNotify(1);
  doc_->UpdateStatusFromCard();
  SetTimer(IDT_DATA_UPDATE, 5000);
  SetTimer(IDT_SIM_STATUS, 10000);
  SetTimer(IDT_RECONNECT, 1000);
  SetTimer(IDT_SMS, 90000);
  SetTimer(IDT_BLINK, 750);
  radioWanted_ = app_.options.RadioAutoOn != 0;
  SetUpSms();
  doc_->RequestSimSlotStatus();
  doc_->RequestPhonebookMem();
  doc_->RequestSmsConfig();
  if (app_.options.GprsAutoStart && radioWanted_) {
    doc_->AutoConnect(app_.options.GprsAutoStartEntry);
    doc_->OnConnectionChanged();
  }
}

// Storage type 1; SMS notification and the cell-broadcast selection on when broadcasts are
// enabled for some classes.
void CMainFrame::SetUpSms() {
  auto* link = dynamic_cast<CModemLink*>(doc_->Link());
  if (link == nullptr) return;
  const bool broadcast = app_.options.CellBroadcastEnable != 0 && !app_.options.CellBroadcastMsgClasses.empty();
  link->SetSmsStorageType(1);
  link->SetSmsNotifyStatus(broadcast);
  link->SetCbmSelectedTypes(app_.options.CellBroadcastMsgClasses, broadcast);
}

void CMainFrame::ReconnectTick() {
  doc_->OnReconnectTimer();
  if (doc_->IsTerminated()) {
    FatalErrorExit(false, 0);
    return;
  }
  if (doc_->GetState() == GUIDOC_READY && progress_ == nullptr) TraySetMenuMode(0);
}

void CMainFrame::ShowMainWindow() {
  if (doc_ == nullptr) return;
  switch (doc_->GetState()) {
    case GUIDOC_READY:
      ActivateMainWindow();
      break;
    case GUIDOC_WAIT_CARD:
      if (app_.eventLog) app_.eventLog->Log(kLogOpenProgram);
      doc_->QueueEvent(GUIDOC_EV_RE_OPEN_APP);
      break;
    default:
      break;
  }
}

void CMainFrame::OnTimer(uint32_t timerId) {
  if (doc_ == nullptr) return;
  switch (timerId) {
    case IDT_DATA_UPDATE:
      doc_->UpdateStatusFromCard();
      break;
    case IDT_RECONNECT:
      ReconnectTick();
      break;
    case IDT_STARTUP:
      StartupPoll();
      break;
    case IDT_SMS:
      doc_->ProcessSendMessageTimer();
      break;
    case IDT_CARD_POLL:
      CardAbsentPoll();
      break;
    case IDT_SHUTDOWN:
      ShutdownWait();
      break;
    case IDT_STATE_DELAY:
      KillTimer(IDT_STATE_DELAY);
      if (doc_->GetState() == GUIDOC_WAIT_PNP_COMPLETE) doc_->QueueEvent(GUIDOC_EV_PNP_CARD_INSERTED);
      break;
    case IDT_BLINK: {
      auto it = views_.find(ui::MainView::kStatus);
      if (it != views_.end() && it->second.blink) it->second.blink();
      break;
    }
    case IDT_WLAN_STATE:
      KillTimer(IDT_WLAN_STATE);
      if (CStatusViewUi* status = StatusView()) status->ReevaluateWirelessState();
      break;
    case IDT_WLAN_RADIO:
      // The radio has come on: the adapter scans for access points once.
      KillTimer(IDT_WLAN_RADIO);
      if (CGuiDocWireless* wireless = doc_->Wireless()) ui::WlanRadioScan(wireless->RadioControl());
      break;
    case IDT_SIM_STATUS:
      doc_->RequestSimSlotStatus();
      doc_->ReadNextSimMessage();
      break;
    default:
      break;
  }
}

void CMainFrame::RepairShortcuts() {
  ui::ShortcutRepair repair;
  std::error_code ec;
  repair.programFile = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  repair.iconIndex = app_.config.IconIndex;
  repair.helpFile = app_.config.HelpFile;
  repair.userGuideFile = app_.config.UserGuideFile;
  ui::RepairInstalledShortcuts(app_.config.RegistryKey, repair);
}
