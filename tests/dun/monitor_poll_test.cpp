// One poll of the adapter monitor at a time, over a fake driver and fixture IP tables: what
// each driver state reports, when the adapter's lease is released or renewed, the driver's
// address check, and the polls made without a status callback.
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dun/dun_status.h"
#include "dun/ndis_monitor.h"
#include "platform/trace.h"
#include "tests/dun/monitor_fixture.h"

namespace {

using namespace duntest;

// Steps the adapter monitor by hand: a test sets the fake driver's answers, calls
// DunNDISMonitorPoll and checks the status log, the fixture interfaces, DunLayer() and the trace.
// DunNDISMonitorBegin has to run first, since it takes the starting state that later polls are
// measured against. The table cases share one parameterised body, and the other tests cover
// causes, a missing callback, failed reads and the connect time. StatusLog::Take empties the log,
// so each check sees only what was reported since the last one.
struct Poll {
  int32_t state;
  // Holds the cause for states 0 and 7. Values below 7 are causes of their own; from 7 on it is a
  // CME error code plus 7, so 134 is CME ERROR 127 and 7 is CME ERROR 0.
  int32_t subCode;
  // A changed count marks a new connect, so an unchanged state is reported again. In the first
  // case state 0 with counts 1, 1, 2 gives a report, silence and a second report.
  uint32_t requests;
  std::vector<int> reported;
  int renews;    // the card adapter's totals after this poll
  int releases;
};

struct Case {
  const char* name;
  int32_t startState;
  // False plays a driver that cannot tell its address. There is then nothing to look for in the
  // table, so the monitor renews once and reports connected without the checking step.
  bool ipQuery;
  // Whether the IP table holds the driver's address from the start. A renew does not add it here,
  // so a case that waits for it releases and renews on every poll: releases 2, 3, 4 against renews
  // 1, 2, 3.
  bool addressInTable;
  std::vector<Poll> polls;
  std::vector<std::string> traces;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"AConnectStartedAgainInTheSameStateIsReportedAgain", 0, true, false,
     {{0, 1, 1, {DUN_STATUS_DISCONNECTED}, 0, 2},
      {0, 1, 1, {}, 0, 2},
      {0, 1, 2, {DUN_STATUS_DISCONNECTED}, 0, 3}},
     {"DunNDISMonitor: 0"}},
    {"CardErrorInvalidApn", 0, true, false, {{7, 134, 1, {DUN_STATUS_CME_INVALID_APN}, 0, 2}},
     {"DunNDISMonitor: 7", "DunNDISMonitor: CME ERROR 127"}},
    {"CardErrorZeroIsAFailedConnection", 0, true, false, {{7, 7, 1, {DUN_STATUS_FAILED}, 0, 2}},
     {"DunNDISMonitor: CME ERROR 0"}},
    {"OldDriverWithoutTheIpQueryRenewsOnceAndIsConnectedAtOnce", 0, false, false,
     {{1, 0, 1, {DUN_STATUS_CONNECTED}, 1, 2}, {1, 0, 1, {}, 1, 2}},
     {"DunNDISMonitor: Driver IP Address not available, probably old driver"}},
    {"AddressNeverInTheTableStaysCheckingAndRenewsEveryPoll", 0, true, false,
     {{1, 0, 1, {DUN_STATUS_CONNECTED_CHECKING_IP}, 1, 2}, {1, 0, 1, {}, 2, 3}, {1, 0, 1, {}, 3, 4}},
     {"DunNDISMonitor: Driver IP Address: 10.64.12.7", "Driver and system IP addresses do not match"}},
    {"AddressAlreadyOnTheAdapterIsConfirmedInTheSamePoll", 0, true, true,
     {{1, 0, 1, {DUN_STATUS_CONNECTED_CHECKING_IP, DUN_STATUS_CONNECTED}, 0, 1}, {1, 0, 1, {}, 0, 1}},
     {"DunNDISMonitor: Driver and system IP addresses matched"}},
    {"UnknownStatesReportNothing", 0, true, false, {{8, 0, 1, {}, 0, 1}, {42, 0, 1, {}, 0, 1}},
     {"DunNDISMonitor: RV40_GPRS_UNKNOWN", "DunNDISMonitor: Unknown state 42"}},
    {"ConnectStepsAndDisconnecting", 0, true, false,
     {{2, 0, 1, {DUN_STATUS_PORT_OPENED}, 0, 1},
      {3, 0, 1, {DUN_STATUS_LINK_ESTABLISHED}, 0, 1},
      {4, 0, 1, {DUN_STATUS_AUTHENTICATING}, 0, 1},
      {5, 0, 1, {DUN_STATUS_AUTHENTICATED}, 0, 1},
      {6, 0, 2, {DUN_STATUS_DISCONNECTING}, 0, 1}},
     {}},
    {"AConnectionUpAtTheStartIsConnected", 1, true, false, {{1, 0, 0, {}, 0, 0}}, {}},
};

class MonitorPoll : public MonitorTest, public ::testing::WithParamInterface<Case> {};

TEST_P(MonitorPoll, ReportsAndLease) {
  const Case& c = GetParam();
  // Driver and tables have to be in place before DunNDISMonitorBegin, which already reads the
  // state and may release the lease.
  driver_.state = c.startState;
  driver_.ipQuery = c.ipQuery;
  ip::SetFixtureTables(FixtureTables(c.addressInTable));
  platform::TraceCapture trace;

  DunNDISMonitorState m;
  DunNDISMonitorBegin(&m);
  const std::vector<int> atStart = StatusLog::Take();
  // A connection already up is reported at once and keeps its lease. Start state 0 is silent but
  // costs one release, so the release totals in those cases count from 1, not 0.
  if (c.startState == 1) {
    EXPECT_EQ(atStart, std::vector<int>{DUN_STATUS_CONNECTED});
    EXPECT_EQ(FixtureInterface(kCardIndex).releases, 0);
  } else {
    EXPECT_TRUE(atStart.empty());
    EXPECT_EQ(FixtureInterface(kCardIndex).releases, 1);
  }
  for (size_t i = 0; i < c.polls.size(); ++i) {
    const Poll& p = c.polls[i];
    driver_.state = p.state;
    driver_.subCode = p.subCode;
    driver_.requests = p.requests;
    DunNDISMonitorPoll(&m);
    EXPECT_EQ(StatusLog::Take(), p.reported) << "poll " << i;
    ip::NetInterface card = FixtureInterface(kCardIndex);
    EXPECT_EQ(card.renews, p.renews) << "poll " << i;
    EXPECT_EQ(card.releases, p.releases) << "poll " << i;
    // The layer keeps the driver's raw values even when no status goes out, as with state 42.
    EXPECT_EQ(DunLayer().gprsState, p.state);
    EXPECT_EQ(DunLayer().gprsSubCode, p.subCode);
  }
  for (const std::string& line : c.traces) EXPECT_TRUE(trace.Contains(line)) << line;
  // Only the card's adapter is ever written.
  EXPECT_EQ(FixtureInterface(kEthIndex).releases + FixtureInterface(kEthIndex).renews, 0);
}

// The case name becomes the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(States, MonitorPoll, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST_F(MonitorTest, EndedConnectionsReportTheirCause) {
  const std::pair<int32_t, int>kEnded[] = {
      {0, DUN_STATUS_FAILED},
      {1, DUN_STATUS_DISCONNECTED},
      {2, DUN_STATUS_NETWORK_DISCONNECTED},
      {6, DUN_STATUS_NO_NETWORK_RESPONSE},
      {7 + 103, DUN_STATUS_CME_NOT_AUTHORISED},
      {7 + 111, DUN_STATUS_CME_PROTOCOL_ERROR},
      {7 + 513, DUN_STATUS_CME_NETWORK_PROBLEM},
      {7 + 149, DUN_STATUS_CME_INVALID_PROFILE},
      {7 + 250, DUN_STATUS_CME_SIM_NOT_REGISTERED},
      {7 + 999, DUN_STATUS_FAILED},
      {-1, DUN_STATUS_FAILED},  // beyond every code the table knows
  };
  DunNDISMonitorState m;
  DunNDISMonitorBegin(&m);
  uint32_t requests = 0;
  for (const auto& [subCode, status] : kEnded) {
    driver_.state = 7;
    driver_.subCode = subCode;
    // State 7 stays the same from row to row, so the count goes up to make each poll a new
    // connect.
    driver_.requests = ++requests;
    DunNDISMonitorPoll(&m);
    EXPECT_EQ(StatusLog::Take(), std::vector<int>{status}) << subCode;
  }
}

TEST_F(MonitorTest, WithoutACallbackNothingIsReportedAndTheChangeIsNotRemembered) {
  DunNDISMonitorState m;
  DunNDISMonitorBegin(&m);
  DunLayer().statusCallback = nullptr;
  driver_.state = 1;
  driver_.requests = 1;
  DunNDISMonitorPoll(&m);
  EXPECT_EQ(DunLayer().gprsState, 1);  // the driver's state is kept all the same
  EXPECT_EQ(FixtureInterface(kCardIndex).renews, 0);

  DunLayer().statusCallback = StatusLog::Record;
  EXPECT_TRUE(StatusLog::Peek().empty());
  // Driver state and count are the same as in the poll before, so a report now proves that the
  // silent poll did not mark the change as handled.
  DunNDISMonitorPoll(&m);
  EXPECT_EQ(StatusLog::Take(), std::vector<int>{DUN_STATUS_CONNECTED_CHECKING_IP});
}

TEST_F(MonitorTest, FailedDriverReadsAreSkipped) {
  DunNDISMonitorState m;
  DunNDISMonitorBegin(&m);
  driver_.stateAnswers = false;
  driver_.requests = 5;
  DunNDISMonitorPoll(&m);
  EXPECT_TRUE(StatusLog::Take().empty());
  EXPECT_EQ(DunLayer().gprsState, RV40_GPRS_UNKNOWN);
  driver_.stateAnswers = true;
  driver_.state = 0;
  DunNDISMonitorPoll(&m);  // the request count moved while the reads failed
  EXPECT_EQ(StatusLog::Take(), std::vector<int>{DUN_STATUS_FAILED});
}

TEST_F(MonitorTest, ConnectTimeIsTakenWhenTheDriverReportsTheConnection) {
  const platform::WallTime at = platform::WallTime{} + std::chrono::seconds(1700000000);
  clock_->SetWallTime(at);
  DunNDISMonitorState m;
  DunNDISMonitorBegin(&m);
  driver_.state = 1;
  driver_.requests = 1;
  DunNDISMonitorPoll(&m);
  EXPECT_EQ(DunLayer().connectTime, 1700000000);
  EXPECT_EQ(DunLayer().gprsRequestCount, 1u);
}

}  // namespace
