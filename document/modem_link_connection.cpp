// The link's connect of a stored connection: the Connect prompt for a profile that does
// not save its password (the typed password held in memory only), the card's set-up, the
// dial held back until the set-up command has completed and the card is attached to GPRS,
// and the dial-up layer's status, error text and statistics as the document reads them.
#include <cstring>
#include <string.h>

#include "common/debug_trace.h"
#include "common/modem_config.h"
#include "common/res_util.h"
#include "common/str_util.h"
#include "document/modem_link.h"
#include "dun/connections.h"
#include "dun/dialup.h"
#include "dun/dun_result.h"
#include "dun/registry_store.h"
#include "dun/statistics.h"
#include "platform/ras/ras.h"

namespace {

constexpr uint32_t kIdsError = 32907;
constexpr size_t kErrorTextChars = 256;

// Connection states of the document (string list 32883) that a held dial waits in.
constexpr int32_t kStateInitializing = 2;
constexpr int32_t kStateWaitingForGprs = 12;
constexpr int32_t kGprsRegistrationDenied = 3;

// A profile read from the store; its password field is wiped when it goes.
struct ProfileRecord {
  DunConnectionProfile p{};
  ProfileRecord() = default;
  ProfileRecord(const ProfileRecord&) = delete;
  ProfileRecord& operator=(const ProfileRecord&) = delete;
  ~ProfileRecord() { explicit_bzero(p.password, sizeof p.password); }
};

// Credentials handed to one dial; wiped when they go.
struct DialCredentials {
  DunCredentials c{};
  DialCredentials() = default;
  DialCredentials(const DialCredentials&) = delete;
  DialCredentials& operator=(const DialCredentials&) = delete;
  ~DialCredentials() { explicit_bzero(&c, sizeof c); }
};

// The system's text for an error number; empty for a number it has no text for.
std::string SystemErrorText(uint32_t code) {
  if (code > static_cast<uint32_t>(INT32_MAX)) return {};
  const char* text = strerrordesc_np(static_cast<int>(code));
  return text ? text : "";
}

}  // namespace

int CModemLink::Connect(const std::string& name, bool prompt) {
  if (!doc_) return DUN_ERR_NO_MODEM;
  ProfileRecord profile;
  int result = DunGetConnection(name.c_str(), &profile.p);
  // Without a modem the steps below fail in their turn.
  if (result != DUN_OK && result != DUN_ERR_NO_MODEM) return result;

  if (profile.p.savePassword == 0 && prompt) {
    CConnectAnswer answer = doc_->PromptConnect(name, profile.p.userName);
    if (!answer.ok) return DUN_ERR_CANCELLED;
    // The typed user name is stored; the password stays out of the store.
    BoundedStrCopy(profile.p.userName, answer.userName.c_str(), sizeof profile.p.userName);
    explicit_bzero(profile.p.password, sizeof profile.p.password);
    const int stored = DunSetConnection(name.c_str(), &profile.p);
    if (stored != DUN_OK) DebugTrace("CModemLink::Connect: storing the user name failed: %d\n", stored);
    typedFor_ = name;
    typedPassword_ = std::move(answer.password);
  }

  if (doc_->AttachGprsOnConnect() && profile.p.type == DUN_PROFILE_GPRS) {
    SetGprsAttach(true);
    waitingForAttach_ = true;
  }

  int32_t setupCommand = kDunNoSetupCommand;
  result = DunSetup(name.c_str(), &setupCommand);
  if (result != DUN_OK) return result;
  setupCommand_ = setupCommand;

  ReportConnectionStatus(0);
  connectionName_ = name;
  doc_->ResetConnectionStatistics();
  DunSetFixMetric(doc_->Config().AdjustWin98RouteMetrics ? 1 : 0);
  waitingForSetup_ = setupCommand_ != kDunNoSetupCommand;

  if (!IsAutoConnectPending() && !DialCurrent()) return DUN_ERR_FAILED;
  return DUN_OK;
}

bool CModemLink::DialCurrent() {
  ReportConnectionStatus(0);
  // A password typed for this connection replaces the stored one, unless the profile has
  // since been set to save its own.
  DialCredentials credentials;
  const DunCredentials* typed = nullptr;
  if (!typedFor_.empty() && typedFor_ == connectionName_) {
    ProfileRecord profile;
    if (DunGetConnection(connectionName_.c_str(), &profile.p) == DUN_OK && profile.p.savePassword == 0) {
      BoundedStrCopy(credentials.c.userName, profile.p.userName, sizeof credentials.c.userName);
      BoundedStrCopy(credentials.c.password, typedPassword_.Text().c_str(), sizeof credentials.c.password);
      typed = &credentials.c;
    }
  }
  const int result = DunConnect(connectionName_.c_str(), typed);
  if (result != DUN_OK) DebugTrace("CModemLink::DialCurrent: %s: %d\n", connectionName_.c_str(), result);
  return result == DUN_OK;
}

void CModemLink::OnCommandDone(int32_t cmdId) {
  if (waitingForSetup_ && cmdId == setupCommand_) {
    waitingForSetup_ = false;
    CheckAutoConnect();
  }
}

void CModemLink::CheckAutoConnect() {
  if (!doc_) return;
  const int32_t state = doc_->GetConnectionState();
  if (state != kStateInitializing && state != kStateWaitingForGprs) {
    waitingForSetup_ = false;
    waitingForAttach_ = false;
    return;
  }
  if (doc_->IsGprsRegistered()) {
    waitingForAttach_ = false;
  } else if (doc_->GetGprsRegistration() == kGprsRegistrationDenied) {
    waitingForSetup_ = false;
    waitingForAttach_ = false;
    ReportConnectionStatus(DUN_STATUS_REGISTRATION_DENIED);
    return;
  }
  if (!IsAutoConnectPending()) {
    if (!DialCurrent() && doc_) doc_->OnConnectionStateChanged();
    return;
  }
  if (waitingForAttach_ && !waitingForSetup_ && doc_->GetConnectionState() != kStateWaitingForGprs)
    ReportConnectionStatus(DUN_STATUS_WAITING_FOR_GPRS);
}

void CModemLink::ReportConnectionStatus(int status) {
  if (doc_) doc_->OnConnectionStatus(status);
}

void CModemLink::PostConnectionState() {
  dunStatusCallback(DunCheckConnection() == DUN_OK ? DUN_STATUS_CONNECTED : DUN_STATUS_DISCONNECTED);
}

std::string CModemLink::GetRecentConnectionName() {
  char name[kDunNameSize] = {};
  DunRegGetRecentConnection(name);
  return std::string(name, strnlen(name, sizeof name));
}

std::string CModemLink::GetErrorText() {
  const uint32_t code = DunGetLastError();
  char buffer[kErrorTextChars] = {};
  std::string text;
  if (platform::RasGetErrorStringA(code, buffer, sizeof buffer) == 0) text.assign(buffer, strnlen(buffer, sizeof buffer));
  else text = SystemErrorText(code);
  DebugTrace("CModemLink::GetErrorText: %u: %s\n", code, text.c_str());
  std::string result = LoadResString(kIdsError) + " " + std::to_string(static_cast<int32_t>(code));
  if (!text.empty()) result += ": " + text;
  return result;
}

int CModemLink::GetConnectionStatistics(uint32_t* bytesSent, uint32_t* bytesReceived, uint32_t* durationMs) {
  DunStatistics stats{};
  const int result = DunGetStatistics(&stats);
  if (result != DUN_OK) return result;
  if (bytesSent) *bytesSent = stats.bytesSent;
  if (bytesReceived) *bytesReceived = stats.bytesReceived;
  if (durationMs) *durationMs = stats.duration;
  return DUN_OK;
}
