// The WLAN radio control against the simulated adapter: a temporary registry with the
// adapter in its device store, the shipped configuration's WLAN values, the manual
// clock, and recording fakes of the UI port and the usage record.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/modem_config.h"
#include "dun/wlan/wireless_doc.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/setupapi/device_store.h"
#include "platform/trace.h"
#include "sim/wlan_adapter.h"
#include "tests/platform/registry_test_util.h"

namespace duntest {

struct RecordingWirelessUi : CWirelessUi {
  struct Timer {
    uint32_t id;
    uint32_t elapseMs;
  };
  std::vector<Timer> timers;
  int redraws = 0;
  void SetTimer(uint32_t id, uint32_t elapseMs) override { timers.push_back({id, elapseMs}); }
  void ShowWirelessState() override { ++redraws; }
};

struct RecordingUsage : CWlanUsageRecord {
  uint32_t tx = 0;
  uint32_t rx = 0;
  void AddTx(uint32_t packets) override { tx += packets; }
  void AddRx(uint32_t packets) override { rx += packets; }
};

// Counts the lines of a trace that contain `needle`.
inline int TraceCount(const platform::TraceCapture& trace, const std::string& needle) {
  const std::string text = trace.Text();
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

class WirelessTest : public ::testing::Test {
 protected:
  WirelessTest() {
    config_.SupportWireless = true;
    config_.WlanName = "Quillon 802.11";
    config_.WlanDeviceId = {"pci\\ven_7c5d&dev_d1c3", "pci\\ven_7c5d&dev_d1c9"};
  }
  void SetUp() override { ASSERT_EQ(wlan_.Result(), platform::ERROR_SUCCESS); }

  // Another network adapter of the store (present), listed before the simulated one.
  static void AddAdapter(const std::string& instanceId, const std::string& description, const std::string& matchingId,
                         platform::DWORD characteristics) {
    using platform::devstore::StoreValue;
    platform::devstore::DeviceRegistration d;
    d.instanceId = instanceId;
    d.className = "Net";
    d.hardwareIds = {matchingId};
    d.description = description;
    d.driverValues = {StoreValue::Text("DriverDesc", description), StoreValue::Text("MatchingDeviceId", matchingId),
                      StoreValue::Number("Characteristics", characteristics),
                      StoreValue::Text("NetCfgInstanceId", "{00000000-1111-2222-3333-444444444444}")};
    d.present = true;
    ASSERT_EQ(platform::devstore::RegisterDevice(d), platform::ERROR_SUCCESS);
  }

  // A value of the simulated adapter's driver key (or of a sub-key of it).
  static std::string DriverText(const char* subKey, const char* name) {
    std::string path = platform::devstore::DriverKeyPath(sim::kWlanInstanceId);
    if (subKey) path += std::string("\\") + subKey;
    platform::HKEY key = nullptr;
    if (platform::RegOpenKeyEx(platform::HKEY_LOCAL_MACHINE, path.c_str(), platform::KEY_READ, &key) !=
        platform::ERROR_SUCCESS) {
      return "<no key>";
    }
    std::string v;
    if (platform::RegGetString(key, name, &v) != platform::ERROR_SUCCESS) v = "<none>";
    platform::RegCloseKey(key);
    return v;
  }

  platform::ScopedManualClock clock_;
  regtest::TempRegistryHome home_;
  sim::WlanAdapter wlan_;
  CModemConfig config_;
  RecordingWirelessUi ui_;
  RecordingUsage usage_;
  platform::TraceCapture trace_;
  CWirelessDoc doc_{config_, &ui_, &usage_};
};

}  // namespace duntest
