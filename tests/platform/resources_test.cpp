/*
 * Exercises resource lookup in shared libraries, the choice of a current module, the splitting of
 * string lists and the generator that compiles resource sources. The fixture's tests load a
 * library through Load, then query that module directly or through whichever module is current.
 * Current module and program folder are process-wide state, so TearDown resets both after each of
 * these tests. The remaining tests call plain functions or run the generator as a child process,
 * and need no fixture.
 */
#include "platform/resources.h"

#include <stdio.h>
#include <sys/wait.h>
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
    // Cleared before the frees, so that no library is released while it is still selected.
    platform::SetCurrentResourceModule(nullptr);
    for (auto m : loaded_) platform::FreeResourceLibrary(m);
    platform::SetProgramFolder({});
  }
  // A failure is reported with the loader's own text but does not stop the test, so callers follow
  // up with ASSERT_NE before using the handle. Null is not recorded for TearDown.
  platform::ResModuleHandle Load(const char* name) {
    std::string error;
    platform::ResModuleHandle m = platform::LoadResourceLibrary(name, &error);
    EXPECT_NE(m, nullptr) << error;
    if (m) loaded_.push_back(m);
    return m;
  }
  // Handles that TearDown still has to free.
  std::vector<platform::ResModuleHandle> loaded_;
};

// The .dll ending is matched in any case and the stem keeps its own: qorww_RC.DLL becomes
// libqorww_RC.so. A name already in that form stays as it is. Either kind of slash, a drive colon,
// a dot name or an empty stem gives the empty result.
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
  // The word tells a rejected name from a file that merely failed to load.
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
  error.clear();
  EXPECT_EQ(platform::LoadResourceLibrary("absent_RC.DLL", &error), nullptr);
  EXPECT_FALSE(error.empty());

  // A file of that name that is not a shared library.
  fs::path dir = fs::temp_directory_path() / ("qorww-res-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The unnamed stream closes at the end of the statement, so the content is on disk before the
  // load.
  std::ofstream(dir / "libjunk_RC.so") << "not a library";
  // Replaces the folder from SetUp for the rest of this test. junk_RC.DLL maps to libjunk_RC.so,
  // so the file is found and it is the content that makes the load fail.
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
    // Starts non-empty to prove that a miss clears the output. Id 7 and id 2 both leave an empty
    // text, so just the return value tells an empty string from an absent one.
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
  // Id 1 is in the library, which is loaded but not yet current, so the lookup misses it.
  EXPECT_FALSE(platform::FindResString(1, &s));

  // From here 57344 is in both tables and the library wins, 90 comes from the program, 1 from the
  // library, and 2 is in neither.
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
  // The handle was freed above; left in the list, it would be freed again by TearDown.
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
  // The explicit length is needed because the data holds a null: 3 + 1 + 4 + 2 = 10 bytes, where a
  // plain literal would end after "raw".
  EXPECT_EQ(data, std::string_view("raw\0data\xff\x01", 10));
  ASSERT_TRUE(platform::FindResDataIn(m, ResKind::kBitmap, 270, &data));
  EXPECT_EQ(data.size(), 58u);
  // BM is the signature of a bitmap file, so the data starts with the file header.
  EXPECT_EQ(data.substr(0, 2), "BM");
  // Ids are per kind; absent ones give nothing.
  EXPECT_FALSE(platform::FindResDataIn(m, ResKind::kRcData, 270, &data));
  // The view still held the 58 bitmap bytes, so a miss has to reset it.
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
  // Filled with a non-zero value to show that a failed lookup zeroes every word.
  v.fill(7);
  EXPECT_FALSE(platform::ResVersionRecordIn(none, &v));
  EXPECT_EQ(v, platform::ResVersionWords{});
  // The manager's own table has one too (a program: file type 1).
  ASSERT_TRUE(platform::ResVersionRecordIn(platform::ProgramResourceModule(), &v));
  EXPECT_EQ(v[0], 0xFEEF04BDu);
  EXPECT_EQ(v[9], 1u);
}

// A semicolon ends an item, so a trailing one adds nothing, while "a;;b" keeps its empty middle
// item and ";" is one empty item. Blanks are kept.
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

// The generator turns a source into module data and stops the build, naming the line,
// on any mistake in it.
TEST(ResourceGenerator, AcceptsGoodSourcesAndNamesTheLineOfAMistake) {
  fs::path dir = fs::temp_directory_path() / ("qorww-resgen-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The source names this file without a folder and the test does not change directory, so the
  // generator has to find it beside src.txt.
  std::ofstream(dir / "blob.bin") << "xyz";
  // Gives the generator's exit code, or -1 when it could not be started or did not exit normally.
  auto run = [&](const std::string& source, std::string* output) {
    // Binary mode keeps the line ends exactly as the case wrote them.
    std::ofstream(dir / "src.txt", std::ios::binary | std::ios::trunc) << source;
    std::string cmd = std::string(QORWW_BIN_DIR) + "/../tools/qorww_resgen --library '" + (dir / "src.txt").string() +
                      "' '" + (dir / "out.cpp").string() + "' '" + (dir / "out.d").string() + "' 2>&1";
    output->clear();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) *output += buf;
    // Called after the output is read to its end, since a child blocked on a full pipe would never
    // exit. The result is a wait status, which still has to be decoded.
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  ASSERT_EQ(run("[strings]\r\n5\tabc\r\n[rcdata]\n9 blob.bin\n", &out), 0) << out;
  std::string cpp;
  std::ifstream in(dir / "out.cpp");
  cpp.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  EXPECT_NE(cpp.find("{5u, 3u, \"abc\"}"), std::string::npos) << cpp;  // the CR is not part of the text
  // Kind 10 (raw data), id 9 and the 3 bytes of blob.bin.
  EXPECT_NE(cpp.find("{10u, 9u, 3u, kBlob0}"), std::string::npos) << cpp;

  struct Bad {
    const char* source;
    const char* message;
  } bad[] = {
      {"[strings]\n1\ta\n1\tb\n", ":3: duplicate string id 1"},
      {"[strings]\n65536\tx\n", ":2: bad id"},
      {"[strings]\nx1\tx\n", ":2: bad id"},
      {"[strings]\n7\n", ":2: no value"},
      {"1\tx\n", ":1: entry before the first section"},
      {"[pictures]\n", ":1: unknown section"},
      {"[bitmap]\n3\tmissing.bmp\n", ":2: cannot read"},
      {"[version]\nFileVersion 1.2.3\n", ":2: a version has four numbers"},
      {"[version]\nFileVersion 1.2.3.70000\n", ":2: bad version number"},
      {"[strings]\n4\t\xff\xfe\n", ":2: string is not UTF-8"},
  };
  for (const auto& b : bad) {
    // Exactly 1 is a reported mistake; a crash would come back as -1 or another code.
    EXPECT_EQ(run(b.source, &out), 1) << b.source;
    EXPECT_NE(out.find(b.message), std::string::npos) << out;
  }
  fs::remove_all(dir);
}

}  // namespace
