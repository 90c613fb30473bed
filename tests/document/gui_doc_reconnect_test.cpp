// The document's connection management: the status table (state, status text, log rows,
// boxes), the status line while coverage goes and comes, the reconnect after drops with
// and without a secondary APN, forced retries, the user's disconnect during a countdown,
// CSD connections that are never reconnected, and the hang-up's detach and log rows.
// Over the recording link and UI port; time is the one-second tick the test calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/event_log.h"
#include "common/modem_config.h"
#include "common/options.h"
#include "dal/dal_core_internal.h"
#include "document/gui_doc.h"
#include "dun/connection_profile.h"
#include "tests/document/fake_gui_doc_parts.h"
#include "tests/document/fake_gui_doc_ui.h"
#include "tests/document/network_status_peer.h"
#include "tests/document/status_doc_bench.h"
#include "tests/document/status_fixture.h"
#include "tests/platform/temp_folder.h"

using namespace doctest;

namespace {

using Peer = NetworkStatusTestPeer;

// Drives the document's connection handling by hand: OnConnectionStatus plays the dial-up layer's
// status codes, and a call of OnReconnectTimer stands for one second, so no test waits in real
// time. The fakes record link and UI calls as text lines, which the tests count by prefix. Make
// gives a test a document with coverage and a connection known to be down; Connect and ComesUp
// then bring it up, and a drop status starts the reconnect logic. A bare LogLines call takes out
// the rows written so far, so that the next one returns just the new rows.
const std::string kName = "Web";

class Reconnect : public StatusDocBench {
 protected:
  void SetUp() override {
    StatusDocBench::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be looked
    // for here before a document is made.
    if (HasFatalFailure()) return;
    // The two delays the tests measure in ticks: 60 after an ordinary drop, 1 for the quick try
    // with the other APN.
    config_.GprsReConnectTime = 60;
    config_.GprsAPNReTryTime = 1;
    ui_.hasStatusView = true;
    Make();
  }
  // Tests call this again to start over. The fake link is then a new one without profiles, so
  // Profile has to be called after Make, while options and settings are changed before it.
  void Make() {
    MakeDocument();
    link().recentConnectionName = kName;
    Covered(true);
    doc_->OnConnectionStatus(5);  // known to be down
    LogLines();
  }
  FakeDocLink& link() { return *maker_.link; }
  // A stored profile of the connection.
  void Profile(uint32_t type, bool secondaryApn) {
    DunConnectionProfile p{};
    p.type = type;
    p.gprs.useSecondaryApn = secondaryApn ? 1 : 0;
    link().profiles[kName] = p;
  }
  // A status answer with GPRS coverage, or with none at all.
  void Covered(bool covered) {
    // The request goes first, so that the pump has something to answer with the record.
    doc_->UpdateStatusFromCard();
    const StatusBuilder b = covered ? StatusBuilder() : StatusBuilder().Gsm(0).Gprs(0);
    pump_->Run(b.Record());
  }
  // The dial-up statuses of a connect that comes up.
  void ComesUp() {
    // Code 0 opens the port and code 4 reports the connection up (state 1). The attempt count is
    // left as it was, so tests can go through several drops in a row.
    doc_->OnConnectionStatus(0);
    doc_->OnConnectionStatus(4);
    ASSERT_EQ(doc_->GetConnectionState(), 1);
    ASSERT_EQ(doc_->GetReconnectIntent(), 1);
  }
  // Ticks until the reconnect dials (intent 6); the ticks it took, or -1 when none did
  // within `limit`.
  int TicksToAttempt(int limit = 200) {
    // The dialling tick is counted as well, so a delay of 60 seconds gives 60.
    for (int tick = 1; tick <= limit; ++tick) {
      doc_->OnReconnectTimer();
      if (doc_->GetReconnectIntent() == 6) return tick;
    }
    return -1;
  }
  // Looking backwards from position 0 can match at the start of the line only, so a prefix never
  // counts text found further in.
  size_t CountLink(const std::string& prefix) const {
    return static_cast<size_t>(std::count_if(maker_.log.begin(), maker_.log.end(), [&](const std::string& l) {
      return l.rfind(prefix, 0) == 0;
    }));
  }
  size_t CountUi(const std::string& prefix) const {
    return static_cast<size_t>(std::count_if(ui_.calls.begin(), ui_.calls.end(), [&](const std::string& l) {
      return l.rfind(prefix, 0) == 0;
    }));
  }
};

TEST_F(Reconnect, ConnectedStatusEveryTickChangesTheLineOnlyWhenCoverageGoesOrComes) {
  Profile(DUN_PROFILE_GPRS, false);
  ASSERT_EQ(doc_->Connect(kName), 0);
  // The trailing 1 lets the user's own connect prompt; automatic reconnects pass 0.
  EXPECT_EQ(CountLink("link.Connect Web 1"), 1u);
  doc_->OnConnectionStatus(4);
  EXPECT_EQ(doc_->GetStatusText(), "Connected to Web");
  LogLines();

  struct Step {
    bool covered;
    int32_t state;
    const char* text;
    const char* logged;  // the connection row written, or null for none
  };
  // Status 4 is repeated at each step and coverage alone decides. Losing it moves state 1 to 10
  // and logs one Waiting row, the repeat logs nothing, and its return moves 10 back to 1 with an
  // Established row.
  const Step steps[] = {
      {true, 1, "Connected to Web", nullptr},  {false, 10, "Waiting for Web", "Connection        : Waiting : Web"},
      {false, 10, "Waiting for Web", nullptr}, {true, 1, "Connected to Web", "Connection        : Established : Web"},
      {true, 1, "Connected to Web", nullptr},
  };
  for (const Step& s : steps) {
    Covered(s.covered);
    // Takes out rows the coverage answer wrote itself, so that what is compared below comes from
    // the status call.
    LogLines();
    doc_->OnConnectionStatus(4);
    EXPECT_EQ(doc_->GetConnectionState(), s.state) << s.text;
    EXPECT_EQ(doc_->GetStatusText(), s.text);
    const std::vector<std::string> lines = LogLines();
    if (s.logged) {
      ASSERT_FALSE(lines.empty()) << s.text;
      EXPECT_EQ(lines.front(), s.logged);
    } else {
      EXPECT_TRUE(lines.empty()) << s.text << ": " << (lines.empty() ? "" : lines.front());
    }
  }
  // Waiting for coverage is no drop: the connection is still the program's.
  EXPECT_EQ(doc_->GetReconnectIntent(), 1);
}

TEST_F(Reconnect, SecondaryApnSwapsAtEveryDropAndCountsOnlyTheLongAttempts) {
  // Both modes behave alike for eight drops and part at the ninth.
  for (const bool alwaysRetry : {false, true}) {
    SCOPED_TRACE(alwaysRetry ? "always retry" : "counted retries");
    options_.GprsAlwaysRetry = alwaysRetry ? 1 : 0;
    Make();
    Profile(DUN_PROFILE_GPRS, true);
    ASSERT_EQ(doc_->Connect(kName), 0);
    EXPECT_EQ(doc_->GetApnFlags(), 7u);
    ComesUp();

    // The profile starts on the secondary APN. Drop 1 swaps to the other one, waits 1 second and
    // counts no attempt; drop 2 swaps back, waits 60 and counts attempt 1. The pairs go on like
    // this until drop 8 counts attempt 4.
    const int delays[] = {1, 60, 1, 60, 1, 60, 1, 60};
    const int attempts[] = {0, 1, 1, 2, 2, 3, 3, 4};
    uint32_t secondary = 1;
    for (size_t drop = 0; drop < std::size(delays); ++drop) {
      SCOPED_TRACE("drop " + std::to_string(drop + 1));
      doc_->OnConnectionStatus(12);
      secondary ^= 1;
      EXPECT_EQ(link().profiles[kName].gprs.useSecondaryApn, secondary) << "the APN is swapped and stored";
      EXPECT_EQ(doc_->GetReconnectIntent(), 4);
      EXPECT_EQ(doc_->GetReconnectAttempts(), attempts[drop]);
      EXPECT_EQ(TicksToAttempt(), delays[drop]);
      ComesUp();
    }
    EXPECT_EQ(CountLink("link.Connect Web 0"), std::size(delays)) << "reconnects never prompt";
    EXPECT_EQ(CountLink("link.SetConnection Web"), std::size(delays));

    // The ninth drop finds four attempts used. The APN is still swapped and stored, making nine
    // writes, before the document decides whether to go on.
    doc_->OnConnectionStatus(12);
    EXPECT_EQ(CountLink("link.SetConnection Web"), std::size(delays) + 1);
    if (alwaysRetry) {
      EXPECT_EQ(doc_->GetReconnectIntent(), 4);
      // With endless retries the wait is now the long one, though this swap would have had the
      // 1-second delay earlier.
      EXPECT_EQ(TicksToAttempt(), 60);
    } else {
      EXPECT_EQ(doc_->GetReconnectIntent(), 0) << "not reconnecting";
      EXPECT_EQ(doc_->GetApnFlags(), 0u);
      EXPECT_EQ(TicksToAttempt(), -1);
    }
  }
}

TEST_F(Reconnect, NetworkDropsCountFourAttemptsAndTheLastFailureShowsItsBox) {
  Profile(DUN_PROFILE_GPRS, false);
  ASSERT_EQ(doc_->Connect(kName), 0);
  ComesUp();
  // Without a secondary APN there is no quick try, so each drop counts an attempt and waits the
  // full 60 seconds.
  for (int drop = 1; drop <= 4; ++drop) {
    SCOPED_TRACE("drop " + std::to_string(drop));
    doc_->OnConnectionStatus(12);
    EXPECT_EQ(doc_->GetStatusText(), "Disconnected from Network.");
    EXPECT_EQ(doc_->GetReconnectAttempts(), drop);
    EXPECT_EQ(TicksToAttempt(), 60);
    ComesUp();
  }
  EXPECT_EQ(CountUi("MessageBoxText"), 0u) << "no box while attempts are left";
  // The fifth drop has no attempt left: the user gets the box once, the status text is emptied and
  // the intent is cleared.
  doc_->OnConnectionStatus(12);
  EXPECT_EQ(CountUi("MessageBoxText Disconnected from Network."), 1u);
  EXPECT_EQ(doc_->GetStatusText(), "");
  EXPECT_EQ(doc_->GetReconnectIntent(), 0);
}

TEST_F(Reconnect, AConnectionThatHeldTwoMinutesStartsTheAttemptsAgain) {
  Profile(DUN_PROFILE_GPRS, false);
  ASSERT_EQ(doc_->Connect(kName), 0);
  ComesUp();
  doc_->OnConnectionStatus(12);
  ASSERT_EQ(TicksToAttempt(), 60);
  ComesUp();
  ASSERT_EQ(doc_->GetReconnectAttempts(), 1);

  // This entry is the connected time in milliseconds. The limit is exclusive: 120000 keeps the
  // count at 1, 120001 sets it back to 0 at the next tick.
  link().stats[2] = 120000;
  doc_->OnReconnectTimer();
  EXPECT_EQ(doc_->GetReconnectAttempts(), 1) << "two minutes are not yet more than two minutes";
  link().stats[2] = 120001;
  doc_->OnReconnectTimer();
  EXPECT_EQ(doc_->GetReconnectAttempts(), 0);
  // The next drop counts as attempt 1 again, where without the reset it would have been 2.
  doc_->OnConnectionStatus(12);
  EXPECT_EQ(doc_->GetReconnectAttempts(), 1);
}

TEST_F(Reconnect, UserDisconnectDuringTheCountdownStopsItWithoutAHangUp) {
  Profile(DUN_PROFILE_GPRS, false);
  ASSERT_EQ(doc_->Connect(kName), 0);
  ComesUp();
  doc_->OnConnectionStatus(12);
  // One tick of the 60 has passed, hence the 59 seconds in the text checked below.
  doc_->OnReconnectTimer();
  EXPECT_EQ(ui_.calls.back(), "StatusView.ShowWirelessState");
  EXPECT_EQ(CountUi("StatusView.SetStatisticsText Reconnecting in 59 seconds..."), 1u);

  // Emptied so that the comparison below proves Disconnect made a single UI call, the one that
  // clears the countdown text.
  ui_.calls.clear();
  doc_->Disconnect();
  EXPECT_EQ(doc_->GetReconnectIntent(), 0);
  EXPECT_EQ(ui_.calls, std::vector<std::string>{"StatusView.SetStatisticsText "});
  // The line was already down during the countdown, so there is nothing to hang up.
  EXPECT_EQ(CountLink("link.Disconnect"), 0u);
  EXPECT_EQ(TicksToAttempt(), -1);

  // A connection that is up is hung up, and its drop then reconnects nothing.
  ASSERT_EQ(doc_->Connect(kName), 0);
  ComesUp();
  doc_->Disconnect();
  EXPECT_EQ(CountLink("link.Disconnect"), 1u);
  doc_->OnConnectionStatus(5);
  EXPECT_EQ(doc_->GetReconnectIntent(), 0);
  EXPECT_EQ(doc_->Connect(kName), 0) << "idle again: the user may connect";
  EXPECT_EQ(doc_->Connect(kName), kConnectNotStarted) << "a connect while one is wanted starts nothing";
}

TEST_F(Reconnect, CsdAndUnreadableProfilesAreNeverReconnected) {
  for (const bool readable : {true, false}) {
    // In the second round no profile is stored on the new link, so reading it fails. The document
    // then has no GPRS type to go by and must give up just as it does for CSD.
    Make();
    if (readable) Profile(DUN_PROFILE_CSD, false);
    ASSERT_EQ(doc_->Connect(kName), 0);
    ComesUp();
    doc_->OnConnectionStatus(12);
    EXPECT_EQ(doc_->GetReconnectIntent(), 0) << readable;
    EXPECT_EQ(TicksToAttempt(), -1);
  }
}

TEST_F(Reconnect, AutoConnectWaitsForGprsCoverageThenDials) {
  Profile(DUN_PROFILE_GPRS, true);
  Covered(false);
  LogLines();
  doc_->AutoConnect(kName);
  EXPECT_EQ(doc_->GetReconnectIntent(), 5);
  EXPECT_EQ(doc_->GetApnFlags(), 7u);
  EXPECT_EQ(LogLines(), std::vector<std::string>{"Connection        : Autoconnect : Web"});
  // Without coverage the three ticks only repeat the waiting text; intent 5 stays and nothing is
  // dialled.
  EXPECT_EQ(TicksToAttempt(3), -1);
  EXPECT_EQ(CountUi("StatusView.SetStatisticsText Auto Connecting..."), 3u);
  Covered(true);
  LogLines();
  // Once coverage is there the first tick dials, with no countdown before it.
  EXPECT_EQ(TicksToAttempt(), 1);
  EXPECT_EQ(LogLines(), std::vector<std::string>{"Connection        : Reconnect : Web"});
  ComesUp();

  // A CSD profile is not started at start-up.
  Make();
  Profile(DUN_PROFILE_CSD, false);
  doc_->AutoConnect(kName);
  EXPECT_EQ(doc_->GetReconnectIntent(), 0);
}

TEST_F(Reconnect, HangUpDetachesWhenAttachOnConnectAndLogsTheBytes) {
  // Set before Make, so the document under test starts with the setting on.
  config_.AttachGprsOnConnect = true;
  Make();
  Profile(DUN_PROFILE_GPRS, false);
  ASSERT_EQ(doc_->Connect(kName), 0);
  ComesUp();
  link().stats[0] = 1234;
  link().stats[1] = 5678;
  // This tick falls after the counters are set and before the hang-up, so the document sees them
  // while the connection is still up.
  doc_->OnReconnectTimer();
  LogLines();
  // Cleared so that the detach counted below can come from the hang-up alone.
  maker_.log.clear();
  doc_->OnConnectionStatus(5);
  EXPECT_EQ(CountLink("link.SetGprsAttach 0"), 1u);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Connection        : Disconnected",
                                                  "Connection        : Bytes Transmitted : 1234",
                                                  "Connection        : Bytes Received    : 5678",
                                                  "Signal Strength   : 4"}));
}

TEST_F(Reconnect, StatusCodesGiveTheirStateTextAndLogRow) {
  link().errorText = "Error 678: no answer";
  struct Case {
    int status;
    int32_t state;
    const char* text;
    const char* firstLog;  // null: nothing logged
  };
  const Case cases[] = {
      {0, 2, "Initializing", "Connection        : Port successfully openned"},
      {3, 5, "Establishing Connection", "Connection        : Authentication successfull"},
      {7, 0, "Error 678: no answer", "Connection Error  : Ras Error : Error 678: no answer"},
      {10, 0, "Connection Failed.", "Connection Error  : Unknown"},
      {17, 0, "Connection Failed.  Invalid APN.", "Connection Error  : Invalid APN"},
      {30, 0, "Connection Failed. Registration denied", "Connection Error  : Registration denied"},
      {32, 12, "Waiting for GPRS", nullptr},
      {99, 13, "", nullptr},
  };
  for (const Case& c : cases) {
    // Each case starts from the same state, so no result depends on the row before it.
    Peer::SetConnectionState(*doc_, 3);
    LogLines();
    doc_->OnConnectionStatus(c.status);
    EXPECT_EQ(doc_->GetConnectionState(), c.state) << c.status;
    EXPECT_EQ(doc_->GetStatusText(), c.text) << c.status;
    const std::vector<std::string> lines = LogLines();
    if (c.firstLog) {
      ASSERT_FALSE(lines.empty()) << c.status;
      EXPECT_EQ(lines.front(), c.firstLog) << c.status;
    } else {
      // Other rows, such as the signal strength, may still appear; the prefix rules out both the
      // connection rows and the connection error rows.
      for (const std::string& line : lines) EXPECT_NE(line.rfind("Connection", 0), 0u) << c.status << ": " << line;
    }
  }
  // Connect was never called here, so even the failing codes find no user request to report to.
  EXPECT_EQ(CountUi("MessageBoxText"), 0u) << "no box for a connection the user did not ask for";
}

}  // namespace
