// The main frame's close and shutdown (the question, the document's shutdown and the
// bounded wait for it, the final close or the re-open in the background), laptop suspend
// and resume, card arrival and removal, and the firmware command.
#include <wx/app.h>

#include <ctime>

#include "common/debug_trace.h"
#include "common/event_log.h"
#include "common/modem_config.h"
#include "common/options.h"
#include "common/res_util.h"
#include "dal/dal.h"
#include "document/gui_doc.h"
#include "platform/clock.h"
#include "platform/power/power.h"
#include "platform/setupapi/device_notify.h"
#include "platform/setupapi/device_store.h"
#include "ui/device_description.h"
#include "ui/dlg_firmware_update.h"
#include "ui/dlg_splash.h"
#include "ui/main_frame.h"
#include "ui/res_format.h"
#include "ui/thread_popups.h"

namespace {

constexpr uint32_t kIconWaiting = 278;
constexpr uint32_t kIdsConfirmExit = 32799;
constexpr uint32_t kIdsShuttingDown = 32829;
constexpr uint32_t kIdsWaitingForCard = 32931;
constexpr uint32_t kIdsUpdateNow = 1334;
constexpr uint32_t kIdsUpdateTakesMinutes = 1335;
constexpr uint32_t kIdsUpdateServiceTool = 32984;
constexpr uint32_t kIdsUpdateServiceWhere = 32985;
constexpr uint32_t kIdsAppWillExit = 32820;

enum : int32_t {
  kLogCloseProgram = 44,
  kLogSuspend = 49,
  kLogResume = 50,
  kLogExit = 51,
  kLogDownloadMode = 52,
  kLogCardInserted = 53,
  kLogCardEjected = 54,
};

constexpr int kShutdownTickMs = 200;
// How long the frame waits for the document to end its shutdown.
constexpr int kShutdownWaitMs = 5000;
// How long it waits while an open connection is being hung up (a dead driver does not
// keep the program from ending).
constexpr int kDisconnectWaitMs = 30000;
// The query-suspend's waits: up to 100 looks 100 ms apart, for the hang-up and for the
// device layer's command queue each.
constexpr int kDrainLooks = 100;

// Connection states that the query-suspend hangs up: connected, link established,
// disconnecting.
bool ConnectionToHangUp(int32_t state) { return state == 1 || state == 3 || state == 6; }

void LogEvent(CEventLog* log, int32_t code) {
  if (log) log->Log(code);
}

std::string LocalTimeText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(platform::GetClock().WallNow());
  char text[32] = {};
  ctime_r(&now, text);
  return text;
}

}  // namespace

void CMainFrame::RegisterDeviceEvents() {
  UnregisterDeviceEvents();
  deviceNotify_ = platform::RegisterDeviceNotification(target_.Handle(), &platform::GUID_DEVINTERFACE_COMPORT);
  powerNotify_ = platform::RegisterPowerNotification(target_.Handle());
}

void CMainFrame::UnregisterDeviceEvents() {
  if (deviceNotify_) platform::UnregisterDeviceNotification(deviceNotify_);
  deviceNotify_ = 0;
  if (powerNotify_) platform::UnregisterPowerNotification(powerNotify_);
  powerNotify_ = 0;
}

void CMainFrame::OnClose(uintptr_t wParam) {
  if (shuttingDown_) {
    // The shutdown is under way: a further close (the removal tool sends many) only makes
    // the rest of it forced.
    forcedClose_ = true;
    return;
  }
  ui::CloseThreadPopups();
  closeRequested_ = true;
  if (wParam == ZIRA_CLOSE_WPARAM) {
    forcedClose_ = true;
    removalToolClose_ = true;
    return;
  }
  // A forced close (the fatal exit) leaves the stored rectangle alone too.
  if (!forcedClose_) SaveWindowRect();
}

void CMainFrame::Shutdown() {
  closeRequested_ = false;
  if (doc_ == nullptr || shuttingDown_) return;
  const int32_t state = doc_->GetState();
  if (state != GUIDOC_WAIT_CARD) {
    LogEvent(app_.eventLog, kLogCloseProgram);
    if (!forcedClose_ && app_.options.Confirm && MessageBox(kIdsConfirmExit, MB_YESNO) != IDYES) {
      removalToolClose_ = false;
      return;
    }
  }
  UnregisterDeviceEvents();
  shuttingDown_ = true;
  if (state == GUIDOC_WAIT_CARD) {
    FinalClose();
    return;
  }
  TraySetMenuMode(2);
  TraySetIcon(kIconWaiting);
  Hide();
  if (app_.options.SplashOnShutdown && !doc_->IsCardDetected()) {
    if (splash_ == nullptr) {
      auto* splash = new ui::DlgSplash(this, std::filesystem::current_path(), app_.config.Title);
      if (splash->IsOk()) splash_ = splash;
      else splash->Destroy();
    }
    if (splash_) splash_->SetStatusText(kIdsShuttingDown, 0);
  }
  for (uint32_t id : {IDT_CARD_POLL, IDT_STARTUP, IDT_DATA_UPDATE, IDT_SIM_STATUS, IDT_RECONNECT, IDT_SMS, IDT_BLINK})
    KillTimer(id);
  doc_->BeginShutdown();
  shutdownWaitMs_ = 0;
  disconnectWaitMs_ = 0;
  SetTimer(IDT_SHUTDOWN, kShutdownTickMs);
}

// Timer 6: waits for the document to reach a terminated state (5 s at most; up to 30 s more
// while an open connection is being hung up).
void CMainFrame::ShutdownWait() {
  const int32_t state = doc_->GetState();
  if (state == GUIDOC_SHUTDOWN_DISCONNECT && doc_->GetConnectionState() != 0 &&
      disconnectWaitMs_ < kDisconnectWaitMs) {
    disconnectWaitMs_ += kShutdownTickMs;
    return;
  }
  if (!doc_->IsTerminated() && shutdownWaitMs_ < kShutdownWaitMs) {
    shutdownWaitMs_ += kShutdownTickMs;
    return;
  }
  // A shutdown still under way stops where it is.
  doc_->EndShutdownWait();
  DestroySplash();
  KillTimer(IDT_SHUTDOWN);
  if (app_.options.AllowBackground && doc_->GetState() == GUIDOC_TERMINATED_NO_CARD && !removalToolClose_) {
    // The card went: the pump makes a new document that waits for it in the background,
    // and the card's arrival must reach the frame again.
    shuttingDown_ = false;
    forcedClose_ = false;
    RegisterDeviceEvents();
    app_.reopenRequest = true;
    return;
  }
  FinalClose();
}

void CMainFrame::FinalClose() {
  LogEvent(app_.eventLog, kLogExit);
  TrayRemove();
  CGuiDoc::ClearCurrent();
  shuttingDown_ = true;
  if (finalClose_) finalClose_();
}

bool CMainFrame::LinkOpen() const {
  if (doc_ == nullptr) return false;
  const int32_t state = doc_->GetState();
  return state != GUIDOC_WAIT_CARD && state != GUIDOC_WAIT_PNP_COMPLETE && !doc_->IsTerminated();
}

void CMainFrame::DrainStep() {
  if (drainStep_) {
    drainStep_();
    return;
  }
  if (wxTheApp) wxTheApp->Yield(true);
  target_.Pump();
  platform::GetClock().SleepFor(platform::Milliseconds(100));
}

void CMainFrame::OnPowerBroadcast(uint32_t event, intptr_t) {
  if (doc_ == nullptr) return;
  switch (event) {
    case platform::PBT_APMQUERYSUSPEND: {
      if (!LinkOpen()) return;
      CGuiDocLink* link = doc_->Link();
      if (link && link->IsDunInitialised() && ConnectionToHangUp(doc_->GetConnectionState())) {
        DebugTrace("Attempting to disconnect DUN\n");
        doc_->Disconnect();
        for (int look = 0; look < kDrainLooks && doc_->GetConnectionState() != 0; ++look) DrainStep();
        DebugTrace("*** Disconnected = %d\n", doc_->GetConnectionState() == 0 ? 1 : 0);
      }
      // The device layer's queue drains too, as long as the hang-up may take.
      for (int look = 0; look < kDrainLooks && !dalCmdQueueEmpty(); ++look) DrainStep();
      return;
    }
    case platform::PBT_APMSUSPEND:
      DebugTrace("*** Kallivo SUSPENDING *** %s", LocalTimeText().c_str());
      LogEvent(app_.eventLog, kLogSuspend);
      SuspendCard();
      return;
    case platform::PBT_APMRESUMECRITICAL:
    case platform::PBT_APMRESUMESUSPEND:
    case platform::PBT_APMRESUMEAUTOMATIC:
      if (!doc_->IsSuspended()) return;
      DebugTrace("*** Kalivo RESUMING: 0x%04x *** %s", event, LocalTimeText().c_str());
      LogEvent(app_.eventLog, kLogResume);
      if (!doc_->IsTerminated()) ResumeCard();
      return;
    default:
      return;
  }
}

void CMainFrame::SuspendCard() { doc_->Suspend(); }

void CMainFrame::ResumeCard() {
  for (uint32_t id : {IDT_CARD_POLL, IDT_STARTUP, IDT_SIM_STATUS, IDT_DATA_UPDATE, IDT_RECONNECT, IDT_SMS, IDT_BLINK})
    KillTimer(id);
  doc_->Resume();
  TraySetMenuMode(doc_->GetState() == GUIDOC_WAIT_CARD ? 1 : 2);
  startupTimeMs_ = 0;
  SetTimer(IDT_STARTUP, 100);
}

void CMainFrame::OnDeviceChange(uint32_t event, intptr_t data) {
  if (doc_ == nullptr) return;
  if (event != platform::DBT_DEVICEARRIVAL && event != platform::DBT_DEVICEREMOVECOMPLETE) return;
  platform::DeviceBroadcast broadcast;
  if (!platform::GetDeviceBroadcast(data, &broadcast) || broadcast.deviceType != platform::DBT_DEVTYP_DEVICEINTERFACE)
    return;
  std::string name;
  if (!ui::GetDeviceDescription(broadcast.name, &name)) {
    DebugTrace("GetDeviceDescription failed");
    return;
  }
  const auto& sections = app_.config.SectionList;
  for (size_t i = 1; i < sections.size(); ++i) {
    if (sections[i].empty() || name.find(sections[i]) == std::string::npos) continue;
    if (event == platform::DBT_DEVICEARRIVAL) {
      DebugTrace("Device Arrival: %s", name.c_str());
      LogEvent(app_.eventLog, kLogCardInserted);
      cardPresent_ = true;
      if (doc_->GetState() == GUIDOC_WAIT_CARD) ui::CloseThreadPopups();
      doc_->QueueEvent(GUIDOC_EV_PNP_CARD_INSERTED);
      continue;
    }
    DebugTrace("Remove Complete: %s", name.c_str());
    LogEvent(app_.eventLog, kLogCardEjected);
    cardPresent_ = false;
    if (doc_->GetState() == GUIDOC_WAIT_CARD) {
      if (!app_.options.HideTrayInBackground)
        TraySetIcon(kIconWaiting, ui::LoadConfigString(app_.config, kIdsWaitingForCard));
    } else {
      FatalErrorExit(false, 0);
    }
  }
}

void CMainFrame::OnModemSoftwareUpdate() {
  if (doc_ == nullptr) return;
  if (!app_.config.Firmware.empty() && app_.config.CardType != 0) {
    if (MessageBox(kIdsUpdateNow, MB_YESNO) != IDYES) return;
    if (MessageBox(kIdsUpdateTakesMinutes, MB_OKCANCEL) != IDOK) return;
    LogEvent(app_.eventLog, kLogDownloadMode);
    doc_->FlashNow();
    return;
  }
  const std::string text =
      ui::FillPlaceholders(LoadResString(kIdsUpdateServiceTool), {app_.config.OEM, app_.config.Name}) +
      ui::FillPlaceholders(LoadResString(kIdsUpdateServiceWhere), {app_.config.OEM, app_.config.UpdateURL}) + "\n(" +
      LoadResString(kIdsAppWillExit) + ")";
  if (MessageBoxText(text, std::string(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  LogEvent(app_.eventLog, kLogDownloadMode);
  doc_->SetDownloadMode();
}

CFirmwareUpdateAnswer CMainFrame::DlgFirmwareUpdate() { return ui::PromptFirmwareUpdate(this); }
