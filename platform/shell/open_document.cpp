/*
 * Opens documents, web addresses and network settings by starting desktop programs. Documents and
 * addresses are checked, then pass through StartOpener to Start, while OpenConnectionProperties
 * picks its own program and calls Start directly. Start uses the starter installed with
 * SetShellStarter, or StartProcessDetached when there is none. The starter is the only shared
 * state and is guarded by starterMutex.
 */
#include "platform/shell/open_document.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/path.h"
#include "platform/process.h"
#include "platform/trace.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::mutex starterMutex;
// Call it with starterMutex held, as the reference leads to the shared object. It starts out
// empty.
ShellStarter& Starter() {
  static ShellStarter starter;
  return starter;
}

bool Start(const std::vector<std::string>& argv, std::string* error) {
  ShellStarter starter;
  {
    // Only the copy is made under the lock. The starter runs after it is released, so a starter
    // that itself calls SetShellStarter does not deadlock.
    std::lock_guard<std::mutex> lock(starterMutex);
    starter = Starter();
  }
  std::string why;
  bool ok = starter ? starter(argv, &why) : StartProcessDetached(argv, &why);
  if (!ok) {
    TraceWrite("shell: cannot start " + TraceEscape(argv[0]) + ": " + why + "\n");
    if (error) *error = why;
  }
  return ok;
}

bool Refuse(std::string* error, const std::string& why) {
  TraceWrite("shell: " + why + "\n");
  if (error) *error = why;
  return false;
}

bool IsSchemeChar(char c, bool first) {
  bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

// xdg-open, from PATH.
bool StartOpener(const std::string& what, std::string* error) {
  auto opener = FindProgramInPath("xdg-open");
  if (!opener) return Refuse(error, "xdg-open is not installed");
  return Start({opener->string(), what}, error);
}

bool OpenDocument(const fs::path& file, std::string* error) {
  std::error_code ec;
  fs::path full = fs::absolute(file, ec);
  // The absolute path also matters to the opener: a file named "-x.pdf" reaches it with a leading
  // folder and cannot be taken for an option.
  if (ec || !fs::exists(full, ec)) return Refuse(error, "no document " + TraceEscape(file.string()));
  return StartOpener(full.lexically_normal().string(), error);
}

bool OpenUrl(std::string_view url, const std::vector<std::string>& allowedSchemes, std::string* error) {
  size_t colon = url.find(':');
  bool schemeOk = colon != std::string_view::npos && colon > 0;
  // For "mailto:a@b" the colon is at 6 and "mailto" is checked; ":x" and "1a:x" are refused.
  for (size_t i = 0; schemeOk && i < colon; ++i) schemeOk = IsSchemeChar(url[i], i == 0);
  if (!schemeOk) return Refuse(error, "not a web address: " + TraceEscape(url));
  // Taken as unsigned so that bytes from 0x80 up, as in UTF-8 text, are not negative and caught by
  // the first comparison.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return Refuse(error, "a blank or control character in " + TraceEscape(url));
  std::string_view scheme = url.substr(0, colon);
  bool allowed = false;
  // Case is ignored, so "HTTP" matches "http". An empty list allows no scheme at all.
  for (const auto& s : allowedSchemes) allowed = allowed || EqualsNoCase(s, scheme);
  if (!allowed) return Refuse(error, "the address scheme " + TraceEscape(scheme) + " is not allowed here");
  return StartOpener(std::string(url), error);
}

bool OpenHelpFile(const fs::path& helpFile, std::string* error) { return OpenDocument(helpFile, error); }

bool OpenConnectionProperties() {
  const std::vector<std::vector<std::string>> candidates = {
      {"nm-connection-editor"},
      {"gnome-control-center", "network"},
      {"kcmshell6", "kcm_networkmanagement"},
      {"kcmshell5", "kcm_networkmanagement"},
  };
  // Copied by value because argv[0] is replaced with the full path. The first program found
  // decides the result: if it fails to start, the later ones are not tried.
  for (auto argv : candidates) {
    auto program = FindProgramInPath(argv[0]);
    if (!program) continue;
    argv[0] = program->string();
    return Start(argv, nullptr);
  }
  TraceWrite("shell: no network settings program is installed\n");
  return false;
}

std::optional<fs::path> FindProgramInPath(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    // Steps past the colon: "/a::/b" yields "/a", an empty entry and "/b".
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    if (dir.empty()) continue;  // the current folder is never searched
    fs::path candidate = fs::path(dir) / name;
    std::error_code ec;
    // A folder can also pass the X_OK test, hence the check for a regular file.
    if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// Returns the previous starter so that the caller can put it back later; an empty one restores the
// use of StartProcessDetached.
ShellStarter SetShellStarter(ShellStarter starter) {
  std::lock_guard<std::mutex> lock(starterMutex);
  return std::exchange(Starter(), std::move(starter));
}

}  // namespace platform
