// The layer's start and stop, its status codes and callback, the connection check and
// the last remote-access error; the words other threads read while the layer works.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "common/txt_map.h"
#include "dun/adapter_monitor.h"
#include "dun/registry_store.h"
#include "dun/store_values.h"
#include "platform/ras/ras.h"
#include "tests/dun/layer_fixture.h"

namespace {

using duntest::kCtrl;
using duntest::LayerTest;

// A monitor whose start answers as told and whose calls are counted; the stop also notes
// whether the store was still open, i.e. whether it ran before the state was cleared.
struct MonitorProbe {
  // Static, because the layer is handed plain functions without an object. The values therefore
  // outlive a test, and the constructor resets them.
  static inline std::atomic<int> startResult{1};
  static inline std::atomic<int> starts{0};
  static inline std::atomic<int> stops{0};
  static inline std::atomic<int> stopsWithStoreOpen{0};
  // Nonzero means that the monitor started; 0 makes DunInit fail with DUN_ERR_FAILED.
  static int Start() {
    ++starts;
    return startResult.load();
  }
  static bool Stop() {
    ++stops;
    // The store key is cleared during shutdown, so finding it set here shows that the monitor was
    // stopped first. Equal values of stops and stopsWithStoreOpen mean that this held for each
    // stop.
    if (DunLayer().storeKey.load()) ++stopsWithStoreOpen;
    return true;
  }
  // Has to be constructed before Init, which calls the start function; a test that wants a failing
  // start changes startResult afterwards.
  MonitorProbe() {
    startResult = 1;
    starts = stops = stopsWithStoreOpen = 0;
    DunSetMonitorFunctions({&Start, &Stop});
  }
  // An empty set takes the probe's functions out again. The probe is a local of the test, so this
  // happens before the fixture's destructor calls DunShutdown.
  ~MonitorProbe() { DunSetMonitorFunctions({}); }
};

TEST_F(LayerTest, StartsOnlyOnAModemThatRemoteAccessListsExactly) {
  struct Case {
    const char* modem;
    int result;
  } cases[] = {
      {sim::kFriendlyName, DUN_OK},
      {"rv40 gprs card (simulated)", DUN_ERR_NO_MODEM},  // letter case counts
      {"RV40 GPRS Card", DUN_ERR_NO_MODEM},              // a part of the name is not the name
      {"Other Modem", DUN_ERR_NO_MODEM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modem);
    EXPECT_EQ(Init(c.modem), c.result);
    EXPECT_EQ(DunLayerReady(), c.result == DUN_OK);
    // Off: every dial function answers 2 and nothing reaches the card.
    if (c.result != DUN_OK) {
      int32_t cmd = 0;
      EXPECT_EQ(DunConnect("Web", nullptr), DUN_ERR_NO_MODEM);
      EXPECT_EQ(DunSetup("Web", &cmd), DUN_ERR_NO_MODEM);
      // The command id is overwritten even on failure: DAL_CMD_COUNT, one past the real commands,
      // replaces the 0 set above.
      EXPECT_EQ(cmd, DAL_CMD_COUNT);
      EXPECT_EQ(DunCheckConnection(), DUN_ERR_NO_MODEM);
      EXPECT_EQ(DunCreateConnection("Web", DUN_PROFILE_GPRS), DUN_ERR_NO_MODEM);
    }
    // Brings the layer down after the successful case too, so that the next modem name is tried
    // from the off state.
    DunShutdown();
  }
  // Covers the successful start as well: bringing the layer up sends no line to the card.
  EXPECT_EQ(card_->Received(kCtrl), "");
  EXPECT_TRUE(card_->IoctlLog().empty() || card_->IoctlLog().back().code != sim::kIoctlGprsConnect);
}

TEST_F(LayerTest, TheStoresModemNameIsTheOneLookedFor) {
  platform::HKEY store = nullptr;
  // The store key is made by hand before the layer starts, so that Init finds a modem name already
  // in it.
  ASSERT_EQ(platform::RegCreateKeyEx(program_, dunreg::kDialupNetworking, platform::KEY_ALL_ACCESS, &store, nullptr),
            platform::ERROR_SUCCESS);
  char name[kDunDeviceNameSize] = {};
  std::strcpy(name, sim::kFriendlyName);
  // The length includes the terminating zero, as is usual for text values in the registry.
  ASSERT_EQ(DunWriteStoreText(store, dunreg::kModem, name, std::strlen(name) + 1), platform::ERROR_SUCCESS);
  platform::RegCloseKey(store);

  // This name is not in the device list, so success is possible only if the stored name replaced
  // the argument. The adapter name was not stored and comes from the argument.
  EXPECT_EQ(Init("Some Other Modem"), DUN_OK);
  EXPECT_STREQ(DunLayer().modemName, sim::kFriendlyName);
  EXPECT_STREQ(DunLayer().nicName, duntest::kNic);
}

TEST_F(LayerTest, NoRemoteAccessDeviceAtAllIsNoModem) {
  // Replaces the fixture's device list with an empty one until the end of the test.
  platform::ScopedRasDevices none({});
  EXPECT_EQ(Init(), DUN_ERR_NO_MODEM);
  EXPECT_FALSE(DunLayerReady());
}

TEST_F(LayerTest, AStoreThatCannotOpenLeavesTheLayerOff) {
  // The modem is the listed one, so the refusal comes from the store: SetUp provisioned the
  // scrambling key under kInstallKey, not under this path.
  EXPECT_EQ(DunInit(program_, sim::kFriendlyName, duntest::kNic, &duntest::PostStatus, "SOFTWARE\\NoSuchProduct"),
            DUN_ERR_NO_MODEM);
  EXPECT_FALSE(DunLayerReady());
  EXPECT_EQ(DunLayer().storeKey.load(), nullptr);
}

TEST_F(LayerTest, MonitorStartsWithTheLayerAndStopsBeforeItsStateIsCleared) {
  MonitorProbe monitor;
  ASSERT_EQ(Init(), DUN_OK);
  EXPECT_EQ(MonitorProbe::starts, 1);

  // A layer still up is stopped before it starts again.
  ASSERT_EQ(Init(), DUN_OK);
  // The second Init makes one stop and one more start, not two monitors running side by side.
  EXPECT_EQ(MonitorProbe::starts, 2);
  EXPECT_EQ(MonitorProbe::stops, 1);
  EXPECT_EQ(MonitorProbe::stops, MonitorProbe::stopsWithStoreOpen);

  {
    // The dial parameters are shared with other threads and are written under this mutex. The
    // password stands for one typed for a dial, which shutdown has to wipe.
    std::lock_guard<std::mutex> g(DunLayer().dialMutex);
    std::strcpy(DunLayer().dialParams.password, "typed");
  }
  const int stopsBefore = MonitorProbe::stops;
  EXPECT_EQ(DunShutdown(), DUN_OK);
  EXPECT_EQ(MonitorProbe::stops, stopsBefore + 1);
  EXPECT_EQ(MonitorProbe::stopsWithStoreOpen, MonitorProbe::stops);
  EXPECT_FALSE(DunLayerReady());
  EXPECT_EQ(DunLayer().storeKey.load(), nullptr);
  EXPECT_EQ(DunLayer().statusCallback.load(), nullptr);
  EXPECT_EQ(DunLayer().modemName[0], '\0');
  const platform::RasDialParams& params = DunLayer().dialParams;
  // Compares the whole buffer and not the string: clearing just the first byte would leave "yped"
  // behind and still look empty to a string comparison.
  EXPECT_EQ(std::string(params.password, sizeof params.password), std::string(sizeof params.password, '\0'));
}

TEST_F(LayerTest, AMonitorThatDoesNotStartKeepsTheLayerOff) {
  MonitorProbe monitor;
  // Set after the probe is constructed, because its constructor puts the result back to 1.
  MonitorProbe::startResult = 0;
  EXPECT_EQ(Init(), DUN_ERR_FAILED);
  EXPECT_FALSE(DunLayerReady());
  DunShutdown();  // nothing ran, so there is nothing to stop
  EXPECT_EQ(MonitorProbe::stops, 0);
  EXPECT_EQ(DunConnect("Web", nullptr), DUN_ERR_NO_MODEM);
}

TEST_F(LayerTest, StatusCodesReachTheTargetAsPostedMessages) {
  ASSERT_EQ(Init(), DUN_OK);
  DunReportStatus(DUN_STATUS_CONNECTED);
  // Reports from a second thread. The callback only posts, so the status is recorded when the
  // test's own thread pumps the target.
  std::thread other([] { DunReportStatus(DUN_STATUS_CONNECTED_CHECKING_IP); });
  other.join();
  EXPECT_TRUE(Statuses().size() == 2u);
  // Statuses() adds to one list and does not empty it, so this second call returns the same two
  // codes, in the order they were reported.
  EXPECT_EQ(Statuses(), (std::vector<int32_t>{DUN_STATUS_CONNECTED, DUN_STATUS_CONNECTED_CHECKING_IP}));

  DunShutdown();  // no callback any more: nothing is reported
  DunReportStatus(DUN_STATUS_FAILED);
  EXPECT_EQ(Statuses().size(), 2u);
}

TEST(DunStatusNames, EveryCodeHasItsName) {
  EXPECT_STREQ(DunStatusName(DUN_STATUS_PORT_OPENED), "DUN_STATUS_PORT_OPENED");
  EXPECT_STREQ(DunStatusName(4), "DUN_STATUS_CONNECTED");
  EXPECT_STREQ(DunStatusName(17), "DUN_STATUS_CME_INVALID_APN");
  EXPECT_STREQ(DunStatusName(31), "DUN_STATUS_CONNECTED_CHECKING_IP");
  EXPECT_STREQ(DunStatusName(32), "DUN_STATUS_WAITING_FOR_GPRS");
  // Walks the whole range from 0 to 32, so a code without a name is reported by its number; 33 and
  // -1 check the values just outside.
  for (int32_t code = 0; code <= 32; ++code) EXPECT_STRNE(DunStatusName(code), kTxtMapUnknown) << code;
  EXPECT_STREQ(DunStatusName(33), kTxtMapUnknown);
  EXPECT_STREQ(DunStatusName(-1), kTxtMapUnknown);
}

TEST_F(LayerTest, ConnectionCheckReadsTheDriversState) {
  ASSERT_EQ(Init(), DUN_OK);
  // States 1, 3 and 6 count as a connection; 0, 7 and 8 do not. The sub-code does not decide the
  // result but has to arrive in the layer state, as 134 does with state 7.
  struct Case {
    uint32_t state, subCode;
    int result;
  } cases[] = {{0, 0, DUN_ERR_NOT_FOUND}, {1, 0, DUN_OK},  {3, 0, DUN_OK},
               {6, 0, DUN_OK},            {7, 134, DUN_ERR_NOT_FOUND}, {8, 0, DUN_ERR_NOT_FOUND}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    {
      // The block releases the card's lock before the check, which has to read the same driver
      // state.
      auto lock = card_->Lock();
      card_->State().driver.gprsState = c.state;
      card_->State().driver.gprsError = c.subCode;
    }
    EXPECT_EQ(DunCheckConnection(), c.result);
    EXPECT_EQ(DunLayer().gprsState.load(), static_cast<int32_t>(c.state));
    EXPECT_EQ(DunLayer().gprsSubCode.load(), static_cast<int32_t>(c.subCode));
  }
  // A driver that does not answer: unknown, no connection.
  dalClose();
  // The layer itself is still up, so the answer is not found and not "no modem". The state goes
  // from the 8 of the last case to unknown and does not keep the old value.
  EXPECT_EQ(DunCheckConnection(), DUN_ERR_NOT_FOUND);
  EXPECT_EQ(DunLayer().gprsState.load(), kDunGprsUnknown);
}

TEST_F(LayerTest, ErrorTextIsTheNumberAndTheRemoteAccessText) {
  char text[256] = {};
  // Takes the expected text from the same call that remote access offers, so the test does not
  // depend on its wording.
  ASSERT_EQ(platform::RasGetErrorStringA(platform::ERROR_NO_CARRIER, text, sizeof text), 0u);
  DunLayer().lastRasError = platform::ERROR_NO_CARRIER;
  EXPECT_EQ(DunGetLastError(), platform::ERROR_NO_CARRIER);
  EXPECT_EQ(std::string(DunGetErrorString()), "679: " + std::string(text));
  // Each thread builds its own text.
  std::string fromOther;
  std::thread other([&] {
    fromOther = DunGetErrorString();
  });
  other.join();
  EXPECT_EQ(fromOther, "679: " + std::string(text));
  DunLayer().lastRasError = 0;
  // Zero has no text of its own here: the number, the colon and the space remain.
  EXPECT_STREQ(DunGetErrorString(), "0: ");
}

TEST_F(LayerTest, OtherThreadsCheckAndReportWhileTheLayerWorksAndStops) {
  ASSERT_EQ(Init(), DUN_OK);
  StoreGprs("Web", [](DunConnectionProfile& p) { DunSetProfileText(p.gprs.apn, sizeof p.gprs.apn, "web"); });
  std::atomic<bool> stop{false};
  std::atomic<int> checks{0};
  std::thread monitorLike([&] {
    while (!stop) {
      const int rc = DunCheckConnection();
      // Both answers are right: not found while the layer runs without a connection, no modem once
      // the shutdown below has come through.
      EXPECT_TRUE(rc == DUN_ERR_NOT_FOUND || rc == DUN_ERR_NO_MODEM) << rc;
      DunReportStatus(DUN_STATUS_PORT_OPENED);
      DunGetErrorString();
      ++checks;
    }
  });
  for (int i = 0; i < 5; ++i) {
    int32_t cmd = 0;
    ASSERT_EQ(DunSetup("Web", &cmd), DUN_OK);
    // Waits, for at most five seconds, until this command has completed or failed, so that the
    // next round does not start on top of it.
    UntilDone(DAL_CMD_SET_QOS_MIN_PROFILE);
    DunSetFixMetric(i % 2);
  }
  while (checks < 10) std::this_thread::yield();
  DunShutdown();
  // Set only after the shutdown, so that checks and reports also run during it and after it.
  stop = true;
  monitorLike.join();
  EXPECT_EQ(DunCheckConnection(), DUN_ERR_NO_MODEM);
  // Delivers the messages still posted to the target, so that their checks in the fixture's
  // handler run as well.
  Statuses();
}

}  // namespace
