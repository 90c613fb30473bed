// A set-up tool run as its own process on a temporary installation: QORWW_ROOT and the
// user's data folder are fresh, and the program runs from a program folder of its own, so
// the files it expects beside itself can be written there.
#pragma once

#include <filesystem>
#include <fstream>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "platform/registry.h"
#include "tests/platform/registry_test_util.h"

namespace tooltest {

namespace fs = std::filesystem;

// A stored value: its type and raw bytes (texts with their terminator).
struct Stored {
  platform::DWORD type;
  std::string data;
  bool operator==(const Stored&) const = default;
};
inline void PrintTo(const Stored& v, std::ostream* os) { *os << "type " << v.type << " \"" << v.data << "\""; }

class ToolRun : public ::testing::Test {
 protected:
  fs::path ProgramFolder() const { return home_.Dir() / "bin"; }

  // Writes a file beside the programs.
  void WriteBeside(const std::string& name, const std::string& text) const {
    fs::create_directories(ProgramFolder());
    std::ofstream(ProgramFolder() / name, std::ios::binary) << text;
  }

  // Puts a built program into the program folder as `name` (a path below it; the
  // program's own name when empty) and returns its path.
  fs::path Place(const std::string& tool, const std::string& name = {}) const {
    fs::path program = ProgramFolder() / (name.empty() ? tool : name);
    if (!fs::exists(program)) {
      fs::create_directories(program.parent_path());
      std::error_code ec;
      fs::create_hard_link(fs::path(QORWW_BIN_DIR) / tool, program, ec);
      if (ec) fs::copy_file(fs::path(QORWW_BIN_DIR) / tool, program);
    }
    return program;
  }

  // Runs the tool (from the program folder) with the arguments; its exit code, or -1
  // when it does not start.
  int Run(const std::string& tool, const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv{Place(tool).string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string error;
    std::optional<int> code = platform::RunProcess(argv, &error);
    EXPECT_TRUE(code) << error;
    return code ? *code : -1;
  }

  // A value; nullopt when the key or the value is missing.
  static std::optional<Stored> Read(platform::HKEY root, const std::string& path, const char* name) {
    platform::HKEY key;
    if (platform::RegOpenKeyEx(root, path.c_str(), platform::KEY_READ, &key) != platform::ERROR_SUCCESS)
      return std::nullopt;
    Stored v{};
    platform::LONG rc = platform::RegGetBinary(key, name, &v.data, &v.type);
    platform::RegCloseKey(key);
    if (rc != platform::ERROR_SUCCESS) return std::nullopt;
    return v;
  }
  static std::optional<Stored> Text(const std::string& text) { return Stored{platform::REG_SZ, text + '\0'}; }
  static std::optional<Stored> Number(uint32_t n) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(n >> (8 * i));
    return Stored{platform::REG_DWORD, bytes};
  }
  static bool KeyExists(platform::HKEY root, const std::string& path) {
    platform::HKEY key;
    if (platform::RegOpenKeyEx(root, path.c_str(), platform::KEY_READ, &key) != platform::ERROR_SUCCESS) return false;
    platform::RegCloseKey(key);
    return true;
  }
  static void Put(platform::HKEY root, const std::string& path, const char* name, const std::string& text) {
    platform::HKEY key;
    ASSERT_EQ(platform::RegCreateKeyEx(root, path.c_str(), platform::KEY_ALL_ACCESS, &key, nullptr),
              platform::ERROR_SUCCESS);
    ASSERT_EQ(platform::RegSetString(key, name, text), platform::ERROR_SUCCESS);
    platform::RegCloseKey(key);
  }
  static void PutNumber(platform::HKEY root, const std::string& path, const char* name, uint32_t n) {
    platform::HKEY key;
    ASSERT_EQ(platform::RegCreateKeyEx(root, path.c_str(), platform::KEY_ALL_ACCESS, &key, nullptr),
              platform::ERROR_SUCCESS);
    ASSERT_EQ(platform::RegSetDword(key, name, n), platform::ERROR_SUCCESS);
    platform::RegCloseKey(key);
  }

  regtest::TempRegistryHome home_;
};

}  // namespace tooltest
