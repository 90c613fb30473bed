// rv40sim as a child process for the tests that reach the simulated card through ptys and
// the device map.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace ptytest {

// rv40sim as a child process: its standard input takes commands, its standard output gives
// the device-map lines of the ptys and the answers to "status".
class Rv40Sim {
 public:
  ~Rv40Sim() { Stop(); }

  bool Start(const std::vector<std::string>& args, std::string* error) {
    const std::string program = std::string(QORWW_BIN_DIR) + "/rv40sim";
    if (access(program.c_str(), X_OK) != 0) {
      *error = program + " is not built";
      return false;
    }
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
      *error = std::strerror(errno);
      return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, program.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    toSim_ = in[1];
    fromSim_ = out[0];
    if (rc != 0) {
      pid_ = -1;
      *error = std::strerror(rc);
      return false;
    }
    return ReadPaths(error);
  }

  // Reads the device-map lines that rv40sim prints at start and after every plug.
  bool ReadPaths(std::string* error) {
    paths_.clear();
    for (const char* name : {"qorww_CTRL0", "qorww_LOG0", "qorww_PASSTHRU0"}) {
      std::string line;
      if (!ReadLine(&line)) {
        *error = "rv40sim printed no line for " + std::string(name);
        return false;
      }
      size_t eq = line.find('=');
      if (eq == std::string::npos || line.substr(0, eq) != name) {
        *error = "unexpected line from rv40sim: " + line;
        return false;
      }
      paths_[name] = line.substr(eq + 1);
    }
    return true;
  }

  std::string Path(const std::string& name) { return paths_[name]; }

  // Puts the card back: rv40sim serves new ptys and prints their lines again.
  bool Plug(std::string* error) {
    const char plug[] = "plug\n";
    if (write(toSim_, plug, sizeof plug - 1) != static_cast<ssize_t>(sizeof plug - 1)) return false;
    return ReadPaths(error);
  }

  // Runs one command line of rv40sim, then "status", whose answer shows that the command
  // has been carried out. True with the status line.
  bool Do(const std::string& command, std::string* status = nullptr) {
    std::string text = command + "\nstatus\n";
    if (write(toSim_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return false;
    std::string line;
    while (ReadLine(&line)) {
      if (line.rfind("present=", 0) == 0) {
        if (status) *status = line;
        return true;
      }
      if (line.find("usage") != std::string::npos || line.find("unknown") != std::string::npos) return false;
    }
    return false;
  }

  void Stop() {
    if (pid_ > 0) {
      const char quit[] = "quit\n";
      ssize_t ignored = write(toSim_, quit, sizeof quit - 1);
      (void)ignored;
      int status = 0;
      bool ended = false;
      for (int i = 0; i < 500 && !ended; ++i) {
        ended = waitpid(pid_, &status, WNOHANG) == pid_;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!ended) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
      pid_ = -1;
    }
    if (toSim_ >= 0) close(toSim_);
    if (fromSim_ >= 0) close(fromSim_);
    toSim_ = fromSim_ = -1;
  }

 private:
  // One line of rv40sim's output (real time, bounded).
  bool ReadLine(std::string* line) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        *line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fromSim_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char chunk[512];
      ssize_t n = read(fromSim_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int toSim_ = -1;
  int fromSim_ = -1;
  std::string buffer_;
  std::map<std::string, std::string> paths_;
};

}  // namespace ptytest
