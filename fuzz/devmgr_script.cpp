// Fuzz target: loading the driver installation manager's device script. The input is the
// script file in the Windows folder of an installation root of its own.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "install/DevMgr/devmgr_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path windows = [] {
    auto root = std::filesystem::temp_directory_path() / ("qorww-fuzz-devmgr-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "windows");
    setenv("QORWW_ROOT", root.c_str(), 1);
    return root / "windows";
  }();
  std::ofstream(windows / kDevMgrScriptName, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  DevMgrScript script;
  if (DevMgrLoadScript(&script) == 0) {
    for (size_t k = 0; k < kDevMgrKeyCount; ++k) {
      const DevMgrKey key = static_cast<DevMgrKey>(k);
      if (script.List(key).size() > DevMgrKeyTable(key).entries) std::abort();
    }
  }
  return 0;
}
