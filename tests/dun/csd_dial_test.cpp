// The CSD dial through remote access over the simulated card's data channel: the states
// reported while the call comes up, typed credentials, a paused dial that resumes, and the
// dial errors that report 7 and hang up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "dun/registry_store.h"
#include "platform/ras/ras.h"
#include "tests/dun/csd_fixture.h"

namespace {

using namespace duntest;
using namespace platform;

TEST_F(CsdTest, ADialReportsItsStatesAndTheHangupWipesTheTypedPassword) {
  StoreLine(0, /*savePassword=*/false);
  DunCredentials typed{};
  std::strcpy(typed.userName, "typed user");
  std::strcpy(typed.password, "typed secret");
  TraceCapture trace;
  DialUp(&typed);
  EXPECT_EQ(sim::DataCallNumber(*card_), kNumber);
  {
    DunLayerState& s = DunLayer();
    std::lock_guard<std::mutex> g(s.dialMutex);
    EXPECT_STREQ(s.dialParams.entryName, kLine);
    EXPECT_STREQ(s.dialParams.userName, "typed user");
    EXPECT_STREQ(s.dialParams.password, "typed secret");
    EXPECT_EQ(s.dialParams.size, 1052u);
  }
  // The typed credentials reach neither the phone book nor the trace.
  RasDialParams stored;
  std::strcpy(stored.entryName, kLine);
  int saved = -1;
  ASSERT_EQ(RasGetEntryDialParamsA(nullptr, &stored, &saved), RAS_SUCCESS);
  EXPECT_STREQ(stored.userName, "stored user");
  EXPECT_STREQ(stored.password, "");
  EXPECT_FALSE(trace.Contains("typed secret"));

  // The connection check finds the call and keeps its handle.
  const HRASCONN call = DunLayer().rasHandle.load();
  ASSERT_NE(call, nullptr);
  ASSERT_EQ(DunRegSetRecentConnection("Other"), DUN_OK);
  EXPECT_EQ(DunCheckConnection(), DUN_OK);
  EXPECT_EQ(DunLayer().rasHandle.load(), call);
  char recent[kDunNameSize] = {};
  ASSERT_EQ(DunRegGetRecentConnection(recent), DUN_OK);
  EXPECT_STREQ(recent, kLine);

  ASSERT_EQ(DunDisconnect(), DUN_OK);
  EXPECT_TRUE(TickUntilDone());
  EXPECT_EQ(Statuses(), (std::vector<int32_t>{DUN_STATUS_DISCONNECTING, DUN_STATUS_DISCONNECTED}));
  EXPECT_FALSE(sim::DataCallUp(*card_));
  EXPECT_EQ(DunLayer().rasHandle.load(), nullptr);
  EXPECT_TRUE(DialParamsWiped());
  EXPECT_EQ(DunCheckConnection(), DUN_ERR_NOT_FOUND);
  EXPECT_EQ(DunLayer().hangupResult.load(), DUN_OK);
}

TEST_F(CsdTest, APausedStateReportsNothingAndResumesTheDial) {
  StoreLine(DUN_OPT_TERMINAL_AFTER_DIAL);
  TraceCapture trace;
  DialUp();  // the call comes up only when the paused dial is resumed
  EXPECT_TRUE(trace.Contains("RasDial event 4096"));
  EXPECT_EQ(sim::DataCallDials(*card_), 1);  // a resumption, not a second call
  EXPECT_EQ(DunGetLastError(), RAS_SUCCESS);
}

TEST_F(CsdTest, AScriptedDialErrorReportsErrorThenTheHangup) {
  StoreLine();
  rastest::ScriptDialError(ERROR_PORT_NOT_AVAILABLE, RASCS_OpenPort);
  ASSERT_EQ(DunConnect(kLine, nullptr), DUN_OK);  // the dial started; its error comes later
  EXPECT_TRUE(TickUntilStatuses(3));
  EXPECT_TRUE(TickUntilDone());
  EXPECT_EQ(Statuses(),
            (std::vector<int32_t>{DUN_STATUS_ERROR, DUN_STATUS_DISCONNECTING, DUN_STATUS_DISCONNECTED}));
  EXPECT_EQ(DunGetLastError(), ERROR_PORT_NOT_AVAILABLE);
  EXPECT_EQ(std::string(DunGetErrorString()).rfind("633: ", 0), 0u);
  EXPECT_EQ(rastest::Calls(), 0);
  EXPECT_EQ(DunLayer().rasHandle.load(), nullptr);
  EXPECT_TRUE(DialParamsWiped());
}

TEST_F(CsdTest, ADialThatRemoteAccessRefusesAtOnce) {
  StoreLine();
  // An entry changed outside the program to a number that cannot be dialled.
  RasEntry e;
  DWORD size = sizeof e;
  ASSERT_EQ(RasGetEntryPropertiesA(nullptr, kLine, &e, &size, nullptr, nullptr), RAS_SUCCESS);
  std::strcpy(e.localPhoneNumber, "555;ATH");
  ASSERT_EQ(RasSetEntryPropertiesA(nullptr, kLine, &e, sizeof e, nullptr, 0), RAS_SUCCESS);

  EXPECT_EQ(DunConnect(kLine, nullptr), DUN_ERR_FAILED);
  EXPECT_EQ(DunGetLastError(), ERROR_WRONG_INFO_SPECIFIED);
  EXPECT_TRUE(TickUntilDone());
  // The hang-up thread's "disconnected" and the caller's "error" race each other; both
  // come, after "disconnecting".
  std::vector<int32_t> statuses = Statuses();
  ASSERT_EQ(statuses.size(), 3u);
  EXPECT_EQ(statuses[0], DUN_STATUS_DISCONNECTING);
  std::sort(statuses.begin() + 1, statuses.end());
  EXPECT_EQ(statuses, (std::vector<int32_t>{DUN_STATUS_DISCONNECTING, std::min(DUN_STATUS_ERROR, DUN_STATUS_DISCONNECTED),
                                            std::max(DUN_STATUS_ERROR, DUN_STATUS_DISCONNECTED)}));
  EXPECT_EQ(sim::DataCallDials(*card_), 0);
  EXPECT_TRUE(DialParamsWiped());
}

TEST_F(CsdTest, TheLayerOffDialsNothing) {
  StoreLine();
  DunShutdown();
  EXPECT_EQ(DunConnect(kLine, nullptr), DUN_ERR_NO_MODEM);
  EXPECT_EQ(DunDisconnect(), DUN_ERR_NO_MODEM);
  EXPECT_EQ(DunCheckConnection(), DUN_ERR_NO_MODEM);
  EXPECT_EQ(rastest::Calls(), 0);
  EXPECT_TRUE(Statuses().empty());
}

}  // namespace
