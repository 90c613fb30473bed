// The connection status handler: each dial-up status code gives a connection state, a
// status text, event-log rows and whether a reconnect may follow (one table); then a
// changed state goes to the usage records and to the reconnect intent.
#include <array>
#include <cstdint>
#include <string.h>
#include <string>
#include <vector>

#include "common/event_log.h"
#include "common/options.h"
#include "common/res_util.h"
#include "document/gui_doc.h"
#include "dun/connection_profile.h"

namespace {

// Rows with kStateItem index into this list through textId, and status code 4 uses items 1 and 10
// as a prefix to the connection name.
constexpr uint32_t kIdsConnectionStates = 32883;

constexpr int32_t kStateNotConnected = 0;
constexpr int32_t kStateConnected = 1;
constexpr int32_t kStateError = 7;
constexpr int32_t kStateWaitingForCoverage = 10;
constexpr int32_t kItemConnectedTo = 1;
constexpr int32_t kItemWaitingFor = 10;

constexpr int kStatusConnected = 4;
constexpr int kStatusDisconnected = 5;

constexpr int32_t kIntentIdle = 0;
constexpr int32_t kIntentUp = 1;
constexpr int32_t kIntentUserDisconnecting = 2;
constexpr int32_t kIntentUserConnecting = 3;
constexpr int32_t kIntentCountdown = 4;
constexpr int32_t kIntentWaitingForCoverage = 5;
constexpr int32_t kIntentAttempt = 6;

// The flags are compared with this whole value, so one or two of the three bits do not count as a
// secondary APN in use.
constexpr uint32_t kApnSecondaryInUse = 0x7;
// With reconnectAttempts_ at 0 to 3 a retryable failure still permits a reconnect; from 4 on it
// does not.
constexpr int32_t kCountedAttempts = 4;
constexpr int32_t kNoLog = -1;

// When a row applies: always, only when the state changes, or only while not idle.
enum class When : uint8_t { kAlways, kOnChange, kUnlessIdle };
// Where the status text comes from.
enum class Text : uint8_t { kNone, kStateItem, kString, kErrorText, kConnected };
// What a row does to may-reconnect (and its message box): nothing, set it, or allow it
// while counted attempts are left (the box then only once they are used up).
enum class Retry : uint8_t { kNone, kSet, kWhileAttemptsLeft };

// The meaning of textId depends on text: a list index for kStateItem, a string resource for
// kString, and an unread 0 for the other kinds.
struct StatusRow {
  int32_t state;
  When when;
  Text text;
  uint32_t textId;  // the item of list 32883, or the string
  int32_t log;
  bool bars;
  Retry retry;
};

// State and item are separate because they can differ: code 31 gives state 31 but shows item 11.
// The kOnChange default keeps a repeated status from logging the same step twice.
constexpr StatusRow Progress(int32_t state, int32_t item, int32_t log, bool bars = false,
                             When when = When::kOnChange) {
  return {state, when, Text::kStateItem, static_cast<uint32_t>(item), log, bars, Retry::kNone};
}
// Every failure ends in state 0, so these rows must apply always. With kOnChange, a failure
// reported while already in state 0 would lose its text and its log row.
constexpr StatusRow Failure(uint32_t textId, int32_t log, bool bars = false, Retry retry = Retry::kNone) {
  return {kStateNotConnected, When::kAlways, Text::kString, textId, log, bars, retry};
}

// Indexed by the status code; codes past the end give state 13 and an empty text.
constexpr std::array<StatusRow, 33> kStatusRows{{
    Progress(2, 2, LOG_CONN_PORT_OPENED, true),                                                      // 0
    Progress(3, 3, LOG_CONN_LINK_CONNECTED),                                                         // 1
    Progress(4, 4, LOG_CONN_START_AUTH),                                                             // 2
    Progress(5, 5, LOG_CONN_AUTH_OK),                                                                // 3
    {kStateConnected, When::kAlways, Text::kConnected, 0, LOG_CONN_ESTABLISHED, true, Retry::kNone}, // 4
    {kStateNotConnected, When::kOnChange, Text::kNone, 0, LOG_CONN_DISCONNECTED, true, Retry::kSet}, // 5
    Progress(6, 6, LOG_CONN_START_DISCONNECT, false, When::kUnlessIdle),                             // 6
    {kStateNotConnected, When::kAlways, Text::kErrorText, 0, LOG_CONN_ERR_RAS, true, Retry::kNone},  // 7
    Progress(8, 8, LOG_CONN_PREPARE_CALLBACK),                                                       // 8
    Progress(9, 9, LOG_CONN_WAIT_CALLBACK),                                                          // 9
    Failure(32933, LOG_CONN_ERR_UNKNOWN, true, Retry::kSet),                                         // 10
    Failure(32934, LOG_CONN_ERR_PORT_BUSY, true),                                                    // 11
    Failure(32935, LOG_CONN_ERR_CARRIER_LOST, true, Retry::kWhileAttemptsLeft),                      // 12
    Failure(32936, LOG_CONN_ERR_LCP),                                                                // 13
    Failure(32937, LOG_CONN_ERR_PAP),                                                                // 14
    Failure(32938, LOG_CONN_ERR_IPCP),                                                               // 15
    Failure(32940, LOG_CONN_ERR_NO_CARRIER, true, Retry::kWhileAttemptsLeft),                        // 16
    Failure(32945, LOG_CONN_ERR_INVALID_APN),                                                        // 17
    Failure(32937, LOG_CONN_ERR_INVALID_USER),                                                       // 18
    Failure(32946, LOG_CONN_ERR_INVALID_PROFILE),                                                    // 19
    Failure(32948, LOG_CONN_ERR_TEMPORARY, true, Retry::kWhileAttemptsLeft),                         // 20
    Failure(32950, LOG_CONN_ERR_NOT_AUTHORIZED),                                                     // 21
    Failure(32955, LOG_CONN_ERR_ACCESS_NOT_ALLOWED),                                                 // 22
    Failure(32954, LOG_CONN_ERR_SIM_NOT_GPRS),                                                       // 23
    Failure(32956, LOG_CONN_ERR_ROAMING),                                                            // 24
    Failure(32957, LOG_CONN_ERR_NOT_SUPPORTED),                                                      // 25
    Failure(32958, LOG_CONN_ERR_NETWORK, false, Retry::kWhileAttemptsLeft),                          // 26
    Failure(32959, LOG_CONN_ERR_NOT_SUBSCRIBED),                                                     // 27
    Failure(32986, LOG_CONN_ERR_PROTOCOL),                                                           // 28
    Failure(32976, LOG_CONN_ERR_UNREGISTERED_SIM),                                                   // 29
    Failure(32992, LOG_CONN_ERR_REG_DENIED),                                                         // 30
    // Codes 55 and 38 have no row of their own in the event table.
    Progress(31, 11, 55),  // 31
    Progress(12, 12, 38),  // 32
}};

}  // namespace

void CGuiDoc::LogSignalBars() {
  if (eventLog_) eventLog_->LogNumber(LOG_SIGNAL_STRENGTH, static_cast<unsigned>(GetSignalBars()));
}

// Picks the row for the code, decides whether it applies, and only then changes state, text and
// log. The closing calls run for every code, applied or not. The row order in kStatusRows is the
// lookup key, so a row inserted in the middle would shift the meaning of all codes after it.
void CGuiDoc::OnConnectionStatus(int32_t status) {
  // A message box is allowed only for a connect the user asked for. It is held back while a
  // countdown, a wait for coverage or an automatic attempt is under way, or while all three APN
  // flags are set, since another attempt can still follow.
  const bool boxFlag = connectRequested_ && !Options().GprsAlwaysRetry && reconnectIntent_ != kIntentCountdown &&
                       reconnectIntent_ != kIntentWaitingForCoverage && reconnectIntent_ != kIntentAttempt &&
                       apnFlags_ != kApnSecondaryInUse;

  if (status < 0 || static_cast<size_t>(status) >= kStatusRows.size()) {
    // The unknown state also resets the baseline: FinishConnectionStatus stores it as the previous
    // state, and the next known state is then adopted without intent handling.
    connectionState_ = kConnectionStateUnknown;
    SetStatusMessage(std::string(), false);
  } else {
    const StatusRow& row = kStatusRows[static_cast<size_t>(status)];
    int32_t state = row.state;
    bool apply = true;
    if (row.when == When::kOnChange) apply = connectionState_ != row.state;
    if (row.when == When::kUnlessIdle) apply = connectionState_ != kStateNotConnected;
    if (status == kStatusConnected) {
      // Code 4 can arrive repeatedly while the connection is up, so coverage (0 or 1 counts as
      // covered) decides between states 1 and 10. From state 1, lost coverage gives 10; from 10,
      // regained coverage gives 1; no change in coverage means nothing to do. Coming from any
      // other state, such as 5, the result is 1 even without coverage, and a further code 4 then
      // moves it to 10.
      const int coverage = GetCoverageState();
      const bool covered = coverage == 0 || coverage == 1;
      if ((connectionState_ == kStateConnected && covered) || (connectionState_ == kStateWaitingForCoverage && !covered))
        apply = false;
      else if (connectionState_ == kStateConnected && !covered)
        state = kStateWaitingForCoverage;
    }
    // Code 5 permits a reconnect even when its row does not apply. After failure 13 the state is
    // already 0, so a following code 5 leaves the error text in place but still sets the flag.
    if (row.retry == Retry::kSet && (apply || status == kStatusDisconnected)) mayReconnect_ = true;
    if (apply) {
      // Must be read before connectionState_ is overwritten. It keeps a return from state 10 to 1
      // from reading the profile again.
      const bool wasConnected = connectionState_ == kStateConnected || connectionState_ == kStateWaitingForCoverage;
      connectionState_ = state;
      bool box = boxFlag;
      // For example, code 12 with 3 attempts made sets mayReconnect_ and shows no box; with 4 made
      // it clears the flag and the box appears if boxFlag allows it.
      if (row.retry == Retry::kWhileAttemptsLeft) {
        mayReconnect_ = reconnectAttempts_ < kCountedAttempts;
        box = boxFlag && reconnectAttempts_ >= kCountedAttempts;
      }
      int32_t log = row.log;
      std::string logText;
      switch (row.text) {
        case Text::kNone: SetStatusMessage(std::string(), false); break;
        case Text::kStateItem: SetStatusFromList(kIdsConnectionStates, static_cast<int>(row.textId), false); break;
        case Text::kString: SetStatusFromResource(row.textId, box); break;
        case Text::kErrorText:
          logText = link_ ? link_->GetErrorText() : std::string();
          SetStatusMessage(logText, box);
          break;
        case Text::kConnected: {
          if (state == kStateConnected && !wasConnected) {
            // The type of the connection that came up, for its usage record and the WLAN.
            DunConnectionProfile profile{};
            // GetConnectionName asks the link for the name only in state 1, so this relies on
            // connectionState_ having been set above. If the profile cannot be read,
            // connectionType_ keeps its earlier value.
            if (ReadProfile(GetConnectionName(), &profile)) connectionType_ = static_cast<int32_t>(profile.type);
            // Wipes the password whether or not the read succeeded; explicit_bzero is used because
            // an ordinary clear of a variable about to go out of scope may be optimized away.
            explicit_bzero(profile.password, sizeof profile.password);
          }
          logText = GetConnectionName();
          // Lost coverage shares the row of code 4, so the log entry has to be switched here or it
          // would read as a newly established connection.
          if (state == kStateWaitingForCoverage) log = LOG_CONN_WAITING;
          std::vector<std::string> items;
          LoadStringList(kIdsConnectionStates, &items);
          // The size check below covers a list that loaded short or empty; the name is then shown
          // without a prefix.
          const size_t item = state == kStateConnected ? kItemConnectedTo : kItemWaitingFor;
          SetStatusMessage((item < items.size() ? items[item] : std::string()) + logText, false);
          break;
        }
      }
      if (eventLog_ && log != kNoLog) {
        // Connected and error-text rows are logged with text even when that text is empty; other
        // rows carry none.
        if (!logText.empty() || row.text == Text::kConnected || row.text == Text::kErrorText)
          eventLog_->LogText(log, logText);
        else
          eventLog_->Log(log);
      }
      // Inside the apply branch, so the byte counts are logged and GPRS is detached once per drop,
      // not again for a repeated code 5.
      if (status == kStatusDisconnected) {
        if (eventLog_) {
          eventLog_->LogNumber(LOG_CONN_BYTES_TX, bytesSent_);
          eventLog_->LogNumber(LOG_CONN_BYTES_RX, bytesReceived_);
        }
        if (attachGprsOnConnect_ && link_) link_->SetGprsAttach(false);
      }
      if (row.bars) LogSignalBars();
    }
  }
  FinishConnectionStatus();
  OnConnectionChanged();
}

// Compares the new state with the last one handled, so repeated codes that leave the state alone
// stop here.
void CGuiDoc::FinishConnectionStatus() {
  // The first known state only sets the baseline: no usage record, no event and no intent change.
  if (previousConnectionState_ == kConnectionStateUnknown) {
    previousConnectionState_ = connectionState_;
    return;
  }
  if (previousConnectionState_ == connectionState_) return;
  // Any move out of state 1 counts, including the one to 10 when coverage is lost. A later drop
  // from 10 to 0 does not add a session again.
  if (previousConnectionState_ == kStateConnected) AddSessionToUsage();
  previousConnectionState_ = connectionState_;
  // The intent is acted on directly only in the ready state; during start-up or shutdown the
  // change is queued as an event instead.
  if (state_ == GUIDOC_READY)
    OnConnectionStateChanged();
  else
    QueueEvent(GUIDOC_EV_DUN_STATUS_CHANGED);
}

// Moves the reconnect intent according to the state just reached. Intermediate states such as 2 to
// 5 match no branch and leave the intent as it is.
void CGuiDoc::OnConnectionStateChanged() {
  const bool dropped = connectionState_ == kStateNotConnected || connectionState_ == kStateError;
  switch (reconnectIntent_) {
    case kIntentIdle:
      // A connection came up that the program did not start.
      if (connectionState_ == kStateConnected) reconnectIntent_ = kIntentUp;
      break;
    // State 10 is not a drop, so losing coverage keeps the intent at up and starts no reconnect.
    case kIntentUp:
      if (dropped) HandleAbnormalDisconnect();
      break;
    // A drop the user asked for goes back to idle without HandleAbnormalDisconnect.
    case kIntentUserDisconnecting:
      if (connectionState_ == kStateNotConnected) reconnectIntent_ = kIntentIdle;
      break;
    case kIntentUserConnecting:
    case kIntentAttempt:
      if (connectionState_ == kStateConnected) {
        if (link_) {
          // The link's own name for the connection takes precedence, but an empty one must not
          // erase the name stored when the connect began.
          const std::string recent = link_->GetRecentConnectionName();
          if (!recent.empty()) recentConnectionName_ = recent;
        }
        reconnectIntent_ = kIntentUp;
      } else if (dropped) {
        HandleAbnormalDisconnect();
      }
      break;
    // The connection may come up before the waiting reconnect starts; clearing the countdown here
    // ends that wait.
    case kIntentCountdown:
    case kIntentWaitingForCoverage:
      if (connectionState_ == kStateConnected) {
        reconnectCountdown_ = 0;
        reconnectIntent_ = kIntentUp;
      }
      break;
    default: break;
  }
  // Runs after every handled change, whatever the intent. IsGprsConnectionUp needs state 1 and the
  // GPRS type, so waiting for coverage in state 10 reports GPRS as inactive.
  if (wireless_) wireless_->SetGprsActive(IsGprsConnectionUp());
}
