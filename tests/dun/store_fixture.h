// A dial-up store in a temporary registry: the installation's scrambling key in the
// machine hive, the manager's profile key in the user hive, the store opened on it and
// the layer marked ready, as the layer's start leaves it.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dun/connection_profile.h"
#include "dun/layer_state.h"
#include "dun/password_scramble.h"
#include "dun/registry_store.h"
#include "platform/registry.h"
#include "tests/platform/registry_test_util.h"

namespace duntest {

inline constexpr const char* kInstallKey = "SOFTWARE\\Quillon\\Kallivo";
inline constexpr const char* kProgramKey = "Software\\Quillon\\Kallivo";
// The store test computes the expected password bytes as plain[i] ^ key[i], with one key character
// for each of the 40 password bytes.
inline constexpr const char* kTestScrambleKey = "Tq7#vL2p!Xe9@Rw4$Ny6%Bh1^Km8&Zc3*Fd5(Gs0";  // 40 characters

// Keys handed out by Key stay open through TearDown and are closed in the destructor, whose body
// runs before home_ and the other members are destroyed.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scrambling key has to be in place before Open, which passes its location to DunRegInit.
    ASSERT_EQ(DunProvisionScrambleKey(kInstallKey, kTestScrambleKey), 0);
    ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kProgramKey, platform::KEY_ALL_ACCESS, &program_,
                                       nullptr),
              platform::ERROR_SUCCESS);
    ASSERT_EQ(Open(), 0);
  }
  void TearDown() override {
    Close();
    platform::RegCloseKey(program_);
  }

  // Also used in the middle of a test, after Close, to act out a second start on the same hives;
  // program_ stays open across it.
  int Open() {
    int rc = DunRegInit(program_, "RV40 Modem", "RV40 Adapter", kInstallKey);
    DunLayer().ready = rc == 0;
    return rc;
  }
  void Close() {
    DunLayer().ready = false;
    DunRegShutdown();
  }

  // A key below the program key, for looking at what the store wrote.
  platform::HKEY Key(const std::string& path) {
    // Stays null when the path does not open, which tests use to show that a key is missing; null
    // entries in opened_ are skipped on closing.
    platform::HKEY key = nullptr;
    platform::RegOpenKeyEx(program_, path.c_str(), platform::KEY_ALL_ACCESS, &key);
    opened_.push_back(key);
    return key;
  }
  ~StoreTest() override {
    for (platform::HKEY k : opened_) {
      if (k) platform::RegCloseKey(k);
    }
  }

  regtest::TempRegistryHome home_;
  platform::HKEY program_ = nullptr;
  std::vector<platform::HKEY> opened_;
};

// These are the raw object bytes, so an equal result also covers the bytes after each terminator.
inline std::string Bytes(const DunConnectionProfile& p) {
  return std::string(reinterpret_cast<const char*>(&p), sizeof p);
}

// Profiles with every field the store keeps set.
inline DunConnectionProfile FullGprsProfile() {
  DunConnectionProfile p;
  DunInitGprsProfile(&p);
  DunSetProfileText(p.networkName, sizeof p.networkName, "Simnet GPRS");
  p.options = DUN_OPT_STATIC_IP | DUN_OPT_STATIC_DNS;
  DunSetProfileText(p.gprs.apn, sizeof p.gprs.apn, "internet.simnet");
  DunSetProfileText(p.gprs.secondaryApn, sizeof p.gprs.secondaryApn, "wap.simnet");
  for (uint32_t i = 0; i < kDunQosCount; ++i) {
    // Requested values run from 10 and minimum ones from 20, so swapped arrays or indexes cannot
    // compare equal.
    p.gprs.requestedQos[i] = 10 + i;
    p.gprs.minimumQos[i] = 20 + i;
  }
  p.gprs.useSecondaryApn = 1;
  p.gprs.apnIndex = 3;
  DunSetProfileText(p.userName, sizeof p.userName, "anna");
  DunSetProfileText(p.password, sizeof p.password, "s3cret pass");
  p.savePassword = 1;
  const uint8_t ip[4] = {10, 1, 2, 3}, dns[4] = {192, 168, 7, 1}, alt[4] = {8, 8, 4, 4};
  std::memcpy(p.staticIp, ip, 4);
  std::memcpy(p.dns, dns, 4);
  std::memcpy(p.altDns, alt, 4);
  p.dataCompression = 1;
  p.headerCompression = 1;
  p.disableWizardPages = DUN_SKIP_USER_PAGE | DUN_SKIP_APN_PAGE;
  return p;
}

inline DunConnectionProfile FullCsdProfile() {
  DunConnectionProfile p;
  // Fields not set below, such as the user name and phone number, stay blank, and the byte compare
  // after a read expects them blank.
  DunInitCsdProfile(&p);
  DunSetProfileText(p.networkName, sizeof p.networkName, "Simnet CSD");
  DunSetProfileText(p.password, sizeof p.password, "dial-in");
  p.savePassword = 1;
  p.disableWizardPages = DUN_SKIP_USER_PAGE;
  p.csd.lineType = DUN_LINE_ISDN_V120;
  p.csd.transparentMode = 1;
  p.csd.bitRate = 64;
  return p;
}

}  // namespace duntest
