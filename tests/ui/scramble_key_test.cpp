// The installation's scrambling key made at the first start: a fresh installation gets a
// valid random key, a later start keeps it (or replaces one that is not valid), and a
// stored connection's password reads back after a restart.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "common/modem_config.h"
#include "dun/connections.h"
#include "dun/password_scramble.h"
#include "tests/dun/store_fixture.h"
#include "ui/gui_app.h"

namespace {

std::string ReadKey() {
  char key[kDunScrambleKeySize];
  if (DunReadScrambleKey(duntest::kInstallKey, key) != 0) return {};
  return std::string(key, sizeof key);
}

void WriteKey(const char* text) {
  platform::HKEY install = nullptr;
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_LOCAL_MACHINE, duntest::kInstallKey, platform::KEY_ALL_ACCESS,
                                     &install, nullptr),
            platform::ERROR_SUCCESS);
  EXPECT_EQ(platform::RegSetString(install, kDunScrambleKeyValue, text), platform::ERROR_SUCCESS);
  platform::RegCloseKey(install);
}

CModemConfig Config() {
  CModemConfig config;
  config.RegistryKey = "Quillon\\Kallivo";  // its installation key is duntest::kInstallKey
  return config;
}

TEST(ScrambleKey, NewKeysAreFortyPrintableCharactersFromTheWholeRange) {
  std::set<char> seen;
  std::set<std::string> keys;
  for (int i = 0; i < 300; ++i) {
    char key[41];
    std::memset(key, 'x', sizeof key);
    ASSERT_TRUE(MakeScrambleKey(key));
    ASSERT_EQ(std::strlen(key), 40u);
    EXPECT_TRUE(DunIsValidScrambleKey(key, 40)) << key;
    seen.insert(key, key + 40);
    keys.insert(key);
  }
  // 12000 draws: each of the 95 characters is expected 126 times, so a character that
  // never comes is one the drawing cannot give.
  EXPECT_EQ(seen.size(), 95u);
  EXPECT_EQ(*seen.begin(), ' ');
  EXPECT_EQ(*seen.rbegin(), '~');
  EXPECT_EQ(keys.size(), 300u);
}

TEST(ScrambleKey, TheFirstStartMakesOneAndLaterStartsKeepIt) {
  regtest::TempRegistryHome home;
  ASSERT_EQ(ReadKey(), "");
  ASSERT_TRUE(ProvisionInstallationScrambleKey(Config()));
  const std::string first = ReadKey();
  ASSERT_EQ(first.size(), 40u);
  ASSERT_TRUE(ProvisionInstallationScrambleKey(Config()));
  EXPECT_EQ(ReadKey(), first);

  // A broken value is no key: the next start replaces it.
  for (const char* broken : {"short", "0123456789012345678901234567890123456789X", ""}) {
    WriteKey(broken);
    ASSERT_TRUE(ProvisionInstallationScrambleKey(Config())) << broken;
    const std::string replaced = ReadKey();
    EXPECT_EQ(replaced.size(), 40u) << broken;
    EXPECT_NE(replaced, first) << broken;
  }
}

TEST(ScrambleKey, AStoredPasswordReadsBackAfterARestart) {
  regtest::TempRegistryHome home;
  platform::HKEY program = nullptr;
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, duntest::kProgramKey, platform::KEY_ALL_ACCESS,
                                     &program, nullptr),
            platform::ERROR_SUCCESS);
  auto start = [&] {
    ASSERT_TRUE(ProvisionInstallationScrambleKey(Config()));
    ASSERT_EQ(DunRegInit(program, "RV40 Modem", "RV40 Adapter", duntest::kInstallKey), 0);
    DunLayer().ready = true;
  };
  auto stop = [] {
    DunLayer().ready = false;
    DunRegShutdown();
  };
  start();
  DunConnectionProfile p;
  DunInitGprsProfile(&p);
  DunSetProfileText(p.gprs.apn, sizeof p.gprs.apn, "internet.example");
  DunSetProfileText(p.userName, sizeof p.userName, "alice");
  DunSetProfileText(p.password, sizeof p.password, "s3cret pass");
  ASSERT_EQ(DunSetConnection("Work", &p), 0);
  stop();

  start();
  DunConnectionProfile back;
  ASSERT_EQ(DunGetConnection("Work", &back), 0);
  EXPECT_STREQ(back.password, "s3cret pass");
  EXPECT_STREQ(back.userName, "alice");
  stop();
  platform::RegCloseKey(program);
}

}  // namespace
