// Firmware: the decision after the card's identity (and again once the passthrough is
// open), the download over the passthrough with its progress window, the restart after
// it, the user's flash command and download mode.
#include <iterator>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/options.h"
#include "dal/dal_fw.h"
#include "document/gui_doc.h"

namespace {

constexpr int kFirmwareProgressSteps = 30;
constexpr uint32_t kIdsUpdatingFirmware = 1333;
constexpr uint32_t kIdsFlashTakesMinutes = 1335;
constexpr uint32_t kIdsFlashRequired = 1336;
constexpr uint32_t kIdsModemNotResponding = 32990;
constexpr uint32_t kIdsNoDownloadMode = 32832;

constexpr int32_t kVerdictUpdateAvailable = 1;
constexpr int32_t kVerdictIdentityUnreadable = 2;

}  // namespace

CGuiDoc::TransitionGroup CGuiDoc::FirmwareTransitions() {
  static const Transition rows[] = {
      {GUIDOC_EV_OPEN_PASSTHROUGH_OK, GUIDOC_OPEN_PASSTHROUGH, GUIDOC_OPEN_PASSTHROUGH, &CGuiDoc::OnPassthroughOpened},
      {GUIDOC_EV_OPEN_PASSTHROUGH_FAILED, GUIDOC_OPEN_PASSTHROUGH, GUIDOC_OPEN_PASSTHROUGH,
       &CGuiDoc::OnPassthroughOpenFailed},
      {GUIDOC_EV_FW_DOWNLOAD_UPDATE, GUIDOC_OPEN_PASSTHROUGH, GUIDOC_FW_DOWNLOAD, &CGuiDoc::OnDownloadProgress},
      {GUIDOC_EV_FW_DOWNLOAD_COMPLETE, GUIDOC_FW_DOWNLOAD, GUIDOC_FW_DOWNLOAD, &CGuiDoc::OnDownloadComplete},
      {GUIDOC_EV_FW_DOWNLOAD_FAILED, GUIDOC_FW_DOWNLOAD, GUIDOC_FW_DOWNLOAD, &CGuiDoc::OnDownloadFailed},
      {GUIDOC_EV_CLOSE_PASSTHROUGH_OK, GUIDOC_CLOSE_PASSTHROUGH, GUIDOC_CLOSE_PASSTHROUGH,
       &CGuiDoc::OnPassthroughClosed},
      {GUIDOC_EV_CLOSE_PASSTHROUGH_FAILED, GUIDOC_CLOSE_PASSTHROUGH, GUIDOC_CLOSE_PASSTHROUGH,
       &CGuiDoc::OnPassthroughCloseFailed},
      {GUIDOC_EV_FW_FLASH_NOW, GUIDOC_READY, GUIDOC_READY, &CGuiDoc::OnFlashNow},
      {GUIDOC_EV_SET_DOWNLOAD_MODE, GUIDOC_READY, GUIDOC_READY, &CGuiDoc::OnSetDownloadMode},
  };
  return {rows, std::size(rows)};
}

bool CGuiDoc::PromptFirmwareUpdate(bool force) {
  COptions& options = maker_.Options();
  if (options.SuppressFwPrompt) return false;
  if (force) {
    if (ui_.MessageBox(kIdsFlashRequired, MB_YESNO) != IDYES) return false;
    return ui_.MessageBox(kIdsFlashTakesMinutes, MB_OKCANCEL) == IDOK;
  }
  const CFirmwareUpdateAnswer answer = ui_.DlgFirmwareUpdate();
  const bool flash = answer.result == IDYES && ui_.MessageBox(kIdsFlashTakesMinutes, MB_OKCANCEL) == IDOK;
  options.SuppressFwPrompt = answer.doNotAskAgain ? 1 : 0;
  options.Save();
  return flash;
}

void CGuiDoc::ShowFirmwareProgress() {
  if (progress_) return;
  ui_.EnableMainWindow(false);
  progress_ = ui_.DlgProgress(&progress_, kFirmwareProgressSteps, kIdsUpdatingFirmware);
}

void CGuiDoc::FinishFirmwareProgress() {
  if (!progress_) return;
  ui_.EnableMainWindow(true);
  progress_->Finish();  // clears progress_
  progress_ = nullptr;
}

void CGuiDoc::OpenPassthrough() {
  if (CardLink().OpenPassthrough(config_.Firmware, config_.CardType, config_.PassthroughInterface,
                                 config_.PassthroughLegacyInterface) != 0) {
    FinishFirmwareProgress();
    FailStep("Open passthrough");
    return;
  }
  state_ = GUIDOC_OPEN_PASSTHROUGH;
}

// Flashes when asked to, when the card's identity could not be read, or when an update is
// available and the user agrees. A required update that the user refuses ends the run.
void CGuiDoc::OnFirmwareVersion() {
  flashVerdict_ = FwFlashRequired(serialNumber_.c_str(), softwareRevision_.c_str(), model_.c_str(),
                                  config_.Firmware.c_str(), config_.CardType);
  const bool force = config_.ForceFlash != 0;
  if (flashRequested_ || flashVerdict_ == kVerdictIdentityUnreadable ||
      (flashVerdict_ == kVerdictUpdateAvailable && PromptFirmwareUpdate(force))) {
    DebugTrace("Preparing to flash firmware\n");
    flashRequested_ = true;
    ShowFirmwareProgress();
    OpenPassthrough();
  } else if (flashVerdict_ == kVerdictUpdateAvailable && force) {
    state_ = GUIDOC_TERMINATED_NORMAL;
    BeginShutdown();
  } else {
    DebugTrace("Firmware version check OK\n");
    CardLink().QueuePinStatus();
    passthroughCycles_ = 0;
    state_ = GUIDOC_GETPINSTATUS;
  }
}

// The verdict now is the passthrough's own. Each open that does not flash counts as one
// cycle: the card is closed and started again from CREATED.
void CGuiDoc::OnPassthroughOpened() {
  ++passthroughCycles_;
  const bool force = config_.ForceFlash != 0;
  if (flashRequested_ || flashVerdict_ == kVerdictIdentityUnreadable ||
      (flashVerdict_ == kVerdictUpdateAvailable && PromptFirmwareUpdate(force))) {
    flashRequested_ = false;
    ShowFirmwareProgress();
    if (CardLink().FirmwareDownload() != 0) {
      FinishFirmwareProgress();
      FailStep("Firmware download");
      return;
    }
    state_ = GUIDOC_FW_DOWNLOAD;
  } else if (flashVerdict_ == kVerdictUpdateAvailable && force) {
    state_ = GUIDOC_TERMINATED_NORMAL;
    BeginShutdown();
  } else if (CardLink().ClosePassthrough() != 0) {
    FailStep("Close passthrough");
  } else {
    state_ = GUIDOC_CLOSE_PASSTHROUGH;
  }
}

// A progress window opened for the flash goes too, so no box waits over a disabled frame.
void CGuiDoc::OnPassthroughOpenFailed() {
  flashRequested_ = false;
  FinishFirmwareProgress();
  if (!cardDetected_) ui_.MessageBox(kIdsModemNotResponding, MB_OK);
  state_ = GUIDOC_TERMINATED_NO_CARD;
}

void CGuiDoc::OnDownloadProgress() {
  if (progress_) progress_->SetPos(progressPos_, progressRange_);
}

void CGuiDoc::OnDownloadComplete() {
  const int sent = CardLink().ClosePassthrough();
  FinishFirmwareProgress();
  if (sent != 0) {
    FailStep("Close passthrough");
    return;
  }
  state_ = GUIDOC_CLOSE_PASSTHROUGH;
}

void CGuiDoc::OnDownloadFailed() {
  FinishFirmwareProgress();
  if (!cardDetected_) ui_.MessageBox(kIdsModemNotResponding, MB_OK);
  state_ = GUIDOC_TERMINATED_NO_CARD;
}

// The card runs its new firmware (or the one it had): it is started again.
void CGuiDoc::OnPassthroughClosed() {
  QueueEvent(GUIDOC_EV_BEGIN_INITIALIZE);
  state_ = GUIDOC_CREATED;
}

void CGuiDoc::OnPassthroughCloseFailed() { state_ = GUIDOC_TERMINATED_ERROR; }

void CGuiDoc::OnFlashNow() {
  ShowFirmwareProgress();
  flashRequested_ = true;
  OpenPassthrough();
}

void CGuiDoc::OnSetDownloadMode() {
  if (CardLink().SetDownloadMode() == 0) {
    state_ = GUIDOC_TERMINATED_DOWNLOAD;
    ui_.FatalErrorExit(false, 0);
    return;
  }
  DebugTrace("*** Failed to set download mode\n");
  ui_.MessageBox(kIdsNoDownloadMode, MB_OK);
}
