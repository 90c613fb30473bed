/*
 * Starts child processes with posix_spawn, collects their exit codes, and converts between command
 * texts and argument vectors. SpawnProcess is the base of both ways to run a program: RunProcess
 * waits in the calling thread, while StartProcessDetached leaves the wait to a thread of its own.
 * A caller that uses SpawnProcess directly has to call WaitProcess once for the child, or it stays
 * a zombie after it ends.
 */
#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

std::optional<pid_t> SpawnProcess(const std::vector<std::string>& argv, std::string* error) {
  if (argv.empty() || argv[0].empty()) {
    if (error) *error = "no program given";
    return std::nullopt;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers refer to argv's own strings, so argv must stay unchanged until the spawn call
  // returns; the list has to end with a null pointer.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = argv[0].find('/') == std::string::npos
               ? posix_spawnp(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ)
               : posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ);
  // posix_spawn returns the error number itself, so rc is used here and not errno.
  if (rc != 0) {
    if (error) *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return std::nullopt;
  }
  return pid;
}

std::optional<int> WaitProcess(pid_t pid) {
  int status = 0;
  for (;;) {
    pid_t r = ::waitpid(pid, &status, 0);
    if (r == pid) break;
    // A signal only interrupts the wait, so it is taken up again; other errors, such as ECHILD,
    // give nullopt.
    if (r < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return std::nullopt;
}

bool StartProcessDetached(const std::vector<std::string>& argv, std::string* error) {
  auto pid = SpawnProcess(argv, error);
  if (!pid) return false;
  std::thread([p = *pid] { WaitProcess(p); }).detach();
  return true;
}

std::optional<int> RunProcess(const std::vector<std::string>& argv, std::string* error) {
  auto pid = SpawnProcess(argv, error);
  if (!pid) return std::nullopt;
  return WaitProcess(*pid);
}

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = text.size();
  auto blank = [&](size_t k) { return text[k] == ' ' || text[k] == '\t'; };
  while (i < n && blank(i)) ++i;
  if (i >= n) return args;

  // The program name.
  std::string prog;
  if (text[i] == '"') {
    size_t close = text.find('"', i + 1);
    // Without a closing quote the rest of the text is the program name.
    if (close == std::string_view::npos) close = n;
    prog = std::string(text.substr(i + 1, close - i - 1));
    i = close < n ? close + 1 : n;
    // Text right after the closing quote still belongs to the program name.
    while (i < n && !blank(i)) prog += text[i++];
  } else {
    while (i < n && !blank(i)) prog += text[i++];
  }
  args.push_back(std::move(prog));

  for (;;) {
    while (i < n && blank(i)) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || !blank(i))) {
      char c = text[i];
      if (c == '\\') {
        size_t count = 0;
        while (i < n && text[i] == '\\') ++count, ++i;
        // Three backslashes and a quote give one backslash and a literal quote. Two give one
        // backslash, and the quote is left for the next turn, where it opens or closes a quoted
        // part.
        if (i < n && text[i] == '"') {
          arg.append(count / 2, '\\');
          if (count % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(count, '\\');
        }
      } else if (c == '"') {
        if (quoted && i + 1 < n && text[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += c;
        ++i;
      }
    }
    // Pushed even when empty, which is how "" becomes an argument.
    args.push_back(std::move(arg));
  }
  return args;
}

std::string JoinArguments(const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ' ';
    // Boundaries are lost when an argument holds a blank: "a b" and "c" join to the same text as
    // "a", "b" and "c".
    out += args[i];
  }
  return out;
}

std::string OwnCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return JoinArguments(args);
}

}  // namespace platform
