#include "platform/resources.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/folders.h"

namespace {

namespace fs = std::filesystem;
using platform::ResKind;

// Points the program folder at the built test libraries and puts everything back after.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetProgramFolder(QORWW_RES_FIXTURES); }
  void TearDown() override {
    platform::SetCurrentResourceModule(nullptr);
    for (auto m : loaded_) platform::FreeResourceLibrary(m);
    platform::SetProgramFolder({});
  }
  platform::ResModuleHandle Load(const char* name) {
    std::string error;
    platform::ResModuleHandle m = platform::LoadResourceLibrary(name, &error);
    EXPECT_NE(m, nullptr) << error;
    if (m) loaded_.push_back(m);
    return m;
  }
  std::vector<platform::ResModuleHandle> loaded_;
};

TEST(ResourceLibraryName, MapsDllNamesAndRefusesFolders) {
  struct Case {
    const char* name;
    const char* file;  // "" = refused
  } cases[] = {
      {"qorww_RC.DLL", "libqorww_RC.so"}, {"fixture_RC.dll", "libfixture_RC.so"}, {"plain", "libplain.so"},
      {"libready.so", "libready.so"},     {"", ""},                                {".", ""},
      {"..", ""},                         {"../qorww_RC.DLL", ""},                 {"sub/qorww_RC.DLL", ""},
      {"sub\\qorww_RC.DLL", ""},          {"/abs/qorww_RC.DLL", ""},               {"C:qorww_RC.DLL", ""},
      {".dll", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ResourceLibraryFileName(c.name), c.file) << c.name;
  }
}

TEST_F(ResourcesTest, LoadsByAbsolutePathFromTheProgramFolder) {
  platform::ResModuleHandle m = Load("fixture_RC.DLL");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(platform::ResourceModulePath(m), fs::path(QORWW_RES_FIXTURES) / "libfixture_RC.so");
  EXPECT_TRUE(platform::ResourceModulePath(m).is_absolute());
  // Loading does not make it current.
  EXPECT_EQ(platform::CurrentResourceModule(), platform::ProgramResourceModule());
}

TEST_F(ResourcesTest, RefusesNamesWithFoldersAndMissingOrForeignFiles) {
  std::string error;
  EXPECT_EQ(platform::LoadResourceLibrary("../res-fixtures/fixture_RC.DLL", &error), nullptr);
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
  error.clear();
  EXPECT_EQ(platform::LoadResourceLibrary("absent_RC.DLL", &error), nullptr);
  EXPECT_FALSE(error.empty());

  // A file of that name that is not a shared library.
  fs::path dir = fs::temp_directory_path() / ("qorww-res-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "libjunk_RC.so") << "not a library";
  platform::SetProgramFolder(dir);
  EXPECT_EQ(platform::LoadResourceLibrary("junk_RC.DLL"), nullptr);
  fs::remove_all(dir);
}

TEST_F(ResourcesTest, StringsOfOneModule) {
  platform::ResModuleHandle m = Load("fixture_RC.DLL");
  ASSERT_NE(m, nullptr);
  struct Case {
    uint32_t id;
    bool found;
    std::string text;
  } cases[] = {
      {1, true, "Fixture one"},
      {7, true, ""},  // present but empty
      {102, true, "Line\nTab\tSlash\\HexA Quillon\\Kallivo"},
      {103, true, "  leading and trailing  "},
      {104, true, "Gr\u00fc\u00dfe"},
      {2, false, ""},
      {65535, false, ""},
      {90, false, ""},  // the library lacks it; only the program's table has it
  };
  for (const auto& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(platform::FindResStringIn(m, c.id, &out), c.found) << c.id;
    EXPECT_EQ(out, c.text) << c.id;
  }
  std::string out = "stale";
  EXPECT_FALSE(platform::FindResStringIn(nullptr, 1, &out));
  EXPECT_EQ(out, "");
}

// The current module answers first; when it is the library, the program's table answers
// what the library lacks. While the program is current the library is not read.
TEST_F(ResourcesTest, CurrentModuleFirstThenTheProgramsTable) {
  platform::ResModuleHandle m = Load("fixture_RC.DLL");
  ASSERT_NE(m, nullptr);
  std::string s;
  ASSERT_TRUE(platform::FindResString(57344, &s));
  EXPECT_EQ(s, "Kallivo");
  EXPECT_FALSE(platform::FindResString(1, &s));

  platform::SetCurrentResourceModule(m);
  EXPECT_EQ(platform::CurrentResourceModule(), m);
  ASSERT_TRUE(platform::FindResString(57344, &s));
  EXPECT_EQ(s, "Fixture Title");
  ASSERT_TRUE(platform::FindResString(90, &s));
  EXPECT_EQ(s, "Quillon\\Kallivo");
  ASSERT_TRUE(platform::FindResString(1, &s));
  EXPECT_EQ(s, "Fixture one");
  EXPECT_FALSE(platform::FindResString(2, &s));

  // Freeing the current library falls back to the program's table.
  platform::FreeResourceLibrary(m);
  loaded_.clear();
  EXPECT_EQ(platform::CurrentResourceModule(), platform::ProgramResourceModule());
  ASSERT_TRUE(platform::FindResString(57344, &s));
  EXPECT_EQ(s, "Kallivo");
}

TEST_F(ResourcesTest, RawDataAndBitmapsByKindAndId) {
  platform::ResModuleHandle m = Load("fixture_RC.DLL");
  ASSERT_NE(m, nullptr);
  std::string_view data;
  ASSERT_TRUE(platform::FindResDataIn(m, ResKind::kRcData, 1303, &data));
  EXPECT_EQ(data, std::string_view("raw\0data\xff\x01", 10));
  ASSERT_TRUE(platform::FindResDataIn(m, ResKind::kBitmap, 270, &data));
  EXPECT_EQ(data.size(), 58u);
  EXPECT_EQ(data.substr(0, 2), "BM");
  // Ids are per kind; absent ones give nothing.
  EXPECT_FALSE(platform::FindResDataIn(m, ResKind::kRcData, 270, &data));
  EXPECT_TRUE(data.empty());
  EXPECT_FALSE(platform::FindResDataIn(m, ResKind::kDialog, 1303, &data));
  EXPECT_FALSE(platform::FindResData(ResKind::kRcData, 1303, &data));  // program current
  platform::SetCurrentResourceModule(m);
  EXPECT_TRUE(platform::FindResData(ResKind::kRcData, 1303, &data));
  EXPECT_FALSE(platform::FindResData(ResKind::kMenu, 130, &data));
}

TEST_F(ResourcesTest, VersionRecords) {
  platform::ResModuleHandle full = Load("fixture_RC.DLL");
  platform::ResModuleHandle none = Load("nover_RC.DLL");
  ASSERT_NE(full, nullptr);
  ASSERT_NE(none, nullptr);
  platform::ResVersionWords v;
  ASSERT_TRUE(platform::ResVersionRecordIn(full, &v));
  platform::ResVersionWords expected = {0xFEEF04BD, 0x00010000, 0x00020003, 0x00040005, 0x00060007,
                                        0x00080009, 0x3F,       0x2,        0x00040004, 2,
                                        0,          0,          0};
  EXPECT_EQ(v, expected);
  v.fill(7);
  EXPECT_FALSE(platform::ResVersionRecordIn(none, &v));
  EXPECT_EQ(v, platform::ResVersionWords{});
  // The manager's own table has one too (a program: file type 1).
  ASSERT_TRUE(platform::ResVersionRecordIn(platform::ProgramResourceModule(), &v));
  EXPECT_EQ(v[0], 0xFEEF04BDu);
  EXPECT_EQ(v[9], 1u);
}

TEST(ResStringList, SplitsAtSemicolons) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  } cases[] = {
      {"GPRS Connections;HSCSD Connections;", {"GPRS Connections", "HSCSD Connections"}},
      {"a;;b", {"a", "", "b"}},
      {"", {}},
      {";", {""}},
      {"a;b", {"a", "b"}},
      {"Not Connected;Connected to ;", {"Not Connected", "Connected to "}},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::SplitResStringList(c.text), c.items) << c.text;
}

}  // namespace
