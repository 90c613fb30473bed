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
inline constexpr const char* kTestScrambleKey = "Tq7#vL2p!Xe9@Rw4$Ny6%Bh1^Km8&Zc3*Fd5(Gs0";  // 40 characters

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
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

inline std::string Bytes(const DunConnectionProfile& p) {
  return std::string(reinterpret_cast<const char*>(&p), sizeof p);
}

}  // namespace duntest
