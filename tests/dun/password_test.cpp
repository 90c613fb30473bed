// Password scrambling: the installation's key, the stored form and what a reader makes of
// stored values that this store did not write.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "dun/connections.h"
#include "dun/dun_result.h"
#include "platform/trace.h"
#include "tests/dun/store_fixture.h"

namespace {

using namespace platform;
using duntest::kInstallKey;
using duntest::kTestScrambleKey;
using StoreTest = duntest::StoreTest;

// Follows a password between a profile and its registry value: XORed with the installation's
// 40-byte key on the way in and again on the way out. WithPassword builds profiles that the tests
// store with DunSetConnection and read back with DunGetConnection, and some tests open the
// registry value itself to see the raw bytes. Scrambling needs the key that Open loads, so the
// tests that drop or change the key call Close first.
DunConnectionProfile WithPassword(const char* password, uint32_t save) {
  DunConnectionProfile p;
  DunInitGprsProfile(&p);
  DunSetProfileText(p.password, sizeof p.password, password);
  p.savePassword = save;
  return p;
}

TEST_F(StoreTest, ScramblingIsItsOwnInverseOverTheWholeField) {
  char field[kDunPasswordSize], scrambled[kDunPasswordSize], back[kDunPasswordSize];
  // The first byte is 0 and later ones wrap past 255 (i = 20 gives 260, kept as 4), so code that
  // treated the field as a string and stopped at a terminator would fail here.
  for (size_t i = 0; i < sizeof field; ++i) field[i] = static_cast<char>(i * 13);
  ASSERT_EQ(DunScramblePassword(scrambled, field), DUN_OK);
  for (size_t i = 0; i < sizeof field; ++i) EXPECT_EQ(scrambled[i], static_cast<char>(field[i] ^ kTestScrambleKey[i]));
  ASSERT_EQ(DunScramblePassword(back, scrambled), DUN_OK);
  EXPECT_EQ(std::memcmp(back, field, sizeof field), 0);

  Close();  // no key loaded: nothing comes out
  // The buffer still holds the plain field from the call before, so the zeros below show that a
  // failed call clears its output.
  EXPECT_EQ(DunScramblePassword(back, scrambled), DUN_ERR_NO_MODEM);
  EXPECT_EQ(std::string(back, sizeof back), std::string(sizeof back, '\0'));
}

TEST_F(StoreTest, StoredPasswordsFollowTheSaveFlagAndHideTheKey) {
  HKEY gprs = Key("Networking\\GPRS Connections");
  struct Row {
    const char* what;
    const char* password;
    uint32_t save;
    bool stored;
  } rows[] = {
      {"saved", "pw", 1, true},
      {"not saved", "pw", 0, false},
      {"empty: no value that would give the key away", "", 1, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DunConnectionProfile p = WithPassword("before", 1);
    ASSERT_EQ(DunSetConnection("P", &p), DUN_OK);  // a value from before must go too
    p = WithPassword(r.password, r.save);
    ASSERT_EQ(DunSetConnection("P", &p), DUN_OK);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(gprs, "P", KEY_READ, &key), ERROR_SUCCESS);
    std::string raw;
    EXPECT_EQ(RegGetBinary(key, "Password", &raw) == ERROR_SUCCESS, r.stored);
    RegCloseKey(key);
    DunConnectionProfile read;
    ASSERT_EQ(DunGetConnection("P", &read), DUN_OK);
    EXPECT_STREQ(read.password, r.stored ? r.password : "");
    // The flag is kept apart from the password: an empty password with save 1 stores no value, yet
    // the flag reads back as 1.
    EXPECT_EQ(read.savePassword, r.save);
  }

  // The bytes after the terminator are random, not the key: two writes differ there, and
  // neither shows the key's tail.
  DunConnectionProfile p = WithPassword("pw", 1);
  std::string first, second;
  HKEY key = nullptr;
  ASSERT_EQ(DunSetConnection("P", &p), DUN_OK);
  ASSERT_EQ(RegOpenKeyEx(gprs, "P", KEY_READ, &key), ERROR_SUCCESS);
  ASSERT_EQ(RegGetBinary(key, "Password", &first), ERROR_SUCCESS);
  ASSERT_EQ(DunSetConnection("P", &p), DUN_OK);
  ASSERT_EQ(RegGetBinary(key, "Password", &second), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(first.size(), kDunPasswordSize);
  // The two letters and the terminator meet the same key bytes both times, so these three bytes
  // match.
  EXPECT_EQ(first.substr(0, 3), second.substr(0, 3));
  EXPECT_NE(first.substr(3), second.substr(3));
  // Zero padding XORed with the key is the key itself, so without random filling its bytes from
  // index 3 on would stand readable in the registry.
  EXPECT_NE(first.substr(3), std::string(kTestScrambleKey + 3));
}

TEST_F(StoreTest, PasswordValuesThatAreNoPasswordFieldReadAsNone) {
  auto scrambled = [](std::string plain) {
    // Pads with zeros where the store writes random bytes. The reader must not care, since only
    // the part up to the terminator counts.
    plain.resize(kDunPasswordSize, '\0');
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(plain[i] ^ kTestScrambleKey[i]);
    return plain;
  };
  struct Row {
    const char* what;
    std::string stored;
    const char* expected;
  } rows[] = {
      {"40 bytes with a terminator", scrambled("secret"), "secret"},
      {"39 bytes", scrambled("secret").substr(0, 39), ""},
      {"41 bytes", scrambled("secret") + "x", ""},
      {"no terminator in 40 bytes", scrambled(std::string(40, 'z')), ""},
      {"empty value", "", ""},
  };
  DunConnectionProfile p = WithPassword("", 1);
  ASSERT_EQ(DunSetConnection("Odd", &p), DUN_OK);
  HKEY key = Key("Networking\\GPRS Connections\\Odd");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_EQ(RegSetBinary(key, "Password", r.stored.data(), static_cast<DWORD>(r.stored.size())), ERROR_SUCCESS);
    DunConnectionProfile read;
    ASSERT_EQ(DunGetConnection("Odd", &read), DUN_OK);
    EXPECT_STREQ(read.password, r.expected);
    // Everything from the terminator on must be zero: 34 bytes after the six letters of the first
    // row, all 40 when the value is refused. No rejected bytes stay in the profile.
    EXPECT_EQ(std::string(read.password + std::strlen(read.password), kDunPasswordSize - std::strlen(read.password)),
              std::string(kDunPasswordSize - std::strlen(read.password), '\0'));
  }
}

TEST_F(StoreTest, TheStoreNeedsTheInstallationsKey) {
  Close();
  HKEY install = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kInstallKey, KEY_ALL_ACCESS, &install, nullptr), ERROR_SUCCESS);
  // The last row has the right length of 40, so only its line feed can make it fail.
  struct Row {
    const char* what;
    bool present;
    std::string value;
  } rows[] = {
      {"missing", false, ""},
      {"39 characters", true, std::string(kTestScrambleKey, 39)},
      {"a control character", true, std::string(kTestScrambleKey, 39) + "\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row starts without the value, or a key left from before would still be there in the
    // missing case.
    RegDeleteValue(install, kDunScrambleKeyValue);
    if (r.present) {
      ASSERT_EQ(RegSetString(install, kDunScrambleKeyValue, r.value), ERROR_SUCCESS);
    }
    TraceCapture trace;
    EXPECT_EQ(Open(), DUN_ERR_FAILED);
    EXPECT_TRUE(trace.Contains("Installation problem"));
    EXPECT_FALSE(DunLayer().haveScrambleKey.load());
    // A failed Open leaves the store closed: neither the key flag nor the connections' registry
    // key is set.
    EXPECT_EQ(DunLayer().gprsKey.load(), nullptr);
  }

  // Provisioning fills a missing key and keeps one that is there, so that what was
  // written with it stays readable.
  RegDeleteValue(install, kDunScrambleKeyValue);
  EXPECT_EQ(DunProvisionScrambleKey(kInstallKey, "short"), DUN_ERR_FAILED);
  EXPECT_EQ(DunProvisionScrambleKey(kInstallKey, kTestScrambleKey), DUN_OK);
  const std::string other(40, 'K');
  // Reports success although nothing is written; the read below still finds the first key.
  EXPECT_EQ(DunProvisionScrambleKey(kInstallKey, other.c_str()), DUN_OK);
  std::string stored;
  ASSERT_EQ(RegGetString(install, kDunScrambleKeyValue, &stored), ERROR_SUCCESS);
  EXPECT_EQ(stored, kTestScrambleKey);
  RegCloseKey(install);
  ASSERT_EQ(Open(), DUN_OK);
}

TEST_F(StoreTest, NoPasswordReachesTheTrace) {
  TraceCapture trace;
  DunConnectionProfile p = WithPassword("TopSecret1", 1);
  ASSERT_EQ(DunSetConnection("T", &p), DUN_OK);
  ASSERT_EQ(DunGetConnection("T", &p), DUN_OK);
  // DunGetConnection has just refilled p with the plain password, so the refused call carries it
  // too.
  ASSERT_EQ(DunSetConnection("bad\\name", &p), DUN_ERR_INVALID_NAME);
  ASSERT_EQ(DunCreateConnection("bad\nname", DUN_PROFILE_GPRS), DUN_ERR_INVALID_NAME);
  // The line feed comes out as a backslash and an n, so the name cannot break the trace line.
  EXPECT_TRUE(trace.Contains("Invalid Connection name: bad\\nname"));
  EXPECT_FALSE(trace.Contains("TopSecret1"));
  EXPECT_FALSE(trace.Contains(kTestScrambleKey));
}

}  // namespace
