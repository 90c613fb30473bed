// The PC phone book: a CPhoneBook kept in a CSV file (`"name","number"` lines, CR LF),
// loaded when the book is made and written only when asked. The same class serves the
// import of any two-column CSV file and the export to one.
#pragma once

#include <string>

#include "document/phone_book.h"

// True when the text, after one optional leading "+", holds only characters of
// "0123456789()- *#" (the rest may be empty).
bool IsPhoneNumberText(const std::string& text);

class CPhoneBookFile : public CPhoneBook {
 public:
  // An empty book without a file (for exports and imports).
  CPhoneBookFile() = default;
  // Stores the path and imports the file. When the file is there but does not import,
  // the book keeps it from being written over by its own saves.
  explicit CPhoneBookFile(const std::string& path);
  ~CPhoneBookFile() override = default;

  // A non-empty path: exports the book to it. Empty: writes the book to its own file.
  // Each write replaces its file atomically; false when it failed (the old file stays) or
  // when the own file could not be read at the start (it is kept as it is).
  bool Save(const std::string& path) override;

  // Stores the path as the book's and appends the file's entries (the book is not emptied
  // first). False, with the book unchanged, when the file cannot be opened, when a row
  // after the first has no phone number in its first two fields, or when neither column
  // holds a number in every usable row. The first row is a header when neither of its
  // first two fields is a number. Rows with fewer than two fields or an empty one of
  // them are passed over. Numbers keep only "0123456789+*#" (a "+" only first).
  bool Import(const std::string& path);

  const std::string& GetPath() const { return path_; }
  // True when the own file was there at the start and did not import.
  bool IsFileProtected() const { return protectFile_; }

 private:
  std::string path_;
  bool protectFile_ = false;
};
