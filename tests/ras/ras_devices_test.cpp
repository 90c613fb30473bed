// Without a test list, remote access dials through the present modems of the device store,
// named by their friendly names.
#include "platform/ras/ras_devices.h"

#include <gtest/gtest.h>

#include "tests/platform/device_store_fixture.h"

namespace {

class RasStoreDevices : public devtest::SeededStore {};

TEST_F(RasStoreDevices, PresentModemsWithFriendlyNames) {
  std::vector<std::string> names;
  for (const platform::RasDevice& d : platform::ListRasDevices()) {
    EXPECT_EQ(d.type, "modem");
    EXPECT_EQ(d.port, "qorww_LOG0");
    names.push_back(d.name);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Acme Fax Modem", "Zed USB Modem"}));
  {
    platform::ScopedRasDevices only({platform::RasDevice{"modem", "Test Modem", "qorww_LOG0"}});
    ASSERT_EQ(platform::ListRasDevices().size(), 1u);
  }
  EXPECT_EQ(platform::ListRasDevices().size(), 2u);
}

}  // namespace
