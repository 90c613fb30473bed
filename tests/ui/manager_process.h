// The built qorwwmgr as a child process of a test: a registry home, a runtime folder and a
// temporary folder of its own, its trace (standard error, QORWW_TRACE=1) in a file, the
// preferences written before it starts, and its exit waited for in real time. The process
// is killed when the launcher goes while it still runs.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "common/options.h"
#include "platform/app_profile.h"
#include "tests/platform/registry_test_util.h"
#include "tests/platform/temp_folder.h"

extern char** environ;

namespace uitest {

// Polls `done` every `pollMs` in real time until it holds; whether it did within `timeoutMs`.
inline bool PollUntil(const std::function<bool()>& done, int timeoutMs, int pollMs = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
  return true;
}

// Preferences of the manager's profile, written in a child so that this process keeps no
// hive open; whether every value was written.
inline bool WriteManagerPreferences(std::initializer_list<std::pair<const char*, int>> values) {
  const pid_t writer = fork();
  if (writer == 0) {
    platform::SetProfileRegistryKey("Quillon", "Kallivo");
    bool ok = true;
    for (const auto& [name, value] : values) ok = platform::WriteProfileInt(kOptionsSection, name, value) && ok;
    _exit(ok ? 0 : 1);
  }
  int status = -1;
  return writer > 0 && waitpid(writer, &status, 0) == writer && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ManagerProcess {
 public:
  ManagerProcess()
      : runtime_(base_.Path() / "run"),
        temp_(base_.Path() / "tmp"),
        runtimeEnv_("XDG_RUNTIME_DIR", runtime_.c_str()),
        tempEnv_("TEMP", temp_.c_str()),
        traceEnv_("QORWW_TRACE", "1") {
    std::filesystem::create_directory(runtime_);
    std::filesystem::create_directory(temp_);
  }
  ~ManagerProcess() { Kill(); }
  ManagerProcess(const ManagerProcess&) = delete;
  ManagerProcess& operator=(const ManagerProcess&) = delete;

  // The installation root (QORWW_ROOT: devices.ini goes there) and a folder for the test's
  // own files.
  std::filesystem::path Root() const { return home_.Root(); }
  const std::filesystem::path& Base() const { return base_.Path(); }
  const std::filesystem::path& TracePath() const { return trace_; }

  // Starts the program with this process's environment; whether it was started.
  bool Start() {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, trace_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = std::string(QORWW_BIN_DIR) + "/qorwwmgr";
    char* argv[] = {program.data(), nullptr};
    const int rc = posix_spawn(&pid_, program.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) pid_ = -1;
    return rc == 0;
  }
  pid_t Pid() const { return pid_; }

  std::string Trace() const {
    std::stringstream text;
    text << std::ifstream(trace_).rdbuf();
    return text.str();
  }

  // The exit code once the program has ended (-1: ended by a signal), else nullopt.
  std::optional<int> ExitCode() {
    if (!exitCode_ && pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return exitCode_;
  }
  bool Ended() { return ExitCode().has_value(); }
  // Waits (real time, bounded) for the program to end; its exit code, nullopt when it runs on.
  std::optional<int> WaitForExit(int timeoutMs) {
    PollUntil([this] { return Ended(); }, timeoutMs);
    return ExitCode();
  }
  // Kills the program when it still runs.
  void Kill() {
    if (pid_ <= 0 || Ended()) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    exitCode_ = -1;
  }

 private:
  regtest::TempRegistryHome home_;
  testutil::TempFolder base_;
  std::filesystem::path runtime_, temp_;
  testutil::ScopedEnv runtimeEnv_, tempEnv_, traceEnv_;
  std::filesystem::path trace_ = base_.Path() / "trace.txt";
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

}  // namespace uitest
