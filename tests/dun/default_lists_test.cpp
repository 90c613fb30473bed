// The default connection lists: the field splitter, the two line formats, the reading of
// the list files (fixtures in tests/fixtures/dun/lists, the CSD one in CR LF lines), the
// look-ups with their templates, and the installation of flagged entries into a store.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dun/connections.h"
#include "dun/default_list_file.h"
#include "dun/default_lists.h"
#include "dun/dun_result.h"
#include "platform/folders.h"
#include "platform/trace.h"
#include "tests/dun/store_fixture.h"
#include "tests/platform/temp_folder.h"

namespace {

using duntest::Bytes;

// Every DefaultListFiles test starts from this folder through SetUp; a test that needs other lists
// calls UseFolder again.
const std::filesystem::path kListsFolder = std::filesystem::path(QORWW_FIXTURES) / "dun" / "lists";

// The text is taken by value because the splitter works through a writable char pointer and moves
// it along. Each field is copied into a std::string before that buffer goes away. Asking for more
// fields than the text holds shows what the splitter gives past the end, which is an empty string
// each time.
std::vector<std::string> Fields(std::string text, int count) {
  std::vector<std::string> out;
  char* cursor = text.data();
  for (int i = 0; i < count; ++i) out.push_back(DunNextCsvField(&cursor, ','));
  return out;
}

TEST(DefaultListTest, CsvFieldsAndQuotes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Fields("a,b", 4), (V{"a", "b", "", ""}));
  EXPECT_EQ(Fields(",,", 4), (V{"", "", "", ""}));
  // A comma between quotes does not split, and the quotes stay in the field. Later checks and name
  // look-ups therefore see them.
  EXPECT_EQ(Fields("\"x,y\",z", 3), (V{"\"x,y\"", "z", ""}));
  // A quote counts in the middle of a field too: a"b,c"d is one field, and the comma after d is
  // the first one that splits.
  EXPECT_EQ(Fields("a\"b,c\"d,e", 2), (V{"a\"b,c\"d", "e"}));
  // A quote that is never closed takes the rest of the text into its field, so the next field is
  // empty.
  EXPECT_EQ(Fields("\"open,to,the end", 2), (V{"\"open,to,the end", ""}));
}

// Parses one GPRS line and returns the profile whether or not the line was refused. The refusal
// text is null for an accepted line. Callers read it after the line's buffer is gone, so the
// parser must not return a pointer into the line.
DunConnectionProfile Gprs(std::string line, const char** refused = nullptr) {
  DunConnectionProfile p;
  const char* r = DunParseDefaultGprsLine(line.data(), &p);
  if (refused) *refused = r;
  return p;
}

// The CSD counterpart of Gprs, with the same rules for the returned profile and the refusal text.
DunConnectionProfile Csd(std::string line, const char** refused = nullptr) {
  DunConnectionProfile p;
  const char* r = DunParseDefaultCsdLine(line.data(), &p);
  if (refused) *refused = r;
  return p;
}

// Writes an address as dotted text, first array element first, so that a failed comparison prints
// something readable.
std::string Octets(const uint8_t a[4]) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

TEST(DefaultListTest, EveryGprsColumn) {
  // The line has 24 columns. The two runs of five QoS numbers are columns 10 to 14 (1 to 5) and 15
  // to 19 (6 to 10), so a shift by one column shows up in the loop below.
  const DunConnectionProfile p =
      Gprs("Op,internet.op,anna,pw1,0,10.0.0.53,10.0.0.54,1,7,1,2,3,4,5,6,7,8,9,10,1,1,1,wap.op,1");
  EXPECT_EQ(p.type, DUN_PROFILE_GPRS);
  EXPECT_STREQ(p.networkName, "Op");
  EXPECT_STREQ(p.gprs.apn, "internet.op");
  EXPECT_STREQ(p.userName, "anna");
  EXPECT_STREQ(p.password, "pw1");
  EXPECT_EQ(p.savePassword, 0u);
  EXPECT_EQ(p.options, DUN_OPT_STATIC_DNS);
  EXPECT_EQ(Octets(p.dns), "10.0.0.53");
  EXPECT_EQ(Octets(p.altDns), "10.0.0.54");
  EXPECT_EQ(p.dataCompression, 1u);
  // Column 9 holds 7 but the profile gets 1: the column is read as a flag, not as a number to
  // keep.
  EXPECT_EQ(p.headerCompression, 1u);
  for (uint32_t i = 0; i < kDunQosCount; ++i) {
    EXPECT_EQ(p.gprs.requestedQos[i], 1 + i);
    EXPECT_EQ(p.gprs.minimumQos[i], 6 + i);
  }
  EXPECT_EQ(p.disableWizardPages, DUN_SKIP_USER_PAGE | DUN_SKIP_APN_PAGE);
  EXPECT_EQ(p.gprs.useSecondaryApn, 1u);
  // The index stays 0 even with a secondary APN and its flag present; a list line fills in the
  // alternative but does not select it.
  EXPECT_EQ(p.gprs.apnIndex, 0u);
  EXPECT_STREQ(p.gprs.secondaryApn, "wap.op");
  EXPECT_EQ(p.installAtStartup, 1u);

  // Missing trailing columns read as empty: save password 1, the rest zero.
  DunConnectionProfile expected;
  DunInitGprsProfile(&expected);
  DunSetProfileText(expected.networkName, sizeof expected.networkName, "Bare");
  // The whole profiles are compared through Bytes, so a field that is added later and not set
  // alike by the parser and DunInitGprsProfile fails here.
  EXPECT_EQ(Bytes(Gprs("Bare")), Bytes(expected));
}

TEST(DefaultListTest, NumbersAddressesAndCutTexts) {
  // Numbers are read leniently: leading blanks are skipped, reading stops at the first character
  // that is not a digit, and text without digits gives 0. -3 wraps to 4294967293 in the unsigned
  // field, and a number too large stops at 2147483647.
  struct {
    const char* column;
    uint32_t value;
  } numbers[] = {{"", 0}, {"  42x", 42}, {"abc", 0}, {"-3", static_cast<uint32_t>(-3)}, {"+5", 5},
                 {"99999999999", 2147483647u}};
  for (const auto& n : numbers) {
    // Eight commas after the APN put the tested text in column 10, the first requested QoS value.
    EXPECT_EQ(Gprs(std::string("N,a,,,,,,,,") + n.column).gprs.requestedQos[0], n.value) << n.column;
  }

  // Column 7 alone makes a GPRS profile's DNS static; absent addresses leave it off.
  struct {
    const char* column;
    bool present;
  } addresses[] = {{"192.168.1.1", true}, {"0.0.0.0", true},        {"", false},
                   {"255.255.255.255", false}, {"1.2.3", false},    {"1.2.3.4.5", false},
                   {"256.1.1.1", false},       {" 1.2.3.4", false}, {"1.2.3.4x", false}};
  for (const auto& a : addresses) {
    const DunConnectionProfile p = Gprs(std::string("N,a,,,,,") + a.column);
    EXPECT_EQ(p.options, a.present ? DUN_OPT_STATIC_DNS : 0u) << a.column;
    EXPECT_EQ(Octets(p.altDns), a.present ? a.column : "0.0.0.0") << a.column;
  }
  EXPECT_EQ(Gprs("N,a,,,,255.255.255.255,bad.address").options, 0u);

  // Texts are cut to their field's width minus one.
  const DunConnectionProfile p = Gprs("N," + std::string(60, 'a') + ",," + std::string(45, 'p'));
  // The APN field has 50 bytes and the password field 40, so 60 letters become 49 and 45 become
  // 39, each leaving room for the terminator.
  EXPECT_EQ(std::string(p.gprs.apn), std::string(49, 'a'));
  EXPECT_EQ(std::string(p.password), std::string(39, 'p'));
}

TEST(DefaultListTest, CsdColumnsLineTypesAndSpeeds) {
  // Columns 9 to 15 are the seven speed columns, column 16 skips the user page and column 17 is
  // the install flag.
  const DunConnectionProfile p = Csd("Op,+999000111,user,pw,,10.0.0.1,10.0.0.2,v120,57600,9600,,,,,,1,1");
  EXPECT_EQ(p.type, DUN_PROFILE_CSD);
  EXPECT_STREQ(p.networkName, "Op");
  EXPECT_STREQ(p.csd.phoneNumber, "+999000111");
  EXPECT_STREQ(p.userName, "user");
  EXPECT_STREQ(p.password, "pw");
  // The save-password column is empty here, and empty means 1; only the GPRS line above with an
  // explicit 0 turns it off.
  EXPECT_EQ(p.savePassword, 1u);
  EXPECT_EQ(p.options, DUN_OPT_STATIC_DNS);
  EXPECT_EQ(Octets(p.dns), "10.0.0.1");
  EXPECT_EQ(Octets(p.altDns), "10.0.0.2");
  EXPECT_EQ(p.csd.lineType, DUN_LINE_ISDN_V120);
  // The speeds form a bit set: 57600 is 64 and 9600 is 1, which gives 65. The order of the columns
  // plays no part.
  EXPECT_EQ(p.csd.bitRate, 65u);
  EXPECT_EQ(p.disableWizardPages, DUN_SKIP_USER_PAGE);
  EXPECT_EQ(p.installAtStartup, 1u);

  // A CSD alternate address alone does not make the DNS static.
  const DunConnectionProfile alt = Csd("Op,123,,,,,10.0.0.2");
  EXPECT_EQ(alt.options, 0u);
  // The address itself is still kept in the profile, although the option bit that would put it to
  // use is clear.
  EXPECT_EQ(Octets(alt.altDns), "10.0.0.2");

  // The line type is matched exactly and with case, so V110 is not v110. Any text that is not
  // recognised, and an empty column, falls back to 0, analogue.
  struct {
    const char* column;
    uint32_t lineType;
  } lineTypes[] = {{"analog", 0}, {"v110", 1}, {"v120", 2}, {"V110", 0}, {"isdn", 0}, {"", 0}};
  for (const auto& l : lineTypes) EXPECT_EQ(Csd(std::string("Op,1,,,,,,") + l.column).csd.lineType, l.lineType);

  // From 9600 up to 57600 the bits are 1, 2, 4, 8, 16, 32 and 64, so all seven make 127, and 43200
  // with 14400 makes 32 + 2 = 34. A line without a known speed gets 1, the bit of 9600, so the set
  // is not left empty.
  struct {
    const char* columns;
    uint32_t speeds;
  } speeds[] = {{"", 1},
                {"9600,14400,19200,28800,38400,43200,57600", 127},
                {"43200,,,,,,14400", 34},
                {"9600 ,960,115200,fast", 1}};
  for (const auto& s : speeds) {
    EXPECT_EQ(Csd(std::string("Op,1,,,,,,analog,") + s.columns).csd.bitRate, s.speeds) << s.columns;
  }
}

TEST(DefaultListTest, TextsForTheCardAreChecked) {
  // Starts as a text rather than null, so that the first null below must have been written by the
  // parser.
  const char* refused = "";
  Gprs("Op,internet.op-1.example", &refused);
  EXPECT_EQ(refused, nullptr);
  Gprs("Op,", &refused);  // the network's default APN
  EXPECT_EQ(refused, nullptr);
  // The splitter keeps the quotes, so a quoted APN reaches the check with them and is refused.
  Gprs("Op,\"apn\"", &refused);
  EXPECT_STREQ(refused, "APN");
  Gprs("Op,a b", &refused);
  EXPECT_STREQ(refused, "APN");
  Gprs("Op,apn,,,,,,,,,,,,,,,,,,,,,wap;x", &refused);
  EXPECT_STREQ(refused, "secondary APN");

  // The comma ends the number, so the column checked is +999*1#2, and P3W falls into the user name
  // column.
  Csd("Op,+999*1#2,P3W", &refused);
  EXPECT_EQ(refused, nullptr);
  Csd("Op,\"+999\"", &refused);
  EXPECT_STREQ(refused, "phone number");
  Csd("Op,+999 000", &refused);
  EXPECT_STREQ(refused, "phone number");
}

// The lists of the fixture folder (or another folder) as the program folder's, read afresh.
class DefaultListFiles : public duntest::StoreTest {
 protected:
  void SetUp() override {
    duntest::StoreTest::SetUp();
    UseFolder(kListsFolder);
  }
  // The lists and the program folder are global and outlast a test, so both are reset here before
  // the store fixture is taken down; otherwise the next test could see this one's entries.
  void TearDown() override {
    DunFreeDefaultLists();
    platform::SetProgramFolder({});
    duntest::StoreTest::TearDown();
  }
  // Lists that were read once are kept until freed, so a change of the folder alone would leave
  // the old entries in use.
  void UseFolder(const std::filesystem::path& folder) {
    DunFreeDefaultLists();
    platform::SetProgramFolder(folder);
  }

  // The count goes in as the room and comes back as the number of names written, also when the
  // array was too small. At least one slot is allocated, so that a room of 0 can be tried with a
  // valid pointer.
  std::vector<std::string> Names(bool csd, int room = 16, int* rc = nullptr) {
    std::vector<DunNameSlot> slots(room > 0 ? room : 1);
    int count = room;
    const int r = DunListDefaultConnections(slots.data(), &count, csd);
    if (rc) *rc = r;
    return std::vector<std::string>(slots.begin(), slots.begin() + count);
  }

  // Uses EXPECT because a gtest ASSERT can only stand in a function that returns void; the name in
  // the message tells which look-up failed.
  DunConnectionProfile Stored(const char* name) {
    DunConnectionProfile p;
    EXPECT_EQ(DunGetConnection(name, &p), DUN_OK) << name;
    return p;
  }
};

TEST_F(DefaultListFiles, ReadingTheGprsFile) {
  // Must be set up before the first look-up, since the file is read at that point and its skip
  // message is traced then.
  platform::TraceCapture trace;
  using V = std::vector<std::string>;
  // Comments and the empty line skipped; the quoted name keeps its quotes and its comma;
  // the 450-character line gives two entries; the refused entry is left out; a second
  // "Full" is not listed again; the last line has no line feed.
  EXPECT_EQ(Names(false), (V{"Full", "AltOnly", "Bcast", "\"Quoted, Name\"", "Long1", "Long2", "x"}));
  EXPECT_TRUE(trace.Contains("Def-GPRS.csv: entry Quote skipped: its APN holds a character"));

  DunConnectionProfile p;
  ASSERT_EQ(DunGetDefaultGprsConnection("\"Quoted, Name\"", &p), DUN_OK);
  EXPECT_STREQ(p.gprs.apn, "apn.q");
  ASSERT_EQ(DunGetDefaultGprsConnection("Long2", &p), DUN_OK);
  EXPECT_STREQ(p.gprs.apn, "apn.two");
  ASSERT_EQ(DunGetDefaultGprsConnection("Bcast", &p), DUN_OK);
  EXPECT_EQ(p.options, 0u);
  ASSERT_EQ(DunGetDefaultGprsConnection("AltOnly", &p), DUN_OK);
  EXPECT_EQ(p.options, DUN_OPT_STATIC_DNS);
  EXPECT_EQ(p.savePassword, 0u);

  // The first entry of a name is the one used; an unknown name gives the blank profile.
  ASSERT_EQ(DunGetDefaultGprsConnection("Full", &p), DUN_OK);
  EXPECT_STREQ(p.gprs.apn, "internet.example");
  EXPECT_EQ(p.savePassword, 1u);
  // Look-ups match case, so "full" is unknown. That is no error: the blank profile comes back with
  // the name that was asked for filled in.
  ASSERT_EQ(DunGetDefaultGprsConnection("full", &p), DUN_OK);
  DunConnectionProfile blank = DunGetDefaultGprsProfile();
  DunSetProfileText(blank.networkName, sizeof blank.networkName, "full");
  EXPECT_EQ(Bytes(p), Bytes(blank));
}

TEST_F(DefaultListFiles, ReadingTheCrLfCsdFileAndItsAlternatives) {
  using V = std::vector<std::string>;
  // Read whole through its CR LF line ends: "Short" keeps a number that dials.
  EXPECT_EQ(Names(true), (V{"Speeds", "AltOnly", "Short", "Multi"}));

  // As with the names, the count is the room on the way in and the number found on the way out, so
  // it is set again before most calls.
  DunConnectionProfile found[4];
  int count = 4;
  ASSERT_EQ(DunGetDefaultCsdConnection("Short", found, &count), DUN_OK);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(found[0].csd.phoneNumber, "+999000444");

  count = 4;
  ASSERT_EQ(DunGetDefaultCsdConnection("Multi", found, &count), DUN_OK);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(found[0].csd.lineType, DUN_LINE_ANALOGUE);
  EXPECT_EQ(found[1].csd.lineType, DUN_LINE_ISDN_V110);
  // 3 is 9600 and 14400 together; each line of a name keeps its own line type and speed set.
  EXPECT_EQ(found[1].csd.bitRate, 3u);
  EXPECT_EQ(found[2].csd.lineType, DUN_LINE_ISDN_V120);
  EXPECT_EQ(found[2].csd.bitRate, 1u);
  EXPECT_STREQ(found[2].csd.phoneNumber, "+999000335");

  count = 2;
  // With room for two of the three entries, the first two are still delivered in file order next
  // to the error.
  EXPECT_EQ(DunGetDefaultCsdConnection("Multi", found, &count), DUN_ERR_LIST_FULL);
  EXPECT_EQ(count, 2);
  EXPECT_STREQ(found[1].csd.phoneNumber, "+999000334");

  count = 4;
  ASSERT_EQ(DunGetDefaultCsdConnection("Speeds", found, &count), DUN_OK);
  EXPECT_EQ(found[0].csd.bitRate, 65u);
  // The count is not set again here: what the Speeds look-up found serves as the room for this
  // one.
  ASSERT_EQ(DunGetDefaultCsdConnection("AltOnly", found, &count), DUN_OK);
  EXPECT_EQ(found[0].options, 0u);
}

TEST_F(DefaultListFiles, TemplatesForAnUnknownCsdName) {
  DunConnectionProfile found[5];
  // An unknown name is answered from three templates. Too little room for them is no error, unlike
  // with entries of the file: room 2 gives two, room 5 gives three and room 0 gives none, all with
  // DUN_OK.
  int count = 2;
  ASSERT_EQ(DunGetDefaultCsdConnection("Elsewhere", found, &count), DUN_OK);
  ASSERT_EQ(count, 2);
  for (int i = 0; i < 2; ++i) {
    DunConnectionProfile expected = DunGetDefaultCsdProfile(i);
    DunSetProfileText(expected.networkName, sizeof expected.networkName, "Elsewhere");
    EXPECT_EQ(Bytes(found[i]), Bytes(expected)) << i;
  }
  count = 5;
  ASSERT_EQ(DunGetDefaultCsdConnection("Elsewhere", found, &count), DUN_OK);
  EXPECT_EQ(count, 3);
  count = 0;
  EXPECT_EQ(DunGetDefaultCsdConnection("Elsewhere", found, &count), DUN_OK);
  EXPECT_EQ(count, 0);

  // Each template: CSD, save password 1, its line type and speed set, all else zero.
  struct {
    int index;
    uint32_t lineType, speeds;
  } templates[] = {{0, 0, 31}, {1, 1, 127}, {2, 2, 31}, {3, 0, 31}, {-1, 0, 31}};
  for (const auto& t : templates) {
    DunConnectionProfile expected;
    // Cleared with memset so that padding bytes are zero as well, since whole profiles are
    // compared.
    std::memset(&expected, 0, sizeof expected);
    expected.type = DUN_PROFILE_CSD;
    expected.savePassword = 1;
    expected.csd.lineType = t.lineType;
    expected.csd.bitRate = t.speeds;
    EXPECT_EQ(Bytes(DunGetDefaultCsdProfile(t.index)), Bytes(expected)) << t.index;
  }
}

TEST_F(DefaultListFiles, AFullNameArrayReportsOnlyANameLeftOut) {
  using V = std::vector<std::string>;
  int rc = -1;
  // Four distinct names, the last one followed by two more lines of that name.
  EXPECT_EQ(Names(true, 4, &rc), (V{"Speeds", "AltOnly", "Short", "Multi"}));
  EXPECT_EQ(rc, DUN_OK);
  EXPECT_EQ(Names(true, 3, &rc), (V{"Speeds", "AltOnly", "Short"}));
  EXPECT_EQ(rc, DUN_ERR_LIST_FULL);
  EXPECT_EQ(Names(true, 0, &rc), V{});
  EXPECT_EQ(rc, DUN_ERR_LIST_FULL);
}

TEST_F(DefaultListFiles, AMissingFileIsTriedAgainAtTheNextUse) {
  testutil::TempFolder folder;
  UseFolder(folder.Path());
  platform::TraceCapture trace;
  EXPECT_TRUE(Names(false).empty());
  EXPECT_TRUE(trace.Contains("Can't open " + (folder.Path() / "Def-GPRS.csv").string()));
  // A missing list leaves nothing to install and must not make the start-up call fail.
  EXPECT_EQ(DunInstallDefaultConnections(false), DUN_OK);

  // Found at the next use; the name of the file is matched without case.
  folder.Write("def-gprs.CSV", "Later,apn.later,,,,,,,,,,,,,,,,,,,,,,1\n");
  EXPECT_EQ(Names(false), std::vector<std::string>{"Later"});
  // Kept until freed: a change of the file is seen only after that.
  folder.Write("def-gprs.CSV", "Changed\n");
  EXPECT_EQ(Names(false), std::vector<std::string>{"Later"});
  DunFreeDefaultLists();
  EXPECT_EQ(Names(false), std::vector<std::string>{"Changed"});
}

TEST_F(DefaultListFiles, InstallingStoresFlaggedEntriesOnce) {
  // A CSD name that is stored already as a GPRS connection stays as it is.
  DunConnectionProfile mine = DunGetDefaultGprsProfile();
  DunSetProfileText(mine.gprs.apn, sizeof mine.gprs.apn, "mine");
  ASSERT_EQ(DunSetConnection("Speeds", &mine), DUN_OK);

  ASSERT_EQ(DunInstallDefaultConnections(false), DUN_OK);
  ASSERT_EQ(DunInstallDefaultConnections(true), DUN_OK);

  DunNameSlot names[16];
  int count = 16;
  DunListGprsConnections(names, &count);
  std::vector<std::string> gprs(names, names + count);
  // The GPRS listing has overwritten the count with its result, so the room must be given again.
  count = 16;
  DunListHscsdConnections(names, &count);
  std::vector<std::string> csd(names, names + count);
  // Sorted so that the check does not depend on the order in which the store lists its
  // connections.
  std::sort(gprs.begin(), gprs.end());
  EXPECT_EQ(gprs, (std::vector<std::string>{"Full", "Speeds"}));
  EXPECT_EQ(csd, (std::vector<std::string>{"Multi"}));

  // The first "Full" entry, as it stands but for its install flag.
  DunConnectionProfile entry;
  DunGetDefaultGprsConnection("Full", &entry);
  entry.installAtStartup = 0;
  EXPECT_EQ(Bytes(Stored("Full")), Bytes(entry));
  EXPECT_EQ(Bytes(Stored("Speeds")), Bytes(mine));
  // The first "Multi" entry, analogue; a speed set is stored as its lowest speed.
  const DunConnectionProfile multi = Stored("Multi");
  EXPECT_EQ(multi.csd.lineType, DUN_LINE_ANALOGUE);
  // The set has to become a single speed because a stored connection dials with one; its lowest
  // bit is 1.
  EXPECT_EQ(multi.csd.bitRate, 1u);
  EXPECT_EQ(multi.savePassword, 1u);

  // Installing again writes over nothing.
  DunSetProfileText(mine.gprs.apn, sizeof mine.gprs.apn, "changed by the user");
  ASSERT_EQ(DunSetConnection("Full", &mine), DUN_OK);
  ASSERT_EQ(DunInstallDefaultConnections(false), DUN_OK);
  EXPECT_STREQ(Stored("Full").gprs.apn, "changed by the user");
}

TEST_F(DefaultListFiles, TheSpeedSetStoredForACsdEntry) {
  testutil::TempFolder folder;
  // Both has 64 + 1 = 65 and is stored as 1, High has 64 + 32 = 96 and is stored as 32, and None
  // has no speed and is stored as 1.
  folder.Write("Def-CSD.csv",
               "Both,+999000111,,,,,,analog,57600,9600,,,,,,0,1\n"
               "High,+999000112,,,,,,v110,57600,43200,,,,,,0,1\n"
               "None,+999000113,,,,,,v120,,,,,,,,0,1\n");
  UseFolder(folder.Path());
  ASSERT_EQ(DunInstallDefaultConnections(true), DUN_OK);
  EXPECT_EQ(Stored("Both").csd.bitRate, 1u);
  EXPECT_EQ(Stored("High").csd.bitRate, 32u);
  EXPECT_EQ(Stored("High").csd.lineType, DUN_LINE_ISDN_V110);
  EXPECT_EQ(Stored("None").csd.bitRate, 1u);
}

TEST_F(DefaultListFiles, NothingIsInstalledBeforeTheLayerIsReady) {
  DunLayer().ready = false;
  EXPECT_EQ(DunInstallDefaultConnections(false), DUN_OK);
  // Set back before the listing and the teardown, so that the installation is the only call made
  // while the layer is not ready.
  DunLayer().ready = true;
  DunNameSlot names[4];
  int count = 4;
  DunListGprsConnections(names, &count);
  EXPECT_EQ(count, 0);
}

TEST_F(DefaultListFiles, TheShippedListsInstallOnAFreshHive) {
  UseFolder(QORWW_BIN_DIR);
  // Started before the lists are first read, so a refused entry in either one would leave its
  // message here.
  platform::TraceCapture trace;
  EXPECT_EQ(Names(false), std::vector<std::string>{"SimNet"});
  EXPECT_EQ(Names(true), std::vector<std::string>{"SimNet Dial-in"});
  EXPECT_FALSE(trace.Contains("skipped"));

  ASSERT_EQ(DunInstallDefaultConnections(false), DUN_OK);
  ASSERT_EQ(DunInstallDefaultConnections(true), DUN_OK);
  const DunConnectionProfile gprs = Stored("SimNet");
  EXPECT_EQ(gprs.type, DUN_PROFILE_GPRS);
  EXPECT_STREQ(gprs.gprs.apn, "internet.simnet");
  const DunConnectionProfile csd = Stored("SimNet Dial-in");
  EXPECT_EQ(csd.type, DUN_PROFILE_CSD);
  EXPECT_EQ(csd.csd.bitRate, 1u);
  // Its dial data lives in the connection's phone-book entry.
  EXPECT_STREQ(csd.csd.phoneNumber, "+999000100");
}

}  // namespace
