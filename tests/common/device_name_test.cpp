// GetDeviceFriendlyName: the friendly name behind an interface path, else the device
// description, cut to its 100-byte buffer; false for a path the store does not know.
#include "common/device_name.h"

#include <gtest/gtest.h>

#include "platform/setupapi/device_store.h"
#include "tests/platform/registry_test_util.h"

namespace {

using namespace platform;

devstore::DeviceRegistration Modem(const std::string& id, const std::string& desc, const std::string& friendly) {
  devstore::DeviceRegistration d;
  d.instanceId = id;
  d.className = "Modem";
  d.description = desc;
  d.friendlyName = friendly;
  // The hardware ID is the instance ID without its last part: "PCMCIA\A\0" gives "PCMCIA\A".
  d.hardwareIds = {id.substr(0, id.rfind('\\'))};
  d.interfaces = {GUID_DEVINTERFACE_COMPORT};
  d.present = true;
  return d;
}

// Builds an interface path from an instance ID whose backslashes the caller has already written as
// '#'. The part in braces names the interface class.
std::string PortPath(const std::string& lowerId) {
  return "\\\\?\\" + lowerId + "#{86e0d1e0-8089-11d0-9ce4-08003e301f73}";
}

TEST(GetDeviceFriendlyName, FriendlyNameElseDescriptionCutToTheBuffer) {
  regtest::TempRegistryHome home;
  std::string longName;
  while (longName.size() < 150) longName += "Ä";  // two bytes a character
  ASSERT_EQ(devstore::RegisterDevice(Modem("PCMCIA\\A\\0", "Card A", "RV40 GPRS Card (simulated)")), ERROR_SUCCESS);
  ASSERT_EQ(devstore::RegisterDevice(Modem("PCMCIA\\B\\0", "Plain Modem", "")), ERROR_SUCCESS);
  ASSERT_EQ(devstore::RegisterDevice(Modem("PCMCIA\\C\\0", "x", longName)), ERROR_SUCCESS);

  std::string name;
  ASSERT_TRUE(GetDeviceFriendlyName(PortPath("pcmcia#a#0"), &name));
  EXPECT_EQ(name, "RV40 GPRS Card (simulated)");
  // This path is in upper case and the one before in lower case, though both IDs were registered
  // in upper case, so the lookup has to ignore case.
  ASSERT_TRUE(GetDeviceFriendlyName(PortPath("PCMCIA#B#0"), &name));
  EXPECT_EQ(name, "Plain Modem");
  ASSERT_TRUE(GetDeviceFriendlyName(PortPath("pcmcia#c#0"), &name));
  // With the terminator, 99 bytes of text would fit, but the fiftieth two-byte character would be
  // split. The cut falls back to 49 characters, 98 bytes.
  EXPECT_EQ(name, longName.substr(0, 98));

  // A failed lookup must leave the caller's string as it was, for an unknown device and for an
  // empty path.
  name = "unchanged";
  EXPECT_FALSE(GetDeviceFriendlyName(PortPath("pcmcia#none#0"), &name));
  EXPECT_FALSE(GetDeviceFriendlyName("", &name));
  EXPECT_EQ(name, "unchanged");
}

}  // namespace
