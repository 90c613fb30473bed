/*
 * Derives the installation and user folders from environment variables with fallbacks, afresh on
 * each call. Only the program folder override is stored, under g_mutex.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
fs::path g_programFolder;

// An empty variable counts as unset. The pointer belongs to the environment, so callers copy it
// into a path at once.
const char* NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

}  // namespace

fs::path ProgramFolder() {
  {
    std::lock_guard<std::mutex> g(g_mutex);
    if (!g_programFolder.empty()) return g_programFolder;
  }
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

void SetProgramFolder(const fs::path& folder) {
  std::lock_guard<std::mutex> g(g_mutex);
  g_programFolder = folder;
}

fs::path RootFolder() {
  if (const char* root = NonEmptyEnv("QORWW_ROOT")) return fs::path(root);
  // An executable /opt/app/bin/prog gives the program folder /opt/app/bin and the root /opt/app.
  return ProgramFolder().parent_path();
}

fs::path WindowsFolder() { return RootFolder() / "windows"; }

std::optional<fs::path> TempFolder() {
  if (const char* t = NonEmptyEnv("TEMP")) return fs::path(t);
  if (const char* r = NonEmptyEnv("XDG_RUNTIME_DIR")) return fs::path(r);
  return std::nullopt;
}

fs::path AppDataFolder() {
  if (const char* d = NonEmptyEnv("XDG_DATA_HOME")) return fs::path(d);
  const char* home = NonEmptyEnv("HOME");
  if (!home) {
    // Without HOME, the effective user's account entry supplies the folder; failing that, "/" is
    // used.
    if (passwd* pw = getpwuid(geteuid())) home = pw->pw_dir;
  }
  return fs::path(home ? home : "/") / ".local" / "share";
}

}  // namespace platform
