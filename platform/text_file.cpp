/*
 * Converts between text with line ends and vectors of lines, whole files at a time or one line per
 * call. Reading loads the file and splits it; writing joins the lines in memory and hands one
 * string to the atomic writer. TextLineReader instead holds an open FILE from Open until Close or
 * destruction and applies the same line-end rules byte by byte.
 */
#include "platform/text_file.h"

#include "platform/atomic_file.h"

namespace platform {

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    size_t end = lf;
    // One CR at most is dropped, so "a\r\r\n" gives "a\r"; the bound keeps an empty line from
    // looking at the byte before it.
    if (end > start && text[end - 1] == '\r') --end;
    lines.emplace_back(text.substr(start, end - start));
    start = lf + 1;
  }
  return lines;
}

void AppendTextLine(std::string& out, std::string_view line) {
  out.append(line);
  out.append("\r\n");
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::string out;
  size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  out.reserve(total);
  for (const auto& l : lines) AppendTextLine(out, l);
  return out;
}

bool ReadTextLines(const std::filesystem::path& path, std::vector<std::string>* lines) {
  std::string data;
  if (!ReadWholeFile(path, &data)) return false;
  *lines = SplitTextLines(data);
  return true;
}

bool WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines, mode_t mode,
                    std::string* error) {
  return WriteFileAtomic(path, JoinTextLines(lines), mode, error);
}

TextLineReader::~TextLineReader() { Close(); }

bool TextLineReader::Open(const std::filesystem::path& path) {
  Close();
  file_ = std::fopen(path.c_str(), "rb");
  return file_ != nullptr;
}

bool TextLineReader::ReadLine(std::string* line) {
  line->clear();
  if (!file_) return false;
  int c;
  bool any = false;
  while ((c = std::fgetc(file_)) != EOF) {
    any = true;
    if (c == '\n') {
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return true;
    }
    line->push_back(static_cast<char>(c));
  }
  // Text left without an LF still counts as a line, its CR kept if it ends in one.
  return any && !line->empty();
}

void TextLineReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace platform
