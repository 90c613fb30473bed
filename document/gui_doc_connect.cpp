// The user's connect and disconnect, the start-up auto-connect, the card's own view of its
// data connection, and the GPRS registration and statistics that the link's connect reads.
#include <cstring>
#include <string.h>

#include "common/debug_trace.h"
#include "common/event_log.h"
#include "document/gui_doc.h"
#include "dun/connection_profile.h"
#include "dun/dun_result.h"

namespace {

// APN flags: the profile has a secondary APN in use (bit 0), swap before the next attempt
// (bit 1), the next attempt follows the short APN delay (bit 2).
constexpr uint32_t kApnSecondaryInUse = 0x7;

constexpr int32_t kIntentIdle = 0;
constexpr int32_t kIntentUserDisconnecting = 2;
constexpr int32_t kIntentUserConnecting = 3;
constexpr int32_t kIntentCountdown = 4;
constexpr int32_t kIntentWaitingForCoverage = 5;

constexpr int32_t kStateNotConnected = 0;
constexpr int32_t kStateConnected = 1;
constexpr int32_t kStateWaitingForCoverage = 10;
constexpr int32_t kCardDataConnected = 2;

// A profile read for its type and APN setting; the password field is wiped when it goes.
struct ScopedProfile {
  DunConnectionProfile p{};
  ScopedProfile() = default;
  ScopedProfile(const ScopedProfile&) = delete;
  ScopedProfile& operator=(const ScopedProfile&) = delete;
  ~ScopedProfile() { explicit_bzero(p.password, sizeof p.password); }
};

bool UsesSecondaryApn(const DunConnectionProfile& p) {
  return p.type == DUN_PROFILE_GPRS && p.gprs.useSecondaryApn != 0;
}

}  // namespace

bool CGuiDoc::ReadProfile(const std::string& name, DunConnectionProfile* profile) {
  return link_ && !name.empty() && link_->GetConnection(name, profile);
}

int CGuiDoc::Connect(const std::string& name) {
  if (reconnectIntent_ != kIntentIdle) return kConnectNotStarted;
  if (CStatusViewUi* view = ui_.StatusView()) view->SetStatisticsText(std::string());
  const int result = link_ ? link_->Connect(name, true) : DUN_ERR_NO_MODEM;
  if (result != DUN_OK) return result;
  recentConnectionName_ = name;
  reconnectIntent_ = kIntentUserConnecting;
  connectRequested_ = true;
  reconnectAttempts_ = 0;
  apnFlags_ = 0;
  ScopedProfile profile;
  if (ReadProfile(name, &profile.p)) {
    connectionType_ = static_cast<int32_t>(profile.p.type);
    if (UsesSecondaryApn(profile.p)) apnFlags_ = kApnSecondaryInUse;
  }
  mayReconnect_ = false;
  return result;
}

void CGuiDoc::AutoConnect(const std::string& name) {
  if (reconnectIntent_ != kIntentIdle) return;
  if (connectionState_ != kConnectionStateUnknown && connectionState_ != kStateNotConnected) return;
  ScopedProfile profile;
  if (!ReadProfile(name, &profile.p) || profile.p.type != DUN_PROFILE_GPRS) return;
  recentConnectionName_ = name;
  connectionType_ = static_cast<int32_t>(DUN_PROFILE_GPRS);
  reconnectCountdown_ = 0;
  reconnectIntent_ = kIntentWaitingForCoverage;
  autoConnect_ = true;
  apnFlags_ = UsesSecondaryApn(profile.p) ? kApnSecondaryInUse : 0;
  mayReconnect_ = false;
  reconnectAttempts_ = 0;
  DebugTrace("Auto-connecting to %s.\n", name.c_str());
  if (eventLog_) eventLog_->LogText(LOG_CONN_AUTOCONNECT, name);
}

void CGuiDoc::Disconnect() {
  if (reconnectIntent_ != kIntentCountdown && reconnectIntent_ != kIntentWaitingForCoverage) {
    reconnectIntent_ = kIntentUserDisconnecting;
    if (link_) link_->Disconnect();
  } else {
    // A reconnect was waiting: nothing is up to hang up.
    reconnectIntent_ = kIntentIdle;
    if (CStatusViewUi* view = ui_.StatusView()) view->SetStatisticsText(std::string());
  }
  apnFlags_ = 0;
}

void CGuiDoc::CheckCardConnection() {
  const bool cardUp = GetCardConnectState() == kCardDataConnected && connectionState_ == kStateNotConnected;
  if (cardUp || connectionState_ == kStateConnected || connectionState_ == kStateWaitingForCoverage) {
    if (link_) link_->PostConnectionState();
  }
}

void CGuiDoc::SetGprsRegistration(int32_t status) { gprsRegStatus_ = status; }

void CGuiDoc::ResetConnectionStatistics() {
  bytesSent_ = 0;
  bytesReceived_ = 0;
  durationMs_ = 0;
}

bool CGuiDoc::IsGprsConnectionUp() const {
  return connectionState_ == kStateConnected && connectionType_ == static_cast<int32_t>(DUN_PROFILE_GPRS);
}
