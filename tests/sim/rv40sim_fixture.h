// rv40sim run as a separate program for the tests: its standard input takes commands, its
// printed lines are read back.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace simtest {

class Rv40Sim {
 public:
  explicit Rv40Sim(std::vector<std::string> args = {}) {
    int in[2], out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
      close(in[0]);
      close(in[1]);
      return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::string program = std::string(QORWW_BIN_DIR) + "/rv40sim";
    std::vector<char*> argv{program.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Rv40Sim() {
    Stop();
    if (out_ >= 0) close(out_);
  }
  Rv40Sim(const Rv40Sim&) = delete;
  Rv40Sim& operator=(const Rv40Sim&) = delete;

  bool Running() const { return pid_ > 0; }
  // Ends the program (SIGTERM) and waits for it; its exit status.
  int Stop() {
    if (in_ >= 0) close(in_);
    in_ = -1;
    int status = 0;
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    return status;
  }

  // Reads printed lines until one starts with `prefix` (bounded real-time wait).
  std::string LineStartingWith(const std::string& prefix) {
    for (int i = 0; i < 500; ++i) {
      size_t nl;
      while ((nl = buffer_.find('\n')) != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        if (line.rfind(prefix, 0) == 0) return line;
      }
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      char buf[256];
      ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) break;
      buffer_.append(buf, static_cast<size_t>(n));
    }
    return "";
  }
  void Command(const std::string& line) {
    std::string text = line + "\n";
    ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // A command, and the wait until the program has taken it (it answers "status" in order).
  void CommandDone(const std::string& line) {
    Command(line);
    Command("status");
    ASSERT_FALSE(LineStartingWith("present=").empty()) << line;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
};

}  // namespace simtest
