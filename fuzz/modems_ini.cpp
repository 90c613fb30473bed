// Fuzz target: loading modems.ini. The input is the file; the configuration is built and
// loaded for every section it lists (with the registry migration, in a data folder of its own).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/modem_config.h"
#include "platform/folders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path top = [] {
    auto dir = std::filesystem::temp_directory_path() / ("qorww-fuzz-modems-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "prog");
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    platform::SetProgramFolder(dir / "prog");
    return dir;
  }();
  std::ofstream(top / "prog" / "modems.ini", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  CModemConfig cfg;
  const auto sections = cfg.SectionList;
  for (size_t i = 0; i < sections.size() && i < 8; ++i) cfg.Load(sections[i]);
  return 0;
}
