// The modem of a card on ttys: registered from the device map, present while its tty is.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/setupapi/device_store.h"
#include "platform/setupapi/mapped_modem.h"
#include "platform/setupapi/setupapi.h"
#include "tests/platform/registry_test_util.h"
#include "tests/platform/temp_folder.h"

namespace {

using namespace platform;

// The friendly names of the present modems, as the manager looks for its card.
std::vector<std::string> PresentModems() {
  std::vector<std::string> names;
  HDEVINFO set = SetupDiGetClassDevs(&GUID_DEVCLASS_MODEM, nullptr, kNullTarget, DIGCF_PRESENT);
  SP_DEVINFO_DATA device;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
    BYTE name[256] = {};
    DWORD type = 0;
    if (SetupDiGetDeviceRegistryProperty(set, &device, SPDRP_FRIENDLYNAME, &type, name, sizeof name, nullptr))
      names.emplace_back(reinterpret_cast<const char*>(name));
  }
  SetupDiDestroyDeviceInfoList(set);
  return names;
}

TEST(MappedModem, IsAPresentModemWhileTheMappedTtyExists) {
  regtest::TempRegistryHome home;
  testutil::TempFolder dev;
  const std::string tty = (dev.Path() / "ttyACM0").string();
  const auto map = [&](const std::string& target) {
    std::ofstream(home.Root() / "devices.ini") << "[Devices]\r\nqorww_CTRL0=" << target << "\r\n";
  };

  map(tty);
  ASSERT_EQ(RegisterMappedModem("qorww_CTRL0", "RV40 GPRS Card"), ERROR_SUCCESS);
  EXPECT_TRUE(PresentModems().empty()) << "no tty yet: the card is not in";
  dev.Write("ttyACM0", "");
  EXPECT_EQ(PresentModems(), std::vector<std::string>{"RV40 GPRS Card"});
  // A second start registers it again, once.
  ASSERT_EQ(RegisterMappedModem("qorww_CTRL0", "RV40 GPRS Card"), ERROR_SUCCESS);
  EXPECT_EQ(PresentModems(), std::vector<std::string>{"RV40 GPRS Card"});

  // A map to the simulated card, or none, registers nothing and drops the earlier one.
  for (const char* target : {"sim", ""}) {
    map(target);
    EXPECT_EQ(RegisterMappedModem("qorww_CTRL0", "RV40 GPRS Card"), ERROR_FILE_NOT_FOUND) << target;
    EXPECT_FALSE(devstore::DeviceExists(kMappedModemInstanceId)) << target;
  }
  EXPECT_TRUE(PresentModems().empty());
}

}  // namespace
