// OEM INF copies: numbering from oem0.inf, the PNF beside each, an identical INF answered
// with its earlier name, the unsigned refusal; and driver updates for a hardware id.
#include <cstring>
#include <filesystem>

#include "platform/atomic_file.h"

#include "platform/folders.h"
#include "platform/setupapi/setupapi.h"
#include "tests/platform/device_store_fixture.h"
#include "tests/platform/temp_folder.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;
using devtest::SeededStore;

// Copy wraps SetupCopyOEMInf so that a test can compare just the file name, while the returned
// size and folder are checked on each copy made through it. src_ holds the INFs to be copied.
class OemInfTest : public SeededStore {
 protected:
  // The switch is not part of the fixture object, so it is put back here even when a failed ASSERT
  // leaves a test early; left on, it would make later copies of INFs without a catalog fail.
  void TearDown() override { SetRefuseUnsignedInf(false); }

  // Copies an INF; returns the file name answered, or "" with *error set.
  std::string Copy(const fs::path& inf, DWORD* error = nullptr, DWORD style = 0) {
    char dest[260];
    char* part = nullptr;
    DWORD need = 0;
    if (!SetupCopyOEMInf(inf.c_str(), "C:\\WINDOWS\\system32\\drivers", SPOST_PATH, style, dest, sizeof dest, &need,
                         &part)) {
      if (error) *error = GetLastError();
      return "";
    }
    EXPECT_EQ(need, std::strlen(dest) + 1);
    // The drivers folder passed above only tells where the source media is; the copy itself goes
    // to Inf.
    EXPECT_EQ(fs::path(dest).parent_path(), WindowsFolder() / "Inf");
    return part;
  }
  testutil::TempFolder src_;
};

TEST_F(OemInfTest, CopiesAreNumberedWithTheirPnfBeside) {
  fs::path a = src_.Write("rv40.inf", "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Modem\r\n");
  fs::path b = src_.Write("rv40net.inf", "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Net\r\n");
  fs::path c = src_.Write("other.inf", "[Version]\r\nClass=Ports\r\n");
  EXPECT_EQ(Copy(a), "oem0.inf");
  EXPECT_EQ(Copy(b), "oem1.inf");
  EXPECT_EQ(Copy(a), "oem0.inf");  // the same INF again keeps its name
  DWORD error = 0;
  // With SP_COPY_NOOVERWRITE the identical copy is an error instead of being answered with its
  // earlier name.
  EXPECT_EQ(Copy(a, &error, SP_COPY_NOOVERWRITE), "");
  EXPECT_EQ(error, ERROR_FILE_EXISTS);
  // A gap left by a removed copy is filled first.
  const fs::path inf = WindowsFolder() / "Inf";
  fs::remove(inf / "oem0.inf");
  fs::remove(inf / "oem0.PNF");
  EXPECT_EQ(Copy(c), "oem0.inf");
  // The copy of a was the one removed, so a counts as new again; 0 and 1 are taken by c and b,
  // which leaves 2.
  EXPECT_EQ(Copy(a), "oem2.inf");
  for (const char* name : {"oem0.PNF", "oem1.PNF", "oem2.PNF"}) EXPECT_TRUE(fs::exists(inf / name)) << name;
  std::string copied;
  ASSERT_TRUE(ReadWholeFile(inf / "oem1.inf", &copied));
  EXPECT_NE(copied.find("Class=Net"), std::string::npos);

  EXPECT_EQ(Copy(src_.Path() / "missing.inf", &error), "");
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  char tiny[4];
  DWORD need = 0;
  // a is already stored as oem2.inf, yet the call fails because four bytes cannot hold the path;
  // need then gives the full size.
  EXPECT_FALSE(SetupCopyOEMInf(a.c_str(), nullptr, SPOST_NONE, 0, tiny, sizeof tiny, &need, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(need, (inf / "oem2.inf").string().size() + 1);
  // A new INF is not copied when its name would not fit: nobody could record the copy.
  fs::path d = src_.Write("new.inf", "[Version]\r\nClass=Net\r\n");
  // oem2.inf and oem3.inf are equally long, so without this reset the value from the previous call
  // would satisfy the check below.
  need = 0;
  EXPECT_FALSE(SetupCopyOEMInf(d.c_str(), nullptr, SPOST_NONE, 0, tiny, sizeof tiny, &need, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(need, (inf / "oem3.inf").string().size() + 1);
  EXPECT_FALSE(fs::exists(inf / "oem3.inf"));
  EXPECT_FALSE(fs::exists(inf / "oem3.PNF"));
}

TEST_F(OemInfTest, UnsignedInfsAreRefusedWhileTheSwitchIsOn) {
  fs::path unsigned_ = src_.Write("plain.inf", "[Version]\r\nClass=Modem\r\n");
  // nocat.cat is named but never written, so a CatalogFile line alone does not count as signed.
  fs::path noCatalog = src_.Write("nocat.inf", "[Version]\r\nCatalogFile=nocat.cat\r\n");
  fs::path signed_ = src_.Write("signed.inf", "[Version]\r\nCatalogFile.NTx86 = rv40.cat\r\n");
  // The name differs in case from the rv40.cat in the INF, so the lookup has to ignore case.
  src_.Write("RV40.CAT", "catalog");
  SetRefuseUnsignedInf(true);
  for (const fs::path& p : {unsigned_, noCatalog}) {
    DWORD error = 0;
    EXPECT_EQ(Copy(p, &error), "") << p;
    EXPECT_EQ(error, TRUST_E_SUBJECT_FORM_UNKNOWN);
  }
  EXPECT_FALSE(fs::exists(WindowsFolder() / "Inf" / "oem0.inf"));
  EXPECT_EQ(Copy(signed_), "oem0.inf");
  SetRefuseUnsignedInf(false);
  EXPECT_EQ(Copy(unsigned_), "oem1.inf");
}

TEST_F(OemInfTest, DriverUpdateGoesToThePresentDevicesOfTheHardwareId) {
  fs::path src = src_.Write("rv40.inf", "[Version]\r\nClass=Modem\r\n");
  char dest[260];
  ASSERT_TRUE(SetupCopyOEMInf(src.c_str(), nullptr, SPOST_NONE, 0, dest, sizeof dest, nullptr, nullptr));
  // Sets the flag first, so that finding it clear later shows that the update cleared it.
  ASSERT_EQ(devstore::UpdateConfigFlags("PCMCIA\\ACME-FAX\\0", CONFIGFLAG_REINSTALL, 0), ERROR_SUCCESS);
  // Starts at 1 so that the 0 below must have been written by the call.
  BOOL reboot = 1;
  ASSERT_TRUE(UpdateDriverForPlugAndPlayDevices(kNullTarget, "pcmcia\\acme-fax", dest, INSTALLFLAG_FORCE, &reboot));
  EXPECT_EQ(reboot, 0);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, devstore::DriverKeyPath("PCMCIA\\ACME-FAX\\0").c_str(), KEY_READ, &key),
            ERROR_SUCCESS);
  std::string infPath;
  EXPECT_EQ(RegGetString(key, "InfPath", &infPath), ERROR_SUCCESS);
  // Only the file name is stored, although the update was given the full path in dest.
  EXPECT_EQ(infPath, "oem0.inf");
  RegCloseKey(key);
  DWORD flags = 0;
  ASSERT_TRUE(devstore::ReadConfigFlags("PCMCIA\\ACME-FAX\\0", &flags));
  EXPECT_EQ(flags & CONFIGFLAG_REINSTALL, 0u);
  EXPECT_EQ(devstore::Restarts("PCMCIA\\ACME-FAX\\0"), 1u);

  // The absent modem's id finds no present device; a missing INF is refused first.
  EXPECT_FALSE(UpdateDriverForPlugAndPlayDevices(kNullTarget, "ROOT\\MODEM", dest, INSTALLFLAG_FORCE, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NO_SUCH_DEVINST);
  EXPECT_FALSE(UpdateDriverForPlugAndPlayDevices(kNullTarget, "PCMCIA\\ACME-FAX", "C:\\nothing.inf", 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
