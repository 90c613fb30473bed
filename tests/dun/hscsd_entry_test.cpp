// CSD connections and their phone-book entries: what the entry and its dial parameters
// carry, reading them back, entries on another device, entries deleted outside the
// program, and what the phone book would refuse.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dun/connections.h"
#include "dun/dun_result.h"
#include "dun/hscsd.h"
#include "platform/ras/ras.h"
#include "platform/trace.h"
#include "tests/dun/store_fixture.h"

namespace {

using namespace platform;
using duntest::Bytes;
using StoreTest = duntest::StoreTest;

// Gives the fields values that differ from one another where it can, so that the byte comparison
// after a read shows a field that was dropped or swapped. The tests copy the result and change
// only what they examine.
DunConnectionProfile FullCsdProfile() {
  DunConnectionProfile p;
  DunInitCsdProfile(&p);
  DunSetProfileText(p.networkName, sizeof p.networkName, "Simnet CSD");
  p.options = DUN_OPT_STATIC_IP | DUN_OPT_STATIC_DNS | DUN_OPT_TERMINAL_AFTER_DIAL | DUN_OPT_COUNTRY_AND_AREA;
  p.csd.lineType = DUN_LINE_ISDN_V110;
  // One bit out of a set, not a speed in bit/s. The set-up test shows that a value with two bits,
  // such as 3, matches no row of the speed table.
  p.csd.bitRate = 16;
  p.csd.transparentMode = 1;
  // Mixes digits with a pause, star, hash and W, which the dialable check accepts. A number it
  // refused would make each write in these tests fail with DUN_ERR_RAS_ENTRY.
  DunSetProfileText(p.csd.phoneNumber, sizeof p.csd.phoneNumber, "1234567,,*99#W");
  DunSetProfileText(p.csd.domain, sizeof p.csd.domain, "WORKGROUP");
  p.csd.rasCountryId = 49;
  p.csd.countryCode = 49;
  DunSetProfileText(p.csd.areaCode, sizeof p.csd.areaCode, "30");
  DunSetProfileText(p.csd.callbackNumber, sizeof p.csd.callbackNumber, "+49301112223");
  DunSetProfileText(p.userName, sizeof p.userName, "dialer");
  DunSetProfileText(p.password, sizeof p.password, "line pass");
  // Has to be 1 for the password to reach the dial parameters; with 0 it reads back empty and the
  // profile would no longer compare equal.
  p.savePassword = 1;
  const uint8_t ip[4] = {10, 0, 0, 7}, dns[4] = {10, 0, 0, 1}, alt[4] = {10, 0, 0, 2};
  std::memcpy(p.staticIp, ip, 4);
  std::memcpy(p.dns, dns, 4);
  std::memcpy(p.altDns, alt, 4);
  p.dataCompression = 1;
  p.headerCompression = 1;
  p.disableWizardPages = DUN_SKIP_USER_PAGE;
  return p;
}

RasEntry EntryOf(const char* name) {
  RasEntry e;
  DWORD size = sizeof e;
  // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void. After
  // a failure the caller goes on with whatever the entry holds, and the message names the
  // connection.
  EXPECT_EQ(RasGetEntryPropertiesA(nullptr, name, &e, &size, nullptr, nullptr), RAS_SUCCESS) << name;
  return e;
}

RasDialParams DialParamsOf(const char* name, int* saved) {
  RasDialParams d;
  // The entry name is the lookup key of the call, so it has to be in the structure beforehand; the
  // other fields are filled in by it.
  std::strcpy(d.entryName, name);
  EXPECT_EQ(RasGetEntryDialParamsA(nullptr, &d, saved), RAS_SUCCESS) << name;
  return d;
}

std::vector<std::string> CsdList(int room = 50) {
  std::vector<DunNameSlot> slots(room);
  // In and out: the room in slots before the call, the number of names written after it. Only that
  // many slots are turned into strings.
  int count = room;
  EXPECT_EQ(DunListHscsdConnections(slots.data(), &count), DUN_OK);
  return std::vector<std::string>(slots.begin(), slots.begin() + count);
}

TEST_F(StoreTest, TheEntryAndItsDialParameters) {
  const DunConnectionProfile p = FullCsdProfile();
  // Create and then set covers the write over an existing connection; the later tests call
  // DunSetConnection alone, which also creates one.
  ASSERT_EQ(DunCreateConnection("Dial-in", DUN_PROFILE_CSD), DUN_OK);
  ASSERT_EQ(DunSetConnection("Dial-in", &p), DUN_OK);

  const RasEntry e = EntryOf("Dial-in");
  // Compared for equality and not bit by bit, so an option that the profile did not ask for fails
  // as well.
  EXPECT_EQ(e.options, kDunRasEntryBaseOptions | RASEO_TerminalAfterDial | RASEO_UseCountryAndAreaCodes |
                           RASEO_SpecificIpAddr | RASEO_SpecificNameServers | RASEO_IpHeaderCompression |
                           RASEO_SwCompression);
  EXPECT_STREQ(e.localPhoneNumber, "1234567,,*99#W");
  EXPECT_STREQ(e.deviceType, "modem");
  EXPECT_STREQ(e.deviceName, "RV40 Modem");
  EXPECT_EQ(e.framingProtocol, RASFP_Ppp);
  EXPECT_EQ(e.netProtocols, RASNP_Ip);
  EXPECT_EQ(e.countryId, 49u);
  EXPECT_EQ(e.countryCode, 49u);
  EXPECT_STREQ(e.areaCode, "30");
  EXPECT_EQ(e.ipAddr.a, 10);
  EXPECT_EQ(e.ipAddr.d, 7);
  EXPECT_EQ(e.dnsAltAddr.d, 2);
  int saved = 0;
  const RasDialParams d = DialParamsOf("Dial-in", &saved);
  EXPECT_STREQ(d.userName, "dialer");
  EXPECT_STREQ(d.domain, "WORKGROUP");
  EXPECT_STREQ(d.callbackNumber, "+49301112223");
  EXPECT_STREQ(d.password, "line pass");

  // Read back: the store's fields and the entry's give the profile again, byte for byte.
  DunConnectionProfile read;
  ASSERT_EQ(DunGetConnection("Dial-in", &read), DUN_OK);
  EXPECT_EQ(Bytes(read), Bytes(p));

  // Options from the profile's bits, each on its own (the base options always).
  struct Row {
    // The entry column spells the option bits as numbers, independent of the RASEO names used
    // above. Row two expects 0x81, which is 0x80 for the terminal window plus 0x01 for country and
    // area codes.
    uint32_t options, header, data, entry;
  } rows[] = {
      {0, 0, 0, kDunRasEntryBaseOptions},
      {DUN_OPT_TERMINAL_AFTER_DIAL | DUN_OPT_COUNTRY_AND_AREA, 0, 0, kDunRasEntryBaseOptions | 0x81},
      {DUN_OPT_STATIC_IP, 0, 0, kDunRasEntryBaseOptions | 0x2},
      {DUN_OPT_STATIC_DNS, 0, 0, kDunRasEntryBaseOptions | 0x4},
      {0, 1, 0, kDunRasEntryBaseOptions | 0x8},
      {0, 0, 1, kDunRasEntryBaseOptions | 0x200},
  };
  // The rows write over the same connection, so each write must also clear what the one before it
  // set. The first row follows the full profile and has to bring the entry back to the base
  // options alone.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entry);
    DunConnectionProfile q = p;
    q.options = r.options;
    q.headerCompression = r.header;
    q.dataCompression = r.data;
    // Goes through the CSD functions directly here, where the part above used DunSetConnection and
    // DunGetConnection.
    ASSERT_EQ(DunSetHscsd("Dial-in", &q), DUN_OK);
    EXPECT_EQ(EntryOf("Dial-in").options, r.entry);
    ASSERT_EQ(DunGetHscsd("Dial-in", &read), DUN_OK);
    EXPECT_EQ(read.options, r.options);
    EXPECT_EQ(read.headerCompression, r.header);
    EXPECT_EQ(read.dataCompression, r.data);
  }
}

// A write has to start from the entry that exists and replace only the fields the profile knows.
// Building a fresh entry would lose settings that the user made in the phone book.
TEST_F(StoreTest, EntryValuesOutsideTheProfileSurviveAWrite) {
  DunConnectionProfile p = FullCsdProfile();
  ASSERT_EQ(DunSetConnection("Keep", &p), DUN_OK);
  RasEntry e = EntryOf("Keep");
  // Neither the redial count nor the script has a field in the profile, so these are values that
  // only the entry can keep.
  e.redialCount = 5;
  std::strcpy(e.script, "C:\\login.scp");
  ASSERT_EQ(RasSetEntryPropertiesA(nullptr, "Keep", &e, sizeof e, nullptr, 0), RAS_SUCCESS);
  // The new number proves that the second write reached the entry; without it, a write that did
  // nothing would pass too.
  DunSetProfileText(p.csd.phoneNumber, sizeof p.csd.phoneNumber, "555");
  ASSERT_EQ(DunSetConnection("Keep", &p), DUN_OK);
  e = EntryOf("Keep");
  EXPECT_EQ(e.redialCount, 5u);
  EXPECT_STREQ(e.script, "C:\\login.scp");
  EXPECT_STREQ(e.localPhoneNumber, "555");
}

TEST_F(StoreTest, PasswordAndDomainInTheDialParameters) {
  DunConnectionProfile p = FullCsdProfile();
  // The profile still holds "line pass" here; the flag alone keeps it out of the dial parameters.
  p.savePassword = 0;
  ASSERT_EQ(DunSetConnection("NoSave", &p), DUN_OK);
  int saved = -1;
  EXPECT_STREQ(DialParamsOf("NoSave", &saved).password, "");
  DunConnectionProfile read;
  ASSERT_EQ(DunGetConnection("NoSave", &read), DUN_OK);
  EXPECT_STREQ(read.password, "");
  EXPECT_EQ(read.savePassword, 0u);

  // The domain keeps its first 15 bytes, never half a character.
  struct Row {
    // The first domain has 20 letters and is cut after the 15th, O. The second is eight two-byte
    // characters, 16 bytes; cutting at 15 would split the eighth, so seven characters, 14 bytes,
    // are kept.
    const char* domain;
    const char* kept;
  } rows[] = {
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kept);
    DunSetProfileText(p.csd.domain, sizeof p.csd.domain, r.domain);
    ASSERT_EQ(DunSetConnection("NoSave", &p), DUN_OK);
    EXPECT_STREQ(DialParamsOf("NoSave", &saved).domain, r.kept);
    ASSERT_EQ(DunGetConnection("NoSave", &read), DUN_OK);
    // A read returns the shortened domain, so a longer one does not survive a write and a read
    // unchanged.
    EXPECT_STREQ(read.csd.domain, r.kept);
  }
}

TEST_F(StoreTest, AnEntryOnAnotherModem) {
  const DunConnectionProfile p = FullCsdProfile();
  ASSERT_EQ(DunSetConnection("Moved", &p), DUN_OK);
  // This copy names the other modem from the next line on and is used again at the end of the test
  // to move the entry back there.
  RasEntry e = EntryOf("Moved");
  std::strcpy(e.deviceName, "Other Modem");
  ASSERT_EQ(RasSetEntryPropertiesA(nullptr, "Moved", &e, sizeof e, nullptr, 0), RAS_SUCCESS);

  // It stays stored and listed, read with 2 and the profile all the same.
  DunConnectionProfile read;
  // Has to exist before the read, since it is there to catch the trace line which that call
  // writes.
  TraceCapture trace;
  // An error code with a filled profile: the caller can show or rewrite the connection although
  // its modem is missing.
  EXPECT_EQ(DunGetConnection("Moved", &read), DUN_ERR_NO_MODEM);
  EXPECT_TRUE(trace.Contains("DunRasGetHscsd: Modem not installed"));
  EXPECT_EQ(Bytes(read), Bytes(p));
  // The listing drops connections whose entry is gone, and a different device name must not count
  // as that.
  EXPECT_EQ(CsdList(), std::vector<std::string>{"Moved"});

  // Writing the profile as read moves the entry onto the card's modem.
  ASSERT_EQ(DunSetConnection("Moved", &read), DUN_OK);
  EXPECT_STREQ(EntryOf("Moved").deviceName, "RV40 Modem");
  EXPECT_EQ(DunGetConnection("Moved", &read), DUN_OK);

  // One on another modem is deletable, with its entry.
  ASSERT_EQ(RasSetEntryPropertiesA(nullptr, "Moved", &e, sizeof e, nullptr, 0), RAS_SUCCESS);
  EXPECT_EQ(DunDeleteConnection("Moved"), DUN_OK);
  // RAS_SUCCESS from the validation means that the name is valid and free, so the entry no longer
  // exists.
  EXPECT_EQ(RasValidateEntryNameA(nullptr, "Moved"), RAS_SUCCESS);
  EXPECT_EQ(Key("Networking\\HSCSD Connections\\Moved"), nullptr);
}

TEST_F(StoreTest, EntriesDeletedOutsideTheProgram) {
  DunConnectionProfile p = FullCsdProfile();
  ASSERT_EQ(DunSetConnection("Gone", &p), DUN_OK);
  // Removes the phone-book half only; the connection's key in the store stays behind and is now
  // stale.
  ASSERT_EQ(RasDeleteEntryA(nullptr, "Gone"), RAS_SUCCESS);
  DunConnectionProfile read = p;
  EXPECT_EQ(DunGetHscsd("Gone", &read), DUN_ERR_FAILED);
  EXPECT_EQ(Key("Networking\\HSCSD Connections\\Gone") != nullptr, true);  // DunGetHscsd only reads
  // Unlike DunGetHscsd, this read cleans up: it reports the connection as not found and removes
  // the stale key.
  EXPECT_EQ(DunGetConnection("Gone", &read), DUN_ERR_NOT_FOUND);
  EXPECT_EQ(Key("Networking\\HSCSD Connections\\Gone"), nullptr);

  // A delete of one whose entry is gone finds nothing.
  ASSERT_EQ(DunSetConnection("Gone", &p), DUN_OK);
  ASSERT_EQ(RasDeleteEntryA(nullptr, "Gone"), RAS_SUCCESS);
  EXPECT_EQ(DunDeleteConnection("Gone"), DUN_ERR_NOT_FOUND);
  EXPECT_EQ(Key("Networking\\HSCSD Connections\\Gone"), nullptr);

  // A listing removes each stale one, also two in a row and the last one, and lists the rest.
  for (const char* name : {"A", "B", "C", "D", "E", "F"}) ASSERT_EQ(DunSetConnection(name, &p), DUN_OK);
  // B and C are neighbours because removing a key moves the following ones up: an enumeration that
  // then advanced its index would skip C. F checks the same at the end of the list.
  for (const char* name : {"B", "C", "F"}) ASSERT_EQ(RasDeleteEntryA(nullptr, name), RAS_SUCCESS);
  // With room for two names, D still fits after A, so the stale B and C take up no slots. F is
  // checked only after the full listing below.
  EXPECT_EQ(CsdList(2), (std::vector<std::string>{"A", "D"}));
  EXPECT_EQ(Key("Networking\\HSCSD Connections\\B"), nullptr);
  EXPECT_EQ(Key("Networking\\HSCSD Connections\\C"), nullptr);
  EXPECT_EQ(CsdList(), (std::vector<std::string>{"A", "D", "E"}));
  EXPECT_EQ(Key("Networking\\HSCSD Connections\\F"), nullptr);
}

TEST_F(StoreTest, DeletingACsdConnectionDeletesItsEntry) {
  const DunConnectionProfile p = FullCsdProfile();
  ASSERT_EQ(DunCreateConnection("Line", DUN_PROFILE_CSD), DUN_OK);
  // Creating the connection is enough to make its phone-book entry, before any profile is written.
  EXPECT_EQ(RasValidateEntryNameA(nullptr, "Line"), RAS_ERROR_ALREADY_EXISTS);
  ASSERT_EQ(DunSetConnection("Line", &p), DUN_OK);
  EXPECT_EQ(DunDeleteConnection("Line"), DUN_OK);
  EXPECT_EQ(RasValidateEntryNameA(nullptr, "Line"), RAS_SUCCESS);
  EXPECT_EQ(CsdList(), std::vector<std::string>{});
  // The name is free again, for either type.
  EXPECT_EQ(DunCreateConnection("Line", DUN_PROFILE_GPRS), DUN_OK);
}

TEST_F(StoreTest, NumbersThatCannotBeDialledAreNotStored) {
  DunConnectionProfile p = FullCsdProfile();
  ASSERT_EQ(DunSetConnection("Kept", &p), DUN_OK);
  // Empty counts as dialable, and so do the upper-case letters W, P and T. A space, a hyphen,
  // brackets, a lower-case w and a non-ASCII character are each enough to refuse the number.
  struct Row {
    const char* number;
    bool dialable;
  } rows[] = {
      {"", true},           {"0123456789", true}, {"+*#,WPT", true},     {"030 1234", false},
      {"030-1234", false},  {"(030)1234", false}, {"1234w", false},      {"12\xC3\xA9", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.number);
    DunConnectionProfile q = p;
    DunSetProfileText(q.csd.phoneNumber, sizeof q.csd.phoneNumber, r.number);
    // Changes a second, harmless field, so that a write which stored part of the profile before
    // refusing the number would show in the byte comparison.
    DunSetProfileText(q.networkName, sizeof q.networkName, "changed");
    EXPECT_EQ(DunIsDialableNumber(q.csd.phoneNumber, sizeof q.csd.phoneNumber), r.dialable);
    if (r.dialable) continue;
    // Cleared so that the code checked below must come from this write and not from the row
    // before.
    DunLayer().lastRasError = 0;
    EXPECT_EQ(DunSetConnection("Kept", &q), DUN_ERR_RAS_ENTRY);
    EXPECT_EQ(DunLayer().lastRasError.load(), ERROR_WRONG_INFO_SPECIFIED);
    EXPECT_EQ(DunSetHscsd("Kept", &q), DUN_ERR_RAS_ENTRY);
    // The same refusal for a name not yet stored; the read at the end of the loop checks that no
    // half-made connection remains.
    EXPECT_EQ(DunSetConnection("New", &q), DUN_ERR_RAS_ENTRY);
    DunConnectionProfile read;
    ASSERT_EQ(DunGetConnection("Kept", &read), DUN_OK);
    EXPECT_EQ(Bytes(read), Bytes(p));  // neither the store nor the entry changed
    EXPECT_EQ(DunGetConnection("New", &read), DUN_ERR_NOT_FOUND);
  }
}

TEST_F(StoreTest, NamesThePhoneBookRefusesOrHolds) {
  DunConnectionProfile p = FullCsdProfile();
  // A slash, a colon, a leading period and a question mark: the phone book accepts none of these
  // in an entry name.
  for (const char* name : {"Simnet / Work", "a:b", ".hidden", "what?"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DunCreateConnection(name, DUN_PROFILE_CSD), DUN_ERR_INVALID_NAME);
    // Creating is strict for both types, while DunSetConnection below refuses such a name only for
    // a CSD profile.
    EXPECT_EQ(DunCreateConnection(name, DUN_PROFILE_GPRS), DUN_ERR_INVALID_NAME);
    p.type = DUN_PROFILE_CSD;
    EXPECT_EQ(DunSetConnection(name, &p), DUN_ERR_INVALID_NAME);
    DunConnectionProfile read;
    EXPECT_EQ(DunGetConnection(name, &read), DUN_ERR_NOT_FOUND);
    // A GPRS connection needs no entry: the import may store one of that name.
    DunConnectionProfile gprs;
    DunInitGprsProfile(&gprs);
    EXPECT_EQ(DunSetConnection(name, &gprs), DUN_OK);
  }
  // Four GPRS connections with these names are stored by now, and the CSD listing must not show
  // them.
  EXPECT_EQ(CsdList(), std::vector<std::string>{});

  // An entry that another program made is not taken over.
  RasEntry foreign;
  std::strcpy(foreign.localPhoneNumber, "777");
  std::strcpy(foreign.deviceName, "Home Modem");
  ASSERT_EQ(RasSetEntryPropertiesA(nullptr, "Home", &foreign, sizeof foreign, nullptr, 0), RAS_SUCCESS);
  EXPECT_EQ(DunCreateConnection("Home", DUN_PROFILE_CSD), DUN_ERR_EXISTS);
  EXPECT_EQ(DunCreateConnection("Home", DUN_PROFILE_GPRS), DUN_ERR_EXISTS);
  // The number is still 777, so the refused creations did not write to the entry that was already
  // there.
  EXPECT_STREQ(EntryOf("Home").localPhoneNumber, "777");
  EXPECT_EQ(Key("Networking\\HSCSD Connections\\Home"), nullptr);
}

}  // namespace
