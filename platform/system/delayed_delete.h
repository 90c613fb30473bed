// Deleting a file at the next start of the system (MoveFileEx with a delay until reboot
// and no new name).
//
// The request is recorded as Windows records it: the REG_MULTI_SZ value
// PendingFileRenameOperations of the key kSessionManagerKey of HKEY_LOCAL_MACHINE holds pairs of texts, the source "\??\" + the file's path and the
// target (empty for a delete), each ended by a NUL, the whole ended by one more NUL. New
// requests are appended. The path is the Windows form "C:\..." for a file under
// QORWW_ROOT/drive_c and the host path ("/opt/...") for any other, which
// platform::ResolveWindowsPath reads back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kSessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
inline constexpr const char* kPendingFileRenameOperations = "PendingFileRenameOperations";

// Schedules the delete; false (with the reason) when the machine hive cannot take it.
bool ScheduleDeleteAtRestart(const std::filesystem::path& file, std::string* error = nullptr);

struct PendingFileOperation {
  std::string source;  // "\??\..."
  std::string target;  // empty: delete
};
// The pairs recorded so far (none when the value is missing or not a multi-string).
std::vector<PendingFileOperation> PendingFileOperations();

// The Windows path text of a file, as the value records it.
std::string WindowsPathText(const std::filesystem::path& file);

}  // namespace platform
