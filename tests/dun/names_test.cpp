// Connection names: what the store takes and what it refuses, on every road in.
#include <string>

#include <gtest/gtest.h>

#include "dun/connection_name.h"
#include "dun/connections.h"
#include "dun/dun_result.h"
#include "tests/dun/store_fixture.h"

namespace {

using namespace platform;
using StoreTest = duntest::StoreTest;

// Runs bad and good connection names through create, set, get and delete on the fixture's registry
// store. Bad names have to fail in each call and leave a stored neighbour untouched, which is
// checked by counting its subkeys and values. Good names go through a full round: create, read,
// remember as recent, delete.
TEST_F(StoreTest, NamesTheStoreRefusesEverywhere) {
  // Keys that a name with "\" would reach into.
  DunConnectionProfile p;
  DunInitGprsProfile(&p);
  ASSERT_EQ(DunSetConnection("x", &p), DUN_OK);

  struct Row {
    const char* what;
    std::string name;
    // The empty name is the odd one: DunSetConnection answers DUN_ERR_NOT_FOUND for it, while
    // DunCreateConnection answers DUN_ERR_INVALID_NAME.
    int set;  // DunSetConnection, the import's road
  } rows[] = {
      {"empty", "", DUN_ERR_NOT_FOUND},
      {"256 bytes", std::string(256, 'n'), DUN_ERR_INVALID_NAME},
      {"backslash", "x\\Minimum QOS", DUN_ERR_INVALID_NAME},
      {"leading backslash", "\\x", DUN_ERR_INVALID_NAME},
      {"line feed", "a\nb", DUN_ERR_INVALID_NAME},
      {"tab", "a\tb", DUN_ERR_INVALID_NAME},
      {"delete", "a\x7f", DUN_ERR_INVALID_NAME},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const char* name = r.name.c_str();
    EXPECT_FALSE(DunIsValidConnectionName(name));
    EXPECT_EQ(DunCreateConnection(name, DUN_PROFILE_GPRS), DUN_ERR_INVALID_NAME);
    EXPECT_EQ(DunCreateConnection(name, DUN_PROFILE_CSD), DUN_ERR_INVALID_NAME);
    p.type = DUN_PROFILE_GPRS;
    EXPECT_EQ(DunSetConnection(name, &p), r.set);
    p.type = DUN_PROFILE_CSD;
    EXPECT_EQ(DunSetConnection(name, &p), r.set);
    DunConnectionProfile read;
    EXPECT_EQ(DunGetConnection(name, &read), DUN_ERR_NOT_FOUND);
    EXPECT_EQ(DunDeleteConnection(name), DUN_ERR_NOT_FOUND);
  }
  // Nothing was made or removed below the stored connection.
  HKEY x = Key("Networking\\GPRS Connections\\x");
  DWORD subKeys = 0;
  ASSERT_EQ(RegQueryInfoKey(x, &subKeys, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // Used as a registry path, the name x\Minimum QOS would land in a subkey of x. The counts of 2
  // subkeys here and 5 values below show that nothing was added or deleted.
  EXPECT_EQ(subKeys, 2u);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKey(Key("Networking\\GPRS Connections\\x\\Minimum QOS"), nullptr, nullptr, &values, nullptr,
                            nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 5u);
}

TEST_F(StoreTest, NamesTheStoreTakes) {
  // 255 bytes is the longest name taken, as 256 is refused above. The last name holds UTF-8 bytes
  // above 0x7F, which do not count as control characters.
  for (const std::string& name : {std::string(255, 'n'), std::string("Simnet - Work (2)"),
                                 std::string("Caf\xC3\xA9 \xE2\x82\xAC")}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(DunIsValidConnectionName(name.c_str()));
    ASSERT_EQ(DunCreateConnection(name.c_str(), DUN_PROFILE_GPRS), DUN_OK);
    DunConnectionProfile read;
    EXPECT_EQ(DunGetConnection(name.c_str(), &read), DUN_OK);
    ASSERT_EQ(DunRegSetRecentConnection(name.c_str()), DUN_OK);
    // The 255-byte name must come back whole, so the buffer needs at least 256 bytes with the
    // terminator.
    char recent[kDunNameSize];
    EXPECT_EQ(DunRegGetRecentConnection(recent), DUN_OK);
    EXPECT_EQ(std::string(recent), name);
    EXPECT_EQ(DunDeleteConnection(name.c_str()), DUN_OK);
  }
}

}  // namespace
