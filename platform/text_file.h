// Text files kept in Windows text mode: lines are written with CR LF; readers accept LF
// alone and drop a CR before an LF (a CR anywhere else stays in the line).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The lines of a text: each ends at LF (a CR before it dropped); a last line without an
// LF counts when it is not empty. "a\r\nb\n" and "a\nb" both give {"a", "b"}.
std::vector<std::string> SplitTextLines(std::string_view text);

// The lines joined, each followed by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);

// Appends one line and CR LF to `out`.
void AppendTextLine(std::string& out, std::string_view line);

// Reads all lines of a file; false when it cannot be read.
bool ReadTextLines(const std::filesystem::path& path, std::vector<std::string>* lines);

// Replaces the file atomically with the lines, each followed by CR LF.
bool WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                    mode_t mode = 0644, std::string* error = nullptr);

// Reads a file line by line, as SplitTextLines splits it.
class TextLineReader {
 public:
  TextLineReader() = default;
  ~TextLineReader();
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  bool Open(const std::filesystem::path& path);
  bool IsOpen() const { return file_ != nullptr; }
  // The next line without its line end; false at the end of the file or on an error.
  bool ReadLine(std::string* line);
  void Close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace platform
