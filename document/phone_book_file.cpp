/*
 * Loads a phone book from a two-column CSV file, working out which column holds the numbers, and
 * saves it back or exports it. Import reads the rows twice: the first pass checks them and counts
 * numbers per column, the second appends entries. The constructor remembers a file that exists but
 * does not import, and Save then refuses to write to the book's own path while exports still work.
 */
#include "document/phone_book_file.h"

#include <filesystem>
#include <vector>

#include "common/debug_trace.h"
#include "common/input_filter.h"
#include "document/csv_reader.h"

// Empty text and a lone "+" also give true, so Import passes over rows with empty fields before it
// asks.
bool IsPhoneNumberText(const std::string& text) {
  const size_t start = !text.empty() && text[0] == '+' ? 1 : 0;
  return text.find_first_not_of("0123456789()- *#", start) == std::string::npos;
}

CPhoneBookFile::CPhoneBookFile(const std::string& path) {
  if (!Import(path)) {
    std::error_code ec;
    // An error while checking counts as "the file is there". A file that is plainly missing is not
    // protected, so the first save can create it.
    protectFile_ = std::filesystem::exists(path, ec) || ec;
    if (protectFile_) DebugTrace("*** Phone book %s does not import; it is not written over", path.c_str());
  }
}

bool CPhoneBookFile::Save(const std::string& path) {
  if (!path.empty()) return CPhoneBook::Save(path);
  if (protectFile_) return false;
  return CPhoneBook::Save(path_);
}

namespace {

bool Usable(const CCsvReader::Row& row) { return row.size() >= 2 && !row[0].empty() && !row[1].empty(); }

}  // namespace

bool CPhoneBookFile::Import(const std::string& path) {
  path_ = path;
  CCsvReader reader;
  if (!reader.Load(path)) return false;
  const std::vector<CCsvReader::Row>& rows = reader.Rows();
  if (rows.empty()) return true;

  size_t usable = rows.size();
  // Nothing is appended during this pass, so a bad row far down the file still leaves the entries
  // as they were.
  size_t numbersIn[2] = {0, 0};
  bool header = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const CCsvReader::Row& row = rows[i];
    if (!Usable(row)) {
      --usable;
      continue;
    }
    const bool number0 = IsPhoneNumberText(row[0]);
    const bool number1 = IsPhoneNumberText(row[1]);
    if (!number0 && !number1) {
      if (i != 0) return false;
      header = true;
      // The header is taken out of the count, or no column could ever reach it. With five rows,
      // one a header and one with an empty field, usable ends at 3, and a column needs three
      // numbers to be chosen.
      --usable;
      continue;
    }
    if (number0) ++numbersIn[0];
    if (number1) ++numbersIn[1];
  }
  size_t numberColumn;
  // When both columns qualify, as with names made of digits, the second is taken, matching the
  // order in which the book writes its own files.
  if (numbersIn[1] == usable) numberColumn = 1;
  else if (numbersIn[0] == usable) numberColumn = 0;
  else return false;

  for (size_t i = header ? 1 : 0; i < rows.size(); ++i) {
    const CCsvReader::Row& row = rows[i];
    if (!Usable(row)) continue;
    std::string number = row[numberColumn];
    FilterInputText(kIdNumberChars, '+', &number);
    Append(new CPhoneBookEntry(row[1 - numberColumn], number));
  }
  return true;
}
