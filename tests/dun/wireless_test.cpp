// The WLAN radio control against the simulated adapter through real driver handles: the
// adapter search and its throttle, the readings, the probe that closes a silent device,
// the 5000 ms wait on the manual clock, the radio state with its registry values and scan
// timer, the GPRS bridging guard, and the packet counters into the usage record.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/device.h"
#include "platform/last_error.h"
#include "platform/ndis.h"
#include "tests/dun/wireless_fixture.h"
#include "tests/platform/temp_folder.h"

namespace {

using namespace platform;
using duntest::TraceCount;
using duntest::WirelessTest;

constexpr const char* kNoDevice = "Unable to communicate with WLAN device";

TEST(WirelessLevels, RssiToLevelSteps) {
  const struct {
    int32_t dbm;
    int level;
  } cases[] = {{-120, 0}, {-91, 0}, {-90, 1}, {-80, 1}, {-79, 2}, {-70, 2}, {-69, 3},
               {-68, 3},  {-67, 4}, {-59, 4}, {-58, 5}, {-30, 5}, {0, 5}};
  for (const auto& c : cases) EXPECT_EQ(CWirelessDoc::RssiToLevel(c.dbm), c.level) << c.dbm;
}

TEST(WirelessLevels, SupportedDevicesByTheConfiguredIds) {
  const std::vector<std::string> ids = {"pci\\ven_7c5d&dev_d1c3", "pci\\ven_7c5d&dev_d1c9"};
  EXPECT_TRUE(CWirelessDoc::IsSupportedDevice("PCI\\VEN_7C5D&DEV_D1C9&SUBSYS_00017C5D", ids));
  EXPECT_TRUE(CWirelessDoc::IsSupportedDevice("pci\\ven_7c5d&dev_d1c3", ids));
  EXPECT_FALSE(CWirelessDoc::IsSupportedDevice("PCI\\VEN_8086&DEV_1043", ids));
  EXPECT_FALSE(CWirelessDoc::IsSupportedDevice("", ids));
  EXPECT_TRUE(CWirelessDoc::IsSupportedDevice("PCI\\VEN_8086&DEV_1043", {}));
}

TEST_F(WirelessTest, OpensTheSimulatedAdapterAndReadsItsLink) {
  ASSERT_TRUE(doc_.Open());
  EXPECT_EQ(doc_.AdapterName(), sim::kWlanDescription);
  EXPECT_EQ(doc_.AdapterKey(), platform::devstore::DriverKeyPath(sim::kWlanInstanceId));
  EXPECT_EQ(doc_.InstanceId(), sim::kWlanInstanceGuid);
  EXPECT_EQ(doc_.DevicePath(), sim::WlanAdapter::DevicePath());
  EXPECT_TRUE(doc_.Open());  // open already: no second search

  EXPECT_EQ(doc_.GetLinkSpeed(), 110000u);
  EXPECT_EQ(doc_.GetRssi(), -62);
  EXPECT_EQ(doc_.GetSsid(), "QuillonNet");
  uint8_t bssid[6] = {};
  ASSERT_TRUE(doc_.GetBssid(bssid));
  EXPECT_EQ(bssid[5], 0x02);
  EXPECT_TRUE(doc_.IsAssociated());
  EXPECT_TRUE(doc_.IsWepEnabled());
  EXPECT_FALSE(doc_.IsRadioOff());

  wlan_.Change([](sim::WlanState& s) {
    s.wepStatus = kNdisWepDisabled;
    s.associated = false;
  });
  EXPECT_FALSE(doc_.IsWepEnabled());
  EXPECT_FALSE(doc_.IsAssociated());
  EXPECT_EQ(doc_.GetSsid(), "");
  EXPECT_TRUE(doc_.IsOpen()) << "a query the adapter refuses, with the probe answered, keeps the device";
}

TEST_F(WirelessTest, RadioStateWordBitsZeroAndOneMeanOff) {
  ASSERT_TRUE(doc_.Open());
  const struct {
    uint32_t state;
    bool off;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, false}, {0x102, true}};
  for (const auto& c : cases) {
    wlan_.Change([&](sim::WlanState& s) { s.radioState = c.state; });
    EXPECT_EQ(doc_.GetRadioState(), c.state);
    EXPECT_EQ(doc_.IsRadioOff(), c.off) << c.state;
  }
}

TEST_F(WirelessTest, NothingIsLookedForWithoutWirelessSupport) {
  config_.SupportWireless = false;
  EXPECT_FALSE(doc_.Open());
  EXPECT_EQ(TraceCount(trace_, kNoDevice), 0);
  EXPECT_TRUE(wlan_.Snapshot().requests.empty());
  // Queries without an open device answer nothing.
  EXPECT_EQ(doc_.GetRssi(), 0);
  uint32_t v = 0;
  EXPECT_EQ(doc_.QueryOidDword(OID_802_11_RSSI, &v), kWlanBindFailed);
}

TEST_F(WirelessTest, WithoutDeviceIdsTheAdapterMatchingTheNameIsTaken) {
  config_.WlanDeviceId.clear();
  // Listed first, supported by an empty id list, but its name lacks WlanName.
  AddAdapter("PCI\\VEN_1000&DEV_0001\\0", "Other Ethernet Adapter", "pci\\ven_1000&dev_0001", 0x84);
  ASSERT_TRUE(doc_.Open());
  EXPECT_EQ(doc_.AdapterName(), sim::kWlanDescription);
  EXPECT_EQ(doc_.InstanceId(), sim::kWlanInstanceGuid);
}

TEST_F(WirelessTest, AnAdapterWhoseCharacteristicsAreNot0x84IsNotOpened) {
  // A decoy listed first that passes the name and id checks: skipped for the next one.
  AddAdapter("PCI\\VEN_7C5D&DEV_D1C3&SUBSYS_00000000\\0", "Quillon 802.11 Virtual", "pci\\ven_7c5d&dev_d1c3", 0x4);
  ASSERT_TRUE(doc_.Open());
  EXPECT_EQ(doc_.InstanceId(), sim::kWlanInstanceGuid);
  doc_.CloseDevice();

  // The simulated adapter itself with other characteristics: nothing opens.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, devstore::DriverKeyPath(sim::kWlanInstanceId).c_str(), KEY_ALL_ACCESS,
                         &key),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetDword(key, "Characteristics", 0x4), ERROR_SUCCESS);
  RegCloseKey(key);
  clock_->Advance(Milliseconds(kWlanOpenThrottleMs));
  EXPECT_FALSE(doc_.Open());
  EXPECT_EQ(TraceCount(trace_, kNoDevice), 1);
  EXPECT_EQ(doc_.AdapterName(), "");
  EXPECT_EQ(doc_.AdapterKey(), "");
  EXPECT_EQ(doc_.InstanceId(), "");
  EXPECT_EQ(doc_.DevicePath(), "");
}

TEST_F(WirelessTest, OpenSearchesAtMostOnceEvery5Ms) {
  wlan_.SetPresent(false);
  EXPECT_FALSE(doc_.Open());
  EXPECT_EQ(TraceCount(trace_, kNoDevice), 1);
  clock_->Advance(Milliseconds(4));
  EXPECT_FALSE(doc_.Open());
  EXPECT_EQ(TraceCount(trace_, kNoDevice), 1) << "4 ms after a failure: no second search";
  clock_->Advance(Milliseconds(1));
  EXPECT_FALSE(doc_.Open());
  EXPECT_EQ(TraceCount(trace_, kNoDevice), 2);

  wlan_.SetPresent(true);
  EXPECT_FALSE(doc_.Open()) << "still within 5 ms of the last attempt";
  clock_->Advance(Milliseconds(5));
  EXPECT_TRUE(doc_.Open());
}

TEST_F(WirelessTest, AFailedQueryWithASilentProbeClosesTheDevice) {
  ASSERT_TRUE(doc_.Open());
  // Another maker's driver answers neither the radio query nor the probe.
  wlan_.Change([](sim::WlanState& s) { s.makerDriver = false; });
  EXPECT_EQ(doc_.GetRadioState(), 0u);
  EXPECT_FALSE(doc_.IsOpen());
  EXPECT_EQ(doc_.GetRssi(), 0) << "closed: nothing is asked";

  wlan_.Change([](sim::WlanState& s) { s.makerDriver = true; });
  clock_->Advance(Milliseconds(kWlanOpenThrottleMs));
  EXPECT_TRUE(doc_.Open()) << "the next Open looks for the adapter again";
  EXPECT_EQ(doc_.GetRssi(), -62);

  // An adapter taken away answers nothing at all.
  wlan_.SetPresent(false);
  EXPECT_EQ(doc_.GetLinkSpeed(), 0u);
  EXPECT_FALSE(doc_.IsOpen());
}

TEST_F(WirelessTest, ARequestThatNeverCompletesGives1460After5000Ms) {
  ASSERT_TRUE(doc_.Open());
  wlan_.Change([](sim::WlanState& s) {
    s.hangCount = 1;
    s.hangOid = OID_802_11_RSSI;
  });
  int rc = 0;
  uint32_t length = 4;
  int32_t dbm = 0;
  std::thread caller([&] { rc = doc_.QueryInformation(OID_802_11_RSSI, &dbm, &length); });
  ASSERT_TRUE(clock_->WaitForWaiters(1));
  clock_->Advance(Milliseconds(kWlanRequestTimeoutMs - 1));
  EXPECT_EQ(clock_->Waiters(), 1);
  clock_->Advance(Milliseconds(1));
  caller.join();
  EXPECT_EQ(rc, static_cast<int>(ERROR_TIMEOUT));
  EXPECT_EQ(length, 0u);
  sim::WlanState s = wlan_.Snapshot();
  EXPECT_EQ(s.pending, 0);
  EXPECT_EQ(s.cancelled, 1);
  EXPECT_TRUE(doc_.IsOpen()) << "the probe answered";
  EXPECT_EQ(doc_.GetRssi(), -62);

  // An adapter that answers nothing any more: the request and the probe each wait their
  // 5000 ms, then the device is closed.
  wlan_.Change([](sim::WlanState& st) {
    st.hangCount = -1;
    st.hangOid = 0;
  });
  std::atomic<bool> done{false};
  uint32_t speed = 1;
  const SteadyTime start = clock_->SteadyNow();
  std::thread again([&] {
    speed = doc_.GetLinkSpeed();
    done = true;
  });
  // Each wait falls due in turn (bounded in real time, should the waits never end).
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && std::chrono::steady_clock::now() < giveUp) {
    if (!clock_->AdvanceToNextDeadline()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(done);
  again.join();
  EXPECT_EQ(clock_->SteadyNow() - start, Milliseconds(2 * kWlanRequestTimeoutMs));
  EXPECT_EQ(speed, 0u);
  EXPECT_FALSE(doc_.IsOpen());
}

TEST_F(WirelessTest, RadioStateGoesToTheDriverAndTheRegistry) {
  ASSERT_TRUE(doc_.Open());
  doc_.SetRadioState(kWlanRadioOff);
  EXPECT_TRUE(ui_.timers.empty()) << "switching off starts no scan";
  EXPECT_EQ(wlan_.Snapshot().radioState, 1u);
  EXPECT_EQ(DriverText("Ndi\\params\\RadioState", ""), "1");
  EXPECT_EQ(DriverText(nullptr, "RadioState"), "1");
  EXPECT_TRUE(doc_.IsRadioOff());

  doc_.SetRadioState(kWlanRadioOn);
  ASSERT_EQ(ui_.timers.size(), 1u);
  EXPECT_EQ(ui_.timers[0].id, 12u);
  EXPECT_EQ(ui_.timers[0].elapseMs, 2000u);
  EXPECT_EQ(DriverText("Ndi\\params\\RadioState", ""), "0");
  EXPECT_EQ(DriverText(nullptr, "RadioState"), "0");

  doc_.SetRadioState(kWlanRadioOffForGprs);  // bit 0 set: "1"
  EXPECT_EQ(DriverText(nullptr, "RadioState"), "1");
  sim::WlanState s = wlan_.Snapshot();
  EXPECT_EQ(s.radioSets, (std::vector<uint32_t>{1, 0, 3}));
  EXPECT_EQ(s.refusedSets, 0) << "the driver knew the guard word";
  EXPECT_EQ(s.requests.back().setOid, OID_WLAN_SET_RADIO);

  // The guard word appears in no trace line.
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08x", sim::WlanSetGuard());
  std::string text = trace_.Text();
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(text.find(hex), std::string::npos);
  EXPECT_EQ(text.find(std::to_string(sim::WlanSetGuard())), std::string::npos);
}

TEST_F(WirelessTest, ARadioSettingThatCannotBeStoredStillReachesTheDriver) {
  ASSERT_TRUE(doc_.Open());
  // The driver key is gone (as good as a machine hive the user cannot write).
  ASSERT_EQ(SHDeleteKey(HKEY_LOCAL_MACHINE, doc_.AdapterKey().c_str()), ERROR_SUCCESS);
  doc_.SetRadioState(kWlanRadioOff);
  EXPECT_EQ(wlan_.Snapshot().radioState, 1u);
  EXPECT_EQ(DriverText(nullptr, "RadioState"), "<no key>");
}

TEST_F(WirelessTest, GprsKeepsTheRadioOffWhileBridgingIsDisabled) {
  config_.DisableGprsWlanBridging = true;
  ASSERT_TRUE(doc_.Open());
  doc_.SetGprsActive(true);
  EXPECT_EQ(wlan_.Snapshot().radioState, 3u);
  EXPECT_EQ(ui_.redraws, 1);
  doc_.SetGprsActive(true);  // still up: nothing changes
  EXPECT_EQ(ui_.redraws, 1);
  EXPECT_EQ(wlan_.Snapshot().radioSets, (std::vector<uint32_t>{3}));

  // The user switches the radio on while GPRS is up: the next call turns it off again.
  wlan_.Change([](sim::WlanState& s) { s.radioState = 0; });
  doc_.SetGprsActive(true);
  EXPECT_EQ(wlan_.Snapshot().radioState, 3u);

  ui_.timers.clear();
  doc_.SetGprsActive(false);
  EXPECT_EQ(wlan_.Snapshot().radioState, 0u) << "back to the state before GPRS came up";
  EXPECT_EQ(ui_.redraws, 2);
  ASSERT_EQ(ui_.timers.size(), 1u);
  EXPECT_EQ(ui_.timers[0].id, IDT_WLAN_RADIO);

  // A radio the user had off stays off after GPRS.
  doc_.SetRadioState(kWlanRadioOff);
  doc_.SetGprsActive(true);
  doc_.SetGprsActive(false);
  EXPECT_EQ(wlan_.Snapshot().radioSets, (std::vector<uint32_t>{3, 3, 0, 1, 3, 1}));
}

TEST_F(WirelessTest, GprsLeavesTheRadioAloneWhenBridgingIsAllowed) {
  ASSERT_TRUE(doc_.Open());
  doc_.SetGprsActive(true);
  doc_.SetGprsActive(false);
  EXPECT_TRUE(wlan_.Snapshot().radioSets.empty());
  EXPECT_EQ(ui_.redraws, 0);
}

TEST_F(WirelessTest, PacketCountersAddTheirGrowthToTheUsageRecord) {
  ASSERT_TRUE(doc_.Open());
  auto counters = [&](uint32_t tx, uint32_t rx) {
    wlan_.Change([&](sim::WlanState& s) {
      s.txPackets = tx;
      s.rxPackets = rx;
    });
  };
  counters(100, 1000);
  EXPECT_EQ(doc_.UpdateTxPackets(), 100u);
  EXPECT_EQ(doc_.UpdateRxPackets(), 1000u);
  EXPECT_EQ(usage_.tx, 0u) << "the first reading is only the base";
  EXPECT_EQ(usage_.rx, 0u);

  counters(150, 1300);
  EXPECT_EQ(doc_.UpdateTxPackets(), 150u);
  EXPECT_EQ(doc_.UpdateRxPackets(), 1300u);
  EXPECT_EQ(usage_.tx, 50u);
  EXPECT_EQ(usage_.rx, 300u);

  // A counter that restarts lower adds nothing and becomes the last reading.
  counters(50, 1300);
  EXPECT_EQ(doc_.UpdateTxPackets(), 50u);
  EXPECT_EQ(usage_.tx, 50u);
  counters(70, 1300);
  doc_.UpdateTxPackets();
  EXPECT_EQ(usage_.tx, 70u);

  // Without a record the counters are still read.
  doc_.SetUsageRecord(nullptr);
  counters(90, 1400);
  EXPECT_EQ(doc_.UpdateTxPackets(), 90u);
  EXPECT_EQ(usage_.tx, 70u);
}

TEST_F(WirelessTest, TheRelayRoadOfWindows9xFailsCleanlyWithoutTheRelay) {
  testutil::ScopedEnv os("QORWW_OS_VERSION", "4.10");
  EXPECT_FALSE(doc_.Open());
  EXPECT_TRUE(trace_.Contains("OpenWin9x: unable to open relay driver: '\\\\.\\QORWLRLY.VXD'"));
  EXPECT_EQ(TraceCount(trace_, kNoDevice), 1);
  EXPECT_FALSE(doc_.IsOpen());
  EXPECT_EQ(doc_.GetRssi(), 0);

  // NT 4 has neither road.
  testutil::ScopedEnv nt4("QORWW_OS_VERSION", "4.0");
  clock_->Advance(Milliseconds(kWlanOpenThrottleMs));
  EXPECT_FALSE(doc_.Open());
  EXPECT_EQ(TraceCount(trace_, kNoDevice), 2);
}

// The maker's 9x relay driver as a test stands it up: it records its bind and unbind
// requests and answers the RSSI query while bound.
struct RelayLog {
  std::vector<uint32_t> codes;
  std::string boundTo;
  bool failBind = false;
};

class FakeRelay final : public Device {
 public:
  explicit FakeRelay(RelayLog* log) : log_(log) {}
  long Read(void*, size_t) override { return -1; }
  bool WaitReadable(int) override { return true; }
  long Write(const void*, size_t) override { return -1; }
  bool GetCommTimeouts(CommTimeouts*) override { return false; }
  bool SetCommTimeouts(const CommTimeouts&) override { return false; }
  void Close() override {}
  bool IoControl(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                 uint32_t* bytes) override {
    log_->codes.push_back(code);
    *bytes = 0;
    if (code == IOCTL_WLAN_RELAY_BIND) {
      if (log_->failBind || inSize != 80 || in != out) return Fail();
      log_->boundTo = std::string(static_cast<const char*>(in));
      bound_ = true;
      return true;
    }
    if (code == IOCTL_WLAN_RELAY_UNBIND) {
      bound_ = false;
      return true;
    }
    if (code != IOCTL_NDIS_QUERY_GLOBAL_STATS || !bound_ || outSize < 4) return Fail();
    int32_t dbm = -75;
    std::memcpy(out, &dbm, 4);
    *bytes = 4;
    return true;
  }

 private:
  static bool Fail() {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  RelayLog* log_;
  bool bound_ = false;
};

TEST_F(WirelessTest, TheRelayIsBoundToTheAdapterNumberAroundEveryRequest) {
  testutil::ScopedEnv os("QORWW_OS_VERSION", "4.10");
  RelayLog log;
  struct Served {
    uint64_t id;
    ~Served() { RemoveNamedSimDevice(id); }
  } relay{AddNamedSimDevice("QORWLRLY.VXD", [&](int*) { return std::make_unique<FakeRelay>(&log); })};
  ASSERT_TRUE(doc_.Open());
  EXPECT_EQ(doc_.DevicePath(), kWlanRelayPath);
  const std::string key = doc_.AdapterKey();
  ASSERT_EQ(key.rfind("System\\CurrentControlSet\\Services\\Class\\", 0), 0u) << key;
  EXPECT_EQ(doc_.InstanceId(), key.substr(key.size() - 4));

  EXPECT_EQ(doc_.GetRssi(), -75);
  EXPECT_EQ(log.boundTo, doc_.InstanceId());
  EXPECT_EQ(log.codes,
            (std::vector<uint32_t>{IOCTL_WLAN_RELAY_BIND, IOCTL_NDIS_QUERY_GLOBAL_STATS, IOCTL_WLAN_RELAY_UNBIND}));

  // A bind that fails closes the device.
  log.failBind = true;
  uint32_t v = 0;
  EXPECT_EQ(doc_.QueryOidDword(OID_802_11_RSSI, &v), kWlanBindFailed);
  EXPECT_TRUE(trace_.Contains("CWirelessDoc::Bind failed with code: 50"));
  EXPECT_FALSE(doc_.IsOpen());
}

}  // namespace
