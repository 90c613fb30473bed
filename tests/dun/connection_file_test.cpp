// Connection files: the exported layout (header, count, records with scrambled passwords),
// the first 100 connections only, a round trip through an emptied store, a hand-made file,
// the import's refusals and short files, and the records it skips.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dun/connection_file.h"
#include "dun/connections.h"
#include "dun/dun_result.h"
#include "platform/atomic_file.h"
#include "tests/dun/store_fixture.h"

namespace {

using namespace platform;
using duntest::Bytes;
using duntest::FullCsdProfile;
using duntest::FullGprsProfile;
using duntest::kTestScrambleKey;

// A record is a 256-byte name slot followed by 556 bytes for the profile. Nothing separates
// records, so record i starts at 32 + i * 812, behind the 28-byte header line and the 4-byte
// count.
constexpr size_t kRecord = 812;
constexpr size_t kPasswordAt = 256 + 484;  // in a record

std::string ReadFile(const std::filesystem::path& path) {
  std::string out;
  EXPECT_TRUE(ReadWholeFile(path, &out)) << path;
  return out;
}

// ASSERT_TRUE leaves just this helper when the write fails; the calling test runs on and has the
// failure recorded.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  ASSERT_TRUE(WriteFileAtomic(path, bytes));
}

// The count goes out lowest byte first: 100 becomes 64 00 00 00 and -5 becomes FB FF FF FF in hex.
// The braces build the string from four chars, so zero bytes are kept and the length stays 4.
std::string Int32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
          static_cast<char>(u >> 24)};
}

// A record built by hand: the name slot, then the profile with its password field
// scrambled whole with the test installation's key.
std::string HandRecord(const std::string& name, DunConnectionProfile p) {
  // The zero fill terminates names shorter than the slot. A 256-character name fills it completely
  // and leaves no terminator, which the skipping test relies on.
  std::string r(kRecord, '\0');
  std::memcpy(r.data(), name.data(), std::min(name.size(), size_t{256}));
  // The profile came by value, so the caller's copy keeps its plain password and can be compared
  // after the import. The XOR covers the whole field, including the bytes behind the terminator.
  for (size_t i = 0; i < kDunPasswordSize; ++i) p.password[i] = static_cast<char>(p.password[i] ^ kTestScrambleKey[i]);
  std::memcpy(r.data() + 256, &p, sizeof p);
  return r;
}

// The count is written as given and not taken from the number of records, so a test can make the
// two disagree.
std::string FileOf(int32_t count, const std::vector<std::string>& records) {
  std::string f = std::string("<RV40 Connection File 1.0>\r\n") + Int32(count);
  for (const std::string& r : records) f += r;
  return f;
}

// The count goes in as the capacity of 200 slots and comes back as the number filled. The names
// are returned as copies, so a caller may delete connections while looping over them.
std::vector<std::string> Names(int (*list)(DunNameSlot*, int*)) {
  std::vector<DunNameSlot> slots(200);
  int count = 200;
  list(slots.data(), &count);
  return std::vector<std::string>(slots.begin(), slots.begin() + count);
}

// Each test works on connections in the fixture's store and on files in its home directory. Import
// uses a file name of its own, in.dat, so it does not overwrite what an export left in
// connections.dat.
class ConnectionFileTest : public duntest::StoreTest {
 protected:
  std::filesystem::path File(const char* name = "connections.dat") const { return home_.Dir() / name; }
  int Import(const std::string& bytes) {
    WriteFile(File("in.dat"), bytes);
    return DunImportConnections(File("in.dat").c_str());
  }
  // A failed read is recorded but does not stop the test, because ASSERT cannot be used in a
  // function that returns a value.
  DunConnectionProfile Get(const char* name) {
    DunConnectionProfile p;
    EXPECT_EQ(DunGetConnection(name, &p), DUN_OK) << name;
    return p;
  }
  void EmptyStore() {
    for (const std::string& n : Names(DunListGprsConnections)) ASSERT_EQ(DunDeleteConnection(n.c_str()), DUN_OK);
    for (const std::string& n : Names(DunListHscsdConnections)) ASSERT_EQ(DunDeleteConnection(n.c_str()), DUN_OK);
  }
};

TEST_F(ConnectionFileTest, NoConnectionsGiveTheHeaderAndACountOfZero) {
  ASSERT_EQ(DunExportConnections(File().c_str()), DUN_OK);
  EXPECT_EQ(ReadFile(File()), FileOf(0, {}));
  EXPECT_EQ(ReadFile(File()).size(), 32u);
  struct stat st;
  ASSERT_EQ(::stat(File().c_str(), &st), 0);
  // The mask drops the file type bits from st_mode; what is left must give access to the owner
  // alone, since the file carries passwords.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(DunImportConnections(File().c_str()), DUN_OK);
  EXPECT_TRUE(Names(DunListGprsConnections).empty());
}

TEST_F(ConnectionFileTest, AtMostTheFirstHundredGprsConnectionsAndThenCsd) {
  DunConnectionProfile gprs = FullGprsProfile();
  for (int i = 0; i < 120; ++i) {
    char name[16];
    // The names are created backwards, G119 first and G000 last, so the order of the list can be
    // told from the order of creation.
    std::snprintf(name, sizeof name, "G%03d", 119 - i);
    ASSERT_EQ(DunSetConnection(name, &gprs), DUN_OK);
  }
  DunConnectionProfile csd = FullCsdProfile();
  ASSERT_EQ(DunSetConnection("Dial-in", &csd), DUN_OK);
  ASSERT_EQ(DunExportConnections(File().c_str()), DUN_OK);
  const std::string f = ReadFile(File());
  // The 120 GPRS connections use up all 100 places, so "Dial-in" does not get in: 32 + 100 * 812 =
  // 81232 bytes.
  ASSERT_EQ(f.size(), 32 + 100 * kRecord);
  EXPECT_EQ(f.substr(28, 4), Int32(100));
  const std::vector<std::string> stored = Names(DunListGprsConnections);
  for (size_t i = 0; i < 100; ++i) {
    const char* rec = f.data() + 32 + i * kRecord;
    EXPECT_EQ(std::string(rec), stored[i]);
    // Byte 256 is the first one behind the name slot, where the profile begins with its type.
    EXPECT_EQ(rec[256], DUN_PROFILE_GPRS) << i;
  }

  // With fewer GPRS connections the CSD ones follow them.
  for (int i = 0; i < 119; ++i) ASSERT_EQ(DunDeleteConnection(stored[i].c_str()), DUN_OK);
  ASSERT_EQ(DunExportConnections(File().c_str()), DUN_OK);
  const std::string two = ReadFile(File());
  ASSERT_EQ(two.size(), 32 + 2 * kRecord);
  // The first 119 listed names were deleted and G119 remains, although it was created first: the
  // list, and with it the export, goes by name.
  EXPECT_EQ(std::string(two.data() + 32), "G119");
  EXPECT_EQ(std::string(two.data() + 32 + kRecord), "Dial-in");
  EXPECT_EQ(two[32 + kRecord + 256], static_cast<char>(DUN_PROFILE_CSD));
}

TEST_F(ConnectionFileTest, ExportAndImportIntoAnEmptiedStoreGiveEveryFieldBack) {
  DunConnectionProfile gprs = FullGprsProfile();
  DunConnectionProfile unsaved = FullGprsProfile();
  unsaved.savePassword = 0;
  DunConnectionProfile csd = FullCsdProfile();
  ASSERT_EQ(DunSetConnection("Work", &gprs), DUN_OK);
  ASSERT_EQ(DunSetConnection("No password", &unsaved), DUN_OK);
  ASSERT_EQ(DunSetConnection("Dial-in", &csd), DUN_OK);
  const char* names[] = {"Work", "No password", "Dial-in"};
  // The expected bytes are read back from the store and not taken from the profiles above, because
  // storing with savePassword 0 drops the password.
  std::vector<std::string> before;
  for (const char* n : names) before.push_back(Bytes(Get(n)));

  ASSERT_EQ(DunExportConnections(File().c_str()), DUN_OK);
  const std::string f = ReadFile(File());
  ASSERT_EQ(f.size(), 32 + 3 * kRecord);
  EXPECT_EQ(f.find("s3cret pass"), std::string::npos) << "the password is scrambled";
  // The bytes after the scrambled password's terminator do not give the key away.
  const size_t work = f.find(std::string("Work") + '\0');
  ASSERT_NE(work, std::string::npos);
  int keyBytes = 0;
  // "s3cret pass" takes bytes 0 to 10 and its terminator byte 11, so padding starts at 12. Zero
  // padding XORed with the key would show the key itself at each position; the limit below
  // tolerates a few chance matches.
  for (size_t i = 12; i < kDunPasswordSize; ++i) keyBytes += f[work + kPasswordAt + i] == kTestScrambleKey[i];
  EXPECT_LT(keyBytes, 10);

  EmptyStore();
  ASSERT_TRUE(Names(DunListGprsConnections).empty());
  ASSERT_EQ(DunImportConnections(File().c_str()), DUN_OK);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Bytes(Get(names[i])), before[i]) << names[i];
  EXPECT_EQ(Get("No password").password[0], '\0');
  HKEY key = Key("Networking\\GPRS Connections\\No password");
  // The value must be absent altogether, not stored as an empty password.
  EXPECT_EQ(RegQueryValueEx(key, "Password", nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);

  // An import over stored connections overwrites them.
  DunConnectionProfile changed = gprs;
  DunSetProfileText(changed.gprs.apn, sizeof changed.gprs.apn, "other.apn");
  ASSERT_EQ(DunSetConnection("Work", &changed), DUN_OK);
  ASSERT_EQ(DunImportConnections(File().c_str()), DUN_OK);
  EXPECT_EQ(Bytes(Get("Work")), before[0]);
}

TEST_F(ConnectionFileTest, AFailedExportLeavesThePreviousFile) {
  WriteFile(File(), "previous");
  DunConnectionProfile gprs = FullGprsProfile();
  ASSERT_EQ(DunSetConnection("Work", &gprs), DUN_OK);
  DunConnectionProfile csd = FullCsdProfile();
  ASSERT_EQ(DunSetConnection("Broken", &csd), DUN_OK);
  // One missing value makes the connection unreadable as a whole. The export then fails instead of
  // leaving that connection out, and the old file must survive.
  ASSERT_EQ(RegDeleteValue(Key("Networking\\HSCSD Connections\\Broken"), "Bit Rate"), ERROR_SUCCESS);
  EXPECT_EQ(DunExportConnections(File().c_str()), DUN_ERR_FAILED);  // a connection that does not read whole
  EXPECT_EQ(ReadFile(File()), "previous");
  ASSERT_EQ(DunDeleteConnection("Broken"), DUN_OK);
  EXPECT_EQ(DunExportConnections((home_.Dir() / "missing" / "c.dat").c_str()), DUN_ERR_FAILED);
  EXPECT_FALSE(std::filesystem::exists(home_.Dir() / "missing"));
  ASSERT_EQ(DunExportConnections(File().c_str()), DUN_OK);
  EXPECT_EQ(ReadFile(File()).size(), 32 + kRecord);
}

// These records are built without the exporter, so a mistake shared by export and import, which a
// round trip would hide, shows up here.
TEST_F(ConnectionFileTest, AHandMadeFileWithTheInstallationsKey) {
  DunConnectionProfile gprs = FullGprsProfile();
  DunSetProfileText(gprs.password, sizeof gprs.password, "pw-gprs");
  DunConnectionProfile csd = FullCsdProfile();
  DunSetProfileText(csd.password, sizeof csd.password, "pw-csd");
  ASSERT_EQ(Import(FileOf(2, {HandRecord("Hand GPRS", gprs), HandRecord("Hand CSD", csd)})), DUN_OK);
  EXPECT_EQ(Bytes(Get("Hand GPRS")), Bytes(gprs));
  EXPECT_EQ(Bytes(Get("Hand CSD")), Bytes(csd));
  EXPECT_STREQ(Get("Hand GPRS").password, "pw-gprs");
  EXPECT_EQ(Names(DunListGprsConnections), std::vector<std::string>{"Hand GPRS"});
  EXPECT_EQ(Names(DunListHscsdConnections), std::vector<std::string>{"Hand CSD"});
}

TEST_F(ConnectionFileTest, RefusedAndShortFiles) {
  const std::string rec = HandRecord("One", FullGprsProfile());
  const std::string two = HandRecord("Two", FullGprsProfile());
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    // The names expected in the store afterwards, even when the import fails. Records are stored
    // as they are read and are not taken back: with a count of 3 and two records, "One" and "Two"
    // stay.
    std::vector<std::string> stored;
  } cases[] = {
      {"header ending in LF only", std::string("<RV40 Connection File 1.0>\n") + Int32(1) + rec, DUN_ERR_FAILED, {}},
      {"another header", std::string("<RV40 Connection File 2.0>\r\n") + Int32(1) + rec, DUN_ERR_FAILED, {}},
      {"empty file", "", DUN_ERR_FAILED, {}},
      {"no count", "<RV40 Connection File 1.0>\r\n", DUN_ERR_FAILED, {}},
      {"count 3, two records", FileOf(3, {rec, two}), DUN_ERR_FAILED, {"One", "Two"}},
      {"a short record", FileOf(2, {rec, two.substr(0, 600)}), DUN_ERR_FAILED, {"One"}},
      {"count 0", FileOf(0, {rec}), DUN_OK, {}},
      {"count -5", FileOf(-5, {rec}), DUN_OK, {}},
      {"count 1 of 2", FileOf(1, {rec, two}), DUN_OK, {"One"}},
  };
  // The store is emptied before each case, as earlier ones leave connections behind. A count of 0
  // or -5 reads no record and succeeds, and bytes beyond the counted records are ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyStore();
    EXPECT_EQ(Import(c.bytes), c.result);
    EXPECT_EQ(Names(DunListGprsConnections), c.stored);
  }
  EXPECT_EQ(DunImportConnections(File("not-there").c_str()), DUN_ERR_FAILED);
}

TEST_F(ConnectionFileTest, RecordsUnfitToStoreAreSkipped) {
  // The lambdas passed in capture nothing, so they convert to the plain function pointer. Each
  // spoils one field of an otherwise valid profile, which ties the skip to that field.
  auto gprsWith = [](void (*change)(DunConnectionProfile*)) {
    DunConnectionProfile p = FullGprsProfile();
    change(&p);
    return p;
  };
  DunConnectionProfile csdBadNumber = FullCsdProfile();
  DunSetProfileText(csdBadNumber.csd.phoneNumber, sizeof csdBadNumber.csd.phoneNumber, "0301;ATH");
  DunConnectionProfile csdGoodNumber = FullCsdProfile();
  DunSetProfileText(csdGoodNumber.csd.phoneNumber, sizeof csdGoodNumber.csd.phoneNumber, "+49301234,W*99#");
  const std::vector<std::string> records = {
      HandRecord("Back\\slash", FullGprsProfile()),
      HandRecord("", FullGprsProfile()),
      HandRecord(std::string(256, 'L'), FullGprsProfile()),  // no terminator in the name slot
      HandRecord("Tab\there", FullGprsProfile()),
      HandRecord("Type 7", gprsWith([](DunConnectionProfile* p) { p->type = 7; })),
      HandRecord("Quote APN", gprsWith([](DunConnectionProfile* p) { std::strcpy(p->gprs.apn, "inter\"net"); })),
      HandRecord("CR APN", gprsWith([](DunConnectionProfile* p) { std::strcpy(p->gprs.secondaryApn, "a\rATH"); })),
      HandRecord("LF user", gprsWith([](DunConnectionProfile* p) { std::strcpy(p->userName, "anna\nx"); })),
      HandRecord("Bad number", csdBadNumber),
      HandRecord("Good number", csdGoodNumber),
      // A text without its terminator is cut to its width.
      HandRecord("Long APN", gprsWith([](DunConnectionProfile* p) { std::memset(p->gprs.apn, 'a', 50); })),
      HandRecord("Good", FullGprsProfile()),
  };
  // Skipping is not an error: nine of the twelve records are dropped and the import still answers
  // DUN_OK. "Good" comes last in the file to prove that reading goes on after the skipped ones.
  ASSERT_EQ(Import(FileOf(static_cast<int32_t>(records.size()), records)), DUN_OK);
  EXPECT_EQ(Names(DunListGprsConnections), (std::vector<std::string>{"Good", "Long APN"}));
  EXPECT_EQ(Names(DunListHscsdConnections), std::vector<std::string>{"Good number"});
  // The 50 letters fill the field to its end; the last one gives way to the terminator, which
  // leaves 49.
  EXPECT_EQ(std::string(Get("Long APN").gprs.apn), std::string(49, 'a'));
}

TEST_F(ConnectionFileTest, BothAnswerTwoBeforeTheLayerIsReady) {
  WriteFile(File(), FileOf(1, {HandRecord("One", FullGprsProfile())}));
  DunLayer().ready = false;
  EXPECT_EQ(DunExportConnections(File("out.dat").c_str()), DUN_ERR_NO_MODEM);
  EXPECT_FALSE(std::filesystem::exists(File("out.dat")));
  EXPECT_EQ(DunImportConnections(File().c_str()), DUN_ERR_NO_MODEM);
  // The flag is set back before listing, so that the empty list speaks for the refused import and
  // not for the flag.
  DunLayer().ready = true;
  EXPECT_TRUE(Names(DunListGprsConnections).empty());
}

}  // namespace
