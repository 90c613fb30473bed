// A temporary installation root and data folder for registry tests.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace regtest {

namespace fs = std::filesystem;

// Points QORWW_ROOT and XDG_DATA_HOME at fresh folders for the life of the object.
class TempRegistryHome {
 public:
  TempRegistryHome() {
    char tmpl[] = "/tmp/qorww-reg-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    ::chmod(dir_.c_str(), 0755);  // a child that drops to another user must get through
    fs::create_directories(Root());
    fs::create_directories(Data());
    Save("QORWW_ROOT", &oldRoot_);
    Save("XDG_DATA_HOME", &oldData_);
    ::setenv("QORWW_ROOT", Root().c_str(), 1);
    ::setenv("XDG_DATA_HOME", Data().c_str(), 1);
  }
  ~TempRegistryHome() {
    Restore("QORWW_ROOT", oldRoot_);
    Restore("XDG_DATA_HOME", oldData_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  TempRegistryHome(const TempRegistryHome&) = delete;
  TempRegistryHome& operator=(const TempRegistryHome&) = delete;

  fs::path Dir() const { return dir_; }
  fs::path Root() const { return dir_ / "root"; }
  fs::path Data() const { return dir_ / "data"; }
  fs::path MachineHive() const { return Root() / "registry" / "machine.db"; }
  fs::path UserHive() const { return Data() / "qorww" / "registry" / "user.db"; }

 private:
  static void Save(const char* name, std::optional<std::string>* out) {
    if (const char* v = std::getenv(name)) *out = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& v) {
    if (v) ::setenv(name, v->c_str(), 1);
    else ::unsetenv(name);
  }
  fs::path dir_;
  std::optional<std::string> oldRoot_, oldData_;
};

}  // namespace regtest
