// The phone-book dialogs' work that needs no window: export of a book or of some of its
// entries, import into a book with Replace or Merge, the Find match, and the Lookup rows
// with their order and the joined result.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CPhoneBook;

namespace ui {

// ---- export
enum class ExportResult {
  kWritten,
  kNothingSelected,  // "Selected Items" without a selection: no file is written
  kFailed,           // the file could not be written (an old file stays as it was)
};
// With `all` the book writes itself to `path`; otherwise a book of copies of the entries at
// the `selected` indices (in that order; indices outside the book are passed over) does,
// when it holds at least one.
ExportResult ExportPhoneBook(CPhoneBook& book, bool all, const std::vector<int>& selected, const std::string& path);

// ---- import
struct ImportOutcome {
  int added = 0;
  int skipped = 0;     // already in the target (same name and number)
  bool full = false;   // an add failed; the entries from there on were not added
};
// The progress steps an import into the SIM book takes: one per entry read, and one per
// present entry when replacing.
inline int ImportProgressSteps(int entriesRead, int presentEntries, bool replace) {
  return entriesRead + (replace ? presentEntries : 0);
}
// With `replace` the target is emptied first. Each source entry in order: one already in
// the target steps the progress; another is added (the SIM book's write steps it when it
// completes). When an add fails the progress steps once for that entry and each after it.
ImportOutcome ImportIntoBook(CPhoneBook& target, const CPhoneBook& source, bool replace,
                             const std::function<void()>& stepProgress);

// ---- find
// The row's name, one blank and its number contain the text, both without regard to case.
bool FindRowMatches(const std::string& name, const std::string& number, const std::string& text);

// ---- lookup
struct LookupRow {
  std::string name;
  std::string number;
  bool operator==(const LookupRow&) const = default;
};
// The rows of both books: the SIM book's entries (null: not read yet), then the saved
// book's that the SIM book does not also hold.
std::vector<LookupRow> LookupRows(const CPhoneBook* simBook, const CPhoneBook* savedBook);
// Column 0 compares the names (case-insensitive, locale collation); column 1 the numbers,
// the shorter one padded on the left with blanks so that shorter numbers sort first; any
// other column gives 0. Descending negates.
int CompareLookupRows(const LookupRow& a, const LookupRow& b, int column, bool ascending);
// The names and the numbers of the rows, each ";"-joined.
void JoinLookupResult(const std::vector<LookupRow>& chosen, std::string* names, std::string* numbers);

}  // namespace ui
