// The registry store: every field through a temporary hive, the stored value names and
// types, the store key's values and its fallback key, QoS sub-keys, lists and deletes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dun/connections.h"
#include "dun/dun_result.h"
#include "platform/trace.h"
#include "tests/dun/store_fixture.h"

namespace {

using namespace platform;
using duntest::Bytes;
using duntest::FullCsdProfile;
using duntest::FullGprsProfile;

struct StoredValue {
  std::string name;
  DWORD type;
};

// Index order is kept, because the format test compares values by position. The loop ends at the
// first index that fails.
std::vector<StoredValue> ValuesOf(HKEY key) {
  std::vector<StoredValue> out;
  RegValue v;
  for (DWORD i = 0; RegEnumValue(key, i, &v) == ERROR_SUCCESS; ++i) out.push_back({v.name, v.type});
  return out;
}

std::vector<std::string> SubKeysOf(HKEY key) {
  std::vector<std::string> out;
  std::string name;
  for (DWORD i = 0; RegEnumKeyEx(key, i, &name) == ERROR_SUCCESS; ++i) out.push_back(name);
  return out;
}

using StoreTest = duntest::StoreTest;

TEST_F(StoreTest, EveryFieldRoundTrips) {
  const DunConnectionProfile gprs = FullGprsProfile();
  ASSERT_EQ(DunCreateConnection("Work", DUN_PROFILE_GPRS), DUN_OK);
  ASSERT_EQ(DunSetConnection("Work", &gprs), DUN_OK);
  DunConnectionProfile read;
  ASSERT_EQ(DunGetConnection("Work", &read), DUN_OK);
  // read starts uninitialized, so this compare also needs DunGetConnection to write every byte of
  // the record.
  EXPECT_EQ(Bytes(read), Bytes(gprs));

  // The CSD store keeps the fields that the RAS entry has no place for.
  const DunConnectionProfile csd = FullCsdProfile();
  ASSERT_EQ(DunCreateConnection("Dial-in", DUN_PROFILE_CSD), DUN_OK);
  ASSERT_EQ(DunSetConnection("Dial-in", &csd), DUN_OK);
  ASSERT_EQ(DunGetConnection("Dial-in", &read), DUN_OK);
  EXPECT_EQ(Bytes(read), Bytes(csd));

  // A fresh start reads the same back (the key and the store come from the hives).
  Close();
  ASSERT_EQ(Open(), DUN_OK);
  ASSERT_EQ(DunGetConnection("Work", &read), DUN_OK);
  EXPECT_EQ(Bytes(read), Bytes(gprs));
}

TEST_F(StoreTest, PaddingAfterATerminatorDoesNotSurviveTheStore) {
  DunConnectionProfile messy = FullGprsProfile();
  // The name has 11 characters and its terminator at 11, so junk from 12 lies behind it. The APN's
  // 15 characters put its junk at 16, and the password's 11 put its junk at 12, up to the field's
  // end at 40.
  std::memset(messy.networkName + 12, 'n', 100);
  std::memset(messy.gprs.apn + 16, 'a', 20);
  std::memset(messy.password + 12, 'p', 28);
  messy.installAtStartup = 1;  // default-list entries only: not stored
  // There is no Create before this: Set alone makes the connection.
  ASSERT_EQ(DunSetConnection("Messy", &messy), DUN_OK);
  DunConnectionProfile read;
  ASSERT_EQ(DunGetConnection("Messy", &read), DUN_OK);
  EXPECT_EQ(Bytes(read), Bytes(FullGprsProfile()));
}

// Spells out the registry layout that stored connections depend on. Names, types and the order of
// values within a key are all compared, and the size check means an extra value fails as well as a
// missing one.
TEST_F(StoreTest, ValueNamesAndTypesAreTheStoredFormat) {
  DunConnectionProfile gprs = FullGprsProfile();
  DunConnectionProfile csd = FullCsdProfile();
  ASSERT_EQ(DunSetConnection("G", &gprs), DUN_OK);
  ASSERT_EQ(DunSetConnection("C", &csd), DUN_OK);
  // Needed for the first row. "Recent Connection Name" is the only value expected under
  // "Networking", so opening the store must not write its defaults there.
  ASSERT_EQ(DunRegSetRecentConnection("G"), DUN_OK);

  // Listed in the order the store holds them; QosSubKeys relies on Peak coming after the first
  // three.
  const std::vector<StoredValue> qos = {{"Precedence", REG_DWORD}, {"Delay", REG_DWORD}, {"Reliability", REG_DWORD},
                                        {"Peak", REG_DWORD}, {"Mean", REG_DWORD}};
  struct Row {
    std::string key;
    std::vector<StoredValue> values;
  } rows[] = {
      {"Networking", {{"Recent Connection Name", REG_SZ}}},
      {"Networking\\GPRS Connections\\G",
       {{"Network", REG_SZ},
        {"APN", REG_SZ},
        {"Secondary APN", REG_SZ},
        {"Username", REG_SZ},
        {"Password", REG_BINARY},
        {"Save Password", REG_DWORD},
        {"Disable Wizard Pages", REG_DWORD},
        {"Use Secondary APN", REG_DWORD},
        {"APN Index", REG_DWORD},
        {"Options", REG_DWORD},
        {"IP Address", REG_DWORD},
        {"DNS Address", REG_DWORD},
        {"DNS Alt Address", REG_DWORD},
        {"Data Compression", REG_DWORD},
        {"Header Compression", REG_DWORD}}},
      {"Networking\\GPRS Connections\\G\\Requested QOS", qos},
      {"Networking\\GPRS Connections\\G\\Minimum QOS", qos},
      {"Networking\\HSCSD Connections\\C",
       {{"Network", REG_SZ},
        {"Password", REG_BINARY},
        {"Save Password", REG_DWORD},
        {"Disable Wizard Pages", REG_DWORD},
        {"Mode", REG_DWORD},
        {"Transparent Mode", REG_DWORD},
        {"Bit Rate", REG_DWORD}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    HKEY key = Key(r.key);
    ASSERT_NE(key, nullptr);
    const std::vector<StoredValue> got = ValuesOf(key);
    ASSERT_EQ(got.size(), r.values.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, r.values[i].name);
      EXPECT_EQ(got[i].type, r.values[i].type) << got[i].name;
    }
  }
  // Sub-keys are expected in name order, Minimum before Requested.
  EXPECT_EQ(SubKeysOf(Key("Networking\\GPRS Connections\\G")),
            (std::vector<std::string>{"Minimum QOS", "Requested QOS"}));

  // Numbers and texts as stored: the address with its first octet in the low byte, texts
  // with their terminator, the password in 40 scrambled bytes.
  HKEY g = Key("Networking\\GPRS Connections\\G");
  DWORD ip = 0;
  ASSERT_EQ(RegGetDword(g, "IP Address", &ip), ERROR_SUCCESS);
  EXPECT_EQ(ip, 0x0302010Au);
  std::string raw;
  ASSERT_EQ(RegGetBinary(g, "APN", &raw), ERROR_SUCCESS);
  // The length 16 is given because the text has 15 characters and its terminator is compared too;
  // without the length the string would end before the NUL.
  EXPECT_EQ(raw, std::string("internet.simnet\0", 16));
  ASSERT_EQ(RegGetBinary(g, "Password", &raw), ERROR_SUCCESS);
  ASSERT_EQ(raw.size(), kDunPasswordSize);
  const char plain[] = "s3cret pass";
  // sizeof plain is 12, so the terminator is checked too: it is 0 and is therefore stored as the
  // key character itself. The first byte is 's' 0x73 ^ 'T' 0x54, which is 0x27. Bytes after the
  // terminator are not compared.
  for (size_t i = 0; i < sizeof plain; ++i) {
    EXPECT_EQ(raw[i], static_cast<char>(plain[i] ^ duntest::kTestScrambleKey[i])) << i;
  }
}

TEST_F(StoreTest, StoreKeyValuesAndTheirDefaults) {
  // s refers to the layer's own state, so the same reference shows what each later Open has set.
  DunLayerState& s = DunLayer();
  EXPECT_STREQ(s.modemName, "RV40 Modem");
  EXPECT_STREQ(s.nicName, "RV40 Adapter");
  EXPECT_STREQ(s.gprsRasEntryName, "GPRS");
  EXPECT_EQ(s.pdpContextId, 2u);
  EXPECT_EQ(Key("Networking") != nullptr, true);
  EXPECT_EQ(Key("Dialup Networking"), nullptr);

  HKEY store = Key("Networking");
  ASSERT_EQ(RegSetString(store, "Modem", "Other Modem"), ERROR_SUCCESS);
  ASSERT_EQ(RegSetString(store, "Nic", std::string(200, 'n')), ERROR_SUCCESS);  // longer than 128: default
  ASSERT_EQ(RegSetString(store, "GPRS RasEntry Name", "Packet"), ERROR_SUCCESS);
  ASSERT_EQ(RegSetDword(store, "PDP Context ID", 5), ERROR_SUCCESS);
  Close();
  ASSERT_EQ(Open(), DUN_OK);  // the second start uses "Networking" again
  EXPECT_STREQ(s.modemName, "Other Modem");
  EXPECT_STREQ(s.nicName, "RV40 Adapter");
  EXPECT_STREQ(s.gprsRasEntryName, "Packet");
  EXPECT_EQ(s.pdpContextId, 5u);
  EXPECT_EQ(Key("Dialup Networking"), nullptr);

  // "Dialup Networking", when it exists, is the store.
  Close();
  HKEY dialup = nullptr;
  ASSERT_EQ(RegCreateKeyEx(program_, "Dialup Networking", KEY_ALL_ACCESS, &dialup, nullptr), ERROR_SUCCESS);
  RegCloseKey(dialup);
  ASSERT_EQ(Open(), DUN_OK);
  // "Networking" still says "Other Modem"; the default name shows that the values now come from
  // the new, empty key.
  EXPECT_STREQ(s.modemName, "RV40 Modem");
  // Open has made both connection keys in the new store.
  EXPECT_EQ(SubKeysOf(Key("Dialup Networking")), (std::vector<std::string>{"GPRS Connections", "HSCSD Connections"}));
}

TEST_F(StoreTest, QosSubKeys) {
  DunConnectionProfile p = FullGprsProfile();
  ASSERT_EQ(DunSetConnection("Q", &p), DUN_OK);
  HKEY conn = Key("Networking\\GPRS Connections\\Q");

  // A missing "Requested QOS" reads as zeros and comes back with them.
  ASSERT_EQ(SHDeleteKey(conn, "Requested QOS"), ERROR_SUCCESS);
  DunConnectionProfile read;
  ASSERT_EQ(DunGetConnection("Q", &read), DUN_OK);
  for (uint32_t i = 0; i < kDunQosCount; ++i) {
    EXPECT_EQ(read.gprs.requestedQos[i], 0u);
    EXPECT_EQ(read.gprs.minimumQos[i], 20 + i);
  }
  HKEY requested = Key("Networking\\GPRS Connections\\Q\\Requested QOS");
  ASSERT_NE(requested, nullptr);
  // Starts at 99 so that the zero checked below must come from the registry.
  DWORD mean = 99;
  EXPECT_EQ(RegGetDword(requested, "Mean", &mean), ERROR_SUCCESS);
  EXPECT_EQ(mean, 0u);

  // A "Minimum QOS" that lacks a value fails the read, after the values before it.
  ASSERT_EQ(RegDeleteValue(Key("Networking\\GPRS Connections\\Q\\Minimum QOS"), "Peak"), ERROR_SUCCESS);
  TraceCapture trace;
  EXPECT_EQ(DunGetConnection("Q", &read), DUN_ERR_FAILED);
  // Error 2 is ERROR_FILE_NOT_FOUND, for the deleted Peak value.
  EXPECT_TRUE(trace.Contains("DunRegGetGprsConnection: registry err 2"));
  // Index 2 is read before Peak, so it holds 20 + 2.
  EXPECT_EQ(read.gprs.minimumQos[2], 22u);
  EXPECT_STREQ(read.gprs.apn, "internet.simnet");  // read as far as the values exist
  // A broken connection is still deletable.
  EXPECT_EQ(DunDeleteConnection("Q"), DUN_OK);
  EXPECT_EQ(DunGetConnection("Q", &read), DUN_ERR_NOT_FOUND);
}

// A key with only some of its values is still a valid GPRS connection: what is absent or does not
// fit keeps the blank profile's content. The HSCSD bit rate differs, since its absence fails the
// read.
TEST_F(StoreTest, MissingValuesKeepTheBlankDefaults) {
  HKEY gprs = Key("Networking\\GPRS Connections");
  HKEY bare = nullptr;
  ASSERT_EQ(RegCreateKeyEx(gprs, "Bare", KEY_ALL_ACCESS, &bare, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(RegSetString(bare, "APN", std::string(50, 'x')), ERROR_SUCCESS);  // does not fit: ignored
  ASSERT_EQ(RegSetString(bare, "Username", "bob"), ERROR_SUCCESS);
  RegCloseKey(bare);
  DunConnectionProfile read;
  ASSERT_EQ(DunGetConnection("Bare", &read), DUN_OK);
  DunConnectionProfile expected;
  DunInitGprsProfile(&expected);
  DunSetProfileText(expected.userName, sizeof expected.userName, "bob");
  EXPECT_EQ(Bytes(read), Bytes(expected));

  // An HSCSD key without "Bit Rate" reads with 1, its other values read.
  DunConnectionProfile csd = FullCsdProfile();
  ASSERT_EQ(DunSetConnection("NoRate", &csd), DUN_OK);
  ASSERT_EQ(RegDeleteValue(Key("Networking\\HSCSD Connections\\NoRate"), "Bit Rate"), ERROR_SUCCESS);
  EXPECT_EQ(DunGetConnection("NoRate", &read), DUN_ERR_FAILED);
  EXPECT_EQ(read.csd.lineType, DUN_LINE_ISDN_V120);
  // 64 was stored before the delete; 1 is the blank CSD profile's bit rate.
  EXPECT_EQ(read.csd.bitRate, 1u);
}

// A name is unique across the two stores, whichever type came first, since the get and delete
// calls take a name without a type.
TEST_F(StoreTest, CreateRefusesANameStoredInEitherStore) {
  ASSERT_EQ(DunCreateConnection("Both", DUN_PROFILE_GPRS), DUN_OK);
  EXPECT_EQ(DunCreateConnection("Both", DUN_PROFILE_CSD), DUN_ERR_EXISTS);
  EXPECT_EQ(DunCreateConnection("BOTH", DUN_PROFILE_GPRS), DUN_ERR_EXISTS);  // names compare without case
  ASSERT_EQ(DunCreateConnection("Circuit", DUN_PROFILE_CSD), DUN_OK);
  EXPECT_EQ(DunCreateConnection("Circuit", DUN_PROFILE_GPRS), DUN_ERR_EXISTS);
  // 7 is neither the GPRS nor the CSD type.
  EXPECT_EQ(DunCreateConnection("Other", 7), DUN_ERR_FAILED);

  // A new connection holds the blank profile of its type, with no password value.
  DunConnectionProfile read, blank;
  ASSERT_EQ(DunGetConnection("Circuit", &read), DUN_OK);
  DunInitCsdProfile(&blank);
  EXPECT_EQ(Bytes(read), Bytes(blank));
  std::string raw;
  // An empty password leaves the value out rather than storing 40 scrambled zeros.
  EXPECT_EQ(RegGetBinary(Key("Networking\\GPRS Connections\\Both"), "Password", &raw), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegGetBinary(Key("Networking\\HSCSD Connections\\Circuit"), "Password", &raw), ERROR_FILE_NOT_FOUND);
}

TEST_F(StoreTest, EveryProfileCallAnswersTwoBeforeTheLayerIsReady) {
  DunConnectionProfile p = FullGprsProfile();
  ASSERT_EQ(DunSetConnection("Ready", &p), DUN_OK);
  // Only the flag changes here; the store itself stays open, so the refusals below come from the
  // flag.
  DunLayer().ready = false;
  EXPECT_EQ(DunCreateConnection("New", DUN_PROFILE_GPRS), DUN_ERR_NO_MODEM);
  EXPECT_EQ(DunGetConnection("Ready", &p), DUN_ERR_NO_MODEM);
  EXPECT_EQ(DunSetConnection("Ready", &p), DUN_ERR_NO_MODEM);
  EXPECT_EQ(DunDeleteConnection("Ready"), DUN_ERR_NO_MODEM);
  DunLayer().ready = true;
  // Also shows that the refused delete left the connection in place.
  EXPECT_EQ(DunGetConnection("Ready", &p), DUN_OK);
}

TEST_F(StoreTest, ListingManyConnections) {
  DunConnectionProfile p = FullGprsProfile();
  std::vector<std::string> names;
  for (int i = 0; i < 150; ++i) {
    char name[16];
    // Names are created from "Conn 149" down to "Conn 000", so the expected ascending list is not
    // simply creation order. Three digits make text order the same as number order.
    std::snprintf(name, sizeof name, "Conn %03d", 149 - i);
    names.push_back(name);
    ASSERT_EQ(DunSetConnection(name, &p), DUN_OK);
  }
  std::sort(names.begin(), names.end());
  std::vector<DunNameSlot> slots(200);
  // On the way in, count is the room in slots; on the way out, it is the number of names filled.
  // With 150 stored and room for 100, the call still answers DUN_OK and gives the first 100 in
  // name order, so the result code does not tell a cut list from a full one.
  int count = 100;
  EXPECT_EQ(DunListGprsConnections(slots.data(), &count), DUN_OK);
  ASSERT_EQ(count, 100);
  for (int i = 0; i < count; ++i) EXPECT_EQ(std::string(slots[i]), names[i]);
  count = 200;
  EXPECT_EQ(DunListGprsConnections(slots.data(), &count), DUN_OK);
  EXPECT_EQ(count, 150);
  // No room at all is not an error either.
  count = 0;
  EXPECT_EQ(DunListGprsConnections(slots.data(), &count), DUN_OK);
  EXPECT_EQ(count, 0);
  count = 200;
  EXPECT_EQ(DunListHscsdConnections(slots.data(), &count), DUN_OK);
  EXPECT_EQ(count, 0);

  // Keys made outside the program with names the store cannot take are passed over, and
  // the names after them still listed.
  HKEY gprs = Key("Networking\\GPRS Connections");
  HKEY odd = nullptr;
  // 'A' and 'B' sort before "Conn", so in name order both odd keys come first; a listing that
  // stopped at them, or gave them a slot, would fail the checks below.
  ASSERT_EQ(RegCreateKeyEx(gprs, std::string(300, 'A').c_str(), KEY_ALL_ACCESS, &odd, nullptr), ERROR_SUCCESS);
  RegCloseKey(odd);
  ASSERT_EQ(RegCreateKeyEx(gprs, "B\tTab", KEY_ALL_ACCESS, &odd, nullptr), ERROR_SUCCESS);
  RegCloseKey(odd);
  count = 200;
  EXPECT_EQ(DunListGprsConnections(slots.data(), &count), DUN_OK);
  EXPECT_EQ(count, 150);
  EXPECT_EQ(std::string(slots[149]), "Conn 149");
}

TEST_F(StoreTest, RenameAndDeleteOfTheRecentConnection) {
  char recent[kDunNameSize];
  // A failed read still writes an empty text into recent, so the buffer holds a valid string
  // either way.
  EXPECT_EQ(DunRegGetRecentConnection(recent), DUN_ERR_FAILED);  // no value yet
  EXPECT_STREQ(recent, "");

  DunConnectionProfile p = FullGprsProfile();
  ASSERT_EQ(DunCreateConnection("Old", DUN_PROFILE_GPRS), DUN_OK);
  ASSERT_EQ(DunSetConnection("Old", &p), DUN_OK);
  ASSERT_EQ(DunRegSetRecentConnection("Old"), DUN_OK);
  EXPECT_EQ(DunRegGetRecentConnection(recent), DUN_OK);
  EXPECT_STREQ(recent, "Old");

  // The wizard renames by storing the profile under the new name and deleting the old one.
  DunConnectionProfile moved;
  // The read has to come before the delete, and calling Create before Set makes a new name already
  // in use show as DUN_ERR_EXISTS.
  ASSERT_EQ(DunGetConnection("Old", &moved), DUN_OK);
  ASSERT_EQ(DunCreateConnection("New", DUN_PROFILE_GPRS), DUN_OK);
  ASSERT_EQ(DunSetConnection("New", &moved), DUN_OK);
  ASSERT_EQ(DunDeleteConnection("Old"), DUN_OK);
  EXPECT_EQ(DunDeleteConnection("Old"), DUN_ERR_NOT_FOUND);
  EXPECT_EQ(Key("Networking\\GPRS Connections\\Old"), nullptr);

  DunConnectionProfile read;
  ASSERT_EQ(DunGetConnection("New", &read), DUN_OK);
  EXPECT_EQ(Bytes(read), Bytes(p));
  // "Old" was the recent connection, and deleting it cleared that name; the new name does not take
  // its place. A caller that wants the renamed connection to be the recent one has to set it.
  EXPECT_EQ(DunRegGetRecentConnection(recent), DUN_ERR_FAILED);
  EXPECT_STREQ(recent, "");

  // CSD connections delete the same way.
  ASSERT_EQ(DunCreateConnection("Line", DUN_PROFILE_CSD), DUN_OK);
  EXPECT_EQ(DunDeleteConnection("Line"), DUN_OK);
  EXPECT_EQ(DunGetConnection("Line", &read), DUN_ERR_NOT_FOUND);
}

}  // namespace
