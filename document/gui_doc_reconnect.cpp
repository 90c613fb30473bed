// The reconnect after a drop of a connection the program made: the APN swap of a profile
// with a secondary APN, counted attempts after GprsReConnectTime (the other APN first,
// after GprsAPNReTryTime), forced retries with GprsAlwaysRetry; and the one-second tick
// that counts down, dials and shows the countdown.
#include <string.h>

#include <string>
#include <vector>

#include "common/debug_trace.h"
#include "common/event_log.h"
#include "common/modem_config.h"
#include "common/options.h"
#include "common/res_util.h"
#include "document/gui_doc.h"
#include "dun/connection_profile.h"

namespace {

constexpr uint32_t kIdsAutoConnecting = 32932;
constexpr uint32_t kIdsReconnecting = 32930;

// Bits of apnFlags_. While kApnInUse is set, a drop arms kApnSwap, which makes the next drop
// change the APN; kApnShortDelay marks the next attempt as uncounted, after GprsAPNReTryTime.
constexpr uint32_t kApnInUse = 0x1;
constexpr uint32_t kApnSwap = 0x2;
constexpr uint32_t kApnShortDelay = 0x4;

constexpr int32_t kIntentIdle = 0;
constexpr int32_t kIntentCountdown = 4;
constexpr int32_t kIntentWaitingForCoverage = 5;
constexpr int32_t kIntentAttempt = 6;

constexpr int32_t kStateNotConnected = 0;
constexpr int32_t kStateConnected = 1;
constexpr int32_t kCountedAttempts = 4;
constexpr uint32_t kFreshConnectionMs = 120000;
constexpr int kCoverageGprs = 0;

// The first "%d" of a text replaced by the number.
std::string WithNumber(std::string text, int number) {
  // Plain replacement, not a format call: other percent signs stay as they are, and a text without
  // the mark comes back unchanged.
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
  return text;
}

}  // namespace

// Settles only the intent and the countdown; the dial comes later, from Reconnect on a tick. The
// ways out without a retry clear apnFlags_ and go back to idle.
void CGuiDoc::HandleAbnormalDisconnect() {
  DebugTrace("HandleAbnormalDisconnect()\n");
  autoConnect_ = false;
  DunConnectionProfile profile{};
  const bool readable = ReadProfile(recentConnectionName_, &profile);
  explicit_bzero(profile.password, sizeof profile.password);
  if (!readable || profile.type != DUN_PROFILE_GPRS) {
    DebugTrace("Not reconnecting.  Feature not supported.\n");
    apnFlags_ = 0;
    reconnectIntent_ = kIntentIdle;
    return;
  }
  // The swapped choice has to be stored under the profile's name, since Reconnect hands Connect
  // nothing but that name.
  if (apnFlags_ & kApnSwap) {
    profile.gprs.useSecondaryApn = profile.gprs.useSecondaryApn ? 0 : 1;
    if (link_ && !link_->SetConnection(recentConnectionName_, &profile))
      DebugTrace("HandleAbnormalDisconnect: storing the swapped APN failed\n");
    DebugTrace("Swapping APNs.\n");
  }
  // Armed after the test above, so the first drop keeps its APN and the next one swaps.
  if (apnFlags_ & kApnInUse) apnFlags_ |= kApnSwap;

  // An attempt under kApnShortDelay needs no mayReconnect_ and is not counted, yet the limit stops
  // both kinds. With kApnInUse they alternate: up to 4 counted attempts with 3 uncounted between
  // them, as the fourth brings the count to 4.
  if (reconnectAttempts_ < kCountedAttempts && ((apnFlags_ & kApnShortDelay) || mayReconnect_)) {
    if (!(apnFlags_ & kApnShortDelay)) {
      mayReconnect_ = false;
      ++reconnectAttempts_;
      reconnectCountdown_ = config_.GprsReConnectTime;
      if (apnFlags_ & kApnInUse) apnFlags_ |= kApnShortDelay;
    } else {
      apnFlags_ &= ~kApnShortDelay;
      reconnectCountdown_ = config_.GprsAPNReTryTime;
    }
    if (GetCoverageState() == kCoverageGprs) {
      reconnectIntent_ = kIntentCountdown;
      DebugTrace("Reconnecting in %d seconds.\n", reconnectCountdown_);
    } else {
      // Zero leaves no wait: Reconnect dials on the first tick that finds coverage.
      reconnectCountdown_ = 0;
      reconnectIntent_ = kIntentWaitingForCoverage;
      DebugTrace("Reconnect pending GPRS coverage.\n");
    }
    return;
  }
  // The attempt count is left alone here, so this repeats at each further drop while the option is
  // on, and an armed kApnSwap keeps the APNs alternating.
  if (Options().GprsAlwaysRetry) {
    reconnectIntent_ = kIntentCountdown;
    reconnectCountdown_ = config_.GprsReConnectTime;
    DebugTrace("Forced reconnecting in %d seconds.\n", reconnectCountdown_);
    return;
  }
  DebugTrace("Not reconnecting\n");
  apnFlags_ = 0;
  reconnectIntent_ = kIntentIdle;
}

void CGuiDoc::OnReconnectTimer() {
  CheckCardConnection();
  if (connectionState_ != kStateNotConnected) UpdateUsage();
  if (connectionState_ == kStateConnected && durationMs_ > kFreshConnectionMs) {
    // A connection that held counts as a fresh start for the next drop.
    reconnectAttempts_ = 0;
    // kApnInUse stays, so the next drop keeps the present APN and arms the swap again.
    apnFlags_ &= ~(kApnSwap | kApnShortDelay);
  }
  // Runs before the text is built, so that the view shows the countdown as this tick left it.
  Reconnect();
  if (CStatusViewUi* view = ui_.StatusView()) {
    std::vector<std::string> texts;
    LoadStringList(autoConnect_ ? kIdsAutoConnecting : kIdsReconnecting, &texts);
    const size_t item = reconnectIntent_ == kIntentWaitingForCoverage ? 0 : 1;
    if ((reconnectIntent_ == kIntentWaitingForCoverage || reconnectIntent_ == kIntentCountdown) &&
        item < texts.size())
      view->SetStatisticsText(WithNumber(texts[item], reconnectCountdown_));
    if (wireless_) wireless_->SetGprsActive(IsGprsConnectionUp());
    view->ShowWirelessState();
  }
  if (link_ && link_->IsAutoConnectPending()) link_->CheckAutoConnect();
}

void CGuiDoc::Reconnect() {
  // Counted down before the test: 3 becomes 2, then 1, then 0, and the third tick dials.
  if (reconnectCountdown_ > 0) --reconnectCountdown_;
  const bool covered = GetCoverageState() == kCoverageGprs;
  if (reconnectIntent_ == kIntentCountdown) {
    if (reconnectCountdown_ >= 1) return;
    if (!covered) {
      reconnectCountdown_ = 0;
      reconnectIntent_ = kIntentWaitingForCoverage;
      DebugTrace("Reconnect pending GPRS coverage.\n");
      return;
    }
  } else if (reconnectIntent_ != kIntentWaitingForCoverage || !covered) {
    return;
  }
  if (CStatusViewUi* view = ui_.StatusView()) view->SetStatisticsText(std::string());
  if (link_ && link_->Connect(recentConnectionName_, false) == 0) {
    reconnectIntent_ = kIntentAttempt;
    DebugTrace("Reconnecting to %s\n", recentConnectionName_.c_str());
    if (eventLog_) eventLog_->LogText(LOG_CONN_RECONNECT, recentConnectionName_);
    return;
  }
  // A missing link_ ends here too. Neither reconnectAttempts_ nor apnFlags_ changes, so the same
  // profile is dialled again after the full wait.
  DebugTrace("Reconnection failed.\n");
  reconnectCountdown_ = config_.GprsReConnectTime;
  reconnectIntent_ = kIntentCountdown;
  DebugTrace("Reconnecting in %d seconds.\n", reconnectCountdown_);
}
