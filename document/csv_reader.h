// Reads a comma-separated text file into rows of text fields. A field may be quoted (a
// doubled quote inside stands for one); a line feed ends the row in every state, so no
// field spans lines. A CR before a line feed is dropped, as text mode reads CR LF.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class CCsvReader {
 public:
  using Row = std::vector<std::string>;

  CCsvReader() = default;
  virtual ~CCsvReader() = default;

  // False when the file cannot be opened or read (a folder, an I/O error); otherwise
  // parses it (true).
  bool Load(const std::string& path);
  // Reads the open file from its start; clears every row first. False when a read failed
  // (the rows then hold what was read before).
  bool Parse(std::FILE* file);
  // The same on a text in memory.
  bool ParseText(std::string_view text);

  const std::vector<Row>& Rows() const { return rows_; }

 private:
  void Clear();
  void Put(int c);
  void Step(char c);
  void Finish();
  void EndField();
  void EndRow();

  std::vector<Row> rows_;
  Row row_;
  std::string field_;
  int state_ = 0;
  bool pendingCr_ = false;
};
