/*
 * Checks a registry key wrapper against raw registry calls, so that what it stores is judged by
 * type and bytes and not by its own reads. The fixture creates one key and keeps a raw handle to
 * it, and the first three tests open wrappers on that same path. They cover reads that store their
 * default, the marker that prevents this, and value names that contain sub-key paths. The last
 * test turns to handles that are absent or read-only.
 */
#include "common/registry_key.h"

#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform/registry_test_util.h"

namespace {

using namespace platform;

struct Stored {
  DWORD type;
  std::string bytes;
};

// Any failure, a missing value included, comes back as nullopt, so the tests can compare "absent"
// like any other state.
std::optional<Stored> Read(HKEY key, const char* name) {
  DWORD type = 0;
  std::string bytes;
  if (RegGetBinary(key, name, &bytes, &type) != ERROR_SUCCESS) return std::nullopt;
  return Stored{type, bytes};
}

// Copies the number in the machine's own byte order, the form in which a REG_DWORD is stored.
std::string Dword(DWORD v) {
  std::string b(4, '\0');
  std::memcpy(b.data(), &v, 4);
  return b;
}

class RegistryKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Test", KEY_ALL_ACCESS, &raw_, nullptr), ERROR_SUCCESS);
  }
  void TearDown() override { RegCloseKey(raw_); }
  // An empty optional leaves the value absent. The assertion ends only this helper when it fails,
  // so the calling test goes on.
  void Store(const char* name, const std::optional<Stored>& v) {
    if (!v) return;
    ASSERT_EQ(RegSetValueEx(raw_, name, v->type, v->bytes.data(), static_cast<DWORD>(v->bytes.size())), 0);
  }

  regtest::TempRegistryHome home_;
  HKEY raw_ = nullptr;
};

TEST_F(RegistryKeyTest, TypedReadsFallBackAndWriteBack) {
  const std::string eight("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  // An 8-byte value does not fit a DWORD and is treated like a missing one: a default of 5
  // replaces it, type included, while 0xDEF0 is returned without being stored. Shorter values are
  // filled up with zero bytes, so 34 12 reads as 0x1234, and the text "ab" with its terminator
  // reads as 0x6261. A value that can be read keeps its stored type.
  struct Row {
    const char* what;
    std::optional<Stored> before;
    DWORD def;
    DWORD expected;
    std::optional<Stored> after;
  } rows[] = {
      {"missing, default 5", std::nullopt, 5, 5, Stored{REG_DWORD, Dword(5)}},
      {"missing, no-write marker", std::nullopt, 0xDEF0, 0xDEF0, std::nullopt},
      {"8-byte binary", Stored{REG_BINARY, eight}, 5, 5, Stored{REG_DWORD, Dword(5)}},
      {"8-byte binary, no-write marker", Stored{REG_BINARY, eight}, 0xDEF0, 0xDEF0, Stored{REG_BINARY, eight}},
      {"stored number", Stored{REG_DWORD, Dword(7)}, 5, 7, Stored{REG_DWORD, Dword(7)}},
      {"2-byte value reads as a defined number", Stored{REG_BINARY, std::string("\x34\x12", 2)}, 5, 0x1234,
       Stored{REG_BINARY, std::string("\x34\x12", 2)}},
      {"text read as 4 bytes", Stored{REG_SZ, std::string("ab\0", 3)}, 5, 0x6261, Stored{REG_SZ, std::string("ab\0", 3)}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Rows share the name "v", so the previous row's value must go before this one is set up.
    RegDeleteValue(raw_, "v");
    Store("v", r.before);
    CRegistryKey key(HKEY_CURRENT_USER, "Software\\Test", KEY_ALL_ACCESS, false);
    EXPECT_EQ(key.GetDword("v", r.def), r.expected);
    auto after = Read(raw_, "v");
    // Stops here when only one side has a value, because the lines below dereference both.
    ASSERT_EQ(after.has_value(), r.after.has_value());
    if (after) {
      EXPECT_EQ(after->type, r.after->type);
      EXPECT_EQ(after->bytes, r.after->bytes);
    }
  }
}

TEST_F(RegistryKeyTest, QueryDwordReportsTheStatusAndKeepsItsOutValue) {
  CRegistryKey key(HKEY_CURRENT_USER, "Software\\Test", KEY_ALL_ACCESS, false);
  // 99 is a marker that has to survive both failures, the missing value and the one that is too
  // long.
  DWORD out = 99;
  EXPECT_EQ(key.QueryDword("none", &out), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(out, 99u);
  Store("big", Stored{REG_BINARY, std::string(8, '\x11')});
  EXPECT_EQ(key.QueryDword("big", &out), ERROR_MORE_DATA);
  EXPECT_EQ(out, 99u);
  EXPECT_FALSE(Read(raw_, "none")) << "QueryDword writes nothing";
  Store("n", Stored{REG_DWORD, Dword(42)});
  EXPECT_EQ(key.QueryDword("n", &out), ERROR_SUCCESS);
  EXPECT_EQ(out, 42u);
}

TEST_F(RegistryKeyTest, StringsAndSubKeyPaths) {
  CRegistryKey key(HKEY_CURRENT_USER, "Software\\Test", KEY_ALL_ACCESS, false);
  EXPECT_EQ(key.GetString("s", "first"), "first");
  auto stored = Read(raw_, "s");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, REG_SZ);
  EXPECT_EQ(stored->bytes, std::string("first\0", 6));
  // The first read stored its own default, so a different default no longer has any effect.
  EXPECT_EQ(key.GetString("s", "second"), "first");

  // A null name or a null default gives an empty string, and nothing is stored for it.
  EXPECT_EQ(key.GetString(nullptr, "x"), "");
  EXPECT_EQ(key.GetString("none", nullptr), "");
  EXPECT_FALSE(Read(raw_, "none"));
  // The bytes are 41 00 00 00, and the text ends at the first zero, leaving "A".
  Store("num", Stored{REG_DWORD, Dword(0x41)});
  EXPECT_EQ(key.GetString("num", "d"), "A") << "read as bytes, whatever the type";
  Store("unterminated", Stored{REG_SZ, "abc"});
  EXPECT_EQ(key.GetString("unterminated", "d"), "abc");

  // Everything before the last backslash names sub-keys, which are created on the way; only "c" is
  // the value's name.
  EXPECT_TRUE(key.SetString("a\\b\\c", "deep"));
  HKEY a = nullptr, ab = nullptr;
  ASSERT_EQ(RegOpenKeyEx(raw_, "a", KEY_READ, &a), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyEx(raw_, "a\\b", KEY_READ, &ab), ERROR_SUCCESS);
  std::string v;
  EXPECT_EQ(RegGetString(ab, "c", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, "deep");
  EXPECT_FALSE(Read(a, "b\\c"));
  RegCloseKey(a);
  RegCloseKey(ab);

  EXPECT_FALSE(key.SetString(nullptr, "v"));
  EXPECT_FALSE(key.SetString("n", nullptr));
  // "S" finds the value stored as "s", since names ignore case, while "a" exists only as a sub-key
  // and does not count.
  EXPECT_TRUE(key.ValueExists("S"));
  EXPECT_FALSE(key.ValueExists("a"));
  EXPECT_FALSE(key.ValueExists(nullptr));
}

TEST_F(RegistryKeyTest, OpenOnlyOnAMissingPathHasNoHandle) {
  CRegistryKey key(HKEY_CURRENT_USER, "Software\\Missing\\Path", KEY_ALL_ACCESS, true);
  EXPECT_EQ(key.Handle(), nullptr);
  DWORD out = 7;
  EXPECT_NE(key.QueryDword("v", &out), ERROR_SUCCESS);
  EXPECT_EQ(out, 7u);
  EXPECT_EQ(key.GetDword("v", 5), 5u);
  EXPECT_FALSE(key.ValueExists("v"));
  EXPECT_FALSE(key.SetString("v", "x"));
  EXPECT_FALSE(key.SetString("sub\\v", "x"));
  EXPECT_EQ(key.GetString("v", "d"), "d");
  // The refused writes, the one with a sub-key path included, must not have created even the first
  // missing part of the path.
  HKEY probe = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Missing", KEY_READ, &probe), ERROR_FILE_NOT_FOUND);

  CRegistryKey created(HKEY_CURRENT_USER, "Software\\Made", KEY_ALL_ACCESS, false);
  EXPECT_NE(created.Handle(), nullptr);
  EXPECT_EQ(created.Disposition(), REG_CREATED_NEW_KEY);
  // The path differs from "Made" only in case, so it opens the existing key and creates no second
  // one.
  CRegistryKey again(HKEY_CURRENT_USER, "Software\\made", KEY_READ, false);
  EXPECT_EQ(again.Disposition(), REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(again.GetDword("v", 5), 5u) << "a read-only handle returns the default";
  EXPECT_FALSE(created.ValueExists("v")) << "and cannot write it back";
}

}  // namespace
