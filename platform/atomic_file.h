// Atomic replacement of whole files: write a temporary file in the same folder, flush
// and sync it, rename it over the old one. A failed write leaves the old file as it was.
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

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string* out);

}  // namespace platform
