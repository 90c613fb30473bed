// Phone-book entries and dial parameters in the user hive: the record read back field for
// field, values of others kept on a write, the two-call size protocol, name checks, rename
// and delete, the saved password (masked in the hive, never traced), and the error texts.
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "platform/registry.h"
#include "platform/trace.h"
#include "tests/ras/ras_fixture.h"

namespace {

using namespace platform;
using rastest_util::RasTest;

// An entry is a key named after it. The tests open it directly to plant or inspect values that the
// RAS calls do not offer.
constexpr const char* kEntryKey = "Software\\Qorww\\RAS Phonebook\\Office";

// The four addresses set here all differ, so one stored in the place of another shows up in the
// comparison.
RasEntry FullEntry() {
  RasEntry e = rastest_util::ModemEntry("301234567");
  // The bits are added to those that ModemEntry has set; the read-back test checks the combined
  // value.
  e.options |= RASEO_TerminalAfterDial | RASEO_UseCountryAndAreaCodes | RASEO_SpecificIpAddr |
               RASEO_SpecificNameServers | RASEO_IpHeaderCompression | RASEO_SwCompression;
  e.countryId = 49;
  e.countryCode = 49;
  std::strcpy(e.areaCode, "30");
  e.ipAddr = {10, 1, 2, 3};
  e.dnsAddr = {192, 0, 2, 53};
  e.dnsAltAddr = {192, 0, 2, 54};
  e.winsAddr = {192, 0, 2, 7};
  std::strcpy(e.script, "C:\\scripts\\login.scp");
  e.idleDisconnectSeconds = 600;
  e.redialCount = 3;
  e.redialPause = 60;
  e.frameSize = 1500;
  return e;
}

// Compares field by field, not the whole record at once: texts count only up to their terminating
// zero, so bytes left behind it make no difference.
void ExpectSameEntry(const RasEntry& a, const RasEntry& b) {
  EXPECT_EQ(a.size, b.size);
  EXPECT_EQ(a.options, b.options);
  EXPECT_EQ(a.countryId, b.countryId);
  EXPECT_EQ(a.countryCode, b.countryCode);
  EXPECT_STREQ(a.areaCode, b.areaCode);
  EXPECT_STREQ(a.localPhoneNumber, b.localPhoneNumber);
  EXPECT_EQ(0, std::memcmp(&a.ipAddr, &b.ipAddr, 4));
  EXPECT_EQ(0, std::memcmp(&a.dnsAddr, &b.dnsAddr, 4));
  EXPECT_EQ(0, std::memcmp(&a.dnsAltAddr, &b.dnsAltAddr, 4));
  EXPECT_EQ(0, std::memcmp(&a.winsAddr, &b.winsAddr, 4));
  EXPECT_EQ(0, std::memcmp(&a.winsAltAddr, &b.winsAltAddr, 4));
  EXPECT_EQ(a.frameSize, b.frameSize);
  EXPECT_EQ(a.netProtocols, b.netProtocols);
  EXPECT_EQ(a.framingProtocol, b.framingProtocol);
  EXPECT_STREQ(a.script, b.script);
  EXPECT_STREQ(a.deviceType, b.deviceType);
  EXPECT_STREQ(a.deviceName, b.deviceName);
  EXPECT_EQ(a.dialMode, b.dialMode);
  EXPECT_EQ(a.idleDisconnectSeconds, b.idleDisconnectSeconds);
  EXPECT_EQ(a.redialCount, b.redialCount);
  EXPECT_EQ(a.redialPause, b.redialPause);
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(a.encryptionType, b.encryptionType);
}

TEST_F(RasTest, EntryReadsBackFieldForFieldWithTheSizeProtocol) {
  RasEntry written = FullEntry();
  WriteEntry("Office", written);

  // First call: no buffer, 603 and the size needed.
  DWORD size = 0;
  EXPECT_EQ(RasGetEntryPropertiesA(nullptr, "Office", nullptr, &size, nullptr, nullptr), ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, sizeof(RasEntry));
  // A buffer one byte too small is treated like none at all: the call fails and stores the full
  // size.
  DWORD small = sizeof(RasEntry) - 1;
  RasEntry read;
  EXPECT_EQ(RasGetEntryPropertiesA(nullptr, "Office", &read, &small, nullptr, nullptr), ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(small, sizeof(RasEntry));
  // Second call with that size.
  DWORD devSize = 99;
  ASSERT_EQ(RasGetEntryPropertiesA(nullptr, "office", &read, &size, nullptr, &devSize), 0u);  // names without case
  EXPECT_EQ(devSize, 0u);
  ExpectSameEntry(read, written);
  EXPECT_EQ(read.options, 0x07200110u | 0x80u | 0x1u | 0x2u | 0x4u | 0x8u | 0x200u);

  // A record of another size is refused; a missing entry is 623 even on the size call.
  read.size = 12;
  // The buffer size passed is right; it is the size field inside the record that is wrong, so that
  // field is checked on its own.
  EXPECT_EQ(RasGetEntryPropertiesA(nullptr, "Office", &read, &size, nullptr, nullptr), ERROR_INVALID_SIZE);
  EXPECT_EQ(RasGetEntryPropertiesA(nullptr, "Missing", nullptr, &size, nullptr, nullptr),
            ERROR_CANNOT_FIND_PHONEBOOK_ENTRY);
  RasEntry bad = written;
  bad.size = 8;
  EXPECT_EQ(RasSetEntryPropertiesA(nullptr, "Office", &bad, sizeof bad, nullptr, 0), ERROR_INVALID_SIZE);
  // A null phone book means the user's own; a named file is not opened.
  EXPECT_EQ(RasGetEntryPropertiesA("/tmp/other.pbk", "Office", nullptr, &size, nullptr, nullptr),
            ERROR_CANNOT_OPEN_PHONEBOOK);
}

TEST_F(RasTest, ValuesOfOthersSurviveAWriteAndLongTextsAreCutWhole) {
  WriteEntry("Office", FullEntry());
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kEntryKey, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  // RasEntry has no field for this value, so reading the entry and writing it back cannot carry it
  // along. It survives only if a write leaves unknown values in the key alone.
  ASSERT_EQ(RegSetString(key, "CustomDialDll", "dialer.dll"), ERROR_SUCCESS);
  RegCloseKey(key);

  // The connection layer's way: read, change what it manages, write back.
  RasEntry e;
  DWORD size = sizeof e;
  ASSERT_EQ(RasGetEntryPropertiesA(nullptr, "Office", &e, &size, nullptr, nullptr), 0u);
  std::strcpy(e.localPhoneNumber, "987");
  e.options &= ~RASEO_TerminalAfterDial;
  // A device name longer than its field, ending in a two-byte character: cut before it.
  std::string longName(RAS_MaxDeviceName - 1, 'x');
  longName += "\xC3\xA9";
  WriteEntry("Office", e);
  HKEY k2 = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kEntryKey, KEY_ALL_ACCESS, &k2), ERROR_SUCCESS);
  // Written straight into the hive, since the record's own field could not hold a name of this
  // length.
  ASSERT_EQ(RegSetString(k2, "DeviceName", longName), ERROR_SUCCESS);
  std::string kept;
  EXPECT_EQ(RegGetString(k2, "CustomDialDll", &kept), ERROR_SUCCESS);
  EXPECT_EQ(kept, "dialer.dll");
  RegCloseKey(k2);

  RasEntry again;
  ASSERT_EQ(RasGetEntryPropertiesA(nullptr, "Office", &again, &size, nullptr, nullptr), 0u);
  EXPECT_STREQ(again.localPhoneNumber, "987");
  EXPECT_EQ(again.idleDisconnectSeconds, 600u);
  EXPECT_STREQ(again.script, "C:\\scripts\\login.scp");
  EXPECT_EQ(std::string(again.deviceName), std::string(RAS_MaxDeviceName - 1, 'x'));
}

TEST_F(RasTest, NamesAreValidatedRenamedAndDeleted) {
  struct Case {
    const char* name;
    DWORD result;
  } cases[] = {
      {"Office", 0},           {"My CSD (9600)", 0},     {"", RAS_ERROR_INVALID_NAME},
      {".hidden", RAS_ERROR_INVALID_NAME}, {"a\\b", RAS_ERROR_INVALID_NAME}, {"a/b", RAS_ERROR_INVALID_NAME},
      {"a:b", RAS_ERROR_INVALID_NAME},  {"a*b", RAS_ERROR_INVALID_NAME}, {"a?b", RAS_ERROR_INVALID_NAME},
      {"a\"b", RAS_ERROR_INVALID_NAME}, {"a<b", RAS_ERROR_INVALID_NAME}, {"a>b", RAS_ERROR_INVALID_NAME},
      {"a|b", RAS_ERROR_INVALID_NAME},  {"a\rb", RAS_ERROR_INVALID_NAME}, {"Caf\xC3\xA9", 0},
  };
  // No entry exists yet, so 0 means both well formed and free. Spaces, brackets and UTF-8 letters
  // pass; a leading dot, a control character and the characters barred from file names do not.
  for (const Case& c : cases) EXPECT_EQ(RasValidateEntryNameA(nullptr, c.name), c.result) << c.name;
  // The limit itself is allowed and one more character is refused.
  EXPECT_EQ(RasValidateEntryNameA(nullptr, std::string(RAS_MaxEntryName, 'n').c_str()), 0u);
  EXPECT_EQ(RasValidateEntryNameA(nullptr, std::string(RAS_MaxEntryName + 1, 'n').c_str()), RAS_ERROR_INVALID_NAME);
  EXPECT_EQ(RasValidateEntryNameA(nullptr, nullptr), RAS_ERROR_INVALID_NAME);

  RasEntry e = FullEntry();
  EXPECT_EQ(RasSetEntryPropertiesA(nullptr, "bad\\name", &e, sizeof e, nullptr, 0), RAS_ERROR_INVALID_NAME);
  WriteEntry("Office", e);
  WriteEntry("Home", rastest_util::ModemEntry("1"));
  // A well-formed name that is in use gives its own error, and letter case does not make it a
  // different name.
  EXPECT_EQ(RasValidateEntryNameA(nullptr, "OFFICE"), RAS_ERROR_ALREADY_EXISTS);

  RasDialParams p = Params("Office");
  std::strcpy(p.userName, "anna");
  // The last argument asks to remove the password; the user name is stored all the same and later
  // shows whether the parameters follow a rename.
  ASSERT_EQ(RasSetEntryDialParamsA(nullptr, &p, 1), 0u);

  // Taken target, malformed target and missing source each have their own error. None of them
  // changes the entry, which is renamed right after.
  EXPECT_EQ(RasRenameEntryA(nullptr, "Office", "Home"), RAS_ERROR_ALREADY_EXISTS);
  EXPECT_EQ(RasRenameEntryA(nullptr, "Office", "a|b"), RAS_ERROR_INVALID_NAME);
  EXPECT_EQ(RasRenameEntryA(nullptr, "Nowhere", "X"), ERROR_CANNOT_FIND_PHONEBOOK_ENTRY);
  ASSERT_EQ(RasRenameEntryA(nullptr, "Office", "Work"), 0u);
  EXPECT_EQ(RasValidateEntryNameA(nullptr, "Office"), 0u);
  // The target matches the entry itself when case is ignored, so this must not be refused as
  // already existing.
  ASSERT_EQ(RasRenameEntryA(nullptr, "Work", "WORK"), 0u);  // only the letter case
  std::string enumerated;
  HKEY book = nullptr;
  // RAS calls ignore case, so only the key names in the hive show that the new spelling was
  // stored. They also show that no key was left under an old name.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Qorww\\RAS Phonebook", KEY_READ, &book), ERROR_SUCCESS);
  std::vector<std::string> names;
  for (DWORD i = 0; RegEnumKeyEx(book, i, &enumerated) == ERROR_SUCCESS; ++i) names.push_back(enumerated);
  RegCloseKey(book);
  EXPECT_EQ(names, (std::vector<std::string>{"Home", "WORK"}));

  // The renamed entry kept its fields and its dial parameters.
  RasEntry read;
  DWORD size = sizeof read;
  ASSERT_EQ(RasGetEntryPropertiesA(nullptr, "Work", &read, &size, nullptr, nullptr), 0u);
  ExpectSameEntry(read, e);
  RasDialParams q = Params("Work");
  ASSERT_EQ(RasGetEntryDialParamsA(nullptr, &q, nullptr), 0u);
  EXPECT_STREQ(q.userName, "anna");

  ASSERT_EQ(RasDeleteEntryA(nullptr, "work"), 0u);
  EXPECT_EQ(RasDeleteEntryA(nullptr, "Work"), ERROR_CANNOT_FIND_PHONEBOOK_ENTRY);
  // Deleting an entry takes its dial parameters with it.
  EXPECT_EQ(RasGetEntryDialParamsA(nullptr, &q, nullptr), ERROR_CANNOT_FIND_PHONEBOOK_ENTRY);
}

TEST_F(RasTest, DialParametersKeepTheSavedPasswordMaskedAndUntraced) {
  // Starts before the first call with the password, so the check at the end covers the whole test.
  TraceCapture trace;
  WriteEntry("Office", FullEntry());
  RasDialParams p = Params("Office");
  std::strcpy(p.userName, "anna");
  std::strcpy(p.password, "S3cret-Pass");
  std::strcpy(p.domain, "WORKGROUP");
  std::strcpy(p.callbackNumber, "0301111");
  std::strcpy(p.phoneNumber, "555");
  ASSERT_EQ(RasSetEntryDialParamsA(nullptr, &p, 0), 0u);

  RasDialParams q = Params("Office");
  // The phone number is not stored with the entry: 555 was set above, yet the read must clear this
  // text and not leave it or return 555.
  std::strcpy(q.phoneNumber, "left over");
  // Neither 0 nor 1, so the result below must have been written by the call.
  int saved = -1;
  ASSERT_EQ(RasGetEntryDialParamsA(nullptr, &q, &saved), 0u);
  EXPECT_EQ(saved, 1);
  EXPECT_STREQ(q.entryName, "Office");
  EXPECT_STREQ(q.userName, "anna");
  EXPECT_STREQ(q.password, "S3cret-Pass");
  EXPECT_STREQ(q.domain, "WORKGROUP");
  EXPECT_STREQ(q.callbackNumber, "0301111");
  EXPECT_STREQ(q.phoneNumber, "");

  // Nowhere in the user's files in the clear; the key file and the hive are the user's alone.
  namespace fs = std::filesystem;
  // Searches the raw bytes of each regular file below the home folder, the hive included, so a
  // copy left anywhere there would be found.
  for (const auto& f : fs::recursive_directory_iterator(home_.Dir())) {
    if (!f.is_regular_file()) continue;
    std::ifstream in(f.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("S3cret-Pass"), std::string::npos) << f.path();
  }
  fs::path keyFile = home_.Data() / "qorww" / "ras" / "dial.key";
  ASSERT_TRUE(fs::exists(keyFile));
  // The key file must be readable and writable by its owner and nothing more. Its folder gives the
  // owner full access, and for the hive only the bits of group and others are checked.
  EXPECT_EQ(fs::status(keyFile).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(keyFile.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(home_.UserHive()).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

  // Removing the password keeps the rest.
  ASSERT_EQ(RasSetEntryDialParamsA(nullptr, &p, 1), 0u);
  RasDialParams r = Params("Office");
  ASSERT_EQ(RasGetEntryDialParamsA(nullptr, &r, &saved), 0u);
  EXPECT_EQ(saved, 0);
  EXPECT_STREQ(r.password, "");
  EXPECT_STREQ(r.userName, "anna");

  // Without the user's key a stored password cannot be read: it reads as not saved.
  ASSERT_EQ(RasSetEntryDialParamsA(nullptr, &p, 0), 0u);
  fs::remove(keyFile);
  // A lost key is no error for the caller: the read succeeds and only the password is missing, so
  // it can be asked for again.
  ASSERT_EQ(RasGetEntryDialParamsA(nullptr, &r, &saved), 0u);
  EXPECT_EQ(saved, 0);
  EXPECT_STREQ(r.password, "");

  RasDialParams wrong = Params("Office");
  wrong.size = 1048;
  EXPECT_EQ(RasGetEntryDialParamsA(nullptr, &wrong, &saved), ERROR_INVALID_SIZE);
  RasDialParams missing = Params("Missing");
  EXPECT_EQ(RasSetEntryDialParamsA(nullptr, &missing, 0), ERROR_CANNOT_FIND_PHONEBOOK_ENTRY);
  // Looks for the first part only, so a password cut short in the trace would be found too.
  EXPECT_FALSE(trace.Contains("S3cret"));
}

TEST_F(RasTest, ErrorTextsAndDeviceList) {
  char text[256];
  struct Case {
    DWORD code;
    const char* text;
  } cases[] = {
      {ERROR_BUFFER_TOO_SMALL, "The caller's buffer is too small."},
      {ERROR_CANNOT_FIND_PHONEBOOK_ENTRY, "The phone book entry for this connection cannot be found."},
      {ERROR_LINE_BUSY, "The line is busy."},
      {ERROR_NO_CARRIER, "No carrier was detected."},
      {ERROR_NO_DIALTONE, "There was no dial tone."},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RasGetErrorStringA(c.code, text, sizeof text), 0u) << c.code;
    EXPECT_STREQ(text, c.text);
  }
  // Codes without a text of their own, such as this one and 599, are a parameter error and get no
  // general message.
  EXPECT_EQ(RasGetErrorStringA(RAS_ERROR_INVALID_HANDLE, text, sizeof text), RAS_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RasGetErrorStringA(599, text, sizeof text), RAS_ERROR_INVALID_PARAMETER);
  // The text has 17 characters and needs 18 bytes with its end, so 5 are refused rather than
  // filled with a cut text.
  EXPECT_EQ(RasGetErrorStringA(ERROR_LINE_BUSY, text, 5), ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(RasGetErrorStringA(ERROR_LINE_BUSY, nullptr, 0), RAS_ERROR_INVALID_PARAMETER);
  for (DWORD code = 600; code < 800; ++code) {  // every text fits the callers' 256 characters
    // Codes in this range that have no text are skipped.
    if (RasGetErrorStringA(code, text, sizeof text) == 0) {
      EXPECT_LT(std::strlen(text), 200u);
    }
  }

  DWORD size = 0, count = 7;
  // The size needed covers one record because the fixture has a single modem; the next call passes
  // that size on unchanged.
  ASSERT_EQ(RasEnumDevicesA(nullptr, &size, &count), ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, sizeof(RasDevInfo));
  RasDevInfo devices[1];
  ASSERT_EQ(RasEnumDevicesA(devices, &size, &count), 0u);
  EXPECT_EQ(count, 1u);
  EXPECT_STREQ(devices[0].deviceType, "modem");
  EXPECT_STREQ(devices[0].deviceName, rastest_util::kModem);
  // The first record's size field tells which layout the caller uses, so a wrong one is refused
  // even though the buffer is large enough.
  devices[0].size = 3;
  EXPECT_EQ(RasEnumDevicesA(devices, &size, &count), ERROR_INVALID_SIZE);
}

}  // namespace
