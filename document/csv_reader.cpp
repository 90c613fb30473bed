/*
 * Splits comma-separated text into rows of fields, one character at a time. Each parse clears the
 * earlier result, sends its characters through Put, which drops the CR of a CR LF pair, into Step,
 * which tracks the quoting, and must end with Finish to flush an unterminated last row.
 */
#include "document/csv_reader.h"

namespace {

enum : int {
  kFieldStart = 0,
  kQuoted = 1,
  kQuoteInQuoted = 2,
  kUnquoted = 3,
};

}  // namespace

bool CCsvReader::Load(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  const bool read = Parse(file);
  std::fclose(file);
  return read;
}

void CCsvReader::Clear() {
  rows_.clear();
  row_.clear();
  field_.clear();
  state_ = kFieldStart;
  pendingCr_ = false;
}

bool CCsvReader::Parse(std::FILE* file) {
  Clear();
  // Rewinding also clears the stream's error flag, so the ferror test below speaks for this pass
  // alone.
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) Put(c);
  Finish();
  return !std::ferror(file);
}

bool CCsvReader::ParseText(std::string_view text) {
  Clear();
  for (char c : text) Put(static_cast<unsigned char>(c));
  Finish();
  return true;
}

void CCsvReader::EndField() {
  row_.push_back(std::move(field_));
  // A moved-from string has unspecified content, so it is emptied explicitly before the next
  // field.
  field_.clear();
}

void CCsvReader::EndRow() {
  EndField();
  rows_.push_back(std::move(row_));
  row_.clear();
}

// A CR is held back until the next character shows whether it ends a line.
void CCsvReader::Put(int c) {
  if (pendingCr_) {
    pendingCr_ = false;
    if (c != '\n') Step('\r');
  }
  if (c == '\r') pendingCr_ = true;
  else Step(static_cast<char>(c));
}

void CCsvReader::Step(char ch) {
  if (ch == '\n') {
    EndRow();
    state_ = kFieldStart;
    return;
  }
  switch (state_) {
    case kFieldStart:
      if (ch == '"') state_ = kQuoted;
      else if (ch == ',') EndField();
      else {
        field_ += ch;
        state_ = kUnquoted;
      }
      break;
    case kQuoted:
      if (ch == '"') state_ = kQuoteInQuoted;
      else field_ += ch;
      break;
    case kQuoteInQuoted:
      // A doubled quote stands for one: "a""b" in quotes reads as a"b.
      if (ch == '"') {
        field_ += '"';
        state_ = kQuoted;
      } else if (ch == ',') {
        EndField();
        state_ = kFieldStart;
      } else {
        field_ += ch;
        state_ = kUnquoted;
      }
      break;
    default:  // kUnquoted
      if (ch == ',') {
        EndField();
        state_ = kFieldStart;
      } else {
        field_ += ch;
      }
      break;
  }
}

void CCsvReader::Finish() {
  if (pendingCr_) {
    pendingCr_ = false;
    Step('\r');
  }
  // Text ending in a newline leaves both empty and adds no extra row, while "a," still gets its
  // empty second field.
  if (!field_.empty() || !row_.empty()) EndRow();
  state_ = kFieldStart;
}
