// The file step: the installed files (wildcards allowed) are deleted, sparing the tool
// itself; a file in use is scheduled for deletion at the next start.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/uninstall/os_kind.h"
#include "install/uninstall/removal_roots.h"
#include "install/uninstall/run_state.h"
#include "install/uninstall/uninstall.h"
#include "install/windows_dir.h"
#include "platform/case_fold.h"
#include "platform/folders.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/system/delayed_delete.h"
#include "platform/trace.h"

namespace {

namespace fs = std::filesystem;

ZIRAUnlinkProc gUnlink = &::unlink;

bool IsOnlyWildcards(std::string_view name) {
  return !name.empty() && name.find_first_not_of("*?.") == std::string_view::npos;
}

// A pattern that could reach beyond the installation is refused as a whole.
bool PatternIsSafe(const std::string& pattern, const std::vector<fs::path>& roots) {
  if (pattern.empty()) return false;
  size_t start = 0;
  std::string last;
  while (start <= pattern.size()) {
    size_t end = pattern.find_first_of("\\/", start);
    std::string part = pattern.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..") return false;
    if (!part.empty()) last = part;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!IsOnlyWildcards(last)) return true;
  // "*" and the like are kept off a folder that is itself one of the roots (or above one).
  const size_t cut = pattern.find_last_of("\\/");
  if (cut == std::string::npos) return false;
  std::optional<fs::path> folder = platform::ResolveWindowsPath(pattern.substr(0, cut + 1));
  if (!folder) return false;
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(*folder, ec);
  if (ec) return false;
  for (const fs::path& root : roots)
    if (ZIRAIsInside(root, canonical)) return false;
  return true;
}

// Clears the read-only attribute of a plain file (never through a link).
void MakeWritable(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) ::fchmod(fd, st.st_mode | S_IWUSR);
  ::close(fd);
}

void ScheduleDelete(const fs::path& file) {
  if (ZIRAGetOsKind() == ZIRA_OS_NT5) {
    std::string error;
    if (!platform::ScheduleDeleteAtRestart(file, &error))
      platform::TraceWrite("ZIRA: cannot schedule the delete of " + platform::TraceEscape(file.string()) + ": " +
                           platform::TraceEscape(error) + "\n");
  } else {
    ZIRAAddWininitDelete(file.string());
  }
  if (ZIRAState().fullRemoval) ZIRAState().restartNeeded = true;
}

}  // namespace

ZIRAUnlinkProc ZIRASetUnlink(ZIRAUnlinkProc proc) {
  ZIRAUnlinkProc previous = gUnlink;
  gUnlink = proc ? proc : &::unlink;
  return previous;
}

int ZIRADeleteFiles(const ZIRADescription& description) {
  std::string windows;
  std::string system;
  if (GetWindowsDir(&windows) == 0 || ExpandDirId(DIRID_SYSTEM, &system) == 0) return 2;
  const std::string& own = ZIRAState().programName;
  const std::vector<fs::path> roots = ZIRARemovalRoots();

  const int count = std::clamp(description.NumInstalledFiles, 0, ZIRA_MAX_NUM_INSTALLED_FILES);
  for (int i = 0; i < count; ++i) {
    std::string pattern;
    if (!ZIRAReplacePlaceholders(description.InstalledFiles[i], &pattern)) return 2;
    if (!PatternIsSafe(pattern, roots)) {
      platform::TraceWrite("ZIRA: installed file entry refused: " + platform::TraceEscape(pattern) + "\n");
      continue;
    }
    for (const fs::path& file : platform::FindMatchingFiles(pattern)) {
      // The tool never deletes itself.
      if (platform::EqualsNoCase(file.filename().string(), own)) continue;
      if (!ZIRAFolderIsInside(file, roots)) {
        platform::TraceWrite("ZIRA: not deleted, outside the installation: " + platform::TraceEscape(file.string()) +
                             "\n");
        continue;
      }
      MakeWritable(file);
      if (gUnlink(file.c_str()) == 0) continue;
      if (errno == EACCES || errno == EPERM || errno == ETXTBSY || errno == EBUSY) ScheduleDelete(file);
    }
  }
  return 0;
}

void ZIRAAddWininitDelete(const std::string& file) {
  platform::Profile wininit(platform::WindowsFolder() / "WININIT.INI");
  if (wininit.Find("rename", "NUL")) {
    // Several NUL lines live side by side: the section is written back whole.
    std::vector<std::string> lines = wininit.GetSection("rename").value_or(std::vector<std::string>{});
    lines.push_back("NUL=" + file);
    wininit.WriteSection("rename", lines);
  } else {
    wininit.WriteString("rename", "NUL", file);
  }
}
