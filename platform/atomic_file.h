// Atomic replacement of whole files: write a temporary file in the same folder, flush
// and sync it, rename it over the old one. A failed write leaves the old file as it was.
//
// The temporary file is ".<name>.XXXXXX" beside the file, held under an exclusive lock
// (flock) by its writer while it lives; a replace removes the temporary files of the same
// name that nobody holds (left by a writer that crashed). The replaced file keeps its
// owner, group and mode; a replace that cannot keep the owner fails and leaves the old
// file. The folder is opened once and every step goes through that handle, so a folder
// swapped meanwhile is never written.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Replaces `path` with `data`. `mode` is used when the file is created (an existing
// file keeps its mode). On failure returns false and, when `error` is given, says why.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, mode_t mode = 0644,
                     std::string* error = nullptr);

// An exclusive lock (flock) on the file at a path, for a read, change and replace that must
// not interleave with another writer's, in this process or another. Taking it waits for
// the holder; when the file was replaced while waiting, the new one is locked instead. A
// missing file is first created empty with `mode`. A file that cannot be opened for
// reading gives no lock (Held() false).
class FileUpdateLock {
 public:
  explicit FileUpdateLock(const std::filesystem::path& path, mode_t mode = 0644);
  ~FileUpdateLock();
  FileUpdateLock(const FileUpdateLock&) = delete;
  FileUpdateLock& operator=(const FileUpdateLock&) = delete;

  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string* out);

enum class ReadResult {
  kRead,     // read whole
  kMissing,  // there is no such file
  kFailed,   // it is there but cannot be read (permission, I/O error, a folder)
};
// Reads a whole file, telling a missing file from one that cannot be read.
ReadResult ReadWholeFileResult(const std::filesystem::path& path, std::string* out);

}  // namespace platform
