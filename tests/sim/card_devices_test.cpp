// The simulated card in the device store: found as a present modem by a friendly-name
// search against the shipped modems.ini, its network adapter under the configured text,
// plug and pull flipping "present" with one arrival and one removal each, and a root
// re-enumeration finding the plugged card again after its devices were removed.
#include "sim/card_devices.h"

#include "platform/profile.h"
#include "platform/setupapi/config_manager.h"
#include "platform/setupapi/device_notify.h"
#include "platform/setupapi/setupapi.h"
#include "tests/platform/device_store_fixture.h"

namespace {

using namespace platform;

// The model section names of the shipped modems.ini after the first, as the modem search
// takes them.
std::vector<std::string> ModelSections() {
  std::vector<std::string> names = Profile(std::string(QORWW_SOURCE_DIR) + "/ui/res/modems.ini").SectionNames();
  if (!names.empty()) names.erase(names.begin());
  return names;
}

TEST(CardDevices, TheCardIsAPresentModemOfAShippedModelAndItsAdapterANetDevice) {
  regtest::TempRegistryHome home;
  sim::Card card;
  sim::CardDevices devices(card);
  ASSERT_EQ(devices.Result(), ERROR_SUCCESS);

  std::vector<devstore::DeviceSummary> modems = devstore::ListDevices("Modem", true);
  ASSERT_EQ(modems.size(), 1u);
  bool matched = false;
  for (const std::string& section : ModelSections()) {
    if (modems[0].friendlyName.find(section) != std::string::npos) matched = true;
  }
  EXPECT_TRUE(matched) << modems[0].friendlyName;

  std::vector<devstore::DeviceSummary> nets = devstore::ListDevices("Net", true);
  ASSERT_EQ(nets.size(), 1u);
  EXPECT_EQ(nets[0].description, "Quillon Wireless WAN Adapter");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, devstore::DriverKeyPath(sim::kAdapterInstanceId).c_str(), KEY_READ, &key),
            ERROR_SUCCESS);
  std::string guid;
  DWORD characteristics = 0;
  EXPECT_EQ(RegGetString(key, "NetCfgInstanceId", &guid), ERROR_SUCCESS);
  EXPECT_EQ(guid, sim::kAdapterInstanceGuid);
  EXPECT_EQ(RegGetDword(key, "Characteristics", &characteristics), ERROR_SUCCESS);
  EXPECT_EQ(characteristics, 0x84u);
  RegCloseKey(key);

  // Another configured text names the adapter.
  sim::Card other;
  sim::CardDevices renamed(other, {sim::kFriendlyName, "Other WAN Adapter"});
  EXPECT_EQ(devstore::ListDevices("Net", true)[0].description, "Other WAN Adapter");
}

TEST(CardDevices, PlugAndPullFlipPresentAndRaiseOneEventEach) {
  regtest::TempRegistryHome home;
  sim::Card card;
  sim::CardDevices devices(card);
  devtest::RecordingTarget ports;
  HDEVNOTIFY h = RegisterDeviceNotification(ports.Handle(), &GUID_DEVINTERFACE_COMPORT);

  card.Pull();
  EXPECT_FALSE(devstore::IsPresent(sim::kModemInstanceId));
  EXPECT_FALSE(devstore::IsPresent(sim::kAdapterInstanceId));
  ASSERT_EQ(ports.Wait(1).size(), 1u);
  card.Plug();
  EXPECT_TRUE(devstore::IsPresent(sim::kModemInstanceId));
  const std::vector<Message>& got = ports.Wait(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].wParam, DBT_DEVICEREMOVECOMPLETE);
  EXPECT_EQ(got[1].wParam, DBT_DEVICEARRIVAL);
  DeviceBroadcast b;
  ASSERT_TRUE(GetDeviceBroadcast(got[1].lParam, &b));
  EXPECT_EQ(b.classGuid, GUID_DEVINTERFACE_COMPORT);
  EXPECT_EQ(devstore::FindInterface(b.name)->instanceId, sim::kModemInstanceId);
  UnregisterDeviceNotification(h);
  EXPECT_EQ(ports.Delivered().size(), 2u);
}

TEST(CardDevices, ARootReenumerationFindsThePluggedCardAgain) {
  regtest::TempRegistryHome home;
  sim::Card card;
  {
    sim::CardDevices devices(card);
    ASSERT_EQ(devstore::RemoveDevice(sim::kModemInstanceId), ERROR_SUCCESS);
    DEVINST root = 0;
    ASSERT_EQ(CM_Locate_DevNode(&root, nullptr, CM_LOCATE_DEVNODE_NORMAL), CR_SUCCESS);
    ASSERT_EQ(CM_Reenumerate_DevNode(root, CM_REENUMERATE_SYNCHRONOUS), CR_SUCCESS);
    EXPECT_TRUE(devstore::IsPresent(sim::kModemInstanceId));

    card.Pull();
    ASSERT_EQ(devstore::RemoveDevice(sim::kModemInstanceId), ERROR_SUCCESS);
    ASSERT_EQ(CM_Reenumerate_DevNode(root, CM_REENUMERATE_SYNCHRONOUS), CR_SUCCESS);
    EXPECT_FALSE(devstore::DeviceExists(sim::kModemInstanceId));
    card.Plug();
    EXPECT_FALSE(devstore::DeviceExists(sim::kModemInstanceId));  // removed stays removed until enumerated
    ASSERT_EQ(CM_Reenumerate_DevNode(root, CM_REENUMERATE_SYNCHRONOUS), CR_SUCCESS);
    EXPECT_TRUE(devstore::IsPresent(sim::kModemInstanceId));
  }
  // Once the registration ends the devices stay, no longer present.
  EXPECT_TRUE(devstore::DeviceExists(sim::kModemInstanceId));
  EXPECT_FALSE(devstore::IsPresent(sim::kModemInstanceId));
}

}  // namespace
