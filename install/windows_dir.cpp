/*
 * Builds folder paths for INF directory ids on top of the Windows folder. The returned length
 * doubles as the success flag, so callers can test it against 0.
 */
#include "install/windows_dir.h"

#include "platform/folders.h"
#include "platform/os_version.h"

size_t GetWindowsDir(std::string* out) {
  *out = platform::WindowsFolder().string();
  return out->size();
}

size_t ExpandDirId(unsigned id, std::string* out) {
  // Cleared first, so that the early return and an unsupported id both leave an empty text and
  // give 0.
  out->clear();
  std::string windows;
  if (GetWindowsDir(&windows) == 0) return 0;
  const std::filesystem::path folder(windows);
  switch (id) {
    case DIRID_WINDOWS:
      *out = windows;
      break;
    case DIRID_SYSTEM: {
      // A failed version query counts as the NT platform, the system's own.
      std::optional<platform::OsVersion> os = platform::GetOsVersion();
      bool nt = !os || os->platform == platform::OsPlatform::kNt;
      *out = (folder / (nt ? "system32" : "system")).string();
      break;
    }
    case DIRID_DRIVERS:
      *out = (folder / "drivers").string();
      break;
    case DIRID_INF:
      *out = (folder / "Inf").string();
      break;
    default:
      break;
  }
  return out->size();
}
