// Fuzz target: importing a connection file. The input is the file; it is imported into a
// temporary hive (its own installation root and data folder, with a scrambling key), every
// stored connection is read back, and the store is emptied for the next input.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dun/connection_file.h"
#include "dun/connections.h"
#include "dun/layer_state.h"
#include "dun/password_scramble.h"
#include "dun/registry_store.h"
#include "platform/registry.h"

namespace {

constexpr const char* kInstallKey = "SOFTWARE\\Quillon\\Kallivo";
constexpr const char* kProgramKey = "Software\\Quillon\\Kallivo";

std::filesystem::path Setup() {
  auto dir = std::filesystem::temp_directory_path() / ("qorww-fuzz-import-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "root");
  std::filesystem::create_directories(dir / "data");
  setenv("QORWW_ROOT", (dir / "root").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  if (DunProvisionScrambleKey(kInstallKey, "Tq7#vL2p!Xe9@Rw4$Ny6%Bh1^Km8&Zc3*Fd5(Gs0") != 0) std::abort();
  platform::HKEY program = nullptr;
  if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kProgramKey, platform::KEY_ALL_ACCESS, &program,
                               nullptr) != platform::ERROR_SUCCESS ||
      DunRegInit(program, "RV40 Modem", "RV40 Adapter", kInstallKey) != 0) {
    std::abort();
  }
  DunLayer().ready = true;
  return dir;
}

void ReadBackAndEmpty(int (*list)(DunNameSlot*, int*)) {
  std::vector<DunNameSlot> names(128);
  int count = static_cast<int>(names.size());
  list(names.data(), &count);
  for (int i = 0; i < count; ++i) {
    DunConnectionProfile p;
    DunGetConnection(names[i], &p);
    DunDeleteConnection(names[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = Setup();
  const std::filesystem::path file = dir / "in.dat";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  DunImportConnections(file.c_str());
  ReadBackAndEmpty(DunListGprsConnections);
  ReadBackAndEmpty(DunListHscsdConnections);
  return 0;
}
