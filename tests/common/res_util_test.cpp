/*
 * Checks string lists, wording changes and version records read from resources, with different
 * libraries set as the current module. A scoped helper loads a library and makes it current, and
 * its destructor restores the state that later tests rely on. Two tests also run without a
 * library, where the program's own resources are the only source.
 */
#include "common/res_util.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/folders.h"
#include "platform/resources.h"

namespace {

// Makes a resource library (from `folder`) the current module while in scope.
class CurrentLibrary {
 public:
  CurrentLibrary(const char* folder, const char* name) {
    // The folder has to be set first, because the library is looked up by its bare name.
    platform::SetProgramFolder(folder);
    module_ = platform::LoadResourceLibrary(name);
    platform::SetCurrentResourceModule(module_);
  }
  // The module stops being current before it is freed, so no lookup can go through a handle that
  // is already gone.
  ~CurrentLibrary() {
    platform::SetCurrentResourceModule(nullptr);
    platform::FreeResourceLibrary(module_);
    platform::SetProgramFolder({});
  }
  // A failed load leaves a null module, so each test asserts this before it expects anything from
  // the library.
  bool Loaded() const { return module_ != nullptr; }

 private:
  platform::ResModuleHandle module_;
};

TEST(ResUtil, LoadStringListAndLoadResString) {
  CurrentLibrary lib(QORWW_RES_FIXTURES, "fixture_RC.DLL");
  ASSERT_TRUE(lib.Loaded());
  // An empty item between two others is kept, while an empty or missing string gives no items at
  // all.
  struct Case {
    uint32_t id;
    std::vector<std::string> items;
  } cases[] = {
      {32876, {"GPRS Connections", "HSCSD Connections"}},
      {100, {"a", "", "b"}},
      {7, {}},     // empty string
      {4242, {}},  // missing
  };
  for (const auto& c : cases) {
    // Starts with old entries to show that the list is replaced, not appended to, even when the
    // result is empty.
    std::vector<std::string> list = {"left", "over"};
    LoadStringList(c.id, &list);
    EXPECT_EQ(list, c.items) << c.id;
  }
  EXPECT_EQ(LoadResString(1), "Fixture one");
  EXPECT_EQ(LoadResString(90), "Quillon\\Kallivo");  // from the program's own table
  EXPECT_EQ(LoadResString(4242), "");
}

TEST(ResUtil, RemoveHscsdWordingWithTheShippedLibrary) {
  CurrentLibrary lib(QORWW_BIN_DIR, "qorww_RC.DLL");
  ASSERT_TRUE(lib.Loaded());
  struct Case {
    // The joined forms must be handled as a unit: replacing only the word HSCSD would turn
    // "CSD/HSCSD" into "CSD/CSD". The last but two row mixes all three forms in one text.
    const char* in;
    const char* off;  // with HSCSD unsupported
  } cases[] = {
      {"CSD / HSCSD Connections", "CSD Connections"},  // 32987 before 2503: not "CSD / CSD"
      {"HSCSD Connections", "CSD Connections"},
      {"HSCSD", "CSD"},
      {"Advanced CSD/HSCSD Settings", "Advanced CSD Settings"},
      {"HSCSD, CSD/HSCSD and CSD / HSCSD", "CSD, CSD and CSD"},
      {"GPRS Connections", "GPRS Connections"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string on = c.in, off = c.in;
    RemoveHscsdWording(&on, true);
    RemoveHscsdWording(&off, false);
    EXPECT_EQ(on, c.in);
    EXPECT_EQ(off, c.off) << c.in;
  }
}

// Without the strings (only the program's table, which lacks them) nothing is replaced.
TEST(ResUtil, RemoveHscsdWordingWithoutTheStrings) {
  std::string text = "CSD / HSCSD Connections";
  RemoveHscsdWording(&text, false);
  EXPECT_EQ(text, "CSD / HSCSD Connections");
}

TEST(ResUtil, GetFileVersionFixedPrefersTheLibrary) {
  {
    CurrentLibrary lib(QORWW_RES_FIXTURES, "fixture_RC.DLL");
    ASSERT_TRUE(lib.Loaded());
    const FileVersionFixed* v = GetFileVersionFixed();
    EXPECT_EQ(v->signature, 0xFEEF04BDu);
    // Each half holds two 16-bit parts, high word first, so the two file version values together
    // read 2.3.4.5.
    EXPECT_EQ(v->fileVersionMS, 0x00020003u);
    EXPECT_EQ(v->fileVersionLS, 0x00040005u);
    EXPECT_EQ(v->productVersionLS, 0x00080009u);
    EXPECT_EQ(v->fileType, 2u);
  }
  const FileVersionFixed* program = GetFileVersionFixed();  // the same static copy, overwritten
  EXPECT_EQ(program->signature, 0xFEEF04BDu);
  EXPECT_EQ(program->fileType, 1u);
  // A copy by value, because `program` points at storage that the next call fills again. Comparing
  // through the pointer would only compare the record with itself.
  const FileVersionFixed expected = *program;
  {
    CurrentLibrary lib(QORWW_RES_FIXTURES, "nover_RC.DLL");  // no record: the program's
    ASSERT_TRUE(lib.Loaded());
    const FileVersionFixed* v = GetFileVersionFixed();
    EXPECT_EQ(v, program);
    EXPECT_EQ(v->fileType, 1u);
    EXPECT_EQ(v->fileVersionMS, expected.fileVersionMS);
  }
}

}  // namespace
